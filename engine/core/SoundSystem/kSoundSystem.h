#pragma once
// The sound system: master volumes for sounds and music streams, in decibels (-80 is
// silent), a worldable system (sound components) and a temporal system that serves sounds
// and streams once a frame. Banks, cues and streams arrive with the sound subsystem.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "platform/types.h"

class kSoundSystem : public kABCWorldableSystem, public kABCTemporalSystem, public ktSingleton<kSoundSystem> {
 public:
  static constexpr float SILENT_DB = -80.0f;

  kSoundSystem() = default;
  ~kSoundSystem() override = default;

  // False when the sound hardware cannot be started; the core systems then go on without.
  bool initialise();
  bool tick(float timeStep) override;

  float getMasterSoundVolume() const { return m_masterSoundDb; }
  float getMasterStreamVolume() const { return m_masterStreamDb; }
  // Values below -80 dB are silent and kept as -80.
  void setMasterSoundVolume(float db);
  void setMasterStreamVolume(float db);

  // Frames served since initialise.
  u32 getTickCount() const { return m_ticks; }

 private:
  float m_masterSoundDb = 0.0f;
  float m_masterStreamDb = 0.0f;
  u32 m_ticks = 0;
};
