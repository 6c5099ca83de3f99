#pragma once
// The worldable system of animated models (actors and props): it gives every world its component
// once worlds exist. Created, registered with the world system, deregistered and deleted
// by the core systems.
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kWorldAnimatedSystem : public kABCWorldableSystem, public ktSingleton<kWorldAnimatedSystem> {
 public:
  kWorldAnimatedSystem() = default;
  ~kWorldAnimatedSystem() override = default;

  kToken getName() const override { return kToken("kWorldAnimatedSystem"); }
};
