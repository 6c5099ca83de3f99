#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "tests/support/SoundDoubles.h"

namespace {

using soundtest::SoundRig;

class AudioFixture : public ::testing::Test {
 protected:
  SoundRig sound;
  aAudioComponent audio;
};

TEST_F(AudioFixture, OneShotCuesPlayAtTheirVolumeInDecibels) {
  struct tCase {
    const char* cue;
    float volume;
    bool plays;
    float db;
  };
  const tCase cases[] = {{"GRIND", 1.0f, true, 0.0f},  {"GRIND", 0.5f, true, -6.0206f}, {"SLIDE", 0.0f, true, -80.0f},
                         {"GRIND", 1e-9f, true, -80.0f}, {"MISSING", 1.0f, false, 0.0f}};
  for (const tCase& c : cases) {
    const kSoundHandle handle = audio.playSoundCue(kToken(c.cue), c.volume);
    EXPECT_EQ(handle != -1, c.plays) << c.cue;
    if (c.plays) {
      EXPECT_NEAR(SoundRig::volumeOf(handle), c.db, 1e-3f) << c.cue << " " << c.volume;
    }
  }
}

TEST_F(AudioFixture, LoopingTracksQueueCrossfadeAndStop) {
  audio.playLoopingTrack(kToken("GRIND"), aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 2);
  audio.playLoopingTrack(kToken("SLIDE"), 0.5f, 2);
  EXPECT_EQ(audio.getLoopingTrackQueueLength(2), 2);
  // No loop plays yet: a stop drops the oldest queued cue.
  audio.stopLoopingTrack(0.0f, 2);
  EXPECT_EQ(audio.getLoopingTrackQueueLength(2), 1);
  audio.setLoopingTrackVolume(2, 0.25f);  // nothing plays: ignored
  audio.tick(0.1f);
  EXPECT_EQ(std::string(audio.getLoopingTrackCue(2).str()), "SLIDE");
  const kSoundHandle slide = audio.getLoopingTrackHandle(2);
  ASSERT_NE(slide, -1);
  EXPECT_NEAR(SoundRig::volumeOf(slide), 0.0f, 1e-4f);
  audio.setLoopingTrackVolume(2, 0.5f);
  EXPECT_NEAR(SoundRig::volumeOf(slide), -6.0206f, 1e-3f);
  // The next cue takes over at the next tick; the track keeps its volume.
  audio.playLoopingTrack(kToken("GRIND"), 0.5f, 2);
  audio.tick(0.1f);
  EXPECT_EQ(std::string(audio.getLoopingTrackCue(2).str()), "GRIND");
  EXPECT_NE(audio.getLoopingTrackHandle(2), slide);
  EXPECT_NEAR(SoundRig::volumeOf(audio.getLoopingTrackHandle(2)), -6.0206f, 1e-3f);
  // A cue the banks do not know stops the loop.
  audio.playLoopingTrack(kToken("MISSING"), 0.5f, 2);
  EXPECT_EQ(audio.getLoopingTrackHandle(2), -1);
  EXPECT_EQ(audio.getLoopingTrackQueueLength(2), 0);
  // Other tracks are apart.
  EXPECT_EQ(audio.getLoopingTrackHandle(0), -1);
  audio.stopLoopingTrack(0.0f, 7);
}

// An initialised component with a voice-over channel, and a way to read back streams.
class ReadyAudio : public AudioFixture {
 protected:
  void SetUp() override {
    kString error;
    ASSERT_TRUE(audio.initialise(foundation, kTransform(), error));
    aVoiceOverSystem::set(new aVoiceOverSystem());
  }
  void TearDown() override { aVoiceOverSystem::destroy(); }

  static soundtest::TestStream* stream(kStreamHandle handle) {
    return static_cast<soundtest::TestStream*>(kSoundManager::get()->findStream(handle));
  }
  static s32 playedCount() { return kSoundManager::get()->getSoundList().getCount(); }

  aAudioComponentFoundation foundation;
};

TEST_F(ReadyAudio, TagPrefixesFollowThePlayDirectionAndTheIgnoreLists) {
  const kToken walk("walk");
  struct tCase {
    const char* tag;
    bool forward;
    const char* ignoredAnimation;
    const char* ignoredCue;
    bool plays;
  };
  const tCase cases[] = {
      {"SOUND_GRIND", true, nullptr, nullptr, true},     {"SOUND_GRIND", false, nullptr, nullptr, false},
      {"R_SOUND_GRIND", false, nullptr, nullptr, true},  {"R_SOUND_GRIND", true, nullptr, nullptr, false},
      {"SOUND_", true, nullptr, nullptr, false},         {"SOUND", true, nullptr, nullptr, false},
      {"SOUND_MISSING", true, nullptr, nullptr, false},  {"FOOT_GRIND", true, nullptr, nullptr, false},
      {"SOUND_GRIND", true, "walk", nullptr, false},     {"SOUND_GRIND", true, "run", nullptr, true},
      {"SOUND_GRIND", true, nullptr, "GRIND", false},    {"SOUND_SLIDE", true, nullptr, "GRIND", true},
  };
  for (const tCase& c : cases) {
    audio.setListeningForForwardTags(c.forward);
    if (c.ignoredAnimation) audio.startIgnoringAllSoundCuesFromAnimation(kToken(c.ignoredAnimation));
    if (c.ignoredCue) audio.startIgnoringSoundCueFromAnimations(kToken(c.ignoredCue));
    const s32 before = playedCount();
    audio.onAnimationTag(walk, kToken(c.tag), 0.0f);
    EXPECT_EQ(playedCount() - before, c.plays ? 1 : 0) << c.tag << " forward=" << c.forward;
    if (c.ignoredAnimation) audio.stopIgnoringAllSoundCuesFromAnimation(kToken(c.ignoredAnimation));
    if (c.ignoredCue) audio.stopIgnoringSoundCueFromAnimations(kToken(c.ignoredCue));
  }
  // Ignoring is a set: one stop undoes any number of starts.
  audio.setListeningForForwardTags(true);
  audio.startIgnoringAllSoundCuesFromAnimation(walk);
  audio.startIgnoringAllSoundCuesFromAnimation(walk);
  audio.stopIgnoringAllSoundCuesFromAnimation(walk);
  const s32 before = playedCount();
  audio.onAnimationTag(walk, kToken("SOUND_GRIND"), 0.0f);
  EXPECT_EQ(playedCount() - before, 1);
}

TEST(aAudioComponent, VoiceOverTagPathsStayInTheLanguageFolder) {
  struct tCase {
    const char* tag;
    const char* language;
    const char* path;  // null: refused
  };
  const tCase cases[] = {
      {"VOSND_hello01", "English", "VO/ENGLISH/HELLO01"},
      {"VOSND_hello01", "", "VO/HELLO01"},
      {"VOSND_", "English", nullptr},
      {"VOSND", "English", nullptr},
      {"VOSND_../../save", "English", nullptr},
      {"VOSND_a/b", "English", nullptr},
      {"VOSND_a\\b", "English", nullptr},
      {"VOSND_c:x", "English", nullptr},
      {"VOSND_..", "English", nullptr},
      // The cut is fixed at six characters wherever the marker stands.
      {"XVOSND_line", "English", "VO/ENGLISH/_LINE"},
  };
  for (const tCase& c : cases) {
    kTokenPath path;
    const bool made = aAudioComponent::voiceOverStreamPath(kString(c.tag), kString(c.language), path);
    EXPECT_EQ(made, c.path != nullptr) << c.tag;
    if (made && c.path) {
      EXPECT_EQ(std::string(path.asString('/').str()), c.path) << c.tag;
    }
  }
}

TEST_F(ReadyAudio, VoiceOverStreamsWaitUntilPrimedAndYieldOnlyToStrictlyGreaterPriority) {
  audio.playVOStream(kTokenPath(kString("VO/first")), 10.0f, 0.0f);
  const kStreamHandle first = aVoiceOverSystem::get()->getChannelHandle(0);
  ASSERT_NE(first, -1);
  EXPECT_FALSE(audio.isSilent());
  audio.tick(0.1f);  // still priming: not started
  EXPECT_FALSE(stream(first)->testFlag(kStreamBase::eStartRequested));
  stream(first)->setState(kVorbisStream::ePrimed);
  audio.tick(0.1f);
  EXPECT_TRUE(stream(first)->testFlag(kStreamBase::eStartRequested));
  stream(first)->setState(kVorbisStream::ePlaying);
  EXPECT_TRUE(audio.isVOPlaying());

  struct tCase {
    const char* what;
    float priority;
    bool wins;
  };
  const tCase cases[] = {{"equal", 10.0f, false}, {"lower", 3.0f, false}, {"greater", 11.0f, true}};
  kStreamHandle held = first;
  for (const tCase& c : cases) {
    audio.playVOStream(kTokenPath(kString("VO/next")), c.priority, 0.0f);
    const kStreamHandle now = aVoiceOverSystem::get()->getChannelHandle(0);
    EXPECT_EQ(now != held, c.wins) << c.what;
    held = now;
  }
  // Once the holder has ended, even a lower request plays.
  stream(held)->setState(kVorbisStream::eStoppedState);
  audio.playVOStream(kTokenPath(kString("VO/late")), 1.0f, 0.0f);
  EXPECT_NE(aVoiceOverSystem::get()->getChannelHandle(0), held);

  // A channel held by another object's stronger claim refuses the stream.
  aVoiceOverSystem::get()->setVOStreamChannelHandle(aVoiceOverSystem::eChannel0,
                                                    kSoundSystem::get()->primeStream(kTokenPath(kString("VO/other")), false, false, true));
  ASSERT_EQ(aVoiceOverSystem::get()->requestVOStreamChannel(1000.0f), 0);
  aVoiceOverSystem::get()->setVOStreamChannelHandle(aVoiceOverSystem::eChannel0,
                                                    kSoundSystem::get()->primeStream(kTokenPath(kString("VO/other")), false, false, true));
  audio.stopVOStream();
  audio.playVOStream(kTokenPath(kString("VO/refused")), 50.0f, 0.0f);
  EXPECT_TRUE(audio.isSilent());
}

TEST_F(ReadyAudio, VoiceOverCuesYieldToLiveHigherCuesAndStreams) {
  audio.playVOCue(kToken("GRIND"), 10.0f, 1.0f);
  ASSERT_EQ(playedCount(), 1);
  audio.playVOCue(kToken("SLIDE"), 5.0f, 1.0f);  // the priority-10 cue is still pending
  EXPECT_EQ(playedCount(), 1);
  kSoundManager::get()->stopAllSounds();
  kSoundManager::get()->update(0.0f);
  const s32 before = playedCount();
  audio.playVOCue(kToken("SLIDE"), 5.0f, 1.0f);  // the first has finished
  EXPECT_EQ(playedCount() - before, 1);
  // A live voice-over stream of equal priority holds the voice against a cue.
  audio.stopVOCue();
  audio.playVOStream(kTokenPath(kString("VO/line")), 20.0f, 0.0f);
  const s32 withStream = playedCount();
  audio.playVOCue(kToken("GRIND"), 20.0f, 1.0f);
  EXPECT_EQ(playedCount(), withStream);
  audio.playVOCue(kToken("GRIND"), 21.0f, 1.0f);
  EXPECT_EQ(playedCount() - withStream, 1);
  EXPECT_EQ(kSoundManager::get()->getStreamState(aVoiceOverSystem::get()->getChannelHandle(0)), eStreamStopped);
}

TEST(aAudioSystem, ReleasedComponentsLiveUntilSilentAndTheLevelsEndClearsThem) {
  SoundRig sound;
  aAudioSystem system;
  aAudioComponentFoundation foundation;
  kString error;
  aAudioComponent* quiet = system.createAudioComponent();
  aAudioComponent* playing = system.createAudioComponent();
  aAudioComponent* stopped = system.createAudioComponent();
  ASSERT_TRUE(quiet && playing && stopped);
  for (aAudioComponent* c : {quiet, playing, stopped}) ASSERT_TRUE(c->initialise(foundation, kTransform(), error));
  EXPECT_EQ(system.getLiveComponentCount(), 3);
  ASSERT_NE(playing->playSoundCue(kToken("GRIND"), 1.0f), -1);
  ASSERT_NE(stopped->playSoundCue(kToken("SLIDE"), 1.0f), -1);
  quiet->playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  quiet->tick(0.1f);

  system.releaseAudioComponent(*quiet, true, 0.5f);
  system.releaseAudioComponent(*playing, true, 0.5f);
  system.releaseAudioComponent(*stopped, false, 0.5f);
  system.releaseAudioComponent(*stopped, false, 0.5f);  // no longer live: ignored
  EXPECT_EQ(system.getLiveComponentCount(), 0);
  EXPECT_EQ(system.getReleasingComponentCount(), 3);
  kSoundManager::get()->update(0.0f);
  // The loop was stopped and the cut cue ended: both go; the finishing cue keeps its owner.
  system.tick(0.1f);
  EXPECT_EQ(system.getReleasingComponentCount(), 1);
  kSoundManager::get()->stopAllSounds();
  kSoundManager::get()->update(0.0f);
  system.tick(0.1f);
  EXPECT_EQ(system.getReleasingComponentCount(), 0);

  // The level's end: a released component goes at the next tick, a live one at clear.
  aAudioComponent* live = system.createAudioComponent();
  aAudioComponent* released = system.createAudioComponent();
  ASSERT_TRUE(live->initialise(foundation, kTransform(), error) && released->initialise(foundation, kTransform(), error));
  ASSERT_NE(released->playSoundCue(kToken("GRIND"), 1.0f), -1);
  system.releaseAudioComponent(*released, true, 0.0f);
  system.onLevelDestroyed();
  EXPECT_TRUE(live->isSilent());
  system.tick(0.0f);
  EXPECT_EQ(system.getReleasingComponentCount(), 0);
  EXPECT_EQ(system.getLiveComponentCount(), 1);
  system.clear();
  EXPECT_EQ(system.getLiveComponentCount(), 0);
}

TEST(aAudioComponent, WithoutASoundEngineNothingPlays) {
  aAudioComponent audio;
  EXPECT_EQ(audio.playSoundCue(kToken("GRIND"), 1.0f), -1);
  audio.playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  audio.tick(0.1f);
  EXPECT_EQ(audio.getLoopingTrackHandle(0), -1);
}

}  // namespace
