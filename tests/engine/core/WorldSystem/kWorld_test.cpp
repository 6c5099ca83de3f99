#include "engine/core/WorldSystem/kWorld.h"

#include <gtest/gtest.h>

#include "engine/core/Math/kFrustum.h"

namespace {

TEST(kWorld, FrameViewersAndPriming) {
  kWorld world;
  EXPECT_EQ(world.getViewerCount(), 1);
  world.setViewerCount(0);
  EXPECT_EQ(world.getViewerCount(), 1);  // at least one
  world.setViewerCount(3);
  world.setViewerPosition(2, kVectorF3(1, 2, 3));
  world.setViewerPosition(3, kVectorF3(9, 9, 9));  // beyond the viewers: ignored
  world.setViewerPosition(-1, kVectorF3(9, 9, 9));
  EXPECT_EQ(world.getViewerPosition(2), kVectorF3(1, 2, 3));
  EXPECT_EQ(world.getViewerPosition(7), kVectorF3());

  world.tick(0.25f);
  world.tick(0.25f);
  EXPECT_EQ(world.getTickCount(), 2u);
  EXPECT_FLOAT_EQ(world.getTime(), 0.5f);
  EXPECT_EQ(world.getFlushCount(), 2u);  // every tick flushes

  EXPECT_FALSE(world.isPriming());
  world.startPrime();
  EXPECT_TRUE(world.isPriming());
  float progress = 0.0f;
  EXPECT_TRUE(world.updatePrime(progress));
  EXPECT_FLOAT_EQ(progress, 1.0f);
  EXPECT_FALSE(world.isPriming());

  EXPECT_FLOAT_EQ(world.getMaximumRingRadius(), 1000.0f);
  kFrustum frustum;
  world.render(frustum, 2u, 0u);
  EXPECT_EQ(world.getRenderCount(), 1u);
}

TEST(kWorld, ComponentsAreMadeOnceAndKept) {
  kWorld world;
  kCollisionComponent* collision = world.getWorldComponent<kCollisionSystem>();
  ASSERT_NE(collision, nullptr);
  EXPECT_EQ(world.getWorldComponent<kCollisionSystem>(), collision);
  EXPECT_NE(world.getWorldComponent<kLightSystem>(), nullptr);
  EXPECT_NE(world.getWorldComponent<kVisualSystem>(), nullptr);
}

}  // namespace
