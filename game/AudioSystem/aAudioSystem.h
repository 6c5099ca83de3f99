#pragma once
// The sound side of game objects: the sound element of one object kind in the level world
// (its foundation), the live sound component of one object on its own sound instance, and
// the service that hands components out and takes them back. A component plays one-shot cues
// (held back until its instance is active), keeps numbered looping tracks (each plays one
// loop at a time; the next cue fades in while the old one fades out) and can listen to
// the sound-cue tags of an animated instance, with per-animation and per-cue muting, and
// voice-over cues and streams where a new request wins only with a strictly greater
// priority or once the held one has ended.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"

class kAnimatedInstance;
class kiGameLevel;
class kSoundElement;
class kSoundInstance;

class aAudioComponentFoundation {
 public:
  aAudioComponentFoundation() = default;
  virtual ~aAudioComponentFoundation() = default;
  // Makes the kind's sound element in the sound component of the level's world; false with
  // the error text when the world has no sound component or the element cannot be made.
  bool initialise(kiGameLevel& level, kString& error);
  void onLoad() const;
  void onDeload() const;
  // The world's sound component owns it; null until initialise.
  kSoundElement* getSoundElement() const { return m_pSoundElement; }

 private:
  kSoundElement* m_pSoundElement = nullptr;
};

// The global levels the components scale their voice-over and effects by.
class aiGlobalSoundVolumes {
 public:
  virtual ~aiGlobalSoundVolumes() = default;
  virtual float getVoiceVolume() const = 0;
  virtual float getEffectsVolume() const = 0;
};

// One playing looping cue with a linear volume fade. Its volume never rises above the effects
// volume; once a fade-out reaches silence the cue is stopped and the owner deletes the sound.
class aLoopingSound : public kObject {
 public:
  // Plays the cue on the instance at once; fades in from silence over the seconds (0 jumps
  // at the first tick).
  aLoopingSound(kSoundInstance* instance, const kToken& cue, float fadeInSeconds);
  virtual ~aLoopingSound();
  aLoopingSound(const aLoopingSound&) = delete;
  aLoopingSound& operator=(const aLoopingSound&) = delete;

  void fadeOut(float seconds);
  // Advances the fade; false once the sound is finished (never started, cut off or faded out).
  bool tick(float seconds);
  // Sets the linear volume; the level sent down is the lower of it and the effects volume.
  void setSoundVolume(float volume);
  // The level's sounds are gone: the sound neither plays nor stops anything again.
  void detach() { m_pSoundInstance = nullptr; }

  const kToken& getCue() const { return m_cue; }
  kSoundHandle getHandle() const { return m_handle; }
  float getVolume() const { return m_volume; }
  float getFadeRate() const { return m_fadeRate; }

 private:
  kSoundInstance* m_pSoundInstance;
  kToken m_cue;
  kSoundHandle m_handle = -1;
  float m_volume = 0.0f;
  float m_fadeRate = 0.0f;
};

class aAudioComponent : public kObject, public kiAnimationStateListener {
 public:
  static constexpr float DEFAULT_LOOPING_CROSSFADE_TIME = 0.5f;

  aAudioComponent() = default;
  virtual ~aAudioComponent();
  aAudioComponent(const aAudioComponent&) = delete;
  aAudioComponent& operator=(const aAudioComponent&) = delete;

  // Places the component's own sound instance of the foundation's element at the transform
  // (inactive until the world activates it); false with the error text when none is made.
  bool initialise(const aAudioComponentFoundation& foundation, const kTransform& transform, kString& error);
  // Advances the clock, lets each looping track take up its queued cue, starts a primed
  // voice-over stream and, once the instance is active, plays the cues held back for it.
  void tick(float seconds);
  // Moves the sound instance with the owner.
  void setTransform(const kTransform& transform);

  // Plays the cue once at a linear volume (as decibels, floor -80); -1 when nothing started.
  // A cue named in the substitution table plays its replacement. Before the instance is
  // active the cue is held back and played at full volume by the first tick after.
  kSoundHandle playSoundCue(const kToken& cue, float volume);
  void stopSoundCue(kSoundHandle handle);
  // From now on playSoundCue(cue) plays the replacement (an earlier entry is replaced).
  void setCueSubstitution(const kToken& cue, const kToken& replacement);
  // The replacement of a cue, or the cue itself when the table has none.
  kToken getCueSubstitution(const kToken& cue) const;
  const ktArrayMap<kToken, kToken>& getCueSubstitutions() const { return m_cueSubstitutions; }
  // Queues the cue as the track's next loop (the track is made when first named); one request
  // per track is served each tick, fading the playing loop out while the new one fades in
  // over the request's time. A cue the sound banks do not know stops the track instead.
  void playLoopingTrack(const kToken& cue, float crossfadeSeconds, s32 track);
  // The linear volume of the track's current loop; nothing when the track has none.
  void setLoopingTrackVolume(s32 track, float volume);
  // Fades the track's current loop out (its queued cues stay); when none plays, drops the
  // oldest queued cue.
  void stopLoopingTrack(float fadeSeconds, s32 track);
  // Stops every one-shot cue and forgets the queued ones (handles are pruned by tick).
  void stopAllSoundCues();
  void stopAllLoopingTracks(float fadeSeconds);
  // A voice-over cue at a linear volume scaled by the voice volume.
  void playVOCue(const kToken& cue, float priority, float volume);
  void stopVOCue();
  // Primes a voice-over stream when the voice-over channel grants it (priority plus the
  // channel priority); it starts at the first tick that finds it primed.
  void playVOStream(const kTokenPath& path, float priority, float channelPriority);
  void stopVOStream();
  // Stops the held stream and forgets it; its priority and pending start stay.
  void clearVOStream();
  bool isVOPlaying() const;
  // Stops every voice-over and loop and drops what is queued; tags count as forward again.
  void clear();
  void processResetMessage(bool) { clear(); }
  // Nothing is playing or waiting to: no one-shot cue, queued cue, voice-over stream, or
  // current loop or request on any track (loops still fading out do not count).
  bool isSilent() const;
  // Fades and effects volume of every track, as tick does.
  void updateLoopingTracks(float seconds);
  // When the effects volume has changed since last applied, every track's current loop takes it.
  void setAllLoopingTrackVolume();
  void setAudioSystem(aiGlobalSoundVolumes* system) { m_pAudioSystem = system; }
  // The level's world is gone: pending loop requests are dropped, loops are cut loose from
  // their sounds and the component counts as silent from now on.
  void onFoundationDestroyed();

  void listenForAnimationTagSoundCues(kAnimatedInstance& instance);
  void stopListeningForAnimationTagSoundCues(kAnimatedInstance& instance);
  void stopListeningForAllAnimationTagSoundCues();
  // Forward play reads "SOUND" tags, backward play "R_SOUND" tags.
  void setListeningForForwardTags(bool forward) { m_listeningForForwardTags = forward; }
  void startIgnoringAllSoundCuesFromAnimation(const kToken& animation);
  void stopIgnoringAllSoundCuesFromAnimation(const kToken& animation);
  void startIgnoringSoundCueFromAnimations(const kToken& cue);
  void stopIgnoringSoundCueFromAnimations(const kToken& cue);
  // "SOUND_<cue>" (or "R_SOUND_<cue>" backwards) plays the cue unless its animation or the
  // cue is ignored; a tag holding "VOSND" speaks the voice-over stream it names.
  void onAnimationTag(const kToken& animation, const kToken& tag, float time) override;
  // The voice-over stream path of a "VOSND" tag in a language folder; false for a tag whose
  // name part is empty or could leave the voice-over folder.
  static bool voiceOverStreamPath(const kString& tag, const kString& language, kTokenPath& path);

  const kTransform& getTransform() const { return m_transform; }
  // Null before initialise and once the level's world is gone.
  kSoundInstance* getSoundInstance() const { return m_pSoundInstance; }
  s32 getQueuedCueCount() const { return m_queuedCues.getCount(); }
  // Seconds the component has been ticked.
  float getTime() const { return m_time; }
  bool isListeningTo(const kAnimatedInstance& instance) const;
  // The track's current loop (empty token and -1 when none), its queued cue count, the
  // current loop's linear volume, and how many of its loops still sound (fading ones too).
  kToken getLoopingTrackCue(s32 track) const;
  kSoundHandle getLoopingTrackHandle(s32 track) const;
  s32 getLoopingTrackQueueLength(s32 track) const;
  float getLoopingTrackVolume(s32 track) const;
  s32 getLoopingTrackSoundCount(s32 track) const;
  const aLoopingSound* getLoopingTrackSound(s32 track, s32 index) const;

 private:
  struct tLoopingSoundRequest {
    kToken cue;
    float fadeSeconds = 0.0f;
  };
  struct tTrack : public kObject {
    explicit tTrack(s32 n) : number(n) {}
    ~tTrack();
    void deleteSounds();
    s32 number;
    aLoopingSound* current = nullptr;
    // Every unfinished loop: the current one and those fading out.
    ktArray<aLoopingSound*> sounds;
    ktArray<tLoopingSoundRequest> requests;
  };

  // Tracks are kept sorted by number and found by bisection.
  s32 trackPosition(s32 number) const;
  tTrack* findTrack(s32 number);
  const tTrack* findTrack(s32 number) const;

  float effectsVolume() const;
  float voiceVolume() const;

  kSoundInstance* m_pSoundInstance = nullptr;
  aiGlobalSoundVolumes* m_pAudioSystem = nullptr;
  ktArray<kSoundHandle> m_playingCues;
  ktArray<kToken> m_queuedCues;
  kStreamHandle m_voStream = -1;
  float m_voStreamPriority = 0.0f;
  kSoundHandle m_voCue = -1;
  float m_voCuePriority = 0.0f;
  bool m_voStreamStartPending = false;
  bool m_listeningForForwardTags = true;
  ktArray<kAnimatedInstance*> m_listenedInstances;
  ktArray<kToken> m_mutedAnimations;
  ktArray<kToken> m_mutedCues;
  ktArray<tTrack*> m_tracks;
  ktArrayMap<kToken, kToken> m_cueSubstitutions;
  float m_lastEffectsVolume = 0.0f;
  kTransform m_transform;
  float m_time = 0.0f;
};

class aAudioSystem : public kObject, public aiGlobalSoundVolumes, public ktSingleton<aAudioSystem> {
 public:
  aAudioSystem() = default;
  ~aAudioSystem() override;
  aAudioSystem(const aAudioSystem&) = delete;
  aAudioSystem& operator=(const aAudioSystem&) = delete;

  float getVoiceVolume() const override { return 1.0f; }
  float getEffectsVolume() const override { return 1.0f; }

  // A new live component, or null without memory.
  aAudioComponent* createAudioComponent();
  // Hands a live component back: it stops listening and fades its loops over the seconds,
  // its one-shot cues finish unless letCuesFinish is false, and it is deleted at the first
  // tick that finds it silent. A component that is not live is ignored.
  void releaseAudioComponent(aAudioComponent& component, bool letCuesFinish, float seconds);
  // Ticks the released components and deletes those that have fallen silent.
  void tick(float seconds);
  // Deletes every component, live and released.
  void clear();
  // The level's world is gone: every component stops reaching its sounds.
  void onLevelDestroyed();
  // A cue with no owner and no position.
  void playSound2D(const kToken& cue);

  s32 getLiveComponentCount() const { return m_live.getCount(); }
  s32 getReleasingComponentCount() const { return m_releasing.getCount(); }

 private:
  s32 findLive(const aAudioComponent* component) const;

  // Sorted by address so that a release finds its component by bisection.
  ktArray<aAudioComponent*> m_live;
  ktArray<aAudioComponent*> m_releasing;
};
