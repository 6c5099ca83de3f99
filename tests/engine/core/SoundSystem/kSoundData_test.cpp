#include "engine/core/SoundSystem/kSoundData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

// A cue whose choices can be read as indices.
class Picker : public kSoundCue {
 public:
  Picker(s32 selection, std::vector<float> weights) {
    setSelection(selection);
    for (size_t i = 0; i < weights.size(); ++i) addSound(static_cast<u32>(i), kToken("BANK"), weights[i]);
  }
  using kSoundVariation::select;
  std::vector<u32> picks(size_t count) {
    std::vector<u32> out;
    for (size_t i = 0; i < count; ++i) out.push_back(select());
    return out;
  }
};

// The generator's next values, without disturbing a test that replays them.
std::vector<s32> nextRandoms(u32 seed, size_t count) {
  kSystem::srand(seed);
  std::vector<s32> out;
  for (size_t i = 0; i < count; ++i) out.push_back(kSystem::rand());
  kSystem::srand(seed);
  return out;
}

TEST(kSoundVariation, OrderedKindsStartAfterTheirPosition) {
  Picker ordered(kSoundVariation::eOrdered, {1, 1, 1});
  EXPECT_EQ(ordered.picks(5), (std::vector<u32>{1, 2, 0, 1, 2}));

  const std::vector<s32> r = nextRandoms(99, 1);
  Picker fromRandom(kSoundVariation::eOrderedFromRandom, {1, 1, 1, 1});
  const u32 start = static_cast<u32>(r[0]) % 4;
  EXPECT_EQ(fromRandom.picks(4), (std::vector<u32>{(start + 1) % 4, (start + 2) % 4, (start + 3) % 4, start}));
}

TEST(kSoundVariation, WeightedRandomFollowsTheGenerator) {
  const std::vector<s32> r = nextRandoms(7, 20);
  Picker random(kSoundVariation::eRandom, {1, 0, 3});
  const std::vector<u32> got = random.picks(20);
  for (size_t i = 0; i < got.size(); ++i) {
    const float target = static_cast<float>(r[i]) / 32767.0f * 4.0f;
    EXPECT_EQ(got[i], target < 1.0f ? 0u : 2u) << i;
  }
  EXPECT_NE(std::count(got.begin(), got.end(), 0u), 0);
  EXPECT_NE(std::count(got.begin(), got.end(), 2u), 0);

  // No weight at all: the last entry.
  Picker zero(kSoundVariation::eRandom, {0, 0, 0});
  EXPECT_EQ(zero.picks(3), (std::vector<u32>{2, 2, 2}));
}

TEST(kSoundVariation, RandomWithoutRepeatLeavesOutTheLastChoice) {
  Picker two(kSoundVariation::eRandomNoRepeat, {1, 1});
  EXPECT_EQ(two.picks(5), (std::vector<u32>{1, 0, 1, 0, 1}));
  // Entry 2 first (entry 0 is left out), then nothing is above the target 0: the last
  // entry visited, 1.
  Picker weighted(kSoundVariation::eRandomNoRepeat, {0, 0, 5});
  EXPECT_EQ(weighted.picks(2), (std::vector<u32>{2, 1}));
}

TEST(kSoundVariation, ShuffledTakesEachEntryOncePerRound) {
  kSystem::srand(12345);
  Picker shuffled(kSoundVariation::eShuffled, {1, 1, 1, 1, 1});
  std::vector<std::vector<u32>> rounds;
  for (int round = 0; round < 6; ++round) {
    std::vector<u32> picks = shuffled.picks(5);
    rounds.push_back(picks);
    std::sort(picks.begin(), picks.end());
    EXPECT_EQ(picks, (std::vector<u32>{0, 1, 2, 3, 4})) << round;
    EXPECT_EQ(shuffled.getPosition(), 0u);
  }
  // Every round draws a new order.
  EXPECT_NE(std::count(rounds.begin(), rounds.end(), rounds[0]), static_cast<long>(rounds.size()));
}

TEST(kSoundVariation, AnUnknownKindAlwaysChoosesTheFirstEntry) {
  Picker unknown(7, {1, 1, 1});
  EXPECT_EQ(unknown.picks(3), (std::vector<u32>{0, 0, 0}));
  EXPECT_EQ(unknown.getPosition(), 0u);
}

TEST(kSoundVariation, AOneEntryCueLeavesItsStateAlone) {
  Picker one(kSoundVariation::eOrdered, {1});
  for (int i = 0; i < 3; ++i) one.getVariedSound();
  EXPECT_EQ(one.getPosition(), 0u);
  Picker none(kSoundVariation::eOrdered, {});
  EXPECT_EQ(none.getVariedSound(), nullptr);
}

// Runs in a process of its own: it takes every byte of the memory arenas.
void shuffleWithoutMemory() {
  kHeap* heap = static_cast<kHeap*>(kMemorySystem::createHeap("Shuffle", false, false));
  if (heap == nullptr || !heap->setSystemAllocation(false)) std::_Exit(10);
  Picker* picker = new (*heap) Picker(kSoundVariation::eShuffled, {1, 1, 1});
  if (picker == nullptr) std::_Exit(11);
  for (u32 size = 1u << 30; size >= 16; size /= 2)
    while (kMemorySystem::physicalAlloc(size, 0, 16, 0) != nullptr) {
    }
  while (kMemorySystem::malloc(16, 16, *heap) != nullptr) {
  }
  for (int i = 0; i < 4; ++i)
    if (picker->select() != 0) std::_Exit(12);
  std::_Exit(0);
}

// Fault: a shuffled cue whose order could not be made took a modulo by its empty order.
TEST(kSoundVariation, AShuffleWithoutItsOrderChoosesTheFirstEntry) {
  EXPECT_EXIT(shuffleWithoutMemory(), ::testing::ExitedWithCode(0), "");
}

TEST(kSoundTrack, VariedValuesStayInTheirRanges) {
  kSoundTrack track;
  track.setStartTime(0.5f);
  track.setStartTimeVariation(0.25f);
  track.setVolumeRange(-6.0f, -1.0f);
  track.setPitchRange(0.5f, 2.0f);
  kSystem::srand(4);
  std::vector<float> pitches;
  for (int i = 0; i < 2001; ++i) {
    const float start = track.getVariedStartTime();
    const float volume = track.getVariedVolume();
    const float pitch = track.getVariedPitch();
    EXPECT_TRUE(start >= 0.5f && start <= 0.75f) << start;
    EXPECT_TRUE(volume >= -6.0f && volume <= -1.0f) << volume;
    EXPECT_TRUE(pitch >= 0.5f * 0.9999f && pitch <= 2.0f * 1.0001f) << pitch;
    pitches.push_back(pitch);
  }
  // Uniform in octaves: the median is the unchanged pitch.
  std::nth_element(pitches.begin(), pitches.begin() + 1000, pitches.end());
  EXPECT_NEAR(pitches[1000], 1.0f, 0.05f);

  // The defaults vary nothing.
  kSoundTrack plain;
  EXPECT_EQ(plain.getVariedStartTime(), 0.0f);
  EXPECT_EQ(plain.getVariedVolume(), 0.0f);
  EXPECT_EQ(plain.getVariedPitch(), 1.0f);
  EXPECT_EQ(plain.getStopTime(), -1.0f);
  EXPECT_EQ(plain.getLoopCount(), -1);
}

}  // namespace
