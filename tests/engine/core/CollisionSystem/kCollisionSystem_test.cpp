#include "engine/core/CollisionSystem/kCollisionSystem.h"

#include <gtest/gtest.h>

#include "engine/core/WorldSystem/kWorldSystem.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

// Worlds made or read by the world system get their collision component from the system;
// it follows the world's commits and goes back to the system with the world.
TEST(CollisionSystem, GivesEveryWorldItsComponent) {
  kCollisionSystem& collision = colltest::collisionSystem();
  kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
  kWorldSystem::get()->registerWorldableSystem(collision);
  kWorld* world = kWorldSystem::get()->createWorld(kViewerSetup(), 1024.0f, kTokenPath());
  ASSERT_NE(world, nullptr);
  kCollisionComponent* component = world->getWorldComponent<kCollisionSystem>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->getWorld(), world);
  EXPECT_EQ(component->getParentSystem(), &collision);
  kCollisionInstance* box = colltest::placeBox(*component, kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), 1u);
  world->flushSceneDatabase();
  ASSERT_NE(box->getGeom(), nullptr);
  ktArray<ktCollisionResult<kContactData>> contacts;
  EXPECT_FALSE(component->collideGeom(colltest::sphereGeom(kVectorF3(0, 0, 1.5f), 1.0f), 1u, 0u, nullptr, contacts));
  EXPECT_EQ(contacts.getCount(), 1);
  collision.releaseWorldComponent(nullptr);  // nothing to release
  kWorldSystem::destroy();
}

}  // namespace
