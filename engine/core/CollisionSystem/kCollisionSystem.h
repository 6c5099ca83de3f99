#pragma once
// The worldable system of collision: it gives every world its collision component. Created,
// registered with the world system, deregistered and deleted by the core systems; its
// constructor fills the narrow phase's dispatch tables.
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kCollisionSystem : public kABCWorldableSystem, public ktSingleton<kCollisionSystem> {
 public:
  // The component this system gives every world.
  typedef kCollisionComponent tComponent;

  kCollisionSystem();
  ~kCollisionSystem() override = default;

  kToken getName() const override { return kToken("kCollisionSystem"); }
  // A component for the world, from the heap that holds the system; null when memory ran
  // out. The base's release deletes it.
  kWorldComponent* createWorldComponent(kWorld& world) override;
};
