#pragma once
// The video system, which plays full-screen videos. Created and initialised by the core
// systems; a failing start fails start-up. Playback arrives with the video subsystem.
#include "engine/core/StandardLibrary/ktSingleton.h"

class kVideoSystem : public ktSingleton<kVideoSystem> {
 public:
  kVideoSystem() = default;
  virtual ~kVideoSystem() = default;

  bool initialise() { return true; }
};
