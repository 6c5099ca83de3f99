#pragma once
// The worldable system of lights, light maps and projected shadows: it gives every world its component
// made by createWorldComponent. Created, registered with the world system, deregistered and deleted
// by the core systems.
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kLightSystem : public kABCWorldableSystem, public ktSingleton<kLightSystem> {
 public:
  // The component this system gives every world.
  typedef kLightComponent tComponent;

  kLightSystem() = default;
  ~kLightSystem() override = default;

  kToken getName() const override { return kToken("kLightSystem"); }
  // A new component for the world, from the heap that holds the system.
  kWorldComponent* createWorldComponent(kWorld& world) override;
};
