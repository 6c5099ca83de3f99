#include "engine/core/SoundSystem/kHardwareManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"

namespace {

// Runs in a process of its own: it takes every byte of the memory arenas. Exit status 0 when
// the failed start left the audio interface and mixer stopped.
void failToFillThePools() {
  kHeap* heap = static_cast<kHeap*>(kMemorySystem::createHeap("HardwareStart", false, false));
  // Blocks from the arenas' segments rather than the C library's, so the heap can run dry.
  if (heap == nullptr || !heap->setSystemAllocation(false)) std::_Exit(10);
  kHardwareManagerWii* manager = new (*heap) kHardwareManagerWii();
  if (manager == nullptr) std::_Exit(11);
  for (u32 size = 1u << 30; size >= 16; size /= 2)
    while (kMemorySystem::physicalAlloc(size, 0, 16, 0) != nullptr) {
    }
  const u32 quits = AXHostQuitCount(), resets = AIHostResetCount();
  if (manager->initialise()) std::_Exit(12);
  if (AXIsInitialised() || AIIsInitialised()) std::_Exit(13);
  if (AXHostQuitCount() != quits + 1 || AIHostResetCount() != resets + 1) std::_Exit(14);
  std::_Exit(0);
}

// Fault: a start that failed while filling the pools left the audio interface and mixer
// running, and the destructor of a manager not initialised never stopped them.
TEST(kHardwareManagerWii, AFailedStartStopsWhatItStarted) {
  EXPECT_EXIT(failToFillThePools(), ::testing::ExitedWithCode(0), "");
}

// A manager of the given speaker count with its pan law laid out.
class Speakers : public kHardwareManagerWii {
 public:
  explicit Speakers(s32 count) : m_count(count) { init3d(); }
  s32 getSpeakerCount() const override { return m_count; }

  ktFixedArray<float, 9> pan(const kVectorF3& at, const k3dParameters& parameters = k3dParameters(), float gain = 1.0f) {
    ktFixedArray<float, 9> gains;
    for (float& g : gains) g = -1.0f;
    calculate3d(gain, at, parameters, gains, true);
    return gains;
  }

 private:
  s32 m_count;
};

k3dParameters parameters(float minimum, float maximum, float distance, float rolloff) {
  k3dParameters p;
  p.MinRolloff = minimum;
  p.MaxRolloff = maximum;
  p.DistanceFactor = distance;
  p.RolloffFactor = rolloff;
  return p;
}

TEST(kHardwareManagerBase, TheGainTableRisesToItsMiddleAndFallsBack) {
  Speakers stereo(2);
  EXPECT_EQ(stereo.getGainTableEntry(0), 0.0f);
  EXPECT_NEAR(stereo.getGainTableEntry(360), 0.99999791f, 1e-6f);
  EXPECT_LT(stereo.getGainTableEntry(719), 0.01f);
  EXPECT_NEAR(stereo.getGainTableEntry(180), std::pow(180.0f / 359.0f, 0.75f), 1e-5f);
  // The exponent follows the speaker count.
  EXPECT_NEAR(Speakers(1).getGainTableEntry(180), std::pow(180.0f / 359.0f, 0.5f), 1e-5f);
  EXPECT_NEAR(Speakers(3).getGainTableEntry(180), std::pow(180.0f / 359.0f, 0.85f), 1e-5f);
  EXPECT_EQ(Speakers(3).getSpeakerPositions().getCount(), 3);
  EXPECT_NEAR(kHardwareManagerBase::cCountOverRad, 114.59155f, 1e-4f);
}

TEST(kHardwareManagerBase, StereoPanningAndLinearRollOff) {
  Speakers stereo(2);
  struct Case {
    const char* name;
    kVectorF3 at;
    k3dParameters parameters;
    float left, right;
  };
  const k3dParameters plain;
  const Case cases[] = {
      {"right of the listener", kVectorF3(10, 0, 0), plain, 0.0f, 1.0f - 9.0f / 39.0f},
      {"left of the listener", kVectorF3(-10, 0, 0), plain, 1.0f - 9.0f / 39.0f, 0.0f},
      {"beyond the maximum", kVectorF3(100, 0, 0), plain, 0.0f, 0.0f},
      {"at the listener", kVectorF3(0, 0, 0), plain, 0.5f, 0.5f},
      {"straight ahead", kVectorF3(0, 0.5f, 0), plain, 0.5f, 0.5f},
      {"behind", kVectorF3(0, -0.5f, 0), plain, 0.5f, 0.5f},
      {"short range, inside", kVectorF3(0, 10.04f, 0), parameters(10, 10.05f, 1, 1), 0.5f, 0.5f},
      {"short range, outside", kVectorF3(0, 10.06f, 0), parameters(10, 10.05f, 1, 1), 0.0f, 0.0f},
      {"distance factor 2, full", kVectorF3(0, 0.49f, 0), parameters(1, 40, 2, 1), 0.5f, 0.5f},
      {"distance factor 2, silent", kVectorF3(0, 20, 0), parameters(1, 40, 2, 1), 0.0f, 0.0f},
      {"roll-off factor 2, silent", kVectorF3(0, 20.5f, 0), parameters(1, 40, 1, 2), 0.0f, 0.0f},
      {"roll-off factor 2, half way", kVectorF3(0, 10.75f, 0), parameters(1, 40, 1, 2), 0.25f, 0.25f},
  };
  for (const Case& c : cases) {
    const ktFixedArray<float, 9> gains = stereo.pan(c.at, c.parameters);
    EXPECT_NEAR(gains[0], c.left, 1e-4f) << c.name;
    EXPECT_NEAR(gains[1], c.right, 1e-4f) << c.name;
    EXPECT_EQ(gains[2], -1.0f) << c.name << ": past the speakers";
  }
  // The gain scales the result, which stays within 0..1.
  EXPECT_NEAR(stereo.pan(kVectorF3(0, 0, 0), plain, 0.5f)[0], 0.25f, 1e-5f);
  EXPECT_EQ(stereo.pan(kVectorF3(10, 0, 0), plain, 4.0f)[1], 1.0f);
}

TEST(kHardwareManagerBase, OneAndThreeSpeakers) {
  Speakers mono(1);
  const ktFixedArray<float, 9> one = mono.pan(kVectorF3(10, 0, 0));
  EXPECT_NEAR(one[0], 1.0f - 9.0f / 39.0f, 1e-5f);
  EXPECT_EQ(one[1], -1.0f);

  Speakers surround(3);
  // Behind the listener the surround speaker takes the most; ahead, the fronts share it.
  const ktFixedArray<float, 9> behind = surround.pan(kVectorF3(0, -0.5f, 0));
  EXPECT_GT(behind[2], behind[0]);
  EXPECT_NEAR(behind[0], behind[1], 1e-6f);
  EXPECT_NEAR(behind[0] + behind[1] + behind[2], 1.0f, 1e-5f);
  const ktFixedArray<float, 9> ahead = surround.pan(kVectorF3(0, 0.5f, 0));
  EXPECT_GT(ahead[0], ahead[2]);
  EXPECT_NEAR(ahead[0], ahead[1], 1e-6f);
  const ktFixedArray<float, 9> right = surround.pan(kVectorF3(0.5f, 0.5f, 0));
  EXPECT_GT(right[1], right[0]);
}

TEST(kHardwareManagerBase, EachSpeakerTakesTheLoudestListener) {
  Speakers stereo(2);
  ASSERT_TRUE(stereo.setListenerCount(2));
  stereo.setListener(0, kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
  stereo.setListener(1, kVectorF3(100, 0, 0), kVectorF3(0, 1, 0), kVectorF3(0, 0, 1));
  // Near the second listener, on its left: the first listener is out of range.
  const ktFixedArray<float, 9> near = stereo.pan(kVectorF3(95, 0, 0));
  EXPECT_NEAR(near[0], 1.0f - 4.0f / 39.0f, 1e-4f);
  EXPECT_NEAR(near[1], 0.0f, 1e-6f);
  // Between them, right of the first (its right speaker) and left of the second.
  const ktFixedArray<float, 9> between = stereo.pan(kVectorF3(30, 0, 0));
  EXPECT_NEAR(between[1], 1.0f - 29.0f / 39.0f, 1e-4f);
  EXPECT_NEAR(between[0], 0.0f, 1e-4f);
  // A listener facing nowhere shares every source evenly.
  stereo.setListener(0, kVectorF3(0, 0, 0), kVectorF3(0, 0, 0), kVectorF3(0, 0, 1));
  ASSERT_TRUE(stereo.setListenerCount(1));
  const ktFixedArray<float, 9> nowhere = stereo.pan(kVectorF3(5, 0, 0));
  EXPECT_NEAR(nowhere[0], nowhere[1], 1e-6f);
}

}  // namespace
