#pragma once
// The worldable system of collision shapes and their queries: it gives every world its component
// once worlds exist. Created, registered with the world system, deregistered and deleted
// by the core systems.
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"

class kCollisionSystem : public kABCWorldableSystem, public ktSingleton<kCollisionSystem> {
 public:
  // The component this system gives every world.
  typedef kCollisionComponent tComponent;

  kCollisionSystem() = default;
  ~kCollisionSystem() override = default;

  kToken getName() const override { return kToken("kCollisionSystem"); }
};
