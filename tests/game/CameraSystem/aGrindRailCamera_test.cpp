#include "game/CameraSystem/aGrindRailCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"

namespace {

using camtest::expectNear;

const float kFrame = 1.0f / 60.0f;

class GrindRailCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aGrindRailCamera();
    camera = create<aGrindRailCamera>("aGrindRailCamera", "PLAYER_SPECIAL");
    ASSERT_NE(camera, nullptr);
  }
  // The hero riding a segment of the rotation.
  void grind(const kQuatF4& rotation) {
    target->isTracked = true;
    target->isGrinder = true;
    target->onSegment = true;
    target->segmentRotation = rotation;
  }
  kVectorF3 cameraPosition() const { return camera->getTessericCamera()->getActualParams().getPosition(); }
  aGrindRailCamera* camera = nullptr;
};

TEST_F(GrindRailCamera, IsMadeByNameAndBlendsOverHalfASecond) {
  EXPECT_STREQ(camera->typeinfo().name, "aGrindRailCamera");
  EXPECT_EQ(camera->typeinfo().parent, nullptr);
  EXPECT_EQ(camera->getThunk("kiGameCamera"), 0);
  EXPECT_EQ(camera->getThunk("aiPlayer"), -1);
  kiGameCameraTransition* transition = nullptr;
  ASSERT_TRUE(camera->createOnFocusTransition(transition));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(transition)->getDuration(), 0.5f);
  delete transition;
  ASSERT_TRUE(camera->createOnDefocusTransition(transition));
  EXPECT_FLOAT_EQ(static_cast<kBasicGameCameraTransition*>(transition)->getDuration(), 0.5f);
  delete transition;
}

TEST_F(GrindRailCamera, FramesTheHeroFromBehindAndToTheSide) {
  grind(kQuatF4());
  moveTarget(kVectorF3(10.0f, 0.0f, 0.0f));
  camera->setFocusTarget(*target);
  camera->setOnPositiveSide(true);
  camera->tick(0.05f);  // the look-at point arrives at once
  expectNear(camera->getDesiredLookAtPoint(), kVectorF3(15.0f, 0.0f, 10.0f));
  expectNear(camera->getLookAtPoint(), kVectorF3(15.0f, 0.0f, 10.0f));
  const kVectorF3Spherical& desired = camera->getDesiredTrackPointOffset();
  EXPECT_NEAR(desired.rho, std::sqrt(3673.0f), 1e-3f);
  EXPECT_NEAR(desired.theta, std::atan2(60.0f, 3.0f), 1e-5f);
  EXPECT_NEAR(desired.phi, std::acos(8.0f / std::sqrt(3673.0f)), 1e-5f);
  // The view looks from the camera at the look-at point with the level cameras' settings.
  const kCameraParams& view = camera->getTessericCamera()->getActualParams();
  expectNear(view.getDirection().getReinterpretedAsVectorF3(), (camera->getLookAtPoint() - cameraPosition()).normalized());
  EXPECT_FLOAT_EQ(view.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(view.getFar(), camera->getFarDistance());
}

// A world built at another scale: its own lens and point looked at, the sideways shifts keeping
// their share of the narrower frame.
TEST_F(GrindRailCamera, TakesItsOwnLensAndLookAtWithShiftsScaledToTheLens) {
  grind(kQuatF4());
  moveTarget(kVectorF3(10.0f, 0.0f, 0.0f));
  camera->setFocusTarget(*target);
  camera->setOnPositiveSide(true);
  camera->fovVertical = 10.0f * kMath::K_DEG_TO_RAD;
  camera->orbitLookAtPointOffset = kVectorF3(0.0f, 0.0f, 0.7f);
  camera->tick(0.05f);
  const float scale = std::tan(5.0f * kMath::K_DEG_TO_RAD) / std::tan(22.5f * kMath::K_DEG_TO_RAD);
  expectNear(camera->getDesiredLookAtPoint(), kVectorF3(10.0f + 5.0f * scale, 0.0f, 0.7f));
  EXPECT_NEAR(camera->getDesiredTrackPointOffset().theta, std::atan2(60.0f, 3.0f * scale), 1e-5f);
  EXPECT_FLOAT_EQ(camera->getTessericCamera()->getActualParams().getFovVerticalRad(), 10.0f * kMath::K_DEG_TO_RAD);
}

TEST_F(GrindRailCamera, TheLookAtPointEasesWithAFallbackToHalfWay) {
  const struct {
    float dt;
    float fraction;
  } cases[] = {{kFrame, 0.25f}, {1.0f / 30.0f, 0.75f}, {0.05f, 1.0f}, {0.1f, 0.5f}, {0.0f, 0.5f}};
  grind(kQuatF4());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    moveTarget(kVectorF3(0.0f, 0.0f, -10.0f));
    camera->setFocusTarget(*target);
    // From the hero's feet to (-5, 0, 10) above it: the negative side.
    camera->tick(c.dt);
    expectNear(camera->getLookAtPoint(), kVectorF3(-5.0f, 0.0f, 0.0f) * c.fraction + kVectorF3(0.0f, 0.0f, -10.0f) +
                                             kVectorF3(0.0f, 0.0f, 10.0f) * c.fraction);
  }
}

TEST_F(GrindRailCamera, TheDistanceIsThatOfTheLastReset) {
  grind(camtest::turnZ(0.7f));
  target->isGrinder = false;  // not tracking: the tick only places the camera
  moveTarget(kVectorF3(2.0f, 3.0f, 4.0f));
  camera->setFocusTarget(*target);
  // reset(): 60 units along world +Y from the hero.
  EXPECT_FLOAT_EQ(camera->getTrackPointOffset().rho, 60.0f);
  EXPECT_NEAR(camera->getTrackPointOffset().theta, kMath::K_PI * 0.5f, 1e-6f);
  EXPECT_NEAR(camera->getTrackPointOffset().phi, kMath::K_PI * 0.5f, 1e-6f);
  camera->tick(kFrame);
  expectNear(cameraPosition(), kVectorF3(2.0f, 63.0f, 4.0f));
  // reset(transform): the side-shifted, raised offset, about 60.61 units, kept while the
  // angles follow the turned rail.
  target->isGrinder = true;
  camera->setFocusTarget(*target);
  camera->reset(kTransform(kVectorF3(), kQuatF4(), 1.0f));
  EXPECT_NEAR(camera->getTrackPointOffset().rho, std::sqrt(3673.0f), 1e-3f);
  for (int i = 0; i < 30; ++i) camera->tick(kFrame);
  EXPECT_GT(std::fabs(camera->getTrackPointOffset().theta - std::atan2(60.0f, -3.0f)), 0.1f);
  EXPECT_NEAR(camera->getTrackPointOffset().rho, std::sqrt(3673.0f), 1e-3f);
  EXPECT_NEAR((cameraPosition() - camera->getLookAtPoint()).length(), std::sqrt(3673.0f), 1e-2f);
}

TEST_F(GrindRailCamera, TheAzimuthSwingsTheShortWayAcrossMinusX) {
  // The negative side's offset (-3, 60) turned to just short of -X, then just past it.
  const float base = std::atan2(60.0f, -3.0f);
  const struct {
    float from;
    float to;
  } cases[] = {{kMath::K_PI - 0.01f, -kMath::K_PI + 0.01f}, {-kMath::K_PI + 0.01f, kMath::K_PI - 0.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    grind(camtest::turnZ(c.from - base));
    camera->setFocusTarget(*target);
    camera->reset(kTransform(kVectorF3(), camtest::turnZ(c.from - base), 1.0f));
    ASSERT_NEAR(camera->getTrackPointOffset().theta, c.from, 1e-4f);
    target->segmentRotation = camtest::turnZ(c.to - base);
    camera->tick(kFrame);
    const float k = 0.25f * (1.0f - std::cos(12.0f * kFrame * kMath::K_PI));
    const float shifted = c.from > 0.0f ? c.from - 2.0f * kMath::K_PI : c.from + 2.0f * kMath::K_PI;
    EXPECT_NEAR(camera->getDesiredTrackPointOffset().theta, c.to, 1e-4f);
    EXPECT_NEAR(camera->getTrackPointOffset().theta, (1.0f - k) * shifted + k * c.to, 1e-4f);
  }
}

TEST_F(GrindRailCamera, AnglesFreezeWhileTheHeroTracksTheGround) {
  grind(kQuatF4());
  camera->setFocusTarget(*target);
  target->trackGround = true;
  target->segmentRotation = camtest::quarterTurnZ();
  moveTarget(kVectorF3(0.0f, -30.0f, 0.0f));
  camera->tick(0.05f);
  EXPECT_NEAR(camera->getTrackPointOffset().theta, kMath::K_PI * 0.5f, 1e-6f);
  EXPECT_NEAR(camera->getDesiredTrackPointOffset().theta, kMath::K_PI * 0.5f, 1e-6f);
  // The look-at point still follows the rail frame: the negative side is now -Y.
  expectNear(camera->getLookAtPoint(), kVectorF3(0.0f, -35.0f, 10.0f));
}

TEST_F(GrindRailCamera, OffTheRailTheHerosRotationIsTheFrame) {
  grind(kQuatF4());
  target->onSegment = false;
  moveTarget(kVectorF3(), camtest::quarterTurnZ());
  camera->setFocusTarget(*target);
  camera->tick(0.05f);
  expectNear(camera->getLookAtPoint(), kVectorF3(0.0f, -5.0f, 10.0f));
  // (-3, 60) turned a quarter: (-60, -3), raised by 8.
  EXPECT_NEAR(camera->getDesiredTrackPointOffset().theta, std::atan2(-3.0f, -60.0f), 1e-5f);
}

TEST_F(GrindRailCamera, WithoutTheHerosInterfacesTheViewHoldsButStillTicks) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    target->isTracked = which != 0;
    target->isGrinder = which != 1;
    moveTarget(kVectorF3(1.0f, 2.0f, 3.0f));
    camera->setFocusTarget(*target);
    if (which == 2) camera->releaseFocusTarget();
    moveTarget(kVectorF3(100.0f, 0.0f, 0.0f));
    const kVectorF3 lookAt = camera->getLookAtPoint();
    camera->tick(0.05f);
    expectNear(camera->getLookAtPoint(), lookAt);
    EXPECT_NEAR(camera->getTrackPointOffset().theta, kMath::K_PI * 0.5f, 1e-6f);
    expectNear(cameraPosition(), lookAt + kVectorF3(0.0f, 60.0f, 0.0f));
  }
}

TEST_F(GrindRailCamera, GainingFocusTakesTheNearerSide) {
  const struct {
    float previousX;
    bool positive;
  } cases[] = {{-10.0f, false}, {10.0f, true}, {0.0f, false}};
  grind(kQuatF4());
  camera->setFocusTarget(*target);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previousX);
    camera->setOnPositiveSide(!c.positive);
    kCameraParams previous;
    previous.setPosition(kVectorF3(c.previousX, 60.0f, 8.0f));
    camera->onFocusTransitionStart(previous);
    EXPECT_EQ(camera->isOnPositiveSide(), c.positive);
    // Reset to the hero on that side.
    const float side = c.positive ? 1.0f : -1.0f;
    expectNear(camera->getLookAtPoint(), kVectorF3(5.0f * side, 0.0f, 10.0f));
    EXPECT_NEAR(camera->getTrackPointOffset().theta, std::atan2(60.0f, 3.0f * side), 1e-5f);
    EXPECT_TRUE(camera->getAlphaPropHandler().isEnabled());
    camera->onDefocusTransitionStart();
    EXPECT_FALSE(camera->getAlphaPropHandler().isEnabled());
  }
  // Without a tracked hero the side stays and only the handler is enabled.
  camera->releaseFocusTarget();
  camera->setOnPositiveSide(true);
  kCameraParams previous;
  previous.setPosition(kVectorF3(-100.0f, 0.0f, 0.0f));
  camera->onFocusTransitionStart(previous);
  EXPECT_TRUE(camera->isOnPositiveSide());
  EXPECT_TRUE(camera->getAlphaPropHandler().isEnabled());
}

TEST_F(GrindRailCamera, ReferencesTheHeroAndLetsGo) {
  grind(kQuatF4());
  camera->setFocusTarget(*target);
  EXPECT_TRUE(referenced(*target));
  camera->setFocusTarget(*other);
  EXPECT_FALSE(referenced(*target));
  destroy(*other);
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  camera->tick(kFrame);
  camera->setFocusTarget(*target);
  cameras.destroyCamera(*camera);
  cameras.tick(kFrame);
  cameras.tick(kFrame);
  EXPECT_FALSE(referenced(*target));
  destroy(*target);
}

}  // namespace
