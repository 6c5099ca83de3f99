#pragma once
// One playing cue: the sound its cue chose, played as tracks side by side, each on its own
// hardware channel while the budget grants them. Without channels it runs on silently on
// the manager's clock with estimated track ends, so it can be given hardware again without
// losing its place in time. Created and deleted only by the sound manager.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/SoundSystem/kSoundTypes.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"

class kSoundCue;
class kSoundEffect;
class kSoundTrack;

class kSound {
 public:
  enum keState : s32 { eNew = 0, eReady = 1, ePlaying = 2, eStopped = 3 };

  struct kTrackState {
    kSoundTrack* track = nullptr;
    kHardwareChannelWii* channel = nullptr;
    u32 playCount = 0;
    float endTime = 0.0f;
    bool finished = false;
    bool timed = false;
  };

  kSound() = default;
  // Returns any channels it still holds.
  virtual ~kSound();
  kSound(const kSound&) = delete;
  kSound& operator=(const kSound&) = delete;

  // Picks the cue's sound and prepares one track state per track; false when the cue picks
  // none or the sound has no tracks.
  virtual bool initialise(kSoundCue& cue, kOwnerHandle owner);
  void play(float time);
  // Returns its channels at once; reads as stopped.
  void stop();
  // True when the sound is over (stopped, or every track finished an update earlier).
  virtual bool update(float time);
  // Takes one channel per track (the budget guarantees them) unless it holds them already.
  void acquireHardware();
  // Gives its channels back; it goes on silently.
  void relinquishHardware();

  void setVolume(float db);
  void set3dPosition(const kVectorF3& position);
  // Bits 0x01 MinRolloff, 0x02 MaxRolloff, 0x04 DistanceFactor, 0x08 RolloffFactor,
  // 0x10 Disable3d come from parameters, the rest from the sound's defaults.
  void set3dParameters(const k3dParameters& parameters, const ktPrimitiveMask<u32>& mask);

  keState getState() const { return m_state; }
  kOwnerHandle getOwner() const { return m_owner; }
  const kVectorF3& getPosition() const { return m_position; }
  float getVolume() const { return m_volume; }
  float getStartTime() const { return m_startTime; }
  bool hasHardware() const { return m_hasHardware; }
  // One channel per track.
  s32 getTrackCount() const { return m_trackStates.getCount(); }
  float getWeight() const { return m_weight; }
  void setWeight(float weight) { m_weight = weight; }
  const k3dParameters& get3dParameters() const { return m_parameters; }

 protected:
  // False when the effect has no tracks (or the states cannot be had).
  bool setupTrackStates(kSoundEffect& effect);
  void updateTrackState(kTrackState& track, float time, bool restart);
  void setupTrack(kTrackState& track, float time, bool restart);
  void returnChannels();

  kVectorF3 m_position;
  kSoundEffect* m_pEffect = nullptr;
  kOwnerHandle m_owner = -1;
  float m_volume = 0.0f;
  float m_pitch = 1.0f;
  ktArray<kTrackState> m_trackStates;
  keState m_state = eNew;
  float m_startTime = -1.0f;
  float m_weight = 0.0f;
  k3dParameters m_parameters;
  bool m_needsSetup = false;
  bool m_hasHardware = false;
};
