#include "game/PlayStates/aMusicManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"

namespace {

// The sound system as the music manager sees it: every request is logged, primes hand out
// handles from 10 (or fail for the tracks a test names), a started stream plays and a
// stopped one is gone. A test moves a stream through its states by hand.
class RecordingSound : public kSoundSystem {
 public:
  kStreamHandle primeStream(const kTokenPath& track, bool loop, bool music, bool mono) override {
    const std::string name = track.asString('/').str();
    if (failing.count(name) != 0) {
      log.push_back("prime " + name + " failed");
      return -1;
    }
    const kStreamHandle handle = next++;
    states[handle] = eStreamPrimed;
    log.push_back("prime " + name + " " + std::to_string(handle) + (loop ? " loop" : "") + (music ? " music" : "") +
                  (mono ? " mono" : ""));
    return handle;
  }
  void startStream(kStreamHandle stream) override {
    log.push_back("start " + std::to_string(stream));
    states[stream] = eStreamPlaying;
  }
  void stopStream(kStreamHandle stream) override {
    log.push_back("stop " + std::to_string(stream));
    states.erase(stream);
  }
  keStreamState getStreamState(kStreamHandle stream) const override {
    const auto found = states.find(stream);
    return found != states.end() ? found->second : eStreamStopped;
  }
  void setStreamVolume(kStreamHandle stream, float db) override {
    char text[48];
    std::snprintf(text, sizeof(text), "volume %d %.2f", static_cast<int>(stream), static_cast<double>(db));
    log.push_back(text);
  }
  kSoundHandle playSound(const kToken& cue) override {
    log.push_back(std::string("play ") + cue.str());
    return 1;
  }

  std::vector<std::string> log;
  std::map<kStreamHandle, keStreamState> states;
  std::set<std::string> failing;
  kStreamHandle next = 10;
};

typedef std::vector<std::string> tLog;

kTokenPath track(const char* name) { return kTokenPath(kString(name)); }

ktArray<s32> checkpoints(std::initializer_list<s32> numbers) {
  ktArray<s32> list;
  for (s32 n : numbers) list.add(n);
  return list;
}

class MusicManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    sound_ = new RecordingSound();
    kSoundSystem::set(sound_);
    music_ = new (kMemorySystem::getDefaultHeap()) aMusicManager();
    music_->initialise(0.75f);
  }
  void TearDown() override {
    destroyMusic();
    kSoundSystem::set(nullptr);
    delete sound_;
  }
  // The requests of one tick.
  tLog tick(float dt) {
    sound_->log.clear();
    music_->tick(dt);
    return sound_->log;
  }
  // Music started with an idle track and ticked until the idle stream plays at full volume.
  void playIdle() {
    music_->setIdleMusicTrack(track("IDLE.OGG"));
    music_->addActionMusicTrack(track("FIGHT.OGG"));
    music_->startMusicTrack();
    music_->tick(0.1f);  // prime
    music_->tick(0.1f);  // start
    sound_->log.clear();
  }

  RecordingSound* sound_ = nullptr;
  void destroyMusic() {
    delete music_;
    music_ = nullptr;
  }
  aMusicManager* music_ = nullptr;
};

TEST_F(MusicManagerTest, IdleMusicPrimesAtFullVolumeInTheStartWindowThenStarts) {
  music_->setIdleMusicTrack(track("IDLE.OGG"));
  EXPECT_EQ(tick(0.1f), tLog{});  // music not on yet
  music_->startMusicTrack();
  EXPECT_TRUE(music_->isMusicOn());
  EXPECT_EQ(tick(0.1f), (tLog{"prime IDLE.OGG 10 loop music", "volume 10 -80.00", "volume 10 0.00"}));
  EXPECT_EQ(music_->getCurrentStream(), &music_->getIdleStream());
  EXPECT_EQ(tick(0.1f), (tLog{"volume 10 0.00", "start 10"}));
  EXPECT_EQ(tick(0.1f), tLog{});  // playing at the music volume
}

TEST_F(MusicManagerTest, ActionCrossFadesOverThreeSecondsAfterTheStartWindow) {
  playIdle();
  music_->tick(2.0f);  // the start window closes
  music_->actionStarted();
  EXPECT_EQ(music_->getMusicMode(), aMusicManager::eMusicAction);
  // The idle stream comes first in the list, before the new fade rate is known.
  EXPECT_EQ(tick(0.75f), (tLog{"volume 10 0.00", "prime FIGHT.OGG 11 loop music", "volume 11 -80.00"}));
  EXPECT_FLOAT_EQ(music_->getMusicFadeDelta(), 1.0f / 3.0f);
  // Then a quarter of full gain per 0.75 s tick: the new stream up, the old one down.
  EXPECT_EQ(tick(0.75f), (tLog{"volume 10 -2.50", "volume 11 -80.00", "start 11"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 10 -6.02", "volume 11 -12.04"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 10 -12.04", "volume 11 -6.02"}));
  EXPECT_EQ(tick(0.75f), (tLog{"stop 10", "volume 11 -2.50"}));
  EXPECT_EQ(music_->getIdleStream().handle, -1);
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 0.00"}));
  EXPECT_EQ(tick(0.75f), tLog{});
}

TEST_F(MusicManagerTest, ActionLingersThreeSecondsAndALevelWithoutActionTracksStaysIdle) {
  playIdle();
  music_->tick(2.0f);
  music_->actionStarted();
  music_->tick(0.1f);
  music_->actionStopped();
  EXPECT_EQ(music_->getMusicMode(), aMusicManager::eMusicActionEnding);
  for (int i = 0; i < 29; ++i) music_->tick(0.1f);
  EXPECT_EQ(music_->getMusicMode(), aMusicManager::eMusicActionEnding);
  music_->tick(0.11f);
  EXPECT_EQ(music_->getMusicMode(), aMusicManager::eMusicIdle);
  EXPECT_EQ(music_->getCurrentStream(), &music_->getIdleStream());  // chosen in the same tick

  aMusicManager quiet;
  quiet.actionStarted();
  EXPECT_EQ(quiet.getMusicMode(), aMusicManager::eMusicIdle);
  // A disengagement without action enters the linger and leaves it without a change.
  quiet.actionStopped();
  quiet.tick(3.5f);
  EXPECT_EQ(quiet.getMusicMode(), aMusicManager::eMusicIdle);
}

TEST_F(MusicManagerTest, AFailedPrimeIsNotRetriedUntilTheStreamIsChosenAgain) {
  sound_->failing = {"IDLE.OGG"};
  music_->setIdleMusicTrack(track("IDLE.OGG"));
  music_->startMusicTrack();
  EXPECT_EQ(tick(0.1f), (tLog{"prime IDLE.OGG failed"}));
  EXPECT_TRUE(music_->getIdleStream().primeFailed);
  EXPECT_EQ(tick(0.1f), tLog{});
  EXPECT_EQ(tick(0.1f), tLog{});
  // A requested track takes over; when it ends the idle stream is chosen anew and tried.
  music_->playSpecificTrack(track("BOSS.OGG"));
  EXPECT_EQ(tick(0.1f), (tLog{"prime BOSS.OGG 10 music", "volume 10 -80.00", "volume 10 0.00"}));
  sound_->states[10] = eStreamStopped;
  EXPECT_EQ(tick(0.1f), tLog{});  // dropped, without a stop request
  EXPECT_EQ(music_->getCurrentStream(), nullptr);
  EXPECT_EQ(tick(0.1f), (tLog{"prime IDLE.OGG failed"}));
}

TEST_F(MusicManagerTest, TheTrackStreamEndsBackToIdleOrAction) {
  for (bool action : {false, true}) {
    SCOPED_TRACE(action ? "action" : "idle");
    TearDown();
    SetUp();
    playIdle();
    music_->playSpecificTrack(track("BOSS.OGG"));
    music_->tick(0.1f);
    music_->tick(0.1f);
    // Action does not interrupt the requested track.
    if (action) music_->actionStarted();
    music_->tick(0.1f);
    EXPECT_EQ(music_->getCurrentStream(), &music_->getTrackStream());
    sound_->states[music_->getTrackStream().handle] = eStreamStopped;
    music_->tick(0.1f);
    EXPECT_EQ(tick(0.1f).front(), action ? "prime FIGHT.OGG 12 loop music" : "prime IDLE.OGG 12 loop music");
    EXPECT_EQ(music_->getCurrentStream(), action ? &music_->getActionStream() : &music_->getIdleStream());
  }
}

TEST_F(MusicManagerTest, TheRandomActionTrackCoversTheGeneratorsWholeRange) {
  // Seeds whose first number is the generator's least and greatest.
  const auto seedGiving = [](s32 wanted) {
    for (u32 seed = 1;; ++seed) {
      kSystem::srand(seed);
      if (kSystem::rand() == wanted) return seed;
    }
  };
  const struct {
    s32 r;
    const char* chosen;
  } cases[] = {{0, "A.OGG"}, {kSystem::RAND_MAXIMUM, "B.OGG"}};
  for (const auto& c : cases) {
    aMusicManager music;
    music.addActionMusicTrack(track("A.OGG"));
    music.addActionMusicTrack(track("B.OGG"));
    music.startMusicTrack();
    music.actionStarted();
    kSystem::srand(seedGiving(c.r));
    music.tick(0.1f);
    EXPECT_EQ(music.getActionStream().track.asString('/'), kString(c.chosen)) << c.r;
  }
}

TEST_F(MusicManagerTest, TheSpawnCheckpointChoosesTheAmbientTrackAndStartsItAtOnce) {
  music_->setAmbientTrackAData(track("AMB_A.OGG"), kToken("CUE_A"), checkpoints({1, 3}));
  music_->setAmbientTrackBData(track("AMB_B.OGG"), kToken(), checkpoints({2, 3}));
  const struct {
    s32 checkpoint;
    const char* type;
    const char* track;
  } cases[] = {{3, "A", "AMB_A.OGG"}, {2, "B", "AMB_B.OGG"}, {9, "A", "AMB_A.OGG"}};
  kStreamHandle handle = 10;
  for (const auto& c : cases) {
    sound_->log.clear();
    music_->playerSpawnedAtCheckpoint(c.checkpoint);
    tLog expected;
    if (handle > 10) expected.push_back("stop " + std::to_string(handle - 1));
    expected.push_back(std::string("prime ") + c.track + " " + std::to_string(handle) + " loop");
    expected.push_back("volume " + std::to_string(handle) + " -2.50");
    expected.push_back("start " + std::to_string(handle));
    EXPECT_EQ(sound_->log, expected) << c.checkpoint;
    EXPECT_EQ(music_->getCurrentAmbientType(), kToken(c.type));
    EXPECT_EQ(music_->getWantedAmbientTrack(), track(c.track));
    ++handle;
  }
  // A type without a track changes nothing.
  aMusicManager bare;
  bare.playerSpawnedAtCheckpoint(1);
  EXPECT_TRUE(bare.getCurrentAmbientType().isEmpty());
}

TEST_F(MusicManagerTest, AnAmbientZoneFadesOutPlaysTheCueAndFadesInAfterADelay) {
  music_->setAmbientTrackAData(track("AMB_A.OGG"), kToken("CUE_A"), checkpoints({1}));
  music_->setAmbientTrackBData(track("AMB_B.OGG"), kToken(), checkpoints({2}));
  music_->playerSpawnedAtCheckpoint(1);  // A plays, handle 10
  // Two zones at once change nothing; leaving one lets the other take effect.
  music_->playerEnteredAmbientChangeZone(kToken("B"));
  music_->playerEnteredAmbientChangeZone(kToken("C"));
  EXPECT_EQ(tick(0.25f), (tLog{"volume 10 -2.50"}));
  music_->playerExitedAmbientChangeZone(kToken("C"));
  // The cue of the track being left, once, then 2.25 s of fading (a quarter per 0.75 s).
  EXPECT_EQ(tick(0.75f), (tLog{"play CUE_A", "volume 10 -6.02"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 10 -12.04"}));
  EXPECT_EQ(tick(0.75f), (tLog{"stop 10", "prime AMB_B.OGG 11 loop", "volume 11 -80.00"}));
  EXPECT_EQ(tick(0.75f), (tLog{"start 11", "volume 11 -80.00"}));
  // 1.5 s before it rises, then up to 0.75.
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -80.00"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -80.00"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -12.04"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -6.02"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -2.50"}));
  EXPECT_EQ(tick(0.75f), (tLog{"volume 11 -2.50"}));
  // Zones of a type without a track, or of another name, are ignored.
  music_->playerExitedAmbientChangeZone(kToken("B"));
  music_->playerEnteredAmbientChangeZone(kToken("C"));
  EXPECT_EQ(tick(0.25f), (tLog{"volume 11 -2.50"}));
}

TEST_F(MusicManagerTest, StoppingAndDestroyingStopEveryStreamWithAHandle) {
  music_->setAmbientTrackAData(track("AMB_A.OGG"), kToken(), checkpoints({}));
  music_->playerSpawnedAtCheckpoint(1);  // 10
  playIdle();                             // 11
  music_->stopMusicTrack();
  EXPECT_EQ(sound_->log, (tLog{"stop 11"}));
  EXPECT_FALSE(music_->isMusicOn());
  music_->startMusicTrack();
  music_->tick(0.1f);  // primed again: 12
  sound_->log.clear();
  destroyMusic();
  EXPECT_EQ(sound_->log, (tLog{"stop 12", "stop 10"}));
}

}  // namespace
