#include "engine/core/SoundSystem/kSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kBankManager.h"
#include "engine/core/SoundSystem/kSoundData.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "tools/src/devtools/DspAdpcmEncoder.h"

namespace {

constexpr float kStep = 0.125f;  // one update; exact in binary
constexpr u32 kBlocksPerStep = 42;  // 0.125 s of audio frames, rounded up

// A compressed wave of the given length in arena memory (the mixer reads only the arenas);
// an uncompressed one has no header and a total time of 0.
class Wave {
 public:
  Wave(float seconds, bool compressed) {
    std::vector<u8> file(256, 0);
    if (compressed) {
      std::vector<s16> tone(static_cast<size_t>(seconds * 32000));
      for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<s16>(4000 * std::sin(i * 0.2));
      qvtools::DspAdpcmSound sound;
      std::string error;
      EXPECT_TRUE(qvtools::encodeDspAdpcm(tone, 32000, false, 0, sound, error)) << error;
      file = qvtools::dspAdpcmFile(sound);
    }
    m_data = static_cast<u8*>(kMemorySystem::physicalAlloc(static_cast<u32>(file.size()), 0, 64, 0));
    std::memcpy(m_data, file.data(), file.size());
    wave.setFormat(compressed ? 1 : 0, 1, 32000, compressed ? 4 : 16);
    wave.setData(m_data, static_cast<u32>(file.size()));
  }
  ~Wave() { kMemorySystem::physicalFree(m_data); }
  kSoundWave wave;

 private:
  u8* m_data;
};

// Waves by index in the bank "W".
class WaveBanks : public kBankManager {
 public:
  kSoundWave* getSoundWave(u32 index, const kToken&) const override {
    return index < waves.size() ? &waves[index]->wave : nullptr;
  }
  std::vector<Wave*> waves;
};

class OneSound : public kSoundCue {
 public:
  kSoundEffect* getVariedSound() override { return &effect; }
  kSoundEffect effect;
};

// Exposes the track states.
class SoundProbe : public kSound {
 public:
  kTrackState& track(s32 i) { return m_trackStates[i]; }
};

struct tTrack {
  u32 wave;  // 0: 1 s, 1: 2 s, 2: 5 s, 3: uncompressed (no length)
  s32 loopMode = 0;
  s32 loopCount = -1;
  float stopTime = -1.0f;
  float startTime = 0.0f;
  float pitch = 1.0f;
};

class Sounds : public testing::Test {
 protected:
  void SetUp() override {
    hardware = new kHardwareManagerWii();
    kHardwareManagerBase::set(hardware);
    ASSERT_TRUE(hardware->initialise());
    banks = new WaveBanks();
    kBankManager::set(banks);
    waves.emplace_back(new Wave(1.0f, true));
    waves.emplace_back(new Wave(2.0f, true));
    waves.emplace_back(new Wave(5.0f, true));
    waves.emplace_back(new Wave(0.0f, false));
    for (auto& w : waves) banks->waves.push_back(w.get());
  }
  void TearDown() override {
    sound.reset();
    kBankManager::destroy();
    kHardwareManagerBase::destroy();
  }

  SoundProbe& make(const std::vector<tTrack>& list, kOwnerHandle owner = -1) {
    tracks.clear();
    cue = std::make_unique<OneSound>();
    for (const tTrack& t : list) {
      tracks.emplace_back(new kSoundTrack());
      kSoundTrack& track = *tracks.back();
      track.addWave(t.wave, kToken("W"), 1.0f);
      track.setLoop(t.loopMode, t.loopCount);
      track.setStopTime(t.stopTime);
      track.setStartTime(t.startTime);
      track.setPitchRange(t.pitch, t.pitch);
      cue->effect.addTrack(track);
    }
    sound = std::make_unique<SoundProbe>();
    EXPECT_TRUE(sound->initialise(*cue, owner));
    sound->play(0.0f);
    return *sound;
  }

  // Updates from time 0 in steps, as the facade does (channels tick, the mixer runs, the sound
  // updates); the time of the update that reports the end, or -1 by the limit.
  float runUntilOver(float limit, float grantAt = -1.0f, float withdrawAt = -1.0f) {
    for (float t = 0.0f; t <= limit; t += kStep) {
      if (grantAt >= 0.0f && t == grantAt) sound->acquireHardware();
      if (withdrawAt >= 0.0f && t == withdrawAt) sound->relinquishHardware();
      hardware->startUpdate(kStep);
      AIHostRunBlocks(kBlocksPerStep);
      if (sound->update(t)) return t;
    }
    return -1.0f;
  }

  kHardwareManagerWii* hardware = nullptr;
  WaveBanks* banks = nullptr;
  std::vector<std::unique_ptr<Wave>> waves;
  std::vector<std::unique_ptr<kSoundTrack>> tracks;
  std::unique_ptr<OneSound> cue;
  std::unique_ptr<SoundProbe> sound;
};

// Without hardware a sound ends by its estimates, one update after its last track.
TEST_F(Sounds, EndsWithoutHardwareByEstimate) {
  struct tCase {
    const char* what;
    std::vector<tTrack> tracks;
    float over;  // -1: still playing at 6 s
  };
  const tCase cases[] = {
      {"one shot of 1 s", {{0}}, 1.125f},
      {"replay count 0 plays once", {{0, 2, 0}}, 1.125f},
      {"replay count 2 plays three times", {{0, 2, 2}}, 3.125f},
      {"replays without end", {{0, 2, -1}}, -1.0f},
      {"looping in hardware", {{0, 1}}, -1.0f},
      {"stop time past the wave's end", {{0, 0, -1, 1.5f}}, 1.625f},
      {"stop time before the wave's end", {{2, 0, -1, 1.5f}}, 1.625f},
      {"start delay", {{0, 0, -1, -1.0f, 0.5f}}, 1.625f},
      {"pitch 2 scales the estimate up", {{0, 0, -1, -1.0f, 0.0f, 2.0f}}, 2.125f},
      {"two tracks: the longer ends it", {{0}, {1}}, 2.125f},
      {"a wave without length", {{3}}, 0.25f},
  };
  for (const tCase& c : cases) {
    make(c.tracks);
    EXPECT_EQ(runUntilOver(6.0f), c.over) << c.what;
    EXPECT_EQ(sound->hasHardware(), false);
  }
}

TEST_F(Sounds, EndsWithHardwareByChannel) {
  struct tCase {
    const char* what;
    std::vector<tTrack> tracks;
    float earliest, latest;
  };
  const tCase cases[] = {
      {"one shot: the voice's end", {{0}}, 1.0f, 1.5f},
      {"replayed twice", {{0, 2, 1}}, 2.0f, 2.75f},
      {"stop time cuts the wave", {{2, 0, -1, 1.5f}}, 1.625f, 1.625f},
      {"uncompressed: no voice, done at once", {{3}}, 0.125f, 0.25f},
  };
  for (const tCase& c : cases) {
    SoundProbe& s = make(c.tracks);
    s.acquireHardware();
    EXPECT_EQ(hardware->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels - 1) << c.what;
    const float over = runUntilOver(6.0f);
    EXPECT_GE(over, c.earliest) << c.what;
    EXPECT_LE(over, c.latest) << c.what;
    EXPECT_EQ(hardware->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels) << c.what;
  }
}

TEST_F(Sounds, HardwareGrantedPartWayJoinsInTime) {
  SoundProbe& s = make({{2, 0, -1, -1.0f, 0.0f}});
  EXPECT_EQ(runUntilOver(1.875f), -1.0f);
  s.acquireHardware();
  hardware->startUpdate(kStep);
  EXPECT_FALSE(s.update(2.0f));
  // Two of five seconds are gone: three are left, and the wave starts from its top now.
  EXPECT_FLOAT_EQ(s.track(0).endTime, 5.0f);
  ASSERT_NE(s.track(0).channel, nullptr);
  EXPECT_EQ(s.track(0).channel->getQueueLength(), 1);
  EXPECT_FLOAT_EQ(s.track(0).channel->getQueuedSound().start, s.track(0).channel->getTime());
  hardware->startUpdate(kStep);
  EXPECT_NE(s.track(0).channel->getVoice(), nullptr);

  // Withdrawn: the channel goes back and the estimate carries on.
  s.relinquishHardware();
  EXPECT_EQ(hardware->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
  EXPECT_FALSE(s.update(4.875f));
  EXPECT_FALSE(s.update(5.0f));
  EXPECT_TRUE(s.update(5.125f));
}

// Fault: an end of 0 made the part-way shift NaN, and the track never ended.
TEST_F(Sounds, AGrantWithNoLengthStillEnds) {
  SoundProbe& s = make({{3}});
  EXPECT_FALSE(s.update(0.0f));
  s.acquireHardware();
  EXPECT_FALSE(s.update(0.5f));
  EXPECT_FALSE(std::isnan(s.track(0).endTime));
  hardware->startUpdate(kStep);  // the channel finds no voice for it
  EXPECT_FALSE(s.update(0.625f));
  EXPECT_TRUE(s.update(0.75f));
}

TEST_F(Sounds, LevelsAndPlacementReachTheChannels) {
  SoundProbe& s = make({{0, 1}, {1, 1}}, 3);
  s.setVolume(-6.0f);  // kept until hardware comes
  s.set3dPosition(kVectorF3(1, 2, 3));
  s.acquireHardware();
  for (s32 i = 0; i < 2; ++i) {
    kHardwareChannelWii& channel = *s.track(i).channel;
    EXPECT_EQ(channel.getSoundVolume(), -6.0f);
    EXPECT_TRUE(channel.isPositional());
  }
  s.setVolume(-3.0f);
  EXPECT_EQ(s.track(1).channel->getSoundVolume(), -3.0f);

  struct tCase {
    u32 mask;
    float min, max, distance, rolloff;
    bool disable;
  };
  k3dParameters asked;
  asked.MinRolloff = 5.0f;
  asked.MaxRolloff = 80.0f;
  asked.DistanceFactor = 2.0f;
  asked.RolloffFactor = 3.0f;
  asked.Disable3d = true;
  const tCase cases[] = {
      {0x02, 1.0f, 80.0f, 1.0f, 1.0f, false},
      {0x01 | 0x10, 5.0f, 40.0f, 1.0f, 1.0f, true},
      {0x1F, 5.0f, 80.0f, 2.0f, 3.0f, true},
      {0x00, 1.0f, 40.0f, 1.0f, 1.0f, false},
  };
  for (const tCase& c : cases) {
    s.set3dParameters(asked, ktPrimitiveMask<u32>(c.mask));
    for (const k3dParameters& p : {s.get3dParameters(), s.track(0).channel->get3dParameters()}) {
      EXPECT_EQ(p.MinRolloff, c.min) << c.mask;
      EXPECT_EQ(p.MaxRolloff, c.max) << c.mask;
      EXPECT_EQ(p.DistanceFactor, c.distance) << c.mask;
      EXPECT_EQ(p.RolloffFactor, c.rolloff) << c.mask;
      EXPECT_EQ(p.Disable3d, c.disable) << c.mask;
    }
  }
  s.stop();
  EXPECT_EQ(hardware->getFreeChannelCount(), kHardwareManagerBase::cMaxChannels);
  EXPECT_TRUE(s.update(1.0f));
}

}  // namespace
