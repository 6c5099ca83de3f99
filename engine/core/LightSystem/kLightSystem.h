#pragma once
// The worldable system of lights, light maps and projected shadows: it gives every world its component
// once worlds exist. Created, registered with the world system, deregistered and deleted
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
};
