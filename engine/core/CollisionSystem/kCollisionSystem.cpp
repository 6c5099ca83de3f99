#include "engine/core/CollisionSystem/kCollisionSystem.h"

#include "engine/core/CollisionSystem/kCollider.h"

kCollisionSystem::kCollisionSystem() { kCollider::initialise(); }
