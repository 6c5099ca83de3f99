#pragma once
// The sound data model as the sound manager sees it: a cue names a set of sounds
// (effects), one of which its variation rule picks per request; an effect plays its tracks
// side by side. Bank files and the variation rules arrive with the sound data issue; until
// then a cue picks nothing.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/SoundSystem/kHardwareManager.h"
#include "engine/core/StandardLibrary/ktArray.h"

class kSoundWave {
 public:
  float getTotalTime() const { return m_totalTime; }

 private:
  float m_totalTime = 0.0f;
};

class kSoundTrack {
 public:
  // Loop mode: 0 plays once, 1 the wave loops in the hardware, 2 replays.
  s32 getLoopMode() const { return m_loopMode; }
  s32 getLoopCount() const { return m_loopCount; }
  // Negative when the track has no stop time.
  float getStopTime() const { return m_stopTime; }

 private:
  s32 m_loopMode = 0;
  s32 m_loopCount = 0;
  float m_stopTime = -1.0f;
};

class kSoundEffect {
 public:
  s32 getTrackCount() const { return m_tracks.getCount(); }
  kSoundTrack& getTrack(s32 index) { return m_tracks[index]; }
  const k3dParameters& get3dParameters() const { return m_parameters; }
  float getVolume() const { return m_volume; }
  float getPitch() const { return m_pitch; }

 protected:
  ktArray<kSoundTrack> m_tracks;
  k3dParameters m_parameters;
  float m_volume = 0.0f;
  float m_pitch = 1.0f;
};

class kSoundCue {
 public:
  virtual ~kSoundCue() = default;
  const kToken& getName() const { return m_name; }
  // The sound the cue's variation rule picks for one request; null when it picks none.
  virtual kSoundEffect* getVariedSound() { return nullptr; }

 protected:
  kToken m_name;
};
