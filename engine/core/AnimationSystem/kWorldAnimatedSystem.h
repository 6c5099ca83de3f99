#pragma once
// The worldable system of animated models (actors and props): it gives every world its component
// once worlds exist. Created, registered with the world system, deregistered and deleted
// by the core systems.
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kWorldAnimatedSystem : public kABCWorldableSystem, public ktSingleton<kWorldAnimatedSystem> {
 public:
  // The component this system gives every world.
  typedef kWorldAnimatedComponent tComponent;

  kWorldAnimatedSystem() = default;
  ~kWorldAnimatedSystem() override = default;

  static const kToken SYSTEM_NAME;

  kToken getName() const override { return SYSTEM_NAME; }
  // A new component for the world, from the heap that holds the system.
  kWorldComponent* createWorldComponent(kWorld& world) override;
};
