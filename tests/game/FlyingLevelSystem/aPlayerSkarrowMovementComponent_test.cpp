// The flying player's movement: starting the rail, the chase of 35 % of the reticule's offset
// with and without its speed limit, the box, the lean, the stick mapping and the world
// transform carried by the rail frame.
#include "game/FlyingLevelSystem/aPlayerSkarrowMovementComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/FlyingLevelSystem/SkarrowTestSupport.h"

namespace {

using skarrowtest::expectNear;

class SkarrowMovement : public skarrowtest::SkarrowFixture {
 protected:
  void SetUp() override {
    skarrowtest::SkarrowFixture::SetUp();
    readFoundation(foundation);
    ASSERT_EQ(load({place("Thing", "flyer", nextId++)}), eResultSucceeded);
    flyer = manager.getGameObject(kToken("flyer"));
    ASSERT_NE(flyer, nullptr);
  }
  void start() { ASSERT_TRUE(movement.initialise(foundation, *flyer)); }
  // Puts the reticule at a rail-local place with no velocity.
  void aimAt(const kVectorF3& at) {
    movement.getReticule()->resetLocalTransform(0.0f);
    movement.getReticule()->setVelocity(kVectorF3());
    movement.getReticule()->addToPosition(at);
  }
  aPlayerSkarrowMovementComponentFoundation foundation;
  kGameObject* flyer = nullptr;
  aPlayerSkarrowMovementComponent movement;
};

TEST_F(SkarrowMovement, StartsTheRailAndMakesTheReticule) {
  buildStraightRail(3, 1.0f);
  rail().setSplineSpeed(99.0f);
  foundation.baseRailSpeed = 25.0f;
  foundation.splineStartIndex = 1;
  start();
  EXPECT_FLOAT_EQ(rail().getSplineSpeed(), 25.0f);
  EXPECT_FLOAT_EQ(movement.getCurrentSpeed(), 25.0f);
  ASSERT_NE(rail().getSegmentStartNode(), nullptr);
  EXPECT_EQ(rail().getSegmentStartNode()->getName(), kToken("node1"));
  ASSERT_NE(movement.getReticule(), nullptr);
  EXPECT_EQ(movement.getGameLevel(), &level);
  EXPECT_NE(movement.getReticule()->getCollisionInstance(), nullptr);
  const s32 thunk = movement.getThunk("aiPlayerSkarrowReticuleOwner");
  ASSERT_GE(thunk, 0);
  EXPECT_EQ(reinterpret_cast<aiPlayerSkarrowReticuleOwner*>(reinterpret_cast<char*>(&movement) + thunk)->getGameLevel(),
            &level);
  EXPECT_EQ(movement.getThunk("kGameObject"), -1);
}

TEST_F(SkarrowMovement, ChasesThirtyFivePercentOfTheReticuleWithAndWithoutTheLimit) {
  start();
  aimAt(kVectorF3(100.0f, -700.0f, 40.0f));
  const kVectorF3 target(35.0f, 0.0f, 14.0f);
  const float distance = target.length();
  // Controls on: min(movementSpeed, 5 x distance) = 50.
  movement.tick(0.1f);
  expectNear(movement.getLocalVelocity(), target.normalized() * 50.0f);
  expectNear(movement.getLocalTransform().getTranslate(), target.normalized() * 5.0f);

  // Controls off: 5 x distance, unlimited.
  movement.resetLocalTransform(0.0f);
  aimAt(kVectorF3(100.0f, -700.0f, 40.0f));
  movement.setControlsEnabled(false);
  EXPECT_FALSE(movement.getReticule()->getControlsEnabled());
  movement.tick(0.01f);
  expectNear(movement.getLocalVelocity(), target.normalized() * (5.0f * distance));
  EXPECT_GT(movement.getLocalVelocity().length(), 50.0f);

  // Close in, the chase slows to 5 x distance under the limit too.
  movement.setControlsEnabled(true);
  movement.resetLocalTransform(0.0f);
  aimAt(kVectorF3(4.0f, 0.0f, 0.0f));
  movement.tick(0.01f);
  expectNear(movement.getLocalVelocity(), kVectorF3(7.0f, 0.0f, 0.0f));
}

TEST_F(SkarrowMovement, TheBoxHoldsTheCreature) {
  start();
  struct tCase {
    kVectorF3 aim, expected;
  };
  const tCase cases[] = {{kVectorF3(735.0f, 0.0f, 340.0f), kVectorF3(175.0f, 0.0f, 119.0f)},
                         {kVectorF3(-735.0f, 0.0f, -340.0f), kVectorF3(-175.0f, 0.0f, -119.0f)},
                         {kVectorF3(600.0f, 0.0f, 0.0f), kVectorF3(175.0f, 0.0f, 0.0f)}};
  for (const tCase& c : cases) {
    movement.resetLocalTransform(0.0f);
    // Past the box in X (0.35 x 735 = 257) and inside it in Z (0.35 x 340 = 119).
    for (int i = 0; i < 400; ++i) {
      aimAt(c.aim);
      movement.tick(0.05f);
    }
    expectNear(movement.getLocalTransform().getTranslate(), c.expected, 0.05f);
  }
}

TEST_F(SkarrowMovement, LeanGrowsTenfoldWhenBoundToTheFrustumUpToTheClamps) {
  struct tCase {
    bool bound;
    kVectorF3 aim;  // reticule offset; the target is 35 % of it
    float roll;     // expected angle of roll and yaw before the blend
    float pitch;
  };
  const float quarter = kMath::K_PI / 4;
  const tCase cases[] = {
      // distance 0.7 of top speed 50: tilt 0.014 (gain 1) or 0.14 (gain 10) sideways
      {false, kVectorF3(2.0f, 0.0f, 0.0f), -0.014f * kMath::K_HALF_PI, 0.0f},
      {true, kVectorF3(2.0f, 0.0f, 0.0f), -0.14f * kMath::K_HALF_PI, 0.0f},
      // distance 3.5: tilt 0.7 with gain 10 leans past the clamp
      {true, kVectorF3(10.0f, 0.0f, 0.0f), -quarter, 0.0f},
      // full sideways demand: both clamp at pi/4
      {true, kVectorF3(-400.0f, 0.0f, 0.0f), quarter, 0.0f},
      // full vertical demand: pitch pi/2
      {true, kVectorF3(0.0f, 0.0f, 300.0f), 0.0f, kMath::K_HALF_PI},
  };
  for (const tCase& c : cases) {
    foundation.boundToFrustrum = c.bound;
    start();
    aimAt(c.aim);
    movement.tick(0.0f);
    const float s = std::sin(c.roll / 2), cr = std::cos(c.roll / 2);
    const float sp = std::sin(c.pitch / 2), cp = std::cos(c.pitch / 2);
    // roll about -Y, pitch about -X, yaw about -Z, added then normalised.
    const kQuatF4 expected = kQuatF4(-sp, -s, -s, 2.0f * cr + cp).normalized();
    const kQuatF4& lean = movement.getLocalTransform().getRotate();
    EXPECT_NEAR(std::fabs(lean.dot(expected)), 1.0f, 1e-5f) << c.bound << " " << c.aim.x << " " << c.aim.z;
    EXPECT_LE(movement.getTilt().length(), 1.0f + 1e-5f);
  }
}

TEST_F(SkarrowMovement, StickSteersTheReticuleUnlessHidden) {
  start();
  movement.controller_setForce(kVectorF3(1.0f, 0.5f, 0.0f));
  expectNear(movement.getInputForce(), kVectorF3(-1.0f, 0.0f, 0.5f));
  movement.tick(0.1f);
  EXPECT_LT(movement.getReticuleVelocity().x, 0.0f);
  EXPECT_GT(movement.getReticuleVelocity().z, 0.0f);
  // The force is used once.
  expectNear(movement.getInputForce(), kVectorF3());

  movement.setVisible(false);
  movement.getReticule()->setVelocity(kVectorF3());
  movement.controller_setForce(kVectorF3(1.0f, 0.5f, 0.0f));
  expectNear(movement.getInputForce(), kVectorF3());
  movement.tick(0.1f);
  expectNear(movement.getReticuleVelocity(), kVectorF3());
}

TEST_F(SkarrowMovement, BashDrivesTheReticuleInsteadOfTheStick) {
  start();
  movement.setControlsEnabled(false);
  movement.setBashMovement(true);
  movement.setBashDirection(kVectorF3(1.0f, 0.0f, 0.0f));
  movement.controller_setForce(kVectorF3(1.0f, 0.0f, 0.0f));
  movement.tick(0.1f);
  EXPECT_GT(movement.getReticuleVelocity().x, 0.0f);
  const kVectorF3 before = movement.getReticuleVelocity();
  movement.bounceBack();
  expectNear(movement.getReticuleVelocity(), before * -0.2f);
}

TEST_F(SkarrowMovement, ResetPlacesBothAndKeepsTheReticulesVelocity) {
  start();
  aimAt(kVectorF3(100.0f, 0.0f, 100.0f));
  movement.tick(0.1f);
  movement.getReticule()->setVelocity(kVectorF3(3.0f, 0.0f, 0.0f));
  movement.resetLocalTransform(12.0f);
  expectNear(movement.getLocalTransform().getTranslate(), kVectorF3(12.0f, 0.0f, 0.0f));
  EXPECT_EQ(movement.getLocalTransform().getRotate(), kQuatF4());
  EXPECT_FLOAT_EQ(movement.getLocalTransform().getScale(), 1.0f);
  expectNear(movement.getLocalReticulePosition(), kVectorF3(12.0f, 0.0f, 0.0f));
  expectNear(movement.getReticuleVelocity(), kVectorF3(3.0f, 0.0f, 0.0f));
}

TEST_F(SkarrowMovement, AnimationRootMotionMovesTheAim) {
  start();
  aimAt(kVectorF3(5.0f, 0.0f, 0.0f));
  movement.updateAnimationDriveDelta(kTransform(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(), 1.0f));
  expectNear(movement.getLocalReticulePosition(), kVectorF3(6.0f, 2.0f, 3.0f));
}

TEST_F(SkarrowMovement, WorldTransformIsTheLocalOneCarriedByTheRailFrame) {
  buildStraightRail(4, 10.0f);
  start();
  movement.resetLocalTransform(20.0f);
  railFrame(1.0f);
  aimAt(kVectorF3(20.0f / 0.35f, 0.0f, 0.0f));
  movement.tick(0.0f);
  const kTransform frame = rail().getOldSplineTransform();
  const kVectorF3 expected = kVectorF3(20.0f, 0.0f, 0.0f) * frame;
  expectNear(flyer->getTransform().getTranslate(), expected);
  // The rail faces +X, so the creature's left (+X local) is world +Y.
  const kVectorF3 left = frame.getRotate().rotated(kVectorF3(1.0f, 0.0f, 0.0f));
  expectNear(left, kVectorF3(0.0f, 1.0f, 0.0f));
  // The reticule sits ahead of the rail point in the same frame.
  movement.getReticule()->tick(0.0f, kVectorF3());
  expectNear(movement.getReticuleTransform().getTranslate(),
             movement.getReticule()->getPosition() * frame);
}

}  // namespace
