#pragma once
// The worldable system of visual, geometry and water instances: it gives every world its component
// made by createWorldComponent. Created, registered with the world system, deregistered and deleted
// by the core systems.
#include "engine/core/VisualSystem/kVisualComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kVisualSystem : public kABCWorldableSystem, public ktSingleton<kVisualSystem> {
 public:
  // The component this system gives every world.
  typedef kVisualComponent tComponent;
  static const kToken SYSTEM_NAME;

  kVisualSystem() = default;
  ~kVisualSystem() override = default;

  kToken getName() const override { return SYSTEM_NAME; }
  // A new component for the world, from the heap that holds the system; null when memory ran out.
  kWorldComponent* createWorldComponent(kWorld& world) override;
};
