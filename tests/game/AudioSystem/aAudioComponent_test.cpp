#include <gtest/gtest.h>

#include <cmath>

#include "game/AudioSystem/aAudioSystem.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"

namespace {

using herotest::SoundRig;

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

TEST_F(AudioFixture, AnimationTagCuesHonourMutes) {
  const kToken walk("walk"), step("GRIND");
  EXPECT_EQ(audio.onAnimationSoundCueTag(walk, step), -1);  // not listening
  kAnimatedInstance* instance = reinterpret_cast<kAnimatedInstance*>(&audio);  // only its address is kept
  audio.listenForAnimationTagSoundCues(*instance);
  EXPECT_TRUE(audio.isListeningTo(*instance));
  EXPECT_NE(audio.onAnimationSoundCueTag(walk, step), -1);
  struct tCase {
    bool muteAnimation;
    bool muteCue;
    bool plays;
  };
  const tCase cases[] = {{true, false, false}, {false, true, false}, {true, true, false}, {false, false, true}};
  for (const tCase& c : cases) {
    if (c.muteAnimation) audio.startIgnoringAllSoundCuesFromAnimation(walk);
    if (c.muteCue) audio.startIgnoringSoundCueFromAnimations(step);
    EXPECT_EQ(audio.onAnimationSoundCueTag(walk, step) != -1, c.plays);
    EXPECT_NE(audio.onAnimationSoundCueTag(kToken("run"), kToken("SLIDE")), -1);
    if (c.muteAnimation) audio.stopIgnoringAllSoundCuesFromAnimation(walk);
    if (c.muteCue) audio.stopIgnoringSoundCueFromAnimations(step);
  }
  // Mutes nest: two starts need two stops.
  audio.startIgnoringAllSoundCuesFromAnimation(walk);
  audio.startIgnoringAllSoundCuesFromAnimation(walk);
  audio.stopIgnoringAllSoundCuesFromAnimation(walk);
  EXPECT_EQ(audio.onAnimationSoundCueTag(walk, step), -1);
  audio.stopListeningForAnimationTagSoundCues(*instance);
  EXPECT_FALSE(audio.isListeningTo(*instance));
}

TEST(aAudioComponent, WithoutASoundEngineNothingPlays) {
  aAudioComponent audio;
  EXPECT_EQ(audio.playSoundCue(kToken("GRIND"), 1.0f), -1);
  audio.playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  audio.tick(0.1f);
  EXPECT_EQ(audio.getLoopingTrackHandle(0), -1);
}

}  // namespace
