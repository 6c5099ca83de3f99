#include "game/AudioSystem/aStateDrivenAudioComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace {

// Banks that note the one-shot cues asked for (loops are read back from the tracks).
class CueNotingBanks : public soundtest::RecordingBankManager {
 public:
  kSoundCue* getSoundCue(const kToken& cue) const override {
    const std::string name = cue.str();
    if (name.find("LOOP") == std::string::npos) played.push_back(name);
    return soundtest::RecordingBankManager::getSoundCue(cue);
  }
  mutable std::vector<std::string> played;
};

class StateDrivenAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    banks = new CueNotingBanks();
    kBankManager::destroy();
    kBankManager::set(banks);
    for (const char* cue : {"OPEN_START", "OPEN_LOOP", "OPEN_FINISH", "SHUT_START", "SHUT_LOOP", "SHUT_FINISH",
                            "QUIET_START", "QUIET_FINISH"})
      banks->cues[cue] = &sound.grind;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    foundation.addSoundCueSet(kToken("open"), aStateSoundCueSet(kToken("OPEN_START"), kToken("OPEN_LOOP"),
                                                                kToken("OPEN_FINISH"), 0.2f, 0.3f));
    foundation.addSoundCueSet(kToken("shut"), aStateSoundCueSet(kToken("SHUT_START"), kToken("SHUT_LOOP"),
                                                                kToken("SHUT_FINISH"), 0.4f, 0.5f));
    foundation.addSoundCueSet(kToken("quiet"), aStateSoundCueSet(kToken("QUIET_START"), kToken(),
                                                                 kToken("QUIET_FINISH"), 0.0f, 0.0f));
    // The foundation's sound element comes from the world's sound component.
    soundtest::giveSoundComponent(world);
    level.world = &world;
    kString error;
    ASSERT_TRUE(foundation.initialise(level, error)) << error.str();
  }
  void TearDown() override {
    aAudioSystem::destroy();
  }
  // The one-shots played since the last call. Playing a one-shot looks its cue up twice (does
  // it exist, then the sound to start), so the lookups come in equal pairs.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    const std::vector<std::string>& seen = banks->played;
    EXPECT_EQ(seen.size() % 2, 0u);
    for (size_t i = 0; i + 1 < seen.size(); i += 2) {
      EXPECT_EQ(seen[i], seen[i + 1]);
      out.push_back(seen[i]);
    }
    banks->played.clear();
    return out;
  }
  // The loop each track plays or waits to play ("" for none).
  std::string loopOn(aStateDrivenAudioComponent& c, s32 track) {
    aAudioComponent& audio = *c.getAudioComponent();
    audio.tick(0.0f);
    return audio.getLoopingTrackCue(track).str();
  }

  // Initialises the component and makes its sound instance active, as a viewer nearby would.
  bool start(aStateDrivenAudioComponent& c, kString& error) {
    return c.initialise(foundation, kTransform(), error) && soundtest::activateSounds(world);
  }

  soundtest::SoundRig sound;  // outlives the world's sound component
  kWorld world;
  objtest::TestLevel level;
  CueNotingBanks* banks = nullptr;
  aStateDrivenAudioComponentFoundation foundation;
};

using Cues = std::vector<std::string>;

TEST_F(StateDrivenAudio, FirstTransitionOnlyStartsTheLoopOnTrackOne) {
  aStateDrivenAudioComponent c;
  kString error;
  ASSERT_TRUE(start(c, error)) << error.str();
  c.transitionToState(kToken("open"));
  EXPECT_EQ(take(), Cues{});
  EXPECT_EQ(c.getCurrentTrack(), 1);
  EXPECT_EQ(loopOn(c, 1), "OPEN_LOOP");
  EXPECT_STREQ(c.getCurrentState().str(), "open");
}

TEST_F(StateDrivenAudio, TransitionTable) {
  struct Step {
    const char* state;
    Cues oneShots;
    s32 track;
    const char* loop;  // on the current track
  };
  const std::vector<Step> steps = {
      {"open", {}, 1, "OPEN_LOOP"},
      {"shut", {"OPEN_FINISH", "SHUT_START"}, 0, "SHUT_LOOP"},
      // No loop: the track number stays, so the next loop goes to the other track.
      {"quiet", {"SHUT_FINISH", "QUIET_START"}, 0, ""},
      {"open", {"QUIET_FINISH", "OPEN_START"}, 1, "OPEN_LOOP"},
      // Re-entry replays both cues and moves the loop to the other track.
      {"open", {"OPEN_FINISH", "OPEN_START"}, 0, "OPEN_LOOP"},
      // A state without a set: the old finish cue and nothing else.
      {"nowhere", {"OPEN_FINISH"}, 0, ""},
      {"shut", {"SHUT_START"}, 1, "SHUT_LOOP"},
  };
  aStateDrivenAudioComponent c;
  kString error;
  ASSERT_TRUE(start(c, error)) << error.str();
  for (const Step& s : steps) {
    c.transitionToState(kToken(s.state));
    EXPECT_EQ(take(), s.oneShots) << s.state;
    EXPECT_EQ(c.getCurrentTrack(), s.track) << s.state;
    if (s.loop[0] != 0) {
      EXPECT_EQ(loopOn(c, s.track), s.loop) << s.state;
    }
  }
}

TEST_F(StateDrivenAudio, DeactivationStopsEverythingAndTheNextTransitionIsAFirst) {
  aStateDrivenAudioComponent c;
  kString error;
  ASSERT_TRUE(start(c, error)) << error.str();
  c.transitionToState(kToken("open"));
  c.transitionToState(kToken("shut"));
  take();
  c.onDeactivate();
  c.tick(0.0f);  // stopped handles are pruned at the next tick
  EXPECT_TRUE(c.getAudioComponent()->isSilent());
  EXPECT_TRUE(c.getCurrentState().isEmpty());
  EXPECT_EQ(c.getCurrentTrack(), 0);
  c.transitionToState(kToken("open"));
  EXPECT_EQ(take(), Cues{});
  EXPECT_EQ(c.getCurrentTrack(), 1);
}

TEST_F(StateDrivenAudio, AddingASetTwiceKeepsTheLaterOne) {
  foundation.addSoundCueSet(kToken("open"), aStateSoundCueSet(kToken("A"), kToken("B"), kToken("C"), 1.0f, 2.0f));
  EXPECT_EQ(foundation.getSoundCueSets().getCount(), 3);
  const aStateSoundCueSet& set = foundation.getSoundCueSet(kToken("open"));
  EXPECT_STREQ(set.m_loopCue.str(), "B");
  EXPECT_FLOAT_EQ(set.m_loopFadeOutTime, 2.0f);
  EXPECT_TRUE(foundation.getSoundCueSet(kToken("absent")).m_startCue.isEmpty());
}

TEST_F(StateDrivenAudio, WithoutAnAudioSystemInitialiseFails) {
  aAudioSystem::destroy();
  aStateDrivenAudioComponent c;
  kString error;
  EXPECT_FALSE(c.initialise(foundation, kTransform(), error));
  EXPECT_STREQ(error.str(), "Audio component creation failed");
  c.transitionToState(kToken("open"));  // harmless
  aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
}

TEST_F(StateDrivenAudio, DestructionHandsTheAudioComponentBack) {
  aAudioSystem& system = *aAudioSystem::get();
  {
    aStateDrivenAudioComponent c;
    kString error;
    ASSERT_TRUE(start(c, error)) << error.str();
    c.transitionToState(kToken("open"));
    EXPECT_EQ(system.getLiveComponentCount(), 1);
  }
  EXPECT_EQ(system.getLiveComponentCount(), 0);
  EXPECT_EQ(system.getReleasingComponentCount(), 1);
}

}  // namespace
