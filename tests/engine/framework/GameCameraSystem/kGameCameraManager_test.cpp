#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

#include <gtest/gtest.h>

#include "engine/core/Math/kFrustum.h"

namespace {

class tCamera : public kGameCamera {
 public:
  void tick(float) override { ++ticks; }
  int ticks = 0;
};

TEST(kGameCameraManager, CurrentCameraIsTheTransitionsWhileOneRuns) {
  kGameCameraManager cameras;
  EXPECT_EQ(cameras.getCurrentCamera(), nullptr);
  tCamera active, transition;
  cameras.setActiveCamera(&active);
  EXPECT_EQ(cameras.getCurrentCamera(), &active);
  cameras.setTransitionCamera(&transition);
  EXPECT_EQ(cameras.getCurrentCamera(), &transition);
  cameras.tick(0.1f);
  EXPECT_EQ(active.ticks, 1);
  EXPECT_EQ(transition.ticks, 1);
  cameras.setTransitionCamera(nullptr);
  EXPECT_EQ(cameras.getCurrentCamera(), &active);
}

TEST(kGameCameraManager, CategoriesAndShakes) {
  kGameCameraManager cameras;
  cameras.registerCameraCategory(kToken("PLAYER_MAIN"), 5);
  cameras.registerCameraCategory(kToken("DEBUG"), 0);
  cameras.registerCameraCategory(kToken("DEBUG"), 7);  // the first number stays
  EXPECT_EQ(cameras.getCameraCategoryCount(), 2);
  EXPECT_EQ(cameras.getCameraCategory(kToken("DEBUG")), 0);
  EXPECT_EQ(cameras.getCameraCategory(kToken("NONE")), -1);

  cameras.createCameraShake(0.5f, 2.0f);
  cameras.createCameraShake(1.0f, 1.0f);
  ASSERT_EQ(cameras.getCameraShakes().getCount(), 2);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0].strength, 2.0f);
  cameras.tick(0.5f);  // not more than its life time yet
  EXPECT_EQ(cameras.getCameraShakes().getCount(), 2);
  cameras.tick(0.25f);
  ASSERT_EQ(cameras.getCameraShakes().getCount(), 1);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0].lifeTime, 1.0f);
}

TEST(kCameraParams, FrustumFollowsThePositionAndDirection) {
  kCameraParams params;
  params.setPosition(kVectorF3(1, 2, 3));
  params.setViewDirection(kVectorF3(1, 0, 0), kVectorF3(0, 0, 1));
  params.setFar(50.0f);
  kFrustum frustum;
  params.getFrustum(frustum);
  EXPECT_EQ(frustum.getViewPoint(), kVectorF3(1, 2, 3));
  EXPECT_FLOAT_EQ(frustum.getViewDirection().getX(), 1.0f);
  EXPECT_FLOAT_EQ(frustum.getFar(), 50.0f);
  EXPECT_FLOAT_EQ(frustum.getNear(), params.getNear());
}

}  // namespace
