#pragma once
// The sound side of game objects: the sound set of one object kind (its foundation), the
// live sound component of one object, and the service that hands components out and takes
// them back. A component plays one-shot cues, keeps numbered looping tracks (each plays one
// loop at a time, the next cue queued until the track crossfades to it) and can listen to
// the sound-cue tags of an animated instance, with per-animation and per-cue muting.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kAnimatedInstance;
class kiGameLevel;

class aAudioComponentFoundation {
 public:
  aAudioComponentFoundation() = default;
  virtual ~aAudioComponentFoundation() = default;
  bool initialise(kiGameLevel& level, kString& error);
  void onLoad() const {}
  void onDeload() const {}
};

class aAudioComponent : public kObject {
 public:
  static constexpr float DEFAULT_LOOPING_CROSSFADE_TIME = 0.5f;

  aAudioComponent() = default;
  virtual ~aAudioComponent();
  aAudioComponent(const aAudioComponent&) = delete;
  aAudioComponent& operator=(const aAudioComponent&) = delete;

  bool initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString& error);
  // Advances the clock and lets each looping track take up its queued cue.
  void tick(float seconds);
  void setTransform(const kTransform& transform) { m_transform = transform; }

  // Plays the cue once at a linear volume (as decibels, floor -80); -1 when nothing started.
  kSoundHandle playSoundCue(const kToken& cue, float volume);
  // Queues the cue as the track's next loop (the track is made when first named); a cue the
  // sound banks do not know stops the track's loop over the time instead.
  void playLoopingTrack(const kToken& cue, float crossfadeSeconds, s32 track);
  // The linear volume of the track's playing loop; nothing when the track has none.
  void setLoopingTrackVolume(s32 track, float volume);
  // Fades the track's playing loop out; when none plays yet, drops its oldest queued cue.
  void stopLoopingTrack(float fadeSeconds, s32 track);
  void playVOStream(const kTokenPath& path, float priority, float volume);

  void listenForAnimationTagSoundCues(kAnimatedInstance& instance);
  void stopListeningForAnimationTagSoundCues(kAnimatedInstance& instance);
  void startIgnoringAllSoundCuesFromAnimation(const kToken& animation);
  void stopIgnoringAllSoundCuesFromAnimation(const kToken& animation);
  void startIgnoringSoundCueFromAnimations(const kToken& cue);
  void stopIgnoringSoundCueFromAnimations(const kToken& cue);
  // An animation tag naming a cue: played unless its animation or the cue is muted.
  kSoundHandle onAnimationSoundCueTag(const kToken& animation, const kToken& cue);

  const kTransform& getTransform() const { return m_transform; }
  // Seconds the component has been ticked.
  float getTime() const { return m_time; }
  bool isListeningTo(const kAnimatedInstance& instance) const;
  // The track's playing loop (empty token and -1 when none), its queued cue count and the
  // linear volume last set.
  kToken getLoopingTrackCue(s32 track) const;
  kSoundHandle getLoopingTrackHandle(s32 track) const;
  s32 getLoopingTrackQueueLength(s32 track) const;
  float getLoopingTrackVolume(s32 track) const;

 private:
  struct tTrack : public kObject {
    explicit tTrack(s32 n) : number(n) {}
    s32 number;
    kToken playingCue;
    kSoundHandle playing = -1;
    float volume = 1.0f;
    ktArray<kToken> queued;
  };

  tTrack* findTrack(s32 number);
  const tTrack* findTrack(s32 number) const;
  static void stopHandle(kSoundHandle& handle);

  const aAudioComponentFoundation* m_pFoundation = nullptr;
  ktArray<kAnimatedInstance*> m_listenedInstances;
  ktArray<kToken> m_mutedAnimations;
  ktArray<kToken> m_mutedCues;
  ktArray<tTrack*> m_tracks;
  kTransform m_transform;
  float m_time = 0.0f;
};

class aAudioSystem : public kObject, public ktSingleton<aAudioSystem> {
 public:
  aAudioSystem() = default;
  virtual ~aAudioSystem() = default;

  // A new live component, or null without memory.
  aAudioComponent* createAudioComponent();
  // Stops and releases a component; fadeOut asks for its sounds to fade over the seconds.
  void releaseAudioComponent(aAudioComponent& component, bool fadeOut, float seconds);
  s32 getLiveComponentCount() const { return m_liveCount; }

 private:
  s32 m_liveCount = 0;
};
