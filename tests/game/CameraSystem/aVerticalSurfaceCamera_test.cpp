#include "game/CameraSystem/aVerticalSurfaceCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "tests/game/CameraSystem/CameraTestSupport.h"

namespace {

const float kVsHalfPi = kMath::K_PI / 2.0f;

class VerticalSurfaceCamera : public camtest::OneCameraFixture<aVerticalSurfaceCamera> {
 protected:
  VerticalSurfaceCamera() : OneCameraFixture("aVerticalSurfaceCamera", true) {}
  kVectorF3 position() const { return camera->getTessericCamera()->getActualParams().getPosition(); }
};

TEST_F(VerticalSurfaceCamera, StandsAtTheOffsetTurnedWithTheHero) {
  // After a reset: the unrotated offset from the translation, until a tick turns it.
  hero->planarRotation = camtest::turnAboutZ(kVsHalfPi);
  camera->reset(kTransform(kVectorF3(1, 1, 1), kQuatF4(), 1.0f));
  EXPECT_NEAR(camera->getFocusPoint().x, 1.0f, 1e-6f);
  EXPECT_NEAR(camera->offset.theta, kVsHalfPi, 1e-5f);
  camera->onFocusTransitionStart(kCameraParams());  // snaps to the goal
  camera->tick(1.0f / 60.0f);
  // Local +y turned a quarter turn about +z is -x.
  EXPECT_NEAR(position().x, -60.0f, 1e-3f);
  EXPECT_NEAR(position().z, 17.5f, 1e-3f);
  EXPECT_NEAR(camera->getFocusPoint().z, 7.5f, 1e-6f);
  const kVectorF3 view = camera->getTessericCamera()->getActualParams().getDirection().getReinterpretedAsVectorF3();
  EXPECT_NEAR(view.x, 60.0f / std::sqrt(3700.0f), 1e-4f);
}

// A world built at another scale moves the point looked at and the camera with it.
TEST_F(VerticalSurfaceCamera, LooksAtItsOwnLookAtOffset) {
  camera->focusTargetOffset = kVectorF3(0.0f, 10.0f, 1.0f);
  camera->orbitLookAtPointOffset = kVectorF3(0.0f, 0.0f, 1.25f);
  camera->reset(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
  camera->onFocusTransitionStart(kCameraParams());
  camera->tick(1.0f / 60.0f);
  EXPECT_NEAR(camera->getFocusPoint().z, 1.25f, 1e-6f);
  EXPECT_NEAR(position().y, 10.0f, 1e-3f);
  EXPECT_NEAR(position().z, 2.25f, 1e-3f);
}

// The vine's camera may stand on either side of its frame: it takes the side of the view it
// takes over from instead of swinging half round the hero; the other cameras keep theirs.
TEST_F(VerticalSurfaceCamera, EitherSideTakesTheSideOfThePreviousView) {
  const struct {
    bool eitherSide;
    float previousY;
    float standsAtY;
  } cases[] = {{true, -50.0f, -60.0f}, {true, 50.0f, 60.0f}, {false, -50.0f, 60.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previousY);
    camera->eitherSide = c.eitherSide;
    camera->reset(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
    kCameraParams previous;
    previous.setPosition(kVectorF3(0.0f, c.previousY, 10.0f));
    camera->onFocusTransitionStart(previous);
    camera->tick(1.0f / 60.0f);
    EXPECT_NEAR(position().y, c.standsAtY, 1e-3f);
    EXPECT_NEAR(position().z, 17.5f, 1e-3f);
  }
}

TEST_F(VerticalSurfaceCamera, ItsFieldOfViewIsItsOwn) {
  camera->reset(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
  camera->onFocusTransitionStart(kCameraParams());
  camera->tick(1.0f / 60.0f);
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  const kVectorF3 stood = view.getPosition();
  camera->fovVertical = 0.2f;
  camera->tick(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 0.2f);
  EXPECT_FLOAT_EQ(camera->getTessericCamera()->getOutputParams().getFovVerticalRad(), 0.2f);
  EXPECT_NEAR((view.getPosition() - stood).length(), 0.0f, 1e-4f);
}

TEST_F(VerticalSurfaceCamera, AWallPullsTheGoalInFrontOfItUnlessItIsTheClimbedOne) {
  kVectorF3Spherical result;
  const kVectorF3Spherical goal(60.0f, kVsHalfPi, kVsHalfPi);
  EXPECT_FALSE(camera->collision.findClosestPossiblePositionToDesired(kVectorF3(), kQuatF4(), goal, result));
  // A wall 20 units out along the goal: the goal distance becomes 14.
  addBox(kVectorF3(0, 21, 0), kVectorF3(20, 1, 20));
  ASSERT_TRUE(camera->collision.findClosestPossiblePositionToDesired(kVectorF3(), kQuatF4(), goal, result));
  EXPECT_NEAR(result.rho, 14.0f, 1e-3f);
  EXPECT_NEAR(result.theta, kVsHalfPi, 1e-5f);
  // A wall within 6 units of a ray start cancels every hit: the unobstructed offset stays.
  addBox(kVectorF3(4, 5, 0), kVectorF3(0.5f, 0.5f, 20));
  EXPECT_FALSE(camera->collision.findClosestPossiblePositionToDesired(kVectorF3(), kQuatF4(), goal, result));
  // Without world collision nothing is corrected.
  camera->releaseFocusTarget();
  EXPECT_FALSE(camera->collision.findClosestPossiblePositionToDesired(kVectorF3(), kQuatF4(), goal, result));
}

TEST_F(VerticalSurfaceCamera, BlendsAtFixedFactorsAndTurnsTheShortWay) {
  const struct {
    float dt, rhoShare;
  } blends[] = {{1.0f / 60.0f, 0.5f}, {1.0f / 30.0f, 1.0f}};
  for (const auto& b : blends) {
    camera->reset();
    camera->offset.rho = 20.0f;
    camera->tick(b.dt);
    EXPECT_NEAR(camera->offset.rho, 20.0f + (std::sqrt(3700.0f) - 20.0f) * b.rhoShare, 1e-2f) << b.dt;
  }
  // The goal crosses from just below pi to just above -pi while blending the azimuth.
  camera->blendAzimuth = true;
  hero->planarRotation = camtest::turnAboutZ(kVsHalfPi - 0.05f);  // goal azimuth pi - 0.05
  camera->onFocusTransitionStart(kCameraParams());
  camera->tick(1.0f / 60.0f);
  ASSERT_NEAR(camera->offset.theta, kMath::K_PI - 0.05f, 1e-4f);
  hero->planarRotation = camtest::turnAboutZ(kVsHalfPi + 0.05f);  // goal azimuth -pi + 0.05
  camera->tick(1.0f / 60.0f);
  // It moved forward past pi (stored below -pi before the blend), not back round through 0.
  const float k = 0.5f * (1.0f - std::cos(5.0f * kMath::K_PI / 60.0f));
  EXPECT_NEAR(camera->offset.theta, (kMath::K_PI - 0.05f - 2.0f * kMath::K_PI) * (1 - k) + (-kMath::K_PI + 0.05f) * k,
              1e-4f);
  // Without blending it snaps.
  camera->blendAzimuth = false;
  hero->planarRotation = kQuatF4();
  camera->tick(1.0f / 60.0f);
  EXPECT_NEAR(camera->offset.theta, kVsHalfPi, 1e-5f);
}

TEST_F(VerticalSurfaceCamera, WithoutATargetItKeepsItsViewAndForgetsARemovedHero) {
  ASSERT_NE(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera->onFocusTransitionStart(kCameraParams());
  camera->tick(1.0f / 60.0f);
  const kVectorF3 before = position();
  manager.destroyGameObject(*hero);
  update({});
  hero = nullptr;
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->tick(1.0f / 60.0f);
  EXPECT_EQ(position().y, before.y);
  camera->reset();
  EXPECT_FLOAT_EQ(camera->farDistance, 1000.0f);
}

class WallRunCamera : public camtest::OneCameraFixture<aWallRunCamera> {
 protected:
  WallRunCamera() : OneCameraFixture("aWallRunCamera", true) {}
  kVectorF3 position() const { return camera->getTessericCamera()->getActualParams().getPosition(); }
};

TEST_F(WallRunCamera, PlacesPerModeInTheHerosFrame) {
  const struct {
    long mode;
    float lookX, cameraX;
  } modes[] = {{0, 0.0f, 0.0f}, {1, -5.0f, -3.0f}, {2, 5.0f, 3.0f}, {7, 0.0f, 0.0f}};
  for (const auto& m : modes) {
    camera->wallRunMode = m.mode;
    camera->tick(1.0f / 60.0f);
    EXPECT_NEAR(camera->getFocusPoint().x, m.lookX, 1e-4f) << m.mode;
    EXPECT_NEAR(camera->getFocusPoint().z, 10.0f, 1e-4f) << m.mode;
    EXPECT_NEAR(position().x, m.lookX + m.cameraX, 1e-3f) << m.mode;
    EXPECT_NEAR(position().y, 60.0f, 1e-3f) << m.mode;
    EXPECT_NEAR(position().z, 18.0f, 1e-3f) << m.mode;
  }
  camera->wallRunMode = 0;
  camera->tick(1.0f / 60.0f);
  const kVectorF3 view = camera->getTessericCamera()->getActualParams().getDirection().getReinterpretedAsVectorF3();
  const kVectorF3 expected = kVectorF3(0, -60, -8).normalized();
  EXPECT_NEAR(view.y, expected.y, 1e-4f);
  EXPECT_NEAR(view.z, expected.z, 1e-4f);
  // Turned a quarter turn: local -x of mode 1 is world -y.
  placeHero(kVectorF3(), kVsHalfPi);
  camera->wallRunMode = 1;
  camera->tick(1.0f / 60.0f);
  EXPECT_NEAR(camera->getFocusPoint().y, -5.0f, 1e-4f);
  EXPECT_NEAR(position().x, -60.0f, 1e-3f);
}

// A world built at another scale: its own lens and point looked at, the sideways shifts keeping
// their share of the narrower frame.
TEST_F(WallRunCamera, TakesItsOwnLensAndLookAtWithShiftsScaledToTheLens) {
  camera->fovVertical = 10.0f * kMath::K_DEG_TO_RAD;
  camera->orbitLookAtPointOffset = kVectorF3(0.0f, 0.0f, 0.7f);
  camera->wallRunMode = 1;
  camera->tick(1.0f / 60.0f);
  const float scale = std::tan(5.0f * kMath::K_DEG_TO_RAD) / std::tan(22.5f * kMath::K_DEG_TO_RAD);
  EXPECT_NEAR(camera->getFocusPoint().x, -5.0f * scale, 1e-4f);
  EXPECT_NEAR(camera->getFocusPoint().z, 0.7f, 1e-4f);
  EXPECT_NEAR(position().x, -8.0f * scale, 1e-3f);
  EXPECT_NEAR(position().z, 8.7f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->getTessericCamera()->getActualParams().getFovVerticalRad(), 10.0f * kMath::K_DEG_TO_RAD);
}

TEST_F(WallRunCamera, HoldsItsOffsetWhileTrackingTheGround) {
  camera->tick(1.0f / 60.0f);
  hero->trackGround = true;
  placeHero(kVectorF3(0, 0, 5), kVsHalfPi);
  camera->tick(1.0f / 60.0f);
  EXPECT_NEAR(camera->getFocusPoint().z, 15.0f, 1e-4f);  // the look-at point still follows
  EXPECT_NEAR(position().y, 60.0f, 1e-3f);                // the offset does not turn
  EXPECT_NEAR(position().z, 23.0f, 1e-3f);
  // A reset puts the unrotated offset at the given translation.
  camera->reset(kTransform(kVectorF3(1, 2, 3), camtest::turnAboutZ(1.0f), 1.0f));
  EXPECT_NEAR(camera->desiredOffset.theta, kVsHalfPi, 1e-5f);
  EXPECT_NEAR(camera->getFocusPoint().x, 1.0f, 1e-6f);
}

TEST_F(WallRunCamera, WithdrawsAndForgetsItsTarget) {
  ASSERT_NE(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera->del();
  camera = nullptr;
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera = camtest::makeCamera<aWallRunCamera>();
  camera->initialise(kToken("aWallRunCamera"), preferences);
  camera->setFocusTarget(*hero);
  manager.destroyGameObject(*hero);
  update({});
  hero = nullptr;
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->tick(1.0f / 60.0f);
}

}  // namespace
