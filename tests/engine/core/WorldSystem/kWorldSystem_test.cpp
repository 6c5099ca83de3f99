#include <gtest/gtest.h>

#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

namespace {

TEST(kWorldSystem, DuplicateRegistrationIsIgnoredAndDeregistrationRemoves) {
  kWorldSystem world;
  kCollisionSystem collision;
  kLightSystem light;
  world.registerWorldableSystem(collision);
  world.registerWorldableSystem(light);
  world.registerWorldableSystem(collision);
  EXPECT_EQ(world.getWorldableSystemCount(), 2);
  world.deregisterWorldableSystem(collision);
  EXPECT_EQ(world.getWorldableSystemCount(), 1);
  EXPECT_FALSE(world.isWorldableSystemRegistered(collision));
  EXPECT_TRUE(world.isWorldableSystemRegistered(light));
  world.deregisterWorldableSystem(collision);  // not registered: nothing happens
  EXPECT_EQ(world.getWorldableSystemCount(), 1);
  world.releaseAllWorlds();
}

}  // namespace
