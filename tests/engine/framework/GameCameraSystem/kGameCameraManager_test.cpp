#include "engine/framework/GameCameraSystem/kGameCameraManager.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(kGameCameraManager, Categories) {
  kGameCameraManager cameras;
  cameras.registerCameraCategory(kToken("PLAYER_MAIN"), 5);
  cameras.registerCameraCategory(kToken("DEBUG"), 0);
  cameras.registerCameraCategory(kToken("DEBUG"), 7);  // the first number stays
  EXPECT_EQ(cameras.getCameraCategoryCount(), 2);
  EXPECT_EQ(cameras.getCameraCategory(kToken("DEBUG")), 0);
  EXPECT_EQ(cameras.getCameraCategory(kToken("NONE")), -1);
}

// A game camera whose own tick runs before the engine camera's.
class tShakenCamera : public kGameCamera {
 public:
  void tick(float dt) override {
    ++ticks;
    kGameCamera::tick(dt);
  }
  int ticks = 0;
};

// Shakes are effects of the active camera: they move its output, end once more than their
// life time has passed on it, and are taken off the camera before they are deleted.
TEST(kGameCameraManager, ShakesRunOnTheActiveCameraUntilFinished) {
  kGameCameraManager cameras;
  tShakenCamera camera;
  camera.getTessericCamera().initialise(kToken("Shaken"), kCameraParams());
  cameras.setActiveCamera(&camera);
  cameras.createCameraShake(0.5f, 2.0f);
  cameras.createCameraShake(1.0f, 1.0f);
  ASSERT_EQ(cameras.getCameraShakes().getCount(), 2);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getStrength(), 2.0f);
  EXPECT_FLOAT_EQ(cameras.getCameraShakes()[0]->getLifetime(), 0.5f);
  ASSERT_EQ(camera.getTessericCamera().getCameraEffects().getCount(), 2);
  EXPECT_EQ(camera.getTessericCamera().getCameraEffects()[0].effect, cameras.getCameraShakes()[0]);

  const struct {
    float dt;
    int shakes;
  } steps[] = {{0.25f, 2}, {0.25f, 2}, {0.25f, 1}, {0.5f, 0}};
  for (const auto& step : steps) {
    cameras.tick(step.dt);
    EXPECT_EQ(cameras.getCameraShakes().getCount(), step.shakes);
    EXPECT_EQ(camera.getTessericCamera().getCameraEffects().getCount(), step.shakes);
    // Each axis stays within the summed half amplitudes of the strengths 2 and 1.
    const kVectorF3 p = camera.getOutputParams().getPosition();
    for (float axis : {p.x, p.y, p.z}) EXPECT_LE(std::fabs(axis), 1.5f);
  }
  EXPECT_EQ(camera.ticks, 4);
  // Without shakes the output is the camera's own position again.
  EXPECT_EQ(camera.getOutputParams().getPosition(), kVectorF3(0, 0, 0));
}

// A shake follows the active camera when another takes its place; with no camera it waits,
// and the manager's destruction deletes it (the leak check sees any it keeps).
TEST(kGameCameraManager, ShakesMoveWithTheActiveCamera) {
  tShakenCamera first, second;
  {
    kGameCameraManager cameras;
    cameras.createCameraShake(0.1f, 1.0f);
    cameras.tick(1.0f);
    EXPECT_EQ(cameras.getCameraShakes().getCount(), 1);  // no camera ticked it
    cameras.setActiveCamera(&first);
    EXPECT_EQ(first.getTessericCamera().getCameraEffects().getCount(), 1);
    cameras.setActiveCamera(&second);
    EXPECT_EQ(first.getTessericCamera().getCameraEffects().getCount(), 0);
    EXPECT_EQ(second.getTessericCamera().getCameraEffects().getCount(), 1);
    cameras.setTransitionCamera(&first);  // the transition camera never shakes
    cameras.createCameraShake(5.0f, 1.0f);
    EXPECT_EQ(first.getTessericCamera().getCameraEffects().getCount(), 0);
    EXPECT_EQ(second.getTessericCamera().getCameraEffects().getCount(), 2);
  }
  EXPECT_EQ(second.getTessericCamera().getCameraEffects().getCount(), 0);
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
