#include "game/CameraSystem/aQVOrbitalCameraComponents.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "tests/game/CameraSystem/CameraTestSupport.h"

namespace {

const float kPartsHalfPi = kMath::K_PI / 2.0f;
const float kPartsTick = 1.0f / 60.0f;

// The components over a real camera's context, each driven on its own.
class OrbitalParts : public camtest::OneCameraFixture<aQVOrbitalCamera> {
 protected:
  OrbitalParts() : OneCameraFixture("Orbital", true) {}
  aQVOrbitalCameraContext& context() { return camera->context; }
  const kVectorF3Spherical behind{60.0f, kPartsHalfPi, 1.38f};
};

TEST_F(OrbitalParts, ManualRotationHasADeadZoneAndAFixedRate) {
  aQVOCManualControlComponent& manual = camera->manualControl;
  const struct {
    float axis;
    bool invert;
    float turn;
  } cases[] = {
      {0.2f, false, 0.0f}, {0.3f, false, 0.0f}, {-0.3f, false, 0.0f},
      {1.0f, false, kPartsTick * 2.2f * 1.43f * 0.7f}, {-1.0f, false, -kPartsTick * 2.2f * 1.43f * 0.7f},
      {0.65f, false, kPartsTick * 2.2f * 1.43f * 0.35f}, {1.0f, true, -kPartsTick * 2.2f * 1.43f * 0.7f},
      {3.0f, false, kPartsTick * 2.2f * 1.43f * 0.7f},  // clamped to full deflection
  };
  for (const auto& c : cases) {
    preferences.invertX = c.invert;
    pad.values["ORBITAL_CAMERA_ROTATE"] = c.axis;
    manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());
    EXPECT_NEAR(manual.getThetaAngleChange(), c.turn, 1e-6f) << c.axis << " " << c.invert;
  }
  // Nothing without human control, manual control allowed or a controller.
  pad.values["ORBITAL_CAMERA_ROTATE"] = 1.0f;
  preferences.invertX = false;
  for (int which = 0; which < 3; ++which) {
    hero->human = which != 0;
    hero->allowManual = which != 1;
    hero->controller = which != 2 ? &pad : nullptr;
    manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());
    EXPECT_EQ(manual.getThetaAngleChange(), 0.0f) << which;
  }
}

TEST_F(OrbitalParts, TheResetInputSwingsBehindTheShorterWayAndBlocksRotation) {
  aQVOCManualControlComponent& manual = camera->manualControl;
  pad.active.insert("ORBITAL_CAMERA_RESET");
  manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());  // already behind: nothing starts
  EXPECT_FALSE(manual.resetting);
  EXPECT_EQ(manual.getThetaAngleChange(), 0.0f);
  // From just past the far side (-pi/2 + 0.2 turned the long way would be shorter going negative).
  kVectorF3Spherical off(60.0f, -kPartsHalfPi + 0.2f, 1.38f);  // behind is +pi/2: the positive way is pi - 0.2
  pad.values["ORBITAL_CAMERA_ROTATE"] = 1.0f;
  manual.tick(0.1f, kVectorF3(), off, kVectorF3());
  EXPECT_TRUE(manual.resetting);
  EXPECT_NEAR(manual.getThetaAngleChange(), 0.4f, 1e-5f);  // 4 rad/s, rotation ignored
  off.theta = -kPartsHalfPi - 0.2f;  // now the negative way is shorter
  manual.resetting = false;
  manual.tick(0.1f, kVectorF3(), off, kVectorF3());
  EXPECT_NEAR(manual.getThetaAngleChange(), -0.4f, 1e-5f);
  // Arriving: the last step is the rest of the way and the swing ends.
  off.theta = kPartsHalfPi - 0.05f;
  manual.tick(0.1f, kVectorF3(), off, kVectorF3());
  EXPECT_NEAR(manual.getThetaAngleChange(), 0.05f, 1e-5f);
  EXPECT_FALSE(manual.resetting);
}

// Held together, the recentre wins: the camera swings behind and stays there, never turned
// off the hero's back by the turn control only to be pulled back on the next tick.
TEST_F(OrbitalParts, AHeldRecentreOutranksAHeldTurn) {
  aQVOCManualControlComponent& manual = camera->manualControl;
  pad.active.insert("ORBITAL_CAMERA_RESET");
  for (const float axis : {1.0f, -1.0f}) {
    pad.values["ORBITAL_CAMERA_ROTATE"] = axis;
    kVectorF3Spherical off(60.0f, kPartsHalfPi - 0.3f, 1.38f);
    for (int tick = 0; tick < 30; ++tick) {
      manual.tick(kPartsTick, kVectorF3(), off, kVectorF3());
      EXPECT_GT(manual.getThetaAngleChange(), -1e-6f) << axis << " tick " << tick;
      off.theta += manual.getThetaAngleChange();
    }
    EXPECT_NEAR(off.theta, kPartsHalfPi, 1e-5f) << axis;
    EXPECT_FALSE(manual.resetting) << axis;
  }
  // Let go of the recentre, the turn acts again.
  pad.active.erase("ORBITAL_CAMERA_RESET");
  manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());
  EXPECT_NEAR(manual.getThetaAngleChange(), -kPartsTick * 2.2f * 1.43f * 0.7f, 1e-6f);
}

TEST_F(OrbitalParts, ZoomMapsOntoTheDistanceAndElevationOverrides) {
  aQVOCManualControlComponent& manual = camera->manualControl;
  const struct {
    float axis;
    bool set;
    float phi;
    float rho;
  } cases[] = {
      {0.0f, false, 0, 0},
      {-0.5f, true, 1.38f, 60.0f},                     // zoom in at the dead zone's edge
      {0.5f, true, 1.38f, 60.0f},
      {-1.0f, true, 1.38f + 0.45f, 40.0f},             // full in: closer and lower
      {1.0f, true, 1.38f - 0.9f, 50.0f},               // full out
      {-0.75f, true, 1.38f + 0.45f * 0.5f, 60.0f - 20.0f * 0.125f},
  };
  const kToken source("SOURCE_MANUAL_CONTROL");
  for (const auto& c : cases) {
    pad.values["ORBITAL_CAMERA_ZOOM"] = c.axis;
    manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());
    const auto* phi = context().desiredPhiAngles.find(source);
    const auto* rho = context().desiredRhoDistances.find(source);
    ASSERT_EQ(phi != context().desiredPhiAngles.end(), c.set) << c.axis;
    ASSERT_EQ(rho != context().desiredRhoDistances.end(), c.set) << c.axis;
    if (!c.set) continue;
    EXPECT_NEAR(phi->data(), c.phi, 1e-5f) << c.axis;
    EXPECT_NEAR(rho->data(), c.rho, 1e-4f) << c.axis;
  }
  preferences.invertY = true;
  pad.values["ORBITAL_CAMERA_ZOOM"] = 1.0f;
  manual.tick(kPartsTick, kVectorF3(), behind, kVectorF3());
  EXPECT_NEAR(context().desiredRhoDistances.find(source)->data(), 40.0f, 1e-4f);
}

TEST_F(OrbitalParts, PanningFollowsTheMovementAngleAndItsEnableCounter) {
  const struct {
    float a, k;
  } factors[] = {{0.0f, 0.0f}, {0.5f, 1.36f * std::sqrt(0.5f) - 0.2f}, {0.8f, 1.0f}, {0.3f, 1.36f * std::sqrt(0.3f) - 0.2f},
                 {0.9f, 0.7f}, {1.0f, 0.0f}};
  for (const auto& f : factors) EXPECT_NEAR(aQVOCPanWithMovementComponent::panFactor(f.a), f.k, 1e-5f) << f.a;

  aQVOCPanWithMovementComponent& pan = camera->panWithMovement;
  const kVectorF3 facing(0, -1, 0);  // the camera looks along -y
  pad.values["PLAYER_MOVEMENT_HORIZONTAL_AXIS"] = 1.0f;
  const auto step = [&](const kVectorF3& move) {
    placeHero(hero->getPosition() + move);
    pan.tick(kPartsTick, facing, kVectorF3(), behind, kVectorF3());
    return pan.getThetaAngleChange();
  };
  // Across the view (a = 0.5) towards +x: the side axis is (-1, 0, 0), so the sign is +.
  EXPECT_NEAR(step(kVectorF3(1, 0, 0)), 0.1f * 0.55f * (1.36f * std::sqrt(0.5f) - 0.2f), 1e-5f);
  EXPECT_NEAR(step(kVectorF3(-1, 0, 0)), -0.1f * 0.55f * (1.36f * std::sqrt(0.5f) - 0.2f), 1e-5f);
  EXPECT_EQ(step(kVectorF3(0, 1, 0)), 0.0f);    // straight towards the camera
  EXPECT_EQ(step(kVectorF3(0.05f, 0, 0)), 0.0f);  // too small a move
  hero->attachmentMovement = kVectorF3(1, 0, 0);
  EXPECT_EQ(step(kVectorF3(1, 0, 0)), 0.0f);  // carried by the ground
  pad.values["PLAYER_MOVEMENT_HORIZONTAL_AXIS"] = 0.05f;
  EXPECT_EQ(step(kVectorF3(1, 0, 0)), 0.0f);  // no stick
  pad.values["PLAYER_MOVEMENT_HORIZONTAL_AXIS"] = 1.0f;
  camera->setPanWithMovementEnabled(false);
  camera->setPanWithMovementEnabled(false);
  camera->setPanWithMovementEnabled(true);
  EXPECT_EQ(step(kVectorF3(1, 0, 0)), 0.0f);
  camera->setPanWithMovementEnabled(true);
  EXPECT_NE(step(kVectorF3(1, 0, 0)), 0.0f);
  camera->setPanWithMovementEnabled(false);
  camera->reset();  // a reset resumes panning at once
  EXPECT_NE(step(kVectorF3(1, 0, 0)), 0.0f);
}

TEST_F(OrbitalParts, TheTrackPointRisesSlowlyFallsFastAndLocksItsHeight) {
  aQVOCDragTrackPointComponent& drag = camera->dragTrackPoint;
  EXPECT_NEAR(drag.getOutput().z, 10.0f, 1e-5f);
  placeHero(kVectorF3(3, 4, 10));
  drag.tick(0.1f, false);
  EXPECT_NEAR(drag.getOutput().x, 3.0f, 1e-6f);  // horizontal movement at once
  EXPECT_NEAR(drag.getOutput().z, 10.0f + 10.0f * 0.1f, 1e-4f);
  drag.tick(0.1f, false);  // g = 1 - 0.6 * 0.1
  EXPECT_NEAR(drag.getOutput().z, 11.0f + 9.0f * 0.1f / 0.94f, 1e-4f);
  // Falling: after 0.1 s the height closes 15 times faster.
  placeHero(kVectorF3(3, 4, -100));
  const float top = drag.getOutput().z;
  drag.movingTime = 0.0f;
  drag.tick(0.01f, false);
  EXPECT_NEAR(drag.getOutput().z, top + (-90.0f - top) * 0.01f, 1e-3f);
  drag.movingTime = 0.1f;
  const float mid = drag.getOutput().z;
  drag.tick(0.01f, false);
  EXPECT_NEAR(drag.getOutput().z, mid + (-90.0f - mid) * 0.01f / (1.0f - 0.9334f), 1e-3f);
  // The height lock holds the height captured when it switched on.
  placeHero(kVectorF3(0, 0, 5));
  drag.reset();
  drag.tick(kPartsTick, true);
  placeHero(kVectorF3(0, 0, 30));
  for (int i = 0; i < 30; ++i) drag.tick(kPartsTick, true);
  EXPECT_NEAR(drag.getOutput().z, 15.0f, 1e-3f);
  // On a climbable rail the point sits 3 units below the hero.
  hero->onClimbableRail = true;
  drag.reset();
  placeHero(kVectorF3(0, 0, 0));
  drag.previousOutput = kVectorF3(0, 0, -3);
  drag.tick(kPartsTick, false);
  EXPECT_NEAR(drag.getOutput().z, -3.0f, 1e-5f);
}

// A climb faster than the ease, in a jump's height lock as well: the height trails the hero's
// own by the limit at most. The camera sets the limit to a quarter of the height its lens
// spans at its distance.
TEST_F(OrbitalParts, TheTrackPointTrailsTheHeroByItsLimitAtMost) {
  aQVOCDragTrackPointComponent& drag = camera->dragTrackPoint;
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    placeHero(kVectorF3(0, 0, 0));
    drag.reset();
    drag.maxHeightLag = 2.0f;
    for (int i = 1; i <= 30; ++i) {
      placeHero(kVectorF3(0, 0, 0.5f * i));
      drag.tick(kPartsTick, locked);
      EXPECT_GE(drag.getOutput().z, 0.5f * i + 10.0f - 2.0f - 1e-4f) << i;
    }
    placeHero(kVectorF3(0, 0, -20));
    drag.tick(kPartsTick, locked);
    EXPECT_LE(drag.getOutput().z, -10.0f + 2.0f + 1e-4f);
  }
  camera->fovVertical = 10.0f * kMath::K_DEG_TO_RAD;
  camera->tick(kPartsTick);
  EXPECT_NEAR(drag.maxHeightLag, 0.5f * camera->getOffset().rho * std::tan(5.0f * kMath::K_DEG_TO_RAD), 0.05f);
}

TEST_F(OrbitalParts, DistanceAndTiltAreHeldBackByGeometry) {
  aQVOCMaintainDistanceComponent& distance = camera->maintainDistance;
  const kVectorF3 track(0, 0, 10);
  const kVectorF3Spherical near(30.0f, kPartsHalfPi, kPartsHalfPi);
  distance.tick(0.1f, track, near, kVectorF3());
  EXPECT_NEAR(distance.rhoChange, 5.0f, 1e-4f);  // rhoSpeed * dt
  distance.tick(1.0f, track, near, kVectorF3());
  EXPECT_NEAR(distance.rhoChange, 30.0f, 1e-4f);  // never past the goal
  // A wall at y = 40: the sphere of radius 3 meets it at 37, a tenth of the way to 60.
  addBox(kVectorF3(0, 41, 10), kVectorF3(20, 1, 20));
  distance.tick(1.0f, track, near, kVectorF3());
  EXPECT_NEAR(distance.rhoChange, 7.0f, 0.2f);
  EXPECT_GT(distance.rhoChange, 0.0f);

  aQVOCTiltManagementComponent& tilt = camera->tiltManagement;
  tilt.tick(0.015f, track, kVectorF3Spherical(30.0f, kPartsHalfPi, 1.0f));
  EXPECT_NEAR(tilt.phiChange, 0.038f, 1e-5f);  // a tenth of the gap in 0.015 s
  tilt.tick(0.015f, track, kVectorF3Spherical(30.0f, kPartsHalfPi, 1.38f));
  EXPECT_EQ(tilt.phiChange, 0.0f);
  // Without world collision neither proposes anything.
  context().worldCollision = nullptr;
  distance.tick(0.1f, track, near, kVectorF3());
  tilt.tick(0.015f, track, kVectorF3Spherical(30.0f, kPartsHalfPi, 1.0f));
  EXPECT_EQ(distance.rhoChange, 0.0f);
  EXPECT_EQ(tilt.phiChange, 0.0f);
}

// The line-of-sight component with a wall between the camera and the hero.
class LineOfSight : public OrbitalParts {
 protected:
  aQVOCLineOfSightComponent& sight() { return camera->lineOfSight; }
  // The camera 40 units out along +y, level with the hero's middle.
  const kVectorF3 eye{0.0f, 40.0f, 0.0f};
  const kVectorF3Spherical offset{40.0f, kPartsHalfPi, kPartsHalfPi};
  void blockStraightOn() { addBox(kVectorF3(0, 20, 0), kVectorF3(0.5f, 0.5f, 0.5f)); }
  void tick(float dt, bool other = false) { sight().tick(dt, eye, offset, kVectorF3(), other); }
};

TEST_F(LineOfSight, TheSideRaysSeePastASmallBlocker) {
  const kVectorF3 view(0, -1, 0);
  EXPECT_TRUE(sight().hasLineOfSight(eye, view, kVectorF3()));
  blockStraightOn();
  EXPECT_TRUE(sight().hasLineOfSight(eye, view, kVectorF3()));  // the side points are clear
  addBox(kVectorF3(0, 10, 0), kVectorF3(5, 0.5f, 5));
  EXPECT_FALSE(sight().hasLineOfSight(eye, view, kVectorF3()));
  // Alpha props do not block the view.
  removeBoxes();
  addBox(kVectorF3(0, 10, 0), kVectorF3(5, 0.5f, 5), kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask() |
                                                           camtest::cameraSolidBit());
  EXPECT_TRUE(sight().hasLineOfSight(eye, view, kVectorF3()));
}

TEST_F(LineOfSight, BlockedTimersSwingResetAndCooldown) {
  // A wall across the view only: to either side the view is clear.
  addBox(kVectorF3(0, 20, 0), kVectorF3(6, 0.5f, 20));
  tick(0.2f);
  EXPECT_FALSE(sight().repositioning);
  EXPECT_NEAR(sight().blockedTime, 0.2f, 1e-6f);
  tick(0.1f);  // past 0.25 s: a reachable clear azimuth starts a swing
  EXPECT_TRUE(sight().repositioning);
  EXPECT_NEAR(std::fabs(sight().thetaChange), 0.35f, 1e-5f);
  // The swing ends when it arrives, with a cooldown.
  sight().repositionTheta = offset.theta + 0.01f;
  tick(0.1f);
  EXPECT_FALSE(sight().repositioning);
  EXPECT_NEAR(sight().thetaChange, 0.01f, 1e-5f);
  EXPECT_FLOAT_EQ(sight().cooldown, 1.0f);
  tick(0.5f);
  EXPECT_FALSE(sight().repositioning);  // cooling down
  // Manual input keeps restarting the short timer, but 5 s in all still request a reset.
  sight().reset();
  for (int i = 0; i < 49; ++i) {
    tick(0.1f, true);
    ASSERT_FALSE(sight().repositioning) << i;
    ASSERT_FALSE(sight().isResetRequested()) << i;
  }
  bool requested = false;
  for (int i = 0; i < 2; ++i) {
    tick(0.1f, true);
    requested = requested || sight().isResetRequested();
  }
  EXPECT_TRUE(requested);
  // A clear view clears both timers.
  removeBoxes();
  tick(0.1f);
  EXPECT_EQ(sight().blockedTime, 0.0f);
}

TEST_F(LineOfSight, AnUnreachableAzimuthRequestsAReset) {
  addBox(kVectorF3(0, 20, 0), kVectorF3(6, 0.5f, 20));
  addBox(kVectorF3(3, 42, 0), kVectorF3(0.5f, 3, 20));   // posts beside the camera block the swing
  addBox(kVectorF3(-3, 42, 0), kVectorF3(0.5f, 3, 20));
  tick(0.3f);
  EXPECT_FALSE(sight().repositioning);
  EXPECT_TRUE(sight().isResetRequested());
}

TEST_F(LineOfSight, ADeadPlayerGetsNoHandlingAndLosesTheRaisedElevation) {
  context().desiredPhiAngles.replace(aQVOCLineOfSightComponent::SOURCE_LINE_OF_SIGHT_CONTROL, 0.01f);
  blockStraightOn();
  hero->dead = true;
  tick(1.0f);
  EXPECT_EQ(sight().blockedTime, 0.0f);
  EXPECT_TRUE(context().desiredPhiAngles.isEmpty());
}

TEST_F(LineOfSight, ALongFallRaisesTheCameraWhileItSwings) {
  // The camera above a floor; the hero far below it, out of sight behind a ledge.
  const kVectorF3 high(0, 40, 30);
  addBox(kVectorF3(0, 40, 15), kVectorF3(30, 30, 1));       // the floor under the camera
  hero->grounded = false;
  hero->distanceToLand = 40.0f;
  const kVectorF3Spherical up = kVectorF3Spherical::fromVector(high);
  sight().tick(kPartsTick, high, up, kVectorF3(), false);
  EXPECT_TRUE(sight().fallRepositioning);
  EXPECT_TRUE(sight().repositioning || sight().isResetRequested());
  if (sight().repositioning) {
    EXPECT_NEAR(context().desiredPhiAngles.find(aQVOCLineOfSightComponent::SOURCE_LINE_OF_SIGHT_CONTROL)->data(),
                0.01f, 1e-6f);
    // Landing during a fall swing holds the azimuth.
    hero->grounded = true;
    sight().tick(kPartsTick, high, up, kVectorF3(), false);
    EXPECT_EQ(sight().thetaChange, 0.0f);
  }
  // Not while jumping, nor with land near.
  sight().reset();
  hero->jumping = true;
  sight().tick(kPartsTick, high, up, kVectorF3(), false);
  EXPECT_FALSE(sight().fallRepositioning);
  hero->jumping = false;
  hero->grounded = false;
  hero->distanceToLand = 10.0f;
  sight().tick(kPartsTick, high, up, kVectorF3(), false);
  EXPECT_FALSE(sight().fallRepositioning);
}

TEST_F(LineOfSight, TheBestAzimuthIsTheNearestClearOne) {
  const kVectorF3Spherical s(60.0f, kPartsHalfPi, kPartsHalfPi);
  EXPECT_EQ(sight().getBestThetaOffsetForReset(s), s.theta);  // clear already
  // A wall across +y, 10 units out, 30 wide: the first clear pair is a quarter turn away.
  addBox(kVectorF3(0, 10, 0), kVectorF3(30, 0.5f, 20));
  const float best = sight().getBestThetaOffsetForReset(s);
  EXPECT_NEAR(std::fabs(aQVOCShorterAngle(s.theta, best)), kPartsHalfPi + 0.1f, 1e-4f);
  // A tie goes the negative way.
  EXPECT_NEAR(aQVOCShorterAngle(s.theta, best), -(kPartsHalfPi + 0.1f), 1e-4f);
  // Walled in all round: the azimuth stays.
  addBox(kVectorF3(0, -10, 0), kVectorF3(30, 0.5f, 20));
  addBox(kVectorF3(10, 0, 0), kVectorF3(0.5f, 30, 20));
  addBox(kVectorF3(-10, 0, 0), kVectorF3(0.5f, 30, 20));
  EXPECT_EQ(sight().getBestThetaOffsetForReset(s), s.theta);
}

TEST_F(LineOfSight, ReachabilityWalksTheArcInSmallSteps) {
  const kVectorF3Spherical from(40.0f, kPartsHalfPi, kPartsHalfPi);
  const kVectorF3Spherical to(40.0f, 0.0f, kPartsHalfPi);
  EXPECT_TRUE(sight().canGetToNewThetaPositionWithoutSnagging(eye, from, to, kVectorF3()));
  EXPECT_TRUE(sight().canGetToNewThetaPositionWithoutSnagging(eye, from, from, kVectorF3()));
  // A post on the arc at 45 degrees snags the walk.
  addBox(kVectorF3(28.3f, 28.3f, 0), kVectorF3(1, 1, 20));
  EXPECT_FALSE(sight().canGetToNewThetaPositionWithoutSnagging(eye, from, to, kVectorF3()));
  // The other way round is clear.
  const kVectorF3Spherical other(40.0f, kMath::K_PI, kPartsHalfPi);
  EXPECT_TRUE(sight().canGetToNewThetaPositionWithoutSnagging(eye, from, other, kVectorF3()));
}

}  // namespace
