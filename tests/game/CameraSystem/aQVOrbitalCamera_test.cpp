#include "game/CameraSystem/aQVOrbitalCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "tests/game/CameraSystem/CameraTestSupport.h"

namespace {

const float kOrbHalfPi = kMath::K_PI / 2.0f;
const float kOrbDt = 1.0f / 60.0f;

class OrbitalCamera : public camtest::OneCameraFixture<aQVOrbitalCamera> {
 protected:
  OrbitalCamera() : OneCameraFixture("Orbital") {}
  void follow() { camera->setFocusTarget(*hero); }
  void ticks(int n, float dt = kOrbDt) {
    for (int i = 0; i < n; ++i) camera->tick(dt);
  }
  kVectorF3 cameraPosition() const { return camera->getTessericCamera()->getActualParams().getPosition(); }
};

TEST_F(OrbitalCamera, RestsBehindItsTargetAfterSettingItAndAfterAReset) {
  placeHero(kVectorF3(5, 5, 0), kOrbHalfPi);  // turned to face +x: behind is -x
  follow();
  EXPECT_NEAR(camera->getTrackPoint().z, 10.0f, 1e-5f);
  EXPECT_NEAR(camera->getOffset().rho, 60.0f, 1e-3f);
  EXPECT_NEAR(camera->getOffset().phi, 1.38f, 1e-4f);
  EXPECT_NEAR(std::fabs(camera->getOffset().theta), kMath::K_PI, 1e-4f);
  EXPECT_GT(camera->getFarPlane(), 0.0f);
  // A wall 24 units behind stops the camera in front of it.
  addBox(kVectorF3(-20, 5, 10), kVectorF3(1, 50, 50));
  camera->reset();
  EXPECT_LT(camera->getOffset().rho, 30.0f);
  EXPECT_GT(camera->getOffset().rho, 15.0f);
  EXPECT_GT((camera->getTrackPoint() + camera->getOffset().toEuclidean()).x, -19.0f + 2.9f);
  // Reset to a given transform: behind that transform's facing.
  removeBoxes();
  camera->reset(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
  EXPECT_NEAR(camera->getOffset().theta, kOrbHalfPi, 1e-4f);
  EXPECT_NEAR(camera->getTrackPoint().z, 10.0f, 1e-5f);
}

// Shown before its first tick (a level's first frame), the camera already shows the view behind
// its target, not the engine camera's default at the origin; later resets leave the view to the
// next tick.
TEST_F(OrbitalCamera, ShowsTheViewBehindItsTargetBeforeItsFirstTick) {
  placeHero(kVectorF3(5, 5, 0), kOrbHalfPi);
  follow();
  const kCameraParams& shown = camera->getTessericCamera()->getOutputParams();
  const kVectorF3 expected = camera->getTrackPoint() + camera->getOffset().toEuclidean();
  EXPECT_NEAR((shown.getPosition() - expected).length(), 0.0f, 1e-3f);
  const kVectorF3 toTrack = (camera->getTrackPoint() - shown.getPosition()).normalized();
  EXPECT_NEAR(shown.getDirection().getReinterpretedAsVectorF3().dot(toTrack), 1.0f, 1e-4f);
  ticks(1);
  const kVectorF3 ticked = shown.getPosition();
  camera->reset(kTransform(kVectorF3(0, 0, 0), kQuatF4(), 1.0f));
  EXPECT_NEAR((shown.getPosition() - ticked).length(), 0.0f, 1e-6f);
}

TEST_F(OrbitalCamera, TheSmallestOverrideWinsAndAResetClearsThem) {
  follow();
  camera->setDesiredRhoDistance(kToken("A"), 40.0f);
  camera->setDesiredRhoDistance(kToken("B"), 55.0f);
  camera->setDesiredPhiAngle(kToken("A"), 1.0f);
  camera->setDesiredPhiAngle(kToken("B"), 1.2f);
  ticks(120);
  EXPECT_NEAR(camera->getOffset().rho, 40.0f, 1e-2f);
  EXPECT_NEAR(camera->getOffset().phi, 1.0f, 1e-2f);
  camera->removeDesiredRhoDistance(kToken("A"));
  camera->removeDesiredPhiAngle(kToken("A"));
  ticks(120);
  EXPECT_NEAR(camera->getOffset().rho, 55.0f, 1e-2f);
  EXPECT_NEAR(camera->getOffset().phi, 1.2f, 1e-2f);
  camera->reset();
  EXPECT_TRUE(camera->context.desiredRhoDistances.isEmpty());
  EXPECT_TRUE(camera->context.desiredPhiAngles.isEmpty());
}

TEST_F(OrbitalCamera, KeepsItsMinimumDistanceAndResetsBeyondTheMaximum) {
  follow();
  camera->commitTrackPointOffsetChanges(-100.0f, 0.0f, 0.0f);
  EXPECT_NEAR(camera->getOffset().rho, aQVOrbitalCamera::MIN_RHO, 1e-3f);
  // A distance over 100 after the offset update resets in the same tick.
  camera->setDesiredRhoDistance(kToken("far"), 300.0f);
  camera->tick(2.0f);
  EXPECT_NEAR(camera->getOffset().rho, 60.0f, 1e-3f);
  EXPECT_TRUE(camera->context.desiredRhoDistances.isEmpty());
}

TEST_F(OrbitalCamera, ChangesBelowEpsilonAreNotCommitted) {
  follow();
  const s32 before = camera->getCommitCount();
  const kVectorF3Spherical offset = camera->getOffset();
  camera->commitTrackPointOffsetChanges(kMath::K_EPSILON * 0.5f, -kMath::K_EPSILON * 0.5f, 0.0f);
  EXPECT_EQ(camera->getCommitCount(), before);
  EXPECT_EQ(camera->getOffset().rho, offset.rho);
  camera->commitTrackPointOffsetChanges(0.0f, 0.01f, 0.0f);
  EXPECT_EQ(camera->getCommitCount(), before + 1);
}

TEST_F(OrbitalCamera, CommitsNeverLeaveTheCameraInsideCameraSolidGeometry) {
  follow();
  // A corner behind the hero: sliding along one wall runs into the other.
  addBox(kVectorF3(0, 30, 10), kVectorF3(40, 1, 400));
  addBox(kVectorF3(-15, 10, 10), kVectorF3(1, 400, 400));
  camera->reset();
  const float turns[] = {0.3f, 0.6f, 1.0f, -1.2f, 2.5f};
  for (float turn : turns) {
    camera->commitTrackPointOffsetChanges(30.0f, turn, -0.1f);
    const kVectorF3 at = camera->getTrackPoint() + camera->getOffset().toEuclidean();
    const kVectorF3Spherical none(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(camera->collision.canSweepWithoutColliding(at, at, none, none)) << turn;
    EXPECT_LT(at.y, 29.0f - 2.9f) << turn;
    EXPECT_GT(at.x, -14.0f + 2.9f) << turn;
  }
}

TEST_F(OrbitalCamera, ThetaStaysWrappedAfterManyTurns) {
  follow();
  for (int i = 0; i < 50; ++i) {
    camera->commitTrackPointOffsetChanges(0.0f, 1.3f, 0.0f);
    ASSERT_LE(camera->getOffset().theta, kMath::K_PI + 1e-5f);
    ASSERT_GE(camera->getOffset().theta, -kMath::K_PI - 1e-5f);
  }
  const struct {
    float from, to, turn;
  } turns[] = {{0.0f, 1.0f, 1.0f}, {3.0f, -3.0f, 2.0f * kMath::K_PI - 6.0f}, {-3.0f, 3.0f, 6.0f - 2.0f * kMath::K_PI},
               {0.0f, kMath::K_PI, -kMath::K_PI}};
  for (const auto& t : turns) EXPECT_NEAR(aQVOCShorterAngle(t.from, t.to), t.turn, 1e-5f) << t.from << " " << t.to;
}

TEST_F(OrbitalCamera, WithoutATargetOrItsInterfacesNothingMoves) {
  // A pit-fall reset of a camera that has no target resets its components only.
  camera->setDesiredRhoDistance(kToken("A"), 40.0f);
  camera->reset();
  EXPECT_TRUE(camera->context.desiredRhoDistances.isEmpty());
  camera->tick(kOrbDt);
  const kVectorF3 ahead = camera->getFocusPoint();
  EXPECT_NEAR((ahead - cameraPosition()).length(), 100.0f, 1e-3f);
  hero->answersTracked = false;
  follow();
  const kVectorF3 before = cameraPosition();
  camera->tick(kOrbDt);
  EXPECT_EQ(cameraPosition().x, before.x);
  EXPECT_EQ(cameraPosition().y, before.y);
}

TEST_F(OrbitalCamera, ReleasesATargetRemovedFromTheGameAndWithdrawsWhenItGoesFirst) {
  follow();
  ASSERT_NE(manager.getReferenceManager()->findReferents(*hero), nullptr);
  // Destroyed first, the camera withdraws its reference.
  camera->del();
  camera = nullptr;
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*hero), nullptr);
  camera = camtest::makeCamera<aQVOrbitalCamera>();
  camera->initialise(kToken("Orbital"), preferences);
  follow();
  follow();  // setting the same target twice registers once
  camera->releaseFocusTarget();
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*hero), nullptr);
  follow();
  manager.destroyGameObject(*hero);
  update({});
  EXPECT_EQ(camera->getFocusTarget(), nullptr);
  hero = nullptr;
}

TEST_F(OrbitalCamera, MatchesAnotherViewFromItsPositionAtTheDefaultElevation) {
  follow();
  kCameraParams other;
  other.setPosition(kVectorF3(30, 0, 5));
  camera->tryToMatchCameraParameters(other);
  EXPECT_NEAR(camera->getTrackPoint().z, 0.0f, 1e-5f);
  EXPECT_NEAR(camera->getOffset().theta, 0.0f, 1e-4f);
  EXPECT_NEAR(camera->getOffset().phi, 1.38f, 1e-4f);
  EXPECT_NEAR(camera->getOffset().rho, std::sqrt(925.0f), 1e-2f);
}

TEST_F(OrbitalCamera, ManualControlAppliesOnlyAfterTheFocusTransitionEnds) {
  follow();
  pad.values["ORBITAL_CAMERA_ROTATE"] = 1.0f;
  const float theta = camera->getOffset().theta;
  ticks(1);
  EXPECT_NEAR(camera->getOffset().theta, theta, 1e-6f);
  camera->onFocusTransitionEnd();
  ticks(1);
  EXPECT_NEAR(camera->getOffset().theta, theta + kOrbDt * 2.2f * 1.43f * 0.7f, 1e-4f);
  camera->onDefocusTransitionStart();
  EXPECT_FALSE(camera->isManualControlAllowed());
}

}  // namespace

// The lens is the camera's own: 45 degrees until a game narrows it, and a narrower one changes
// neither where the camera stands nor where it looks, nor its clip planes, so that steering
// along the view stays the same; the view volume narrows with it.
TEST_F(OrbitalCamera, ItsFieldOfViewNarrowsTheViewAlone) {
  placeHero(kVectorF3(5, 5, 0), kOrbHalfPi);
  follow();
  ticks(1);
  const kCameraParams wide = camera->getTessericCamera()->getOutputParams();
  EXPECT_FLOAT_EQ(wide.getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  camera->fovVertical = 10.0f * kMath::K_DEG_TO_RAD;
  ticks(1);
  const kCameraParams& narrow = camera->getTessericCamera()->getOutputParams();
  EXPECT_FLOAT_EQ(camera->getTessericCamera()->getActualParams().getFovVerticalRad(), 10.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(narrow.getFovVerticalRad(), 10.0f * kMath::K_DEG_TO_RAD);
  EXPECT_NEAR((narrow.getPosition() - wide.getPosition()).length(), 0.0f, 1e-4f);
  EXPECT_NEAR(narrow.getDirection().getReinterpretedAsVectorF3().dot(wide.getDirection().getReinterpretedAsVectorF3()),
              1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(narrow.getNear(), wide.getNear());
  EXPECT_FLOAT_EQ(narrow.getFar(), wide.getFar());
  // A point 15 degrees above the view's centre line is in the wide view and outside the narrow
  // one (the box world's far plane is nearer than the near one: both are moved out here).
  kCameraParams wideOut = wide, narrowOut = narrow;
  wideOut.setFar(100.0f);
  narrowOut.setFar(100.0f);
  const kVectorF3 above = narrow.getPosition() + narrow.getDirection().getReinterpretedAsVectorF3() * 10.0f +
                          narrow.getUp().getReinterpretedAsVectorF3() * (10.0f * std::tan(15.0f * kMath::K_DEG_TO_RAD));
  kVectorF3 wideScreen, narrowScreen;
  ASSERT_TRUE(wideOut.worldToScreen(above, wideScreen));
  ASSERT_TRUE(narrowOut.worldToScreen(above, narrowScreen));
  EXPECT_LT(wideScreen.y, 1.0f);
  EXPECT_GT(narrowScreen.y, 1.0f);
  // Placed again, the narrow view's far corners reach the world's ring as the wide view's did, so
  // it sees further along its middle: the ground at the top of a narrow view is not cut off.
  camera->reset();
  const float aspect = kCameraParams().getAspectRatio();
  const float widePart = kCameraParams::fitFarWithinSphere(45.0f * kMath::K_DEG_TO_RAD, aspect, 1.0f);
  const float narrowPart = kCameraParams::fitFarWithinSphere(10.0f * kMath::K_DEG_TO_RAD, aspect, 1.0f);
  EXPECT_NEAR(camera->getFarPlane() / wide.getFar(), narrowPart / widePart, 1e-4f);
}
