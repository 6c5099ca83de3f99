#pragma once
// The video system, which plays full-screen videos. Created and initialised by the core
// systems; a failing start fails start-up. Playback arrives with the video subsystem; the
// master volume of video sound is kept from the start.
#include "engine/core/StandardLibrary/ktSingleton.h"

class kVideoSystem : public ktSingleton<kVideoSystem> {
 public:
  static constexpr float SILENT_DB = -80.0f;

  kVideoSystem() = default;
  virtual ~kVideoSystem() = default;

  bool initialise() { return true; }

  // In decibels; values below -80 dB are silent and kept as -80.
  void setMasterVolume(float db) { m_masterDb = db < SILENT_DB ? SILENT_DB : db; }
  float getMasterVolume() const { return m_masterDb; }

 private:
  float m_masterDb = 0.0f;
};
