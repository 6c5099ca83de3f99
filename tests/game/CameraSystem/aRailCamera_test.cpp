#include "game/CameraSystem/aRailCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "tests/game/CameraSystem/LevelCameraTestSupport.h"

namespace {

using camtest::expectNear;

ktArray<kVectorF3> points(std::initializer_list<kVectorF3> list) {
  ktArray<kVectorF3> out;
  for (const kVectorF3& p : list) out.add(p);
  return out;
}

class RailCamera : public camtest::LevelCameraFixture {
 protected:
  void SetUp() override {
    camtest::LevelCameraFixture::SetUp();
    registerFactory_aRailCamera();
    camera = create<aRailCamera>("aRailCamera", "LEVEL_SPECIAL");
    ASSERT_NE(camera, nullptr);
  }
  // The followed point put at p at once, and one tick that does not ease it.
  void followAt(const kVectorF3& p) {
    moveTarget(p);
    camera->setFocusTarget(*target);
    camera->tick(0.0f);
  }
  const kCameraParams& view() const { return camera->getTessericCamera()->getActualParams(); }
  aRailCamera* camera = nullptr;
};

TEST_F(RailCamera, IsMadeByNameWithoutAParentRecord) {
  EXPECT_STREQ(camera->typeinfo().name, "aRailCamera");
  EXPECT_EQ(camera->typeinfo().parent, nullptr);
  EXPECT_GE(camera->getThunk("kiGameObjectReferent"), 0);
  EXPECT_EQ(camera->getThunk("aiPlayer"), -1);
  EXPECT_EQ(camera->getRailPoints().getCount(), 0);
}

TEST_F(RailCamera, StandsAtTheFollowedPointsProjectionOnTheRailsLine) {
  camera->setRailPoints(points({kVectorF3(0.0f, 0.0f, 10.0f), kVectorF3(100.0f, 0.0f, 10.0f)}));
  const struct {
    const char* what;
    kVectorF3 followed;
    kVectorF3 stands;
  } cases[] = {
      {"within", kVectorF3(30.0f, 20.0f, 0.0f), kVectorF3(30.0f, 0.0f, 10.0f)},
      {"before the first point", kVectorF3(-50.0f, 20.0f, 0.0f), kVectorF3(-50.0f, 0.0f, 10.0f)},
      {"beyond the second point", kVectorF3(160.0f, -5.0f, 20.0f), kVectorF3(160.0f, 0.0f, 10.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    followAt(c.followed);
    expectNear(camera->getCameraPosition(), c.stands);
    expectNear(view().getPosition(), c.stands);
    expectNear(view().getDirection().getReinterpretedAsVectorF3(), (c.followed - c.stands).normalized());
    EXPECT_FLOAT_EQ(view().getFovVerticalRad(), 45.0f * kMath::K_DEG_TO_RAD);
  }
}

TEST_F(RailCamera, AFollowedPointOnTheLineGivesTheTinyViewVector) {
  camera->setRailPoints(points({kVectorF3(0.0f, 0.0f, 10.0f), kVectorF3(100.0f, 0.0f, 10.0f)}));
  followAt(kVectorF3(30.0f, 20.0f, 0.0f));
  followAt(kVectorF3(40.0f, 0.0f, 10.0f));
  expectNear(camera->getCameraPosition(), kVectorF3(40.0f, 0.0f, 10.0f));
  EXPECT_FLOAT_EQ(camera->getViewDirection().rho, 1.1920929e-7f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().theta, 0.0f);
  EXPECT_FLOAT_EQ(camera->getViewDirection().phi, 0.0f);
  // A view along up has no basis: the engine camera keeps its last one.
  expectNear(view().getDirection().getReinterpretedAsVectorF3(), kVectorF3(0.0f, 20.0f, -10.0f).normalized());
}

TEST_F(RailCamera, TheFollowPointEasesTenTimesTheFrameTime) {
  camera->setRailPoints(points({kVectorF3(0.0f, -10.0f, 0.0f), kVectorF3(1.0f, -10.0f, 0.0f)}));
  followAt(kVectorF3(0.0f, 0.0f, 0.0f));
  moveTarget(kVectorF3(6.0f, 0.0f, 0.0f));
  camera->tick(1.0f / 60.0f);
  expectNear(camera->getFollowPoint(), kVectorF3(1.0f, 0.0f, 0.0f));
  expectNear(camera->getFocusPoint(), kVectorF3(1.0f, 0.0f, 0.0f));
  expectNear(camera->getCameraPosition(), kVectorF3(1.0f, -10.0f, 0.0f));
}

TEST_F(RailCamera, ASecondSetOfPointsIsAppendedAndTheFirstTwoStayTheRail) {
  camera->setRailPoints(
      points({kVectorF3(0.0f, 0.0f, 10.0f), kVectorF3(100.0f, 0.0f, 10.0f), kVectorF3(7.0f, 7.0f, 7.0f)}));
  ASSERT_EQ(camera->getRailPoints().getCount(), 2);
  camera->setRailPoints(points({kVectorF3(0.0f, 50.0f, 0.0f), kVectorF3(0.0f, 60.0f, 0.0f)}));
  ASSERT_EQ(camera->getRailPoints().getCount(), 4);
  expectNear(camera->getRailPoints()[2], kVectorF3(0.0f, 50.0f, 0.0f));
  followAt(kVectorF3(30.0f, 20.0f, 0.0f));
  expectNear(camera->getCameraPosition(), kVectorF3(30.0f, 0.0f, 10.0f));
}

TEST_F(RailCamera, WithoutTwoDistinctPointsTheCameraStaysWhereItStands) {
  const struct {
    const char* what;
    ktArray<kVectorF3> rail;
  } cases[] = {
      {"no points", points({})},
      {"one point", points({kVectorF3(5.0f, 5.0f, 5.0f)})},
      {"two equal points", points({kVectorF3(5.0f, 5.0f, 5.0f), kVectorF3(5.0f, 5.0f, 5.0f)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    aRailCamera* rail = create<aRailCamera>("aRailCamera", "LEVEL_SPECIAL");
    ASSERT_NE(rail, nullptr);
    rail->setRailPoints(c.rail);
    EXPECT_EQ(rail->getRailPoints().getCount(), c.rail.getCount());
    moveTarget(kVectorF3(30.0f, 20.0f, 0.0f));
    rail->setFocusTarget(*target);
    rail->tick(1.0f / 60.0f);
    expectNear(rail->getCameraPosition(), kVectorF3(0.0f, 0.0f, 0.0f));
    const kCameraParams& params = rail->getTessericCamera()->getActualParams();
    EXPECT_TRUE(std::isfinite(params.getPosition().x) && std::isfinite(params.getPosition().y) &&
                std::isfinite(params.getPosition().z));
    const kVectorF3 direction = params.getDirection().getReinterpretedAsVectorF3();
    EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z));
    expectNear(direction, kVectorF3(30.0f, 20.0f, 0.0f).normalized());
    rail->releaseFocusTarget();
    cameras.destroyCamera(*rail);
  }
}

TEST_F(RailCamera, BothResetsMoveTheFollowPointAndRefitTheFarPlane) {
  camera->setRailPoints(points({kVectorF3(0.0f, -10.0f, 0.0f), kVectorF3(1.0f, -10.0f, 0.0f)}));
  camera->reset();
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
  const float fitted = kCameraParams::fitFarWithinSphere(45.0f * kMath::K_DEG_TO_RAD, g_aspectRatio,
                                                         world.getMaximumRingRadius());
  moveTarget(kVectorF3(3.0f, 4.0f, 5.0f));
  camera->setFocusTarget(*target);
  moveTarget(kVectorF3(8.0f, 4.0f, 5.0f));
  camera->reset();
  expectNear(camera->getFollowPoint(), kVectorF3(8.0f, 4.0f, 5.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), fitted);
  camera->reset(kTransform(kVectorF3(20.0f, 0.0f, 0.0f), camtest::quarterTurnZ(), 2.0f));
  expectNear(camera->getFollowPoint(), kVectorF3(20.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), fitted);
  camera->tick(0.0f);
  expectNear(camera->getCameraPosition(), kVectorF3(20.0f, -10.0f, 0.0f));
  // Without a target the transform's translation is still taken, the far plane that of no world.
  camera->releaseFocusTarget();
  camera->reset(kTransform(kVectorF3(-4.0f, 0.0f, 0.0f), kQuatF4(), 1.0f));
  expectNear(camera->getFollowPoint(), kVectorF3(-4.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(camera->getFarDistance(), 1000.0f);
}

TEST_F(RailCamera, WithoutATargetTheFocusPointIsAheadOfTheView) {
  camera->setRailPoints(points({kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(1.0f, 0.0f, 0.0f)}));
  kCameraParams& params = camera->getTessericCamera()->getActualParams();
  params.setPosition(kVectorF3(1.0f, 2.0f, 3.0f));
  params.setViewDirection(kVectorF3(0.0f, 1.0f, 0.0f), kVectorF3(0.0f, 0.0f, 1.0f));
  camera->tick(1.0f / 60.0f);
  expectNear(camera->getFocusPoint(), kVectorF3(1.0f, 102.0f, 3.0f));
  expectNear(params.getPosition(), kVectorF3(1.0f, 2.0f, 3.0f));
  followAt(kVectorF3(5.0f, 5.0f, 0.0f));
  expectNear(camera->getFocusPoint(), kVectorF3(5.0f, 5.0f, 0.0f));
}

TEST_F(RailCamera, ManualLookAroundUsesTheRailAxes) {
  target->isPlayer = true;
  target->controller = &pad;
  camera->setRailPoints(points({kVectorF3(0.0f, -10.0f, 0.0f), kVectorF3(1.0f, -10.0f, 0.0f)}));
  camera->setFocusTarget(*target);
  camera->onFocusTransitionEnd();
  pad.axes["FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = 1.0f;
  camera->updateManualControl(0.1f);
  EXPECT_FLOAT_EQ(camera->getManualThetaOffset(), 0.0f);
  pad.axes["RAIL_CAMERA_MANUAL_CONTROL_ROTATION_AXIS"] = 1.0f;
  pad.axes["RAIL_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS"] = -1.0f;
  camera->tick(0.1f);
  EXPECT_NEAR(camera->getManualThetaOffset(), -0.17453f, 1e-6f);
  EXPECT_NEAR(camera->getManualPhiOffset(), 0.17453f, 1e-6f);
  // The view towards the target (+Y), turned by the offsets.
  EXPECT_NEAR(camera->getViewDirection().theta, kMath::K_PI * 0.5f - 0.17453f, 1e-5f);
  EXPECT_NEAR(camera->getViewDirection().phi, kMath::K_PI * 0.5f + 0.17453f, 1e-5f);
}

TEST_F(RailCamera, ADestroyedCameraIsNeverToldOfItsTarget) {
  camera->setRailPoints(points({kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(1.0f, 0.0f, 0.0f)}));
  camera->setFocusTarget(*target);
  EXPECT_TRUE(referenced(*target));
  cameras.destroyCamera(*camera);
  cameras.tick(1.0f / 60.0f);
  cameras.tick(1.0f / 60.0f);
  EXPECT_FALSE(referenced(*target));
  destroy(*target);
}

}  // namespace
