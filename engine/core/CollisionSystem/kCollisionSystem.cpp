#include "engine/core/CollisionSystem/kCollisionSystem.h"

#include "engine/core/CollisionSystem/kCollider.h"

kCollisionSystem::kCollisionSystem() { kCollider::initialise(); }

kWorldComponent* kCollisionSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::whatHeap(this)) kCollisionComponent(world);
}
