#include "game/AvatarSystem/aMovementComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Math/kMath.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/UtilitySystem/aMathsUtil.h"

namespace {

const kVectorF3 FORWARD(0.0f, -1.0f, 0.0f);
constexpr float TICK = 1.0f / 60.0f;

void expectVectorNear(const kVectorF3& actual, const kVectorF3& expected, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

kVectorF3 facingOf(const kQuatF4& rotation) { return rotation.rotated(FORWARD); }

// A placed-object record holding the movement items itself.
struct MovementRecord {
  MovementRecord() {
    set("turnRate", kDDFVariant(static_cast<s32>(90)));
    set("aerialAccelerationInUnitsPerSecondSquared", kDDFVariant(10.0f));
    set("moveInControllerDirection", kDDFVariant(false));
    set("defaultAllows3dRotation", kDDFVariant(false));
    set("turningAmountTweenRate", kDDFVariant(2.0f));
  }
  void set(const char* name, const kDDFVariant& value) { record.getInstanceValues().get(kToken(name)) = value; }
  void remove(const char* name) {
    auto it = record.getInstanceValues().find(kToken(name));
    if (it != record.getInstanceValues().end()) record.getInstanceValues().remove(it);
  }
  void slides(const std::vector<const char*>& entries) {
    ktArray<kToken> list;
    for (const char* e : entries) list.add(kToken(e));
    set("slideBackDamageMaskData", kDDFVariant(list));
  }
  kGameObjectRecord record;
};

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kString error;
    ASSERT_TRUE(movement.initialise(data.record, error)) << error.str();
  }
  kVectorF3 impulse(float seconds = TICK, const kTransform& delta = kTransform(), s32 weight = 1) {
    return movement.updateMovementImpulse(seconds, kQuatF4(), delta, weight);
  }
  MovementRecord data;
  aMovementComponent movement;
};

// ---- initialisation ---------------------------------------------------------------------------

TEST(MovementComponentItems, EachMissingOrMistypedItemFailsWithItsName) {
  const char* const required[] = {"turnRate", "aerialAccelerationInUnitsPerSecondSquared", "moveInControllerDirection",
                                  "defaultAllows3dRotation", "turningAmountTweenRate"};
  for (const char* name : required) {
    for (bool mistyped : {false, true}) {
      MovementRecord data;
      if (mistyped) data.set(name, kDDFVariant(kVectorF3(1.0f, 2.0f, 3.0f)));
      else data.remove(name);
      aMovementComponent movement;
      kString error;
      EXPECT_FALSE(movement.initialise(data.record, error)) << name;
      EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + name);
    }
  }
}

TEST(MovementComponentItems, TurnRateIsStoredInRadiansAndSlideDataIsOptional) {
  MovementRecord data;
  aMovementComponent movement;
  kString error;
  ASSERT_TRUE(movement.initialise(data.record, error)) << error.str();
  EXPECT_FLOAT_EQ(movement.getTurnRate(), 90.0f * kMath::K_DEG_TO_RAD);
  EXPECT_FLOAT_EQ(movement.getAerialAcceleration(), 10.0f);
  EXPECT_EQ(movement.getSlideBackData().getCount(), 0);
}

TEST(MovementComponentItems, SlideBackEntriesParseAndALaterEntryReplacesAnEarlierOne) {
  MovementRecord data;
  data.slides({"0.5, MoveSlideA, 4, 2", "1.0f,MoveSlideB,-1.5,0", "0.7, MoveSlideA, 6, 1"});
  aMovementComponent movement;
  kString error;
  ASSERT_TRUE(movement.initialise(data.record, error)) << error.str();
  const auto& table = movement.getSlideBackData();
  ASSERT_EQ(table.getCount(), 2);
  const auto* a = table.find(kToken("MoveSlideA"));
  ASSERT_NE(a, table.end());
  EXPECT_FLOAT_EQ(a->data().priority, 0.7f);
  EXPECT_FLOAT_EQ(a->data().speed, 6.0f);
  EXPECT_FLOAT_EQ(a->data().decayRate, 1.0f);
  const auto* b = table.find(kToken("MoveSlideB"));
  ASSERT_NE(b, table.end());
  EXPECT_FLOAT_EQ(b->data().priority, 1.0f);
  EXPECT_FLOAT_EQ(b->data().speed, -1.5f);
}

TEST(MovementComponentItems, MalformedSlideBackEntriesFailWithoutText) {
  const char* const bad[] = {
      "1.5, MoveSlideA, 4, 2",    // priority above 1
      "-0.1, MoveSlideA, 4, 2",   // priority below 0
      "MoveSlideA, 0.5, 4, 2",    // fields out of order
      "0.5, MoveSlideA, 4",       // decay missing
      "0.5, , 4, 2",              // no damage type
      "0.5; MoveSlideA; 4; 2",    // wrong separators
      "0.5, MoveSlideA, 4, 2, 9", // trailing field
      "",
  };
  for (const char* entry : bad) {
    MovementRecord data;
    data.slides({"0.5, MoveSlideB, 1, 1", entry});
    aMovementComponent movement;
    kString error;
    EXPECT_FALSE(movement.initialise(data.record, error)) << '"' << entry << '"';
    EXPECT_TRUE(error.isEmpty()) << entry;
  }
}

// ---- facing -----------------------------------------------------------------------------------

TEST_F(MovementTest, ARequestThatIsNotInstantIsRefusedWhileTurningIsOff) {
  movement.allowTurning(false);
  const kQuatF4 before = movement.getTargetRotation();
  EXPECT_FALSE(movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), false));
  EXPECT_EQ(movement.getTargetRotation(), before);
  EXPECT_TRUE(movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), true));
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(1.0f, 0.0f, 0.0f), "instant turn");
  EXPECT_TRUE(movement.isSnapToTarget());
}

TEST_F(MovementTest, DirectionsAreFlattenedWithout3dRotation) {
  struct Case {
    kVectorF3 direction;
    bool allow3d;
    kVectorF3 facing;
  };
  const float r = 1.0f / kMath::sqrt(26.0f);
  const Case cases[] = {
      {kVectorF3(1.0f, 0.0f, 5.0f), false, kVectorF3(1.0f, 0.0f, 0.0f)},
      {kVectorF3(3.0f, 0.0f, 0.0f), false, kVectorF3(1.0f, 0.0f, 0.0f)},
      {kVectorF3(r, 0.0f, 5.0f * r), true, kVectorF3(r, 0.0f, 5.0f * r)},
  };
  for (const Case& c : cases) {
    movement.setAllow3dRotation(c.allow3d);
    ASSERT_TRUE(movement.turnToFace(c.direction, false));
    expectVectorNear(facingOf(movement.getTargetRotation()), c.facing, "facing", 1e-3f);
    EXPECT_FALSE(movement.isSnapToTarget());
  }
}

TEST_F(MovementTest, AStraightUpDirectionFlattensToZeroAndGivesTheIdentity) {
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), true);
  ASSERT_TRUE(movement.turnToFace(kVectorF3(0.0f, 0.0f, 1.0f), true));
  EXPECT_EQ(movement.getTargetRotation(), aMathsUtil::alignQuaternion(FORWARD, kVectorF3(0.0f, 0.0f, 0.0f)));
}

TEST_F(MovementTest, GroundTrackingTiltsTheFacingOntoTheGroundNormal) {
  movement.trackGroundOrientation = true;
  const kVectorF3 normal = kVectorF3(0.0f, 1.0f, 1.0f).normalized();
  movement.setGroundNormal(normal);
  ASSERT_TRUE(movement.turnToFace(kVectorF3(0.0f, -1.0f, 0.0f), true));
  expectVectorNear(movement.getTargetRotation().rotated(kVectorF3(0.0f, 0.0f, 1.0f)), normal, "up follows the ground");
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(0.0f, -1.0f, 1.0f).normalized(),
                   "forward tilts with the slope");
}

TEST_F(MovementTest, AnInstantRequestIsReachedInTheSameTick) {
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), true);
  const kQuatF4 rotation = movement.updateFaceRotation(TICK, kQuatF4(), kTransform());
  EXPECT_EQ(rotation, movement.getTargetRotation());
}

TEST_F(MovementTest, TurningIsLimitedByTheScaledTurnRate) {
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), false);  // a quarter turn away
  const kQuatF4 first = movement.updateFaceRotation(0.5f, kQuatF4(), kTransform());
  const kVectorF3 facing = facingOf(first);
  // 90 degrees per second for half a second: 45 degrees of the 90.
  EXPECT_NEAR(kMath::arcCos(kMath::clamp(facing.dot(FORWARD), -1.0f, 1.0f)), 45.0f * kMath::K_DEG_TO_RAD, 1e-3f);
  movement.setTurnRateScalingFactor(0.0f);
  EXPECT_EQ(movement.updateFaceRotation(0.5f, first, kTransform()), movement.getTargetRotation())
      << "without a rate the target is taken at once";
}

TEST_F(MovementTest, RootMotionRotationTurnsTheTargetAfterThisTick) {
  kTransform delta;
  delta.setRotate(aMathsUtil::alignQuaternion(FORWARD, kVectorF3(1.0f, 0.0f, 0.0f)));
  const kQuatF4 before = movement.getTargetRotation();
  EXPECT_EQ(movement.updateFaceRotation(TICK, kQuatF4(), delta), before);
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(1.0f, 0.0f, 0.0f), "target turned");
}

TEST_F(MovementTest, TheTurningAmountTweensTowardTheSideOfTheTargetAndBack) {
  movement.setTurningAmountTweenRateModifierNotStraight(0.5f);
  movement.setTurningAmountTweenRateModifierBackToStraight(2.0f);
  movement.setTurnRateScalingFactor(0.0001f);  // stays turned away while the amount moves
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), false);
  movement.updateFaceRotation(0.5f, kQuatF4(), kTransform());
  const float away = movement.getTurningAmount();
  EXPECT_NEAR(kMath::fabsf(away), 0.5f, 1e-5f) << "rate 2 x modifier 0.5 x 0.5 s";
  for (int i = 0; i < 4; ++i) movement.updateFaceRotation(0.5f, kQuatF4(), kTransform());
  EXPECT_FLOAT_EQ(kMath::fabsf(movement.getTurningAmount()), 1.0f) << "never past the goal";
  const float side = movement.getTurningAmount();
  // Facing the target: back to straight at rate 2 x 2.
  movement.turnToFace(kVectorF3(0.0f, -1.0f, 0.0f), false);
  movement.updateFaceRotation(0.125f, kQuatF4(), kTransform());
  EXPECT_NEAR(movement.getTurningAmount(), side * 0.5f, 1e-5f);
  movement.updateFaceRotation(0.5f, kQuatF4(), kTransform());
  EXPECT_FLOAT_EQ(movement.getTurningAmount(), 0.0f);
}

TEST_F(MovementTest, ARotationRequestIsFlattenedUnless3dRotationIsOn) {
  const kQuatF4 tilted = aMathsUtil::alignQuaternion(FORWARD, kVectorF3(1.0f, 0.0f, 1.0f).normalized());
  ASSERT_TRUE(movement.turnToFace(tilted, false));
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(1.0f, 0.0f, 0.0f), "flattened");
  movement.setAllow3dRotation(true);
  ASSERT_TRUE(movement.turnToFace(tilted, false));
  EXPECT_EQ(movement.getTargetRotation(), tilted);
  movement.flatten3dRotation();
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(1.0f, 0.0f, 0.0f), "flatten3dRotation");
  movement.allowTurning(false);
  EXPECT_FALSE(movement.turnToFace(tilted, false));
}

// ---- impulse ----------------------------------------------------------------------------------

TEST_F(MovementTest, ACharacterAtRestGetsNoImpulse) {
  expectVectorNear(impulse(), kVectorF3(0.0f, 0.0f, 0.0f), "rest");
  expectVectorNear(movement.getLastImpulse(), kVectorF3(0.0f, 0.0f, 0.0f), "last");
}

TEST_F(MovementTest, EachSourceAloneAndAllTogether) {
  kTransform root;
  root.setTranslate(kVectorF3(0.0f, -0.5f, 0.0f));
  const kQuatF4 drive = aMathsUtil::alignQuaternion(FORWARD, kVectorF3(1.0f, 0.0f, 0.0f));

  // Root motion, along the drive rotation and scaled.
  movement.setAnimationDrivenMovementScalingFactor(2.0f);
  const kVectorF3 rootMotion = movement.updateMovementImpulse(TICK, drive, root, 1);
  expectVectorNear(rootMotion, kVectorF3(1.0f, 0.0f, 0.0f), "root motion");
  movement.useAnimationDrive(false);
  expectVectorNear(movement.updateMovementImpulse(TICK, drive, root, 1), kVectorF3(), "root motion off");
  movement.useAnimationDrive(true);

  // A force, damped per second.
  movement.setAnimationDrivenMovementScalingFactor(0.0f);
  movement.setForce(kVectorF3(0.0f, 0.0f, 6.0f));
  movement.setForceDamping(0.5f);
  expectVectorNear(impulse(1.0f), kVectorF3(0.0f, 0.0f, 6.0f), "force");
  expectVectorNear(movement.getForce(), kVectorF3(0.0f, 0.0f, 3.0f), "damped force");
  movement.setAffectedByForce(false);
  expectVectorNear(impulse(1.0f), kVectorF3(), "force off");
  movement.setAffectedByForce(true);
  movement.setForce(kVectorF3());

  // The steered velocity approaches its target by at most the acceleration per second.
  movement.setVelocityDriveEnabled(true);
  movement.setVelocityDriveTarget(kVectorF3(20.0f, 0.0f, 0.0f));
  expectVectorNear(impulse(0.5f), kVectorF3(2.5f, 0.0f, 0.0f), "steered: 5 units/s after 0.5 s");
  expectVectorNear(movement.getVelocityDrive(), kVectorF3(5.0f, 0.0f, 0.0f), "steered velocity");
  movement.setVelocityDrive(kVectorF3(1.0f, 0.0f, 0.0f));
  movement.setVelocityDriveTarget(kVectorF3(1.0f, 0.0f, 0.0f));

  // Together: slide (along +y after a quarter), root motion, force and drive add up.
  movement.setAnimationDrivenMovementScalingFactor(1.0f);
  movement.setForce(kVectorF3(0.0f, 0.0f, 2.0f));
  movement.setForceDamping(0.0f);
  movement.slideBackRotation = aMathsUtil::alignQuaternion(FORWARD, kVectorF3(0.0f, 1.0f, 0.0f));
  movement.slideBackRemaining = 1.0f;
  const kVectorF3 all = movement.updateMovementImpulse(1.0f, drive, root, 1);
  // Slide: speed 0 until set: only the other three.
  expectVectorNear(all, kVectorF3(0.5f + 1.0f, 0.0f, 2.0f), "together");
}

TEST_F(MovementTest, TheSlideDecaysInProportionAndMovesAlongItsRotation) {
  MovementRecord data;
  data.slides({"0.5, MoveSlideDecay, 4, 2"});
  aMovementComponent slide;
  kString error;
  ASSERT_TRUE(slide.initialise(data.record, error));
  aDamageMask mask;
  mask += kToken("MoveSlideDecay");
  slide.setSlideBack(mask);
  slide.slideBackRemaining = 1.0f;
  slide.slideBackRotation = aMathsUtil::alignQuaternion(FORWARD, kVectorF3(1.0f, 0.0f, 0.0f));
  const kVectorF3 step = slide.updateMovementImpulse(0.25f, kQuatF4(), kTransform(), 1);
  // remaining 1 - 1 x (1 x (1 x 0.25 x 2)) = 0.5; length 1 x 4 x 0.5 x 0.25.
  EXPECT_FLOAT_EQ(slide.slideBackRemaining, 0.5f);
  expectVectorNear(step, kVectorF3(0.5f, 0.0f, 0.0f), "slide step");
  slide.updateMovementImpulse(10.0f, kQuatF4(), kTransform(), 1);
  EXPECT_FLOAT_EQ(slide.slideBackRemaining, 0.0f) << "clamped at 0";
}

TEST_F(MovementTest, ATimedMoveReplacesTheOtherSourcesAndFinishesOnItsLastTick) {
  struct Case {
    float duration;
    float tick;
    int ticks;
    float lastStep;  // x of the last tick's displacement
  };
  // A move of 6 along x: 6 units per second for one second, 12 for half a second.
  const Case cases[] = {{1.0f, 0.0625f, 16, 0.375f}, {0.5f, 0.125f, 4, 1.5f}, {1.0f, 0.375f, 3, 1.5f}};
  for (const Case& c : cases) {
    movement.setForce(kVectorF3(0.0f, 0.0f, 100.0f));
    movement.translateOverTime(kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(6.0f, 0.0f, 0.0f), c.duration);
    kVectorF3 end;
    kVectorF3 step;
    int ticks = 0;
    while (!movement.needToFinishTranslateOverTime(end) && ticks < 100) {
      step = impulse(c.tick);
      EXPECT_FLOAT_EQ(step.z, 0.0f) << "the force is dropped while the move runs";
      ++ticks;
    }
    EXPECT_EQ(ticks, c.ticks) << c.tick;
    EXPECT_FLOAT_EQ(step.x, c.lastStep) << "the last tick moves only the time left";
    expectVectorNear(end, kVectorF3(6.0f, 0.0f, 0.0f), "end point");
    EXPECT_FLOAT_EQ(movement.getTranslateTimeRemaining(), 0.0f);
    EXPECT_FALSE(movement.needToFinishTranslateOverTime(end)) << "the end point comes once";
    expectVectorNear(impulse(0.5f), kVectorF3(0.0f, 0.0f, 50.0f), "other sources back");
  }
}

TEST_F(MovementTest, AMoveWithoutDurationNeverStarts) {
  for (float seconds : {0.0f, -1.0f}) {
    movement.translateOverTime(kVectorF3(), kVectorF3(5.0f, 0.0f, 0.0f), seconds);
    const kVectorF3 step = impulse();
    EXPECT_TRUE(std::isfinite(step.x));
    expectVectorNear(step, kVectorF3(), "no displacement");
    kVectorF3 end;
    EXPECT_FALSE(movement.needToFinishTranslateOverTime(end)) << "no end point";
  }
}

// ---- pushes -----------------------------------------------------------------------------------

TEST_F(MovementTest, PushFactorsFollowTheWeights) {
  struct Case {
    s32 own;
    s32 other;
    float remaining;  // of an impulse of 1 along x, pushed straight against it
  };
  const Case cases[] = {{1, 2, 0.0f}, {2, 2, 0.2f}, {3, 2, 0.4f}};
  for (const Case& c : cases) {
    movement.setVelocityDriveEnabled(true);
    movement.setVelocityDrive(kVectorF3(1.0f, 0.0f, 0.0f));
    movement.collidedWithAvatar(kVectorF3(-1.0f, 0.0f, 0.0f), c.other, 7);
    const kVectorF3 step = impulse(1.0f, kTransform(), c.own);
    EXPECT_NEAR(step.x, c.remaining, 1e-5f) << "own " << c.own << " other " << c.other;
    EXPECT_EQ(movement.getPendingPushCount(), 0);
  }
}

TEST_F(MovementTest, PushesSlowPerAxisAndNeverReverseOrSpeedUp) {
  movement.setVelocityDriveEnabled(true);
  movement.setVelocityDrive(kVectorF3(0.3f, -0.4f, 0.0f));  // length 0.5
  // Against x (hard enough to cross 0), along y (would speed up), and from below.
  movement.collidedWithAvatar(kVectorF3(-1.0f, -1.0f, 1.0f), 9, 3);
  const kVectorF3 step = impulse(1.0f, kTransform(), 1);
  EXPECT_FLOAT_EQ(step.x, 0.0f) << "stopped at 0, not reversed";
  EXPECT_FLOAT_EQ(step.y, -0.4f) << "a push along the motion does not speed it up";
  EXPECT_FLOAT_EQ(step.z, 0.0f) << "z is never pushed";
}

TEST_F(MovementTest, TwoPushesFromOneCharacterCountOnce) {
  movement.setVelocityDriveEnabled(true);
  movement.setVelocityDrive(kVectorF3(1.0f, 0.0f, 0.0f));
  movement.collidedWithAvatar(kVectorF3(-0.25f, 0.0f, 0.0f), 1, 4);
  movement.collidedWithAvatar(kVectorF3(-0.25f, 0.0f, 0.0f), 1, 4);
  EXPECT_EQ(movement.getPendingPushCount(), 1);
  EXPECT_NEAR(impulse(1.0f).x, 0.8f, 1e-5f);
}

// ---- slide-back choice and reset ------------------------------------------------------------

TEST(MovementSlideBack, ChoiceByPriorityThenLowerBit) {
  // Registering in this order gives the types ascending bits.
  aDamageMask low, high, zero, none;
  low += kToken("MoveChoiceLow");
  high += kToken("MoveChoiceHigh");
  zero += kToken("MoveChoiceZero");
  none += kToken("MoveChoiceNone");
  MovementRecord data;
  data.slides({"0.5, MoveChoiceLow, 1, 10", "0.5, MoveChoiceHigh, 2, 20", "0, MoveChoiceZero, 3, 30"});
  aMovementComponent movement;
  kString error;
  ASSERT_TRUE(movement.initialise(data.record, error));

  EXPECT_TRUE(movement.shouldSlideBack(zero)) << "a priority-0 entry is found";
  EXPECT_FALSE(movement.shouldSlideBack(none));
  movement.setSlideBack(zero);
  EXPECT_FLOAT_EQ(movement.getSlideBackSpeed(), 0.0f) << "but never chosen";

  movement.setSlideBack(high | low | zero);
  EXPECT_FLOAT_EQ(movement.getSlideBackSpeed(), 1.0f) << "equal priorities: the lower bit wins";
  EXPECT_FLOAT_EQ(movement.getSlideBackDecayRate(), 10.0f);

  MovementRecord better;
  better.slides({"0.5, MoveChoiceLow, 1, 10", "0.9, MoveChoiceHigh, 2, 20"});
  ASSERT_TRUE(movement.initialise(better.record, error));
  movement.setSlideBack(low | high);
  EXPECT_FLOAT_EQ(movement.getSlideBackSpeed(), 2.0f) << "the higher priority wins";
  movement.setSlideBack(none);
  EXPECT_FLOAT_EQ(movement.getSlideBackSpeed(), 2.0f) << "no entry: the values stay";
}

TEST_F(MovementTest, MomentumAddsToTheImpulseAndDecaysWhileUsed) {
  movement.setMomentum(kVectorF3(4.0f, 0.0f, 0.0f));
  movement.setMomentumDecayRate(0.5f);
  expectVectorNear(impulse(1.0f), kVectorF3(), "momentum not in use");
  expectVectorNear(movement.getMomentum(), kVectorF3(4.0f, 0.0f, 0.0f), "unused momentum keeps its value");
  movement.setUseMomentum(true);
  const struct {
    float seconds;
    float step;
    float left;
  } ticks[] = {{1.0f, 4.0f, 2.0f}, {0.5f, 1.0f, 1.5f}, {2.0f, 3.0f, 0.0f}};
  for (const auto& t : ticks) {
    expectVectorNear(impulse(t.seconds), kVectorF3(t.step, 0.0f, 0.0f), "momentum step");
    expectVectorNear(movement.getMomentum(), kVectorF3(t.left, 0.0f, 0.0f), "decayed momentum");
  }
  // Without a positive decay rate it carries on unchanged; stopping keeps the vector.
  movement.setMomentum(kVectorF3(0.0f, 2.0f, 0.0f));
  movement.setMomentumDecayRate(0.0f);
  expectVectorNear(impulse(0.5f), kVectorF3(0.0f, 1.0f, 0.0f), "undecayed");
  expectVectorNear(impulse(0.5f), kVectorF3(0.0f, 1.0f, 0.0f), "undecayed again");
  movement.setUseMomentum(false);
  expectVectorNear(impulse(0.5f), kVectorF3(), "stopped");
  expectVectorNear(movement.getMomentum(), kVectorF3(0.0f, 2.0f, 0.0f), "kept");
  // A timed move replaces it for the tick, but its decay still runs.
  movement.setUseMomentum(true);
  movement.setMomentumDecayRate(0.5f);
  movement.translateOverTime(kVectorF3(), kVectorF3(0.0f, 0.0f, 1.0f), 1.0f);
  expectVectorNear(impulse(1.0f), kVectorF3(0.0f, 0.0f, 1.0f), "timed move");
  expectVectorNear(movement.getMomentum(), kVectorF3(0.0f, 1.0f, 0.0f), "decayed under the timed move");
  // A reset (a respawn) drops it.
  movement.reset(true);
  EXPECT_FALSE(movement.isUsingMomentum());
  expectVectorNear(movement.getMomentum(), kVectorF3(), "reset momentum");
  EXPECT_FLOAT_EQ(movement.getMomentumDecayRate(), 0.0f);
}

TEST_F(MovementTest, TheAccelerationScaleSpeedsTheDriveTowardItsTarget) {
  EXPECT_FLOAT_EQ(movement.getAerialAccelerationScale(), 1.0f);
  movement.setVelocityDriveEnabled(true);
  const float plain = movement.getAerialAcceleration();
  ASSERT_GT(plain, 0.0f);
  const struct {
    float scale;
    float reached;
  } cases[] = {{1.0f, plain * 0.1f}, {3.0f, plain * 0.3f}, {0.0f, 0.0f}};
  for (const auto& c : cases) {
    movement.setVelocityDrive(kVectorF3());
    movement.setVelocityDriveTarget(kVectorF3(plain * 10.0f, 0.0f, 0.0f));
    movement.setAerialAccelerationScale(c.scale);
    impulse(0.1f);
    EXPECT_NEAR(movement.getVelocityDrive().x, c.reached, 1e-4f) << c.scale;
    expectVectorNear(movement.getVelocityDriveTarget(), kVectorF3(plain * 10.0f, 0.0f, 0.0f), "target kept");
  }
  movement.reset(false);
  EXPECT_FLOAT_EQ(movement.getAerialAccelerationScale(), 1.0f);
}

TEST_F(MovementTest, ResetRestoresTheStatedValuesAndKeepsTheRest) {
  movement.turnToFace(kVectorF3(1.0f, 0.0f, 0.0f), true);
  movement.slideBackRemaining = 0.5f;
  movement.slideBackSpeedScale = movement.slideBackDecayScale = movement.slideBackDecayMultiplier = 3.0f;
  movement.useAnimationDrive(false);
  movement.setAnimationDrivenMovementScalingFactor(3.0f);
  movement.setVelocityDriveEnabled(true);
  movement.setVelocityDrive(kVectorF3(1.0f, 1.0f, 1.0f));
  movement.setAffectedByForce(false);
  movement.setForce(kVectorF3(1.0f, 1.0f, 1.0f));
  movement.setGroundNormal(kVectorF3(1.0f, 0.0f, 0.0f));
  movement.allowTurning(false);
  movement.setTurnRateScalingFactor(3.0f);
  movement.setAllow3dRotation(true);
  movement.translateOverTime(kVectorF3(), kVectorF3(1.0f, 0.0f, 0.0f), 2.0f);
  movement.collidedWithAvatar(kVectorF3(1.0f, 0.0f, 0.0f), 1, 1);
  const kQuatF4 facing = movement.getTargetRotation();

  movement.reset(true);
  EXPECT_EQ(movement.getTargetRotation(), facing) << "kept facing";
  EXPECT_FLOAT_EQ(movement.slideBackRemaining, 0.0f);
  EXPECT_EQ(movement.slideBackRotation, kQuatF4());
  EXPECT_FLOAT_EQ(movement.slideBackSpeedScale, 1.0f);
  EXPECT_FLOAT_EQ(movement.slideBackDecayScale, 1.0f);
  EXPECT_FLOAT_EQ(movement.slideBackDecayMultiplier, 1.0f);
  EXPECT_TRUE(movement.isUsingAnimationDrive());
  EXPECT_FLOAT_EQ(movement.getAnimationDrivenMovementScalingFactor(), 1.0f);
  EXPECT_FALSE(movement.isVelocityDriveEnabled());
  expectVectorNear(movement.getVelocityDrive(), kVectorF3(), "drive");
  EXPECT_TRUE(movement.isAffectedByForce());
  expectVectorNear(movement.getForce(), kVectorF3(), "force");
  expectVectorNear(movement.getGroundNormal(), kVectorF3(0.0f, 0.0f, 1.0f), "ground");
  EXPECT_TRUE(movement.isTurningAllowed());
  EXPECT_FLOAT_EQ(movement.getTurnRateScalingFactor(), 1.0f);
  EXPECT_FALSE(movement.isAllow3dRotation()) << "back to the default";
  EXPECT_FLOAT_EQ(movement.getTranslateTimeRemaining(), 2.0f) << "the timed move runs on";
  EXPECT_EQ(movement.getPendingPushCount(), 1) << "pushes are kept";
  EXPECT_TRUE(movement.isSnapToTarget());

  movement.reset(false);
  EXPECT_EQ(movement.getTargetRotation(), kQuatF4());
}

TEST_F(MovementTest, AResetMessageFacesTheTransformAtOnce) {
  kTransform t;
  t.setRotate(aMathsUtil::alignQuaternion(FORWARD, kVectorF3(0.0f, 1.0f, 0.0f)));
  movement.processResetMessage(false, t);
  expectVectorNear(facingOf(movement.getTargetRotation()), kVectorF3(0.0f, 1.0f, 0.0f), "facing");
  EXPECT_TRUE(movement.isSnapToTarget());
}

}  // namespace
