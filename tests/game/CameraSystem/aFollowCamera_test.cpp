#include "game/CameraSystem/aFollowCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"

namespace {

using camtest::expectNear;

class FollowCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aFollowCamera();
    camera = create<aFollowCamera>("aFollowCamera", "LEVEL_SPECIAL");
    ASSERT_NE(camera, nullptr);
    camera->setPositionOffset(kVectorF3(0.0f, -20.0f, 5.0f));
    camera->setFaceDirection(kVectorF3(0.0f, 1.0f, 0.0f));
  }
  aFollowCamera* camera = nullptr;
};

TEST_F(FollowCamera, IsMadeByNameWithoutAParentRecord) {
  EXPECT_STREQ(camera->typeinfo().name, "aFollowCamera");
  EXPECT_EQ(camera->typeinfo().parent, nullptr);
  EXPECT_GE(camera->getThunk("kiGameObjectReferent"), 0);
  EXPECT_EQ(camera->getThunk("aiTrackedObject"), -1);
}

TEST_F(FollowCamera, TheFollowPointEasesTenTimesTheFrameTime) {
  const struct {
    float dt;
    float expectedX;
  } cases[] = {{1.0f / 60.0f, 1.0f}, {0.05f, 3.0f}, {0.1f, 6.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    moveTarget(kVectorF3(0.0f, 0.0f, 0.0f));
    camera->setFocusTarget(*target);
    expectNear(camera->getFollowPoint(), kVectorF3());
    moveTarget(kVectorF3(6.0f, 0.0f, 0.0f));
    camera->tick(c.dt);
    expectNear(camera->getFollowPoint(), kVectorF3(c.expectedX, 0.0f, 0.0f));
    expectNear(camera->getFocusPoint(), camera->getFollowPoint());
    // The camera stands at the offset from the followed point, looking along its face.
    const kCameraParams& view = camera->getTessericCamera()->getActualParams();
    expectNear(view.getPosition(), kVectorF3(c.expectedX, -20.0f, 5.0f));
    expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  }
}

TEST_F(FollowCamera, AMovingTargetIsTrailedFiveFramesBehind) {
  camera->setFocusTarget(*target);
  const float dt = 1.0f / 60.0f;
  const float speed = 6.0f;
  for (int frame = 1; frame <= 240; ++frame) {
    moveTarget(kVectorF3(speed * dt * frame, 0.0f, 3.0f * std::sin(0.1f * frame)));
    camera->tick(dt);
    // The view never turns towards the target.
    expectNear(camera->getTessericCamera()->getActualParams().getDirection().getReinterpretedAsVectorF3(),
               kVectorF3(0.0f, 1.0f, 0.0f));
  }
  const float lag = target->getPosition().x - camera->getFollowPoint().x;
  EXPECT_NEAR(lag, speed * dt * 5.0f, 1e-3f);
}

TEST_F(FollowCamera, ManualLookAroundUsesItsOwnAxesAndScale) {
  target->isPlayer = true;
  target->controller = &pad;
  camera->setFocusTarget(*target);
  camera->onFocusTransitionEnd();
  // The fixed camera's axes move nothing here.
  pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS"] = 1.0f;
  camera->updateManualControl(0.1f);
  EXPECT_FLOAT_EQ(camera->getManualPhiOffset(), 0.0f);
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    cameras.getPreferences().invertY = invert;
    pad.axes["FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS"] = 1.0f;
    camera->updateManualControl(0.1f);
    EXPECT_NEAR(camera->getManualPhiOffset(), invert ? 0.17453f : -0.17453f, 1e-6f);
    EXPECT_FLOAT_EQ(camera->getManualThetaOffset(), 0.0f);
    pad.axes.erase("FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS");
    camera->updateManualControl(0.1f);
    EXPECT_NEAR(camera->getManualPhiOffset(), 0.0f, 1e-7f);
  }
}

TEST_F(FollowCamera, AZeroOrVerticalFaceDirectionGoesToTheEngineCameraUnchanged) {
  camera->setFocusTarget(*target);
  camera->tick(0.0f);
  camera->setFaceDirection(kVectorF3());
  camera->tick(0.0f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().rho, 1.1920929e-7f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().theta, 0.0f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().phi, 0.0f);
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  camera->setFaceDirection(kVectorF3(0.0f, 0.0f, -1.0f));
  camera->tick(0.0f);
  EXPECT_NEAR(camera->getViewDirection().phi, kMath::K_PI, 1e-6f);
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
}

TEST_F(FollowCamera, ResetToATransformMovesTheFollowPoint) {
  moveTarget(kVectorF3(1.0f, 1.0f, 1.0f));
  camera->setFocusTarget(*target);
  camera->reset(kTransform(kVectorF3(10.0f, 20.0f, 30.0f), camtest::quarterTurnZ(), 1.0f));
  // A tick without time places the camera from the new point alone.
  camera->tick(0.0f);
  expectNear(camera->getTessericCamera()->getActualParams().getPosition(), kVectorF3(10.0f, 0.0f, 35.0f));
  camera->reset();
  expectNear(camera->getFollowPoint(), kVectorF3(1.0f, 1.0f, 1.0f));
}

TEST_F(FollowCamera, ReferencesFollowTheTarget) {
  camera->setFocusTarget(*target);
  camera->setFocusTarget(*other);
  EXPECT_FALSE(referenced(*target));
  destroy(*other);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  // Without a target the view is kept; the focus point is ahead of it.
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  const kVectorF3 before = view.getPosition();
  camera->tick(1.0f / 60.0f);
  expectNear(view.getPosition(), before);
  expectNear(camera->getFocusPoint(), before + view.getDirection().getReinterpretedAsVectorF3() * 100.0f);
  // A camera destroyed while it watches is never told of the target's end.
  camera->setFocusTarget(*target);
  cameras.destroyCamera(*camera);
  cameras.tick(1.0f / 60.0f);
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(referenced(*target));
  destroy(*target);
}

}  // namespace
