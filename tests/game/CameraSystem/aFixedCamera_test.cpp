#include "game/CameraSystem/aFixedCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"

namespace {

using camtest::expectNear;

class FixedCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aFixedCamera();
    camera = create<aFixedCamera>("aFixedCamera", "LEVEL_SPECIAL");
    ASSERT_NE(camera, nullptr);
  }
  aFixedCamera* camera = nullptr;
};

TEST_F(FixedCamera, IsMadeByNameAndAnswersItsInterfaces) {
  EXPECT_STREQ(camera->typeinfo().name, "aFixedCamera");
  EXPECT_EQ(camera->typeinfo().parent, nullptr);
  kiGameCamera* asCamera = camera;
  EXPECT_EQ(camera->getThunk("kiGameCamera"), 0);
  const s32 referent = camera->getThunk("kiGameObjectReferent");
  ASSERT_GE(referent, 0);
  EXPECT_EQ(reinterpret_cast<char*>(asCamera) + referent,
            reinterpret_cast<char*>(static_cast<kiGameObjectReferent*>(camera)));
  EXPECT_EQ(camera->getThunk("aiPlayer"), -1);
  EXPECT_EQ(camera->getThunk(nullptr), -1);
  EXPECT_EQ(camera->getTessericCamera()->getName(), kToken("aFixedCamera"));
  // Both transitions are the default one-second blend.
  kiGameCameraTransition* transition = nullptr;
  ASSERT_TRUE(camera->createOnFocusTransition(transition));
  ASSERT_TRUE(transition->typeinfo().isKindOf(kBasicGameCameraTransition::s_typeinfo));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(transition)->getDuration(), 1.0f);
  delete transition;
  ASSERT_TRUE(camera->createOnDefocusTransition(transition));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(transition)->getDuration(), 1.0f);
  delete transition;
}

TEST_F(FixedCamera, SettingTheTargetSnapsTheLookAtPointAndFitsTheFarPlane) {
  camera->reset();
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
  moveTarget(kVectorF3(4.0f, 5.0f, 6.0f));
  camera->setFocusTarget(*target);
  EXPECT_EQ(camera->getFocusTarget(), target);
  expectNear(camera->getLookAtPoint(), kVectorF3(4.0f, 5.0f, 6.0f));
  expectNear(camera->getFocusPoint(), kVectorF3(4.0f, 5.0f, 6.0f));
  const float fitted = kCameraParams::fitFarWithinSphere(45.0f * kMath::K_DEG_TO_RAD, g_aspectRatio,
                                                         world.getMaximumRingRadius());
  EXPECT_FLOAT_EQ(camera->getFarDistance(), fitted);
  EXPECT_NE(camera->getFarDistance(), 1000.0f);
  // The first tick already looks at the target, with the camera's own view settings.
  camera->setCameraPosition(kVectorF3(4.0f, -5.0f, 6.0f));
  camera->tick(1.0f / 60.0f);
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  expectNear(view.getPosition(), kVectorF3(4.0f, -5.0f, 6.0f));
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(view.getFar(), fitted);
}

TEST_F(FixedCamera, ItsFieldOfViewIsItsOwn) {
  camera->setFocusTarget(*target);
  camera->tick(1.0f / 60.0f);
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  camera->fovVertical = 0.3f;
  camera->tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 0.3f);
  EXPECT_FLOAT_EQ(camera->getTessericCamera()->getOutputParams().getFovVerticalRad(), 0.3f);
  // Placed again, the narrower view's far corners reach the world's ring as the wide view's did.
  camera->reset();
  EXPECT_FLOAT_EQ(camera->getFarDistance(),
                  kCameraParams::fitFarWithinSphere(0.3f, g_aspectRatio, world.getMaximumRingRadius()));
  EXPECT_GT(camera->getFarDistance(), kCameraParams::fitFarWithinSphere(45.0f * kMath::K_DEG_TO_RAD, g_aspectRatio,
                                                                        world.getMaximumRingRadius()));
}

TEST_F(FixedCamera, TheLookAtPointEasesTenTimesTheFrameTime) {
  const struct {
    float dt;
    float expectedY;
  } cases[] = {{1.0f / 60.0f, 10.0f / 6.0f}, {0.05f, 5.0f}, {0.1f, 10.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    moveTarget(kVectorF3(0.0f, 0.0f, 0.0f));
    camera->setFocusTarget(*target);
    moveTarget(kVectorF3(0.0f, 10.0f, 0.0f));
    camera->tick(c.dt);
    expectNear(camera->getLookAtPoint(), kVectorF3(0.0f, c.expectedY, 0.0f));
  }
}

TEST_F(FixedCamera, ManualLookAroundChasesTheStickOnlyInFocus) {
  target->isPlayer = true;
  target->controller = &pad;
  camera->setFocusTarget(*target);
  const float k60 = 0.5f * (1.0f - std::cos(10.0f / 60.0f * kMath::K_PI));
  const struct {
    bool invert;
    float dt;
    float theta;  // for full deflection of the rotation axis
  } cases[] = {
      {false, 0.1f, -0.08726f}, {true, 0.1f, 0.08726f}, {false, 1.0f / 60.0f, -0.08726f * k60},
      {false, 0.05f, -0.08726f * 0.5f}, {false, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    cameras.getPreferences().invertX = c.invert;
    cameras.getPreferences().invertY = c.invert;
    camera->onFocusTransitionEnd();
    pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = 1.0f;
    pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS"] = -1.0f;
    camera->updateManualControl(c.dt);
    EXPECT_NEAR(camera->getManualThetaOffset(), c.theta, 1e-6f);
    EXPECT_NEAR(camera->getManualPhiOffset(), -c.theta, 1e-6f);
    // Let go: back to rest.
    pad.axes.clear();
    camera->updateManualControl(0.1f);
    EXPECT_NEAR(camera->getManualThetaOffset(), 0.0f, 1e-7f);
  }
  // Out of focus, the stick is ignored and the offsets stay.
  cameras.getPreferences().invertX = false;
  pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = 1.0f;
  camera->updateManualControl(0.1f);
  camera->onDefocusTransitionStart();
  EXPECT_FALSE(camera->isInFocus());
  pad.axes.clear();
  camera->updateManualControl(0.1f);
  EXPECT_NEAR(camera->getManualThetaOffset(), -0.08726f, 1e-6f);
  // Nor does a player without a controller, or a target that is no player, move them.
  camera->onFocusTransitionEnd();
  target->controller = nullptr;
  camera->updateManualControl(0.1f);
  EXPECT_NEAR(camera->getManualThetaOffset(), -0.08726f, 1e-6f);
  other->controller = &pad;
  camera->setFocusTarget(*other);
  camera->updateManualControl(0.1f);
  EXPECT_NEAR(camera->getManualThetaOffset(), -0.08726f, 1e-6f);
}

TEST_F(FixedCamera, TheOffsetsTurnTheView) {
  target->isPlayer = true;
  target->controller = &pad;
  camera->setFocusTarget(*target);
  camera->onFocusTransitionEnd();
  camera->setCameraPosition(kVectorF3(0.0f, -10.0f, 0.0f));
  pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = -1.0f;
  camera->tick(0.1f);
  EXPECT_NEAR(camera->getViewDirection().theta, kMath::K_PI * 0.5f + 0.08726f, 1e-5f);
  EXPECT_NEAR(camera->getViewDirection().phi, kMath::K_PI * 0.5f, 1e-5f);
  const kVectorF3 view = camera->getTessericCamera()->getActualParams().getDirection().getReinterpretedAsVectorF3();
  EXPECT_NEAR(view.x, -std::sin(0.08726f), 1e-5f);
}

TEST_F(FixedCamera, WithoutATargetTheViewStaysAndTheFocusPointIsAheadOfIt) {
  kCameraParams& params = camera->getTessericCamera()->getActualParams();
  params.setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  params.setViewDirection(kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(0.0f, 0.0f, 1.0f));
  camera->setCameraPosition(kVectorF3(-7.0f, 0.0f, 0.0f));
  camera->tick(1.0f / 60.0f);
  expectNear(camera->getFocusPoint(), kVectorF3(1.0f, 102.0f, 3.0f));
  expectNear(params.getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
}

TEST_F(FixedCamera, AVerticalViewReachesTheEngineCameraUnchanged) {
  camera->setFocusTarget(*target);
  // The look-at point on the camera: the zero vector's form, straight up.
  camera->setCameraPosition(kVectorF3(0.0f, 0.0f, 0.0f));
  camera->tick(0.0f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().rho, 1.1920929e-7f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().theta, 0.0f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().phi, 0.0f);
  // The parameters have no basis for a view along up and keep the one they had.
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  // Straight down is just as degenerate.
  camera->setCameraPosition(kVectorF3(0.0f, 0.0f, 20.0f));
  camera->tick(0.0f);
  EXPECT_NEAR(camera->getViewDirection().phi, kMath::K_PI, 1e-6f);
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 1.0f, 0.0f));
  EXPECT_TRUE(std::isfinite(view.getUp().getReinterpretedAsVectorF3().z));
}

TEST_F(FixedCamera, ResetToATransformPutsTheLookAtPointOnItsTranslation) {
  moveTarget(kVectorF3(1.0f, 1.0f, 1.0f));
  camera->setFocusTarget(*target);
  camera->reset(kTransform(kVectorF3(9.0f, 8.0f, 7.0f), camtest::quarterTurnZ(), 1.0f));
  expectNear(camera->getLookAtPoint(), kVectorF3(9.0f, 8.0f, 7.0f));
  // Without a target it still takes the translation, with the far plane of no world.
  camera->releaseFocusTarget();
  camera->reset(kTransform(kVectorF3(3.0f, 0.0f, 0.0f), kQuatF4(), 1.0f));
  expectNear(camera->getLookAtPoint(), kVectorF3(3.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
}

TEST_F(FixedCamera, HoldsOneReferenceOnItsTargetAndLetsGoOfIt) {
  camera->setFocusTarget(*target);
  EXPECT_TRUE(referenced(*target));
  // A new target: the old one is let go.
  camera->setFocusTarget(*other);
  EXPECT_FALSE(referenced(*target));
  EXPECT_TRUE(referenced(*other));
  camera->releaseFocusTarget();
  EXPECT_FALSE(referenced(*other));
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
}

TEST_F(FixedCamera, ADestroyedTargetIsReleased) {
  target->isPlayer = true;
  target->controller = &pad;
  camera->setFocusTarget(*target);
  destroy(*target);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  // The view stays where it was and the camera keeps ticking.
  camera->setCameraPosition(kVectorF3(0.0f, -10.0f, 0.0f));
  const kVectorF3 before = camera->getTessericCamera()->getActualParams().getPosition();
  camera->tick(1.0f / 60.0f);
  expectNear(camera->getTessericCamera()->getActualParams().getPosition(), before);
  pad.axes["FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = 1.0f;
  camera->onFocusTransitionEnd();
  camera->updateManualControl(0.1f);
  EXPECT_FLOAT_EQ(camera->getManualThetaOffset(), 0.0f);
}

TEST_F(FixedCamera, ADestroyedCameraIsNeverToldOfItsTarget) {
  camera->setFocusTarget(*target);
  cameras.destroyCamera(*camera);
  cameras.tick(1.0f / 60.0f);
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(referenced(*target));
  // The sanitizer build catches a call into the deleted camera here.
  destroy(*target);
}

TEST_F(FixedCamera, TheAlphaPropHandlerRunsWhileShown) {
  camera->setFocusTarget(*target);
  EXPECT_FALSE(camera->getAlphaPropHandler().isEnabled());
  cameras.setCameraEnabled(*camera, true);
  cameras.tick(1.0f / 60.0f);
  EXPECT_TRUE(camera->getAlphaPropHandler().isEnabled());
  cameras.setCameraEnabled(*camera, false);
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(camera->getAlphaPropHandler().isEnabled());
  EXPECT_FALSE(camera->isInFocus());
}

}  // namespace
