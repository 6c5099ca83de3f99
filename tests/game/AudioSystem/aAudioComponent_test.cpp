#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SoundSystem/aVoiceOverSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"

namespace {

using soundtest::SoundRig;

// A component on an active sound instance of its own.
class AudioFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(active.placed) << active.error.str(); }

  SoundRig sound;
  soundtest::ActiveAudio active;
  aAudioComponent& audio = active.audio;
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

// One step of a looping-track script: play (p), stop (s) or tick (t) on track 0, then what
// the track shows: its current cue ("" none), queued requests, unfinished sounds and the
// current loop's linear volume (negative: not checked).
struct tLoopStep {
  char op;
  const char* cue;
  float value;  // fade seconds for p and s, frame time for t
  const char* current;
  s32 queued;
  s32 sounds;
  float volume;
};
struct tLoopScript {
  const char* what;
  std::vector<tLoopStep> steps;
};

TEST_F(AudioFixture, LoopingTracksCrossfadeAsScripted) {
  const tLoopScript scripts[] = {
      {"crossfade",
       {{'t', "", 0.1f, "", 0, 0, -1},  // the first tick takes the effects volume
        {'p', "GRIND", 1.0f, "", 1, 0, -1},
        {'t', "", 0.5f, "GRIND", 0, 1, 0.0f},  // made, not yet ticked
        {'t', "", 0.5f, "GRIND", 0, 1, 0.5f},
        {'p', "SLIDE", 0.5f, "GRIND", 1, 1, 0.5f},
        {'t', "", 0.25f, "SLIDE", 0, 2, 0.0f},  // grind at 0.75 starts down at 2 a second
        {'t', "", 0.25f, "SLIDE", 0, 2, 0.5f},  // grind at 0.25
        {'t', "", 0.25f, "SLIDE", 0, 1, 1.0f}}},  // grind silent: stopped and gone
      {"two requests in one frame",
       {{'t', "", 0.1f, "", 0, 0, -1},
        {'p', "GRIND", 0.5f, "", 1, 0, -1},
        {'p', "SLIDE", 0.5f, "", 2, 0, -1},
        {'t', "", 0.1f, "GRIND", 1, 1, 0.0f},
        {'t', "", 0.1f, "SLIDE", 0, 2, 0.0f}}},
      {"zero fade jumps, a zero first frame loses the loop",
       {{'t', "", 0.1f, "", 0, 0, -1},
        {'p', "GRIND", 0.0f, "", 1, 0, -1},
        {'t', "", 0.1f, "GRIND", 0, 1, 0.0f},
        {'t', "", 0.1f, "GRIND", 0, 1, 1.0f},
        {'p', "SLIDE", 0.0f, "GRIND", 1, 1, -1},
        {'t', "", 0.1f, "SLIDE", 0, 2, 0.0f},
        // No time passes: grind keeps its level, slide never rose and is stopped.
        {'t', "", 0.0f, "", 0, 1, -1}}},
      {"an unknown cue fades the track out",
       {{'t', "", 0.1f, "", 0, 0, -1},
        {'p', "GRIND", 0.5f, "", 1, 0, -1},
        {'t', "", 0.1f, "GRIND", 0, 1, 0.0f},
        {'t', "", 0.5f, "GRIND", 0, 1, 1.0f},
        {'p', "MISSING", 0.5f, "", 0, 1, -1},
        {'t', "", 0.25f, "", 0, 1, -1},
        {'t', "", 0.25f, "", 0, 0, -1}}},
      {"a stop keeps the requests behind a playing loop",
       {{'t', "", 0.1f, "", 0, 0, -1},
        {'p', "GRIND", 0.5f, "", 1, 0, -1},
        {'t', "", 0.1f, "GRIND", 0, 1, 0.0f},
        {'t', "", 0.25f, "GRIND", 0, 1, 0.5f},
        {'p', "SLIDE", 0.5f, "GRIND", 1, 1, -1},
        {'s', "", 0.5f, "", 1, 1, -1},
        {'t', "", 0.1f, "SLIDE", 0, 2, 0.0f}}},
      {"a stop with nothing playing drops the oldest request",
       {{'t', "", 0.1f, "", 0, 0, -1},
        {'p', "GRIND", 0.5f, "", 1, 0, -1},
        {'p', "SLIDE", 0.5f, "", 2, 0, -1},
        {'s', "", 0.5f, "", 1, 0, -1},
        {'t', "", 0.1f, "SLIDE", 0, 1, 0.0f},
        {'s', "", 0.0f, "", 0, 1, -1},  // a zero fade-out ends at the next tick
        {'t', "", 0.1f, "", 0, 0, -1}}},
  };
  for (const tLoopScript& script : scripts) {
    aAudioComponent component;
    ASSERT_TRUE(active.place(component)) << script.what;
    for (size_t i = 0; i < script.steps.size(); ++i) {
      const tLoopStep& step = script.steps[i];
      if (step.op == 'p') component.playLoopingTrack(kToken(step.cue), step.value, 0);
      if (step.op == 's') component.stopLoopingTrack(step.value, 0);
      if (step.op == 't') component.tick(step.value);
      const std::string where = std::string(script.what) + ", step " + std::to_string(i);
      EXPECT_EQ(std::string(component.getLoopingTrackCue(0).str()), step.current) << where;
      EXPECT_EQ(component.getLoopingTrackQueueLength(0), step.queued) << where;
      EXPECT_EQ(component.getLoopingTrackSoundCount(0), step.sounds) << where;
      if (step.volume >= 0.0f) {
        EXPECT_NEAR(component.getLoopingTrackVolume(0), step.volume, 1e-5f) << where;
      }
      // A new loop's level is first sent down by its first tick.
      if (step.volume > 0.0f) {
        EXPECT_NEAR(SoundRig::volumeOf(component.getLoopingTrackHandle(0)), kSoundSystem::gainToDecibels(step.volume),
                    1e-3f)
            << where;
      }
    }
    // Tracks stand apart; a stop of a track never named does nothing.
    EXPECT_EQ(component.getLoopingTrackHandle(5), -1) << script.what;
    component.stopLoopingTrack(0.0f, 7);
  }
  // A level set while the track has no current loop is dropped, not kept for the next one;
  // the first tick after initialising sets new loops to the effects volume.
  aAudioComponent fresh;
  ASSERT_TRUE(active.place(fresh));
  fresh.playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  fresh.setLoopingTrackVolume(0, 0.25f);
  fresh.tick(0.1f);
  EXPECT_EQ(std::string(fresh.getLoopingTrackCue(0).str()), "GRIND");
  EXPECT_FLOAT_EQ(fresh.getLoopingTrackVolume(0), 1.0f);
  EXPECT_NEAR(SoundRig::volumeOf(fresh.getLoopingTrackHandle(0)), 0.0f, 1e-4f);
}

// Global volumes a test can change.
class tTestVolumes : public aiGlobalSoundVolumes {
 public:
  float getVoiceVolume() const override { return voice; }
  float getEffectsVolume() const override { return effects; }
  float voice = 1.0f;
  float effects = 1.0f;
};

TEST_F(AudioFixture, LoopsTakeTheEffectsVolumeWhenItChanges) {
  tTestVolumes volumes;
  audio.setAudioSystem(&volumes);
  audio.tick(0.1f);
  audio.playLoopingTrack(kToken("GRIND"), 10.0f, 3);
  audio.tick(0.1f);
  const kSoundHandle grind = audio.getLoopingTrackHandle(3);
  ASSERT_NE(grind, -1);
  struct tCase {
    float effects;
    float dt;
    float volume;
  };
  const tCase cases[] = {
      {0.5f, 1.0f, 0.5f},   // faded to 0.1, then the new effects volume is applied
      {0.5f, 1.0f, 0.6f},   // unchanged: the fade goes on from there
      {0.2f, 0.0f, 0.2f},   // changed again
      {0.2f, 0.0f, 0.2f},
  };
  for (const tCase& c : cases) {
    volumes.effects = c.effects;
    audio.tick(c.dt);
    EXPECT_NEAR(audio.getLoopingTrackVolume(3), c.volume, 1e-5f) << c.effects;
    EXPECT_NEAR(SoundRig::volumeOf(grind), kSoundSystem::gainToDecibels(c.volume), 1e-3f) << c.effects;
  }
  // A loop's own level never goes above the effects volume (1.0 without the audio service).
  audio.setLoopingTrackVolume(3, 2.0f);
  EXPECT_NEAR(SoundRig::volumeOf(grind), 0.0f, 1e-4f);
  audio.setLoopingTrackVolume(3, 0.25f);
  EXPECT_NEAR(SoundRig::volumeOf(grind), kSoundSystem::gainToDecibels(0.25f), 1e-3f);
}

TEST_F(AudioFixture, SubstitutedCuesPlayTheirReplacement) {
  struct tCase {
    const char* from;
    const char* to;  // null: no entry written
    const char* played;
    bool plays;
  };
  const tCase cases[] = {
      {"FOOTFALL", "GRIND", "FOOTFALL", true},    // unknown to the banks, but mapped to a known cue
      {"BODYFALL", "MISSING", "BODYFALL", false},
      {"FOOTFALL", "MISSING", "FOOTFALL", false},  // a later entry replaces the earlier one
      {"FOOTFALL", "SLIDE", "FOOTFALL", true},
      {"SLIDE", nullptr, "SLIDE", true},          // names not in the table play themselves
      {"NOTHING", nullptr, "NOTHING", false},
  };
  for (const tCase& c : cases) {
    if (c.to != nullptr) audio.setCueSubstitution(kToken(c.from), kToken(c.to));
    const kSoundHandle handle = audio.playSoundCue(kToken(c.played), 1.0f);
    EXPECT_EQ(handle != -1, c.plays) << c.from << " -> " << (c.to ? c.to : "");
  }
  EXPECT_EQ(audio.getCueSubstitution(kToken("FOOTFALL")), kToken("SLIDE"));
  EXPECT_EQ(audio.getCueSubstitution(kToken("GRIND")), kToken("GRIND"));
}

// An active component with a voice-over channel, and a way to read back streams.
class ReadyAudio : public AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    aVoiceOverSystem::set(new aVoiceOverSystem());
  }
  void TearDown() override { aVoiceOverSystem::destroy(); }

  static soundtest::TestStream* stream(kStreamHandle handle) {
    return static_cast<soundtest::TestStream*>(kSoundManager::get()->findStream(handle));
  }
  static s32 playedCount() { return kSoundManager::get()->getSoundList().getCount(); }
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
  // Tag cues go through the substitution table.
  audio.setListeningForForwardTags(true);
  audio.setCueSubstitution(kToken("FOOTFALL"), kToken("GRIND"));
  const s32 beforeFootfall = playedCount();
  audio.onAnimationTag(walk, kToken("SOUND_FOOTFALL"), 0.0f);
  EXPECT_EQ(playedCount() - beforeFootfall, 1);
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
  soundtest::AudioWorld world;
  aAudioSystem system;
  aAudioComponent* quiet = system.createAudioComponent();
  aAudioComponent* playing = system.createAudioComponent();
  aAudioComponent* stopped = system.createAudioComponent();
  ASSERT_TRUE(quiet && playing && stopped);
  for (aAudioComponent* c : {quiet, playing, stopped}) ASSERT_TRUE(world.place(*c)) << world.error.str();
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
  ASSERT_TRUE(world.place(*live) && world.place(*released)) << world.error.str();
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

// The sound instances the world holds after its pending changes commit.
s32 soundInstancesIn(kWorld& world) {
  world.flushSceneDatabase();
  ktArray<kInstance*> instances;
  world.getSceneDatabase().getInstanceList(instances);
  s32 count = 0;
  for (kInstance* instance : instances) count += instance->isKindOf(kSoundInstance::s_typeinfo) ? 1 : 0;
  return count;
}

TEST(aAudioComponentFoundation, NeedsTheWorldsSoundComponent) {
  SoundRig sound;
  struct tCase {
    const char* what;
    bool world;
    bool component;
    const char* error;  // null: made
  };
  const tCase cases[] = {
      {"no world", false, false, "Audio Foundation was unable to get the Sound component from the world"},
      {"a world without sound", true, false, "Audio Foundation was unable to get the Sound component from the world"},
      {"a world with sound", true, true, nullptr},
  };
  for (const tCase& c : cases) {
    kWorld world;
    if (c.component) {
      ASSERT_NE(soundtest::giveSoundComponent(world), nullptr);
    }
    objtest::TestLevel level;
    level.world = c.world ? &world : nullptr;
    aAudioComponentFoundation foundation;
    kString error;
    EXPECT_EQ(foundation.initialise(level, error), c.error == nullptr) << c.what;
    EXPECT_EQ(std::string(error.str()), c.error != nullptr ? c.error : "") << c.what;
    EXPECT_EQ(foundation.getSoundElement() != nullptr, c.error == nullptr) << c.what;
    if (foundation.getSoundElement() != nullptr) {
      EXPECT_FLOAT_EQ(foundation.getSoundElement()->getRadius(), 1.0f);
      EXPECT_EQ(foundation.getSoundElement()->getStartupCues().getCount(), 0);
      EXPECT_EQ(foundation.getSoundElement()->getStartupStreams().getCount(), 0);
    }
    foundation.onLoad();  // with or without an element
    foundation.onDeload();
  }
}

TEST(aAudioComponent, OwnsAnInstanceOfItsFoundationsElementUntilDeleted) {
  SoundRig sound;
  soundtest::AudioWorld world;
  ASSERT_TRUE(world.foundationMade) << world.error.str();
  {
    aAudioComponentFoundation empty;  // never initialised: no element
    aAudioComponent audio;
    kString error;
    EXPECT_FALSE(audio.initialise(empty, kTransform(), error));
    EXPECT_EQ(std::string(error.str()), "Creation of a sound instance from its element failed");
    EXPECT_EQ(audio.getSoundInstance(), nullptr);
    EXPECT_TRUE(audio.isSilent());
  }
  {
    aAudioComponent audio;
    ASSERT_TRUE(world.place(audio, false)) << world.error.str();
    kSoundInstance* instance = audio.getSoundInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(soundInstancesIn(world.world), 1);
    EXPECT_FALSE(instance->isActive());
    EXPECT_TRUE(instance->getPropertyMask().testFlag(kSoundInstance::PROPERTY_DEFAULT_3D));
    EXPECT_EQ(instance->getElement(), world.foundation.getSoundElement());
    audio.setTransform(kTransform(kVectorF3(4.0f, 5.0f, 6.0f), kQuatF4(), 1.0f));
    world.world.flushSceneDatabase();
    EXPECT_FLOAT_EQ(instance->getPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(instance->getPosition().z, 6.0f);
    // A second initialise gives the first instance back.
    ASSERT_TRUE(world.place(audio, false));
    EXPECT_NE(audio.getSoundInstance(), nullptr);
    EXPECT_EQ(soundInstancesIn(world.world), 1);
  }
  EXPECT_EQ(soundInstancesIn(world.world), 0);  // the deleted component gave its instance back
}

TEST(aAudioComponent, CuesAskedForBeforeActivationPlayOnceAtFullVolumeAfter) {
  SoundRig sound;
  soundtest::AudioWorld world;
  aAudioComponent audio;
  ASSERT_TRUE(world.place(audio, false)) << world.error.str();
  const s32 before = kSoundManager::get()->getSoundList().getCount();
  EXPECT_EQ(audio.playSoundCue(kToken("GRIND"), 0.25f), -1);
  EXPECT_EQ(audio.playSoundCue(kToken(""), 1.0f), -1);  // an empty name is not held
  audio.playVOCue(kToken("SLIDE"), 5.0f, 0.5f);         // held as an ordinary cue
  audio.playLoopingTrack(kToken("GRIND"), 0.0f, 1);
  EXPECT_EQ(audio.getQueuedCueCount(), 2);
  EXPECT_FALSE(audio.isSilent());
  audio.tick(0.1f);  // still inactive: nothing starts
  EXPECT_EQ(kSoundManager::get()->getSoundList().getCount(), before);
  EXPECT_EQ(audio.getLoopingTrackQueueLength(1), 1);
  ASSERT_TRUE(soundtest::activateSounds(world.world));
  audio.tick(0.1f);
  EXPECT_EQ(audio.getQueuedCueCount(), 0);
  EXPECT_EQ(audio.getLoopingTrackQueueLength(1), 0);
  EXPECT_NE(audio.getLoopingTrackHandle(1), -1);
  const ktArray<kSound*>& sounds = kSoundManager::get()->getSoundList();
  ASSERT_EQ(sounds.getCount() - before, 3);  // the loop, then the two held cues
  for (s32 i = before + 1; i < sounds.getCount(); ++i) EXPECT_NEAR(sounds[i]->getVolume(), 0.0f, 1e-4f) << i;
  audio.tick(0.1f);  // played once only
  EXPECT_EQ(sounds.getCount() - before, 3);
}

TEST(aAudioComponent, AComponentWhoseWorldIsGonePlaysNothing) {
  SoundRig sound;
  soundtest::ActiveAudio active;
  ASSERT_TRUE(active.placed) << active.error.str();
  aAudioComponent& audio = active.audio;
  audio.playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  audio.tick(0.1f);
  ASSERT_NE(audio.getLoopingTrackHandle(0), -1);
  audio.onFoundationDestroyed();
  EXPECT_EQ(audio.getSoundInstance(), nullptr);
  EXPECT_TRUE(audio.isSilent());
  EXPECT_EQ(audio.playSoundCue(kToken("GRIND"), 1.0f), -1);
  EXPECT_EQ(audio.getQueuedCueCount(), 0);
  audio.playLoopingTrack(kToken("SLIDE"), 0.5f, 0);
  audio.tick(0.1f);  // the request waits for an instance that never comes
  EXPECT_EQ(audio.getLoopingTrackCue(0), kToken("GRIND"));
}

TEST(aAudioComponent, WithoutASoundEngineNothingPlays) {
  aAudioComponent audio;
  EXPECT_EQ(audio.playSoundCue(kToken("GRIND"), 1.0f), -1);
  audio.playLoopingTrack(kToken("GRIND"), 0.5f, 0);
  audio.tick(0.1f);
  EXPECT_EQ(audio.getLoopingTrackHandle(0), -1);
}

}  // namespace
