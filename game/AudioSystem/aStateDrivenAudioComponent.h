#pragma once
// Sound by state for objects whose archetype names the cues: each state of the object's
// state machine has a start cue (played on entering it), a loop (played while in it) and a
// finish cue (played on leaving it). Consecutive loops cross-fade on two alternating looping
// tracks of one audio component.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "game/AudioSystem/aAudioSystem.h"

class kiGameLevel;

class aStateSoundCueSet {
 public:
  aStateSoundCueSet() = default;
  aStateSoundCueSet(const kToken& start, const kToken& loop, const kToken& finish, float loopFadeIn, float loopFadeOut)
      : m_startCue(start), m_finishCue(finish), m_loopCue(loop), m_loopFadeInTime(loopFadeIn),
        m_loopFadeOutTime(loopFadeOut) {}
  virtual ~aStateSoundCueSet() = default;
  aStateSoundCueSet(const aStateSoundCueSet&) = default;
  aStateSoundCueSet& operator=(const aStateSoundCueSet&) = default;

  kToken m_startCue;
  kToken m_finishCue;
  kToken m_loopCue;
  float m_loopFadeInTime = 0.0f;
  float m_loopFadeOutTime = 0.0f;
};

class aStateDrivenAudioComponentFoundation : public aAudioComponentFoundation {
 public:
  typedef ktArrayMap<kToken, aStateSoundCueSet> tCueSets;
  // The set of every state that has none of its own: no cues, no fades.
  static const aStateSoundCueSet s_defaultStateSoundCueSet;

  // A copy of the set under the state; a state given twice keeps the later set.
  void addSoundCueSet(const kToken& state, const aStateSoundCueSet& set);
  bool initialise(kiGameLevel& level, kString& error) { return aAudioComponentFoundation::initialise(level, error); }
  // The state's set, or the default one.
  const aStateSoundCueSet& getSoundCueSet(const kToken& state) const;
  const tCueSets& getSoundCueSets() const { return m_cueSets; }

 private:
  tCueSets m_cueSets;
};

class aStateDrivenAudioComponent {
 public:
  aStateDrivenAudioComponent() = default;
  // Hands the audio component back to the audio system when that still exists: one-shot
  // cues may finish, loops fade over half a second.
  virtual ~aStateDrivenAudioComponent();
  aStateDrivenAudioComponent(const aStateDrivenAudioComponent&) = delete;
  aStateDrivenAudioComponent& operator=(const aStateDrivenAudioComponent&) = delete;

  // "Audio component creation failed" without an audio system or memory; the audio
  // component's own text when it cannot start.
  bool initialise(const aStateDrivenAudioComponentFoundation& foundation, const kTransform& transform, kString& error);
  void tick(float dt);
  // Finish cue of the old state, its loop faded out, the new loop on the other track, then
  // the new start cue. The first transition after initialise or a reset only starts the loop.
  void transitionToState(const kToken& state);
  // Stops everything; the next transition counts as the first.
  void processResetMessage(bool flag);
  void onActivate() {}
  void onDeactivate() { processResetMessage(false); }

  const kToken& getCurrentState() const { return m_currentState; }
  s32 getCurrentTrack() const { return m_currentTrack; }
  aAudioComponent* getAudioComponent() const { return m_pAudioComponent; }

 private:
  // Everything the audio component plays or has queued stops.
  void resetAudio();

  const aStateDrivenAudioComponentFoundation* m_pFoundation = nullptr;
  aAudioComponent* m_pAudioComponent = nullptr;
  kToken m_currentState;
  s32 m_currentTrack = 0;
};
