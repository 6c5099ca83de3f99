// The hero player controller's analogue half: the move-speed ratio and its quick stop, the
// controller direction, the direction codes, the facing branches, the animation blends and
// first-person steering from the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "game/TarvinGrabbableObjectSystem/aiClimbablePole.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbableRail.h"
#include "game/TarvinGrabbableObjectSystem/aiSwingingVine.h"
#include "tests/game/HeroSystem/HeroControllerTestSupport.h"

namespace hero_controller_movement_test {

using heroctltest::buttons;
using heroctltest::events;
using heroctltest::otherCommands;
using heroctltest::pointer;
using heroctltest::stick;
using heroctltest::tActionable;
using heroctltest::tList;
using heroctltest::tPad;
using travtest::text;

const char* const QUICK_STOP = "PERFORM_QUICK_STOP";

class HeroMovement : public heroctltest::HeroControllerFixture {
 protected:
  // The turn asked for in the last frame, or "" for none.
  std::string turn() const {
    if (!commands->hasFaceDirectionRequest()) return "";
    return text(commands->getFaceDirection()) + (commands->isFaceInstantly() ? " at once" : " gradually");
  }
  // The direction codes sent; the wall climb sends its own variable beside them.
  std::vector<std::string> directionChanges() const {
    std::vector<std::string> out;
    for (const std::string& change : herotest::changes(*commands))
      if (change.rfind("analogControllerDirection", 0) == 0) out.push_back(change);
    return out;
  }
};

TEST_F(HeroMovement, TargetRatioFromStickPadAndTurning) {
  struct tCase {
    tPad pad;
    bool turningAffects;
    float turning;
    float ratio;  // where the ratio settles
  };
  const tCase cases[] = {
      {stick(0.1f, 0.0f), false, 0.0f, 0.0f},  // dead zone
      {stick(0.0f, 0.15f), false, 0.0f, 0.15f},
      {stick(1.3f, 0.0f), false, 0.0f, 1.0f},
      {stick(0.0f, 0.6f, KPAD_BUTTON_UP), false, 0.0f, 1.0f},  // stick and pad add up
      {stick(0.0f, 0.0f, KPAD_BUTTON_UP | KPAD_BUTTON_DOWN), false, 0.0f, 0.0f},
      {stick(0.0f, 1.0f), true, 0.2f, 0.9f},
      {stick(0.0f, 1.0f), true, -0.2f, 0.9f},
      {stick(0.0f, 1.0f), true, 1.0f, 0.5f},
      {stick(0.0f, 1.0f), true, -1.0f, 0.5f},
      {stick(0.0f, 0.0f), true, 0.3f, 0.15f},  // turning on the spot still walks
      {stick(0.0f, 1.0f), false, 1.0f, 1.0f},  // turning limits nothing unless asked to
      {stick(0.0f, 1.0f), true, 0.1f, 1.0f},
  };
  for (const tCase& c : cases) {
    aControllerCommandStructure reset;
    controller->processResetMessage(false, reset);
    controller->setTurningAffectsMoveSpeed(c.turningAffects);
    for (int frame = 0; frame < 60; ++frame) {
      controller->updateTurningInformation(c.turning);
      tick(c.pad);
    }
    EXPECT_NEAR(controller->getCurrentMoveSpeedRatio(), c.ratio, 1e-5f) << c.pad.sx << "," << c.pad.sy << " turning " << c.turning;
    EXPECT_TRUE(commands->hasMoveSpeedRatioRequest());
    EXPECT_EQ(commands->getMoveSpeedRatio(), controller->getCurrentMoveSpeedRatio());
  }
}

TEST_F(HeroMovement, AccelerationAndTheQuickStop) {
  // From rest at 60 frames a second, 24 frames to full speed.
  int frames = 0;
  while (controller->getCurrentMoveSpeedRatio() < 1.0f && frames < 100) {
    tick(stick(0.0f, 1.0f));
    EXPECT_EQ(events(*commands), tList{});
    ++frames;
  }
  EXPECT_EQ(frames, 24);
  // Let go: 12 frames to rest (a 13th clears what float rounding leaves), the quick stop
  // raised in every frame once its time passes 0.5, until rest.
  std::vector<int> quickStops;
  int frame = 1;
  for (; controller->getCurrentMoveSpeedRatio() > 0.0f && frame < 100; ++frame) {
    tick();
    if (events(*commands) == tList{QUICK_STOP}) quickStops.push_back(frame);
    if (frame == 12) {
      EXPECT_LT(controller->getCurrentMoveSpeedRatio(), 1e-6f);
    }
  }
  EXPECT_LE(frame - 1, 13);
  std::vector<int> expected;
  for (int f = 7; f < frame; ++f) expected.push_back(f);
  EXPECT_EQ(quickStops, expected);
  // At rest it stays quiet.
  EXPECT_EQ(events(tick()), tList{});
}

// After a return from a pit a direction held from before moves nothing, however long it is
// held, until stick and pad are let go; a partial reset (the return's teleport) keeps the hold,
// a full one drops it.
TEST_F(HeroMovement, AHeldDirectionMovesNothingAfterAReturnUntilLetGo) {
  struct tCase {
    const char* name;
    tPad held;
    bool partialReset;  // a reset between the hold and the frames held
    bool fullReset;
    bool moves;  // whether the held direction moves the hero
  };
  const tCase cases[] = {
      {"stick", stick(0.0f, 1.0f), false, false, false},
      {"d-pad", stick(0.0f, 0.0f, KPAD_BUTTON_UP), false, false, false},
      {"partial reset", stick(-1.0f, 0.0f), true, false, false},
      {"full reset", stick(0.0f, 1.0f), false, true, true},
  };
  for (const tCase& c : cases) {
    aControllerCommandStructure reset;
    controller->processResetMessage(false, reset);
    controller->holdMovementUntilReleased();
    if (c.partialReset) controller->processResetMessage(true, reset);
    if (c.fullReset) controller->processResetMessage(false, reset);
    for (int frame = 0; frame < 60; ++frame) tick(c.held);
    EXPECT_EQ(controller->getCurrentMoveSpeedRatio() > 0.0f, c.moves) << c.name;
    EXPECT_EQ(controller->isMovementHeldBack(), !c.moves) << c.name;
  }
  // Let go for a frame, the same direction runs again.
  aControllerCommandStructure reset;
  controller->processResetMessage(false, reset);
  controller->holdMovementUntilReleased();
  tick(stick(0.0f, 1.0f));
  tick();
  EXPECT_FALSE(controller->isMovementHeldBack());
  for (int frame = 0; frame < 30; ++frame) tick(stick(0.0f, 1.0f));
  EXPECT_FLOAT_EQ(controller->getCurrentMoveSpeedRatio(), 1.0f);
}

TEST_F(HeroMovement, SlowDownsWithoutAQuickStopAndFasterWhileTurning) {
  struct tCase {
    float from;
    tPad pad;
    float turning;
    int frames;  // to settle
    float to;
    bool quiet;  // no quick stop on the way
  };
  const tCase cases[] = {
      {0.3f, stick(0.0f, 0.0f), 0.0f, 4, 0.0f, true},   // over before the time passes 0.5
      {1.0f, stick(0.0f, 0.5f), 0.0f, 6, 0.5f, true},   // towards a target that is not rest
      {1.0f, stick(0.0f, 0.0f), 0.5f, 6, 0.0f, false},  // turning: twice as fast
      {1.0f, stick(0.0f, 0.0f), -0.5f, 6, 0.0f, false},
  };
  for (const tCase& c : cases) {
    aControllerCommandStructure reset;
    controller->processResetMessage(false, reset);
    // A frame of speeding up starts the quick-stop time again (a reset keeps it).
    tick(stick(0.0f, 1.0f));
    EXPECT_EQ(controller->getQuickStopTime(), 0.0f);
    controller->setCurrentMoveSpeedRatio(c.from);
    int frames = 0;
    for (; std::fabs(controller->getCurrentMoveSpeedRatio() - c.to) > 1e-6f && frames < 100; ++frames) {
      controller->updateTurningInformation(c.turning);
      tick(c.pad);
      if (c.quiet) {
        EXPECT_EQ(events(*commands), tList{}) << c.from << " frame " << frames;
      }
    }
    EXPECT_EQ(frames, c.frames) << c.from << " to " << c.to;
    if (c.to > 0.0f) {
      EXPECT_EQ(controller->getQuickStopTime(), 0.0f);
    }
  }
}

// On the ground, a stick that leads over an edge the ledge save guards stops the hero there
// instead of running it on the spot; it still turns nothing and still reports the stick. The
// floor's top is z = 0 over x and y -2..2; the camera looks up +Y, so the stick's up runs +Y.
TEST_F(HeroMovement, AStickOverAGuardedEdgeStopsTheHero) {
  trav.box(kVectorF3(0, 0, -1), kVectorF3(2, 2, 1), travtest::bit("Floor"));
  heroTransform = travtest::heroAt(kVectorF3(0, 1.5f, 0.5f));
  struct tCase {
    const char* name;
    tPad pad;
    bool saveOn;
    bool onGround;
    float ratio;  // where the ratio settles
  };
  const tCase cases[] = {
      {"ground ahead", stick(0.0f, -1.0f), true, true, 1.0f},
      {"along the edge", stick(1.0f, 0.0f), true, true, 1.0f},
      {"over the edge", stick(0.0f, 1.0f), true, true, 0.0f},
      {"over the edge, save off", stick(0.0f, 1.0f), false, true, 1.0f},
      {"over the edge, in the air", stick(0.0f, 1.0f), true, false, 1.0f},
  };
  for (const tCase& c : cases) {
    aControllerCommandStructure reset;
    controller->processResetMessage(false, reset);
    controller->getLedgeSave().enabled = c.saveOn;
    controller->setHasGroundContact(c.onGround);
    for (int frame = 0; frame < 60; ++frame) tick(c.pad);
    EXPECT_EQ(controller->getCurrentMoveSpeedRatio(), c.ratio) << c.name;
    EXPECT_EQ(turn().empty(), c.ratio == 0.0f) << c.name;
    EXPECT_NE(controller->getLastAnalogDirection(), 0) << c.name;
  }
  // Running at full speed up to the edge, it slows to rest as from a let-go stick.
  controller->getLedgeSave().enabled = true;
  controller->setHasGroundContact(true);
  heroTransform = travtest::heroAt(kVectorF3(0, 0, 0.5f));
  for (int frame = 0; frame < 30; ++frame) tick(stick(0.0f, 1.0f));
  ASSERT_EQ(controller->getCurrentMoveSpeedRatio(), 1.0f);
  heroTransform = travtest::heroAt(kVectorF3(0, 1.5f, 0.5f));
  int frames = 0;
  while (controller->getCurrentMoveSpeedRatio() > 0.0f && frames < 100) {
    tick(stick(0.0f, 1.0f));
    ++frames;
  }
  EXPECT_LE(frames, 13);
}

TEST_F(HeroMovement, HangingOnALedgeOnlyShimmies) {
  // Hung again before each frame: with no ledge in the world the component lets go.
  for (int i = 0; i < 10; ++i) {
    controller->getLedgeGrab().attachToLedge(5);
    ASSERT_TRUE(controller->getLedgeGrab().isCurrentlyHangingOnLedge());
    tick(stick(0.0f, 1.0f));
  }
  EXPECT_EQ(controller->getCurrentMoveSpeedRatio(), 0.0f);
  EXPECT_EQ(controller->getLastAnalogDirection(), 0);
  controller->getLedgeGrab().attachToLedge(5);
  tick(stick(-1.0f, 0.0f));
  EXPECT_EQ(directionChanges(), tList{"analogControllerDirection=1"});
  EXPECT_GT(controller->getCurrentMoveSpeedRatio(), 0.0f);
}

TEST_F(HeroMovement, DirectionCodesOnlyOnChange) {
  struct tFrame {
    tPad pad;
    const char* change;  // null: none
  };
  const tFrame frames[] = {
      {stick(0.0f, 0.0f), nullptr},
      {stick(-0.8f, 0.8f), "analogControllerDirection=3"},  // a diagonal reports up or down
      {stick(-0.8f, 0.8f), nullptr},
      {stick(-0.8f, 0.0f), "analogControllerDirection=1"},
      {stick(0.75f, 0.74f), "analogControllerDirection=2"},
      {stick(0.8f, -0.8f), "analogControllerDirection=4"},
      {stick(0.5f, 0.5f), "analogControllerDirection=0"},
      {stick(0.0f, 0.0f, KPAD_BUTTON_UP), "analogControllerDirection=3"},
      {stick(0.0f, 0.0f, KPAD_BUTTON_DOWN), "analogControllerDirection=4"},
      {stick(0.0f, 0.0f), "analogControllerDirection=0"},
  };
  int row = 0;
  for (const tFrame& f : frames) {
    tick(f.pad);
    EXPECT_EQ(directionChanges(), f.change != nullptr ? tList{f.change} : tList{}) << "frame " << row++;
  }
}

// The sample's mapping turns the hero's camera with the pad's left and right and recentres it
// with C, controls that move nothing and start nothing else in third-person play; neither the
// pointer nor the stick turns it.
TEST_F(HeroMovement, SampleMappingTurnsAndRecentresTheCameraWithFreeControls) {
  const kToken rotate("ORBITAL_CAMERA_ROTATE");
  const kToken recentre("ORBITAL_CAMERA_RESET");
  struct tCase {
    tPad pad;
    float turn;
    bool recentres;
  };
  const tCase cases[] = {
      {buttons(0), 0.0f, false},
      {buttons(KPAD_BUTTON_RIGHT), 1.0f, false},
      {buttons(KPAD_BUTTON_LEFT), -1.0f, false},
      {buttons(KPAD_BUTTON_LEFT | KPAD_BUTTON_RIGHT), 0.0f, false},
      {buttons(KPAD_BUTTON_C), 0.0f, true},
      {buttons(KPAD_BUTTON_C | KPAD_BUTTON_RIGHT), 1.0f, true},
      {pointer(0.9f, 0.0f), 0.0f, false},
      {stick(1.0f, 0.0f), 0.0f, false},
  };
  for (const tCase& c : cases) {
    tick(tPad{});
    tick(c.pad);
    const std::string row = std::to_string(c.pad.hold) + " stick " + std::to_string(c.pad.sx);
    EXPECT_FLOAT_EQ(pad->getInputValue(rotate), c.turn) << row;
    EXPECT_EQ(pad->isInputActive(recentre), c.recentres) << row;
    if (c.pad.sx != 0.0f || c.pad.px != 0.0f) continue;
    // Held, they neither run the hero nor start any of its actions.
    EXPECT_EQ(text(commands->getMoveDirection()), "(0.00,0.00,0.00)") << row;
    EXPECT_EQ(turn(), "") << row;
    EXPECT_EQ(events(*commands), tList{}) << row;
    EXPECT_EQ(otherCommands(*commands), tList{}) << row;
  }
}

TEST_F(HeroMovement, ControllerDirectionFollowsTheCamera) {
  struct tCase {
    kVectorF3 direction;
    kVectorF3 up;
    tPad pad;
    const char* move;
  };
  const tCase cases[] = {
      {kVectorF3(0, 1, 0), kVectorF3(0, 0, 1), stick(0.0f, 1.0f), "(0.00,1.00,0.00)"},
      {kVectorF3(0, 1, 0), kVectorF3(0, 0, 1), stick(1.0f, 0.0f), "(1.00,0.00,0.00)"},
      {kVectorF3(-1, 0, -1), kVectorF3(0, 0, 1), stick(0.0f, 0.5f), "(-1.00,0.00,0.00)"},
      {kVectorF3(0, 1, 0), kVectorF3(0, 0, 1), stick(0.005f, 0.0f), "(0.00,0.00,0.00)"},
      // Looking straight down, "up" on the stick is the top of the screen, not nowhere.
      {kVectorF3(0, 0, -1), kVectorF3(0, 1, 0), stick(0.0f, 1.0f), "(0.00,1.00,0.00)"},
      {kVectorF3(0, 0, -1), kVectorF3(0, 1, 0), stick(1.0f, 1.0f), "(0.71,0.71,0.00)"},
  };
  for (const tCase& c : cases) {
    showCamera(c.direction, "PLAYER_MAIN", kVectorF3(0, 0, 10), c.up);
    tick(c.pad);
    EXPECT_EQ(text(commands->getMoveDirection()), c.move) << text(c.direction) << " stick " << c.pad.sx << "," << c.pad.sy;
  }
  // Without a camera the hero still walks on the spot's ratio, in no direction.
  hideCamera();
  tick(stick(0.0f, 1.0f));
  EXPECT_EQ(text(commands->getMoveDirection()), "(0.00,0.00,0.00)");
  EXPECT_GT(controller->getCurrentMoveSpeedRatio(), 0.0f);
  EXPECT_EQ(text(controller->getPlayerPushingDirUnNormalised()), "(0.00,0.00,0.00)");
  EXPECT_EQ(text(controller->getFaceVectorToLookAtCamera()), "(0.00,-1.00,0.00)");
  EXPECT_EQ(text(controller->getFaceVectorToLookInCamerasDirection()), "(0.00,-1.00,0.00)");
}

// A placed camera that takes the view under a held stick (a camera zone's edge) and would turn
// the held direction back does not: the hero runs on the way it ran, through however the old view
// looked, until the stick is let go or turned away; then the stick steers in the view shown. A
// view that turns the held direction less than a quarter turn steers at once, and so does the
// hero's own camera taking the view back.
TEST_F(HeroMovement, AHeldStickKeepsItsWayAcrossACameraChangeThatWouldTurnItBack) {
  // The hero's camera turned to look down -y; the placed camera looks up +y, the side camera
  // an eighth of a turn off the hero's.
  showCamera(kVectorF3(0, -1, 0));
  kiGameCamera* main = trav.cameraManager->getPrioritizedCameras()[0].camera;
  const auto place = [&](const char* name, const kVectorF3& direction) {
    kiGameCamera* camera = trav.cameraManager->createCamera(kToken(tGameCameraProbe::className()), kToken(name),
                                                            kToken("LEVEL_SPECIAL"), 0, false);
    static_cast<tGameCameraProbe*>(camera)->m_view.lookAtWorldPoint(kVectorF3(0, 0, 10), kVectorF3(0, 0, 10) + direction,
                                                                    kVectorF3(0, 0, 1));
    return camera;
  };
  kiGameCamera* placed = place("placed", kVectorF3(0, 1, 0));
  kiGameCamera* side = place("side", kVectorF3(1, -1, 0));
  ASSERT_NE(placed, nullptr);
  ASSERT_NE(side, nullptr);
  const auto show = [&](kiGameCamera* shown) {
    for (kiGameCamera* camera : {main, placed, side}) trav.cameraManager->setCameraEnabled(*camera, camera == shown);
    trav.cameraManager->tick(0.1f);
  };
  struct tCase {
    kiGameCamera* shown;
    tPad pad;
    const char* move;
    bool held;
  };
  const tCase cases[] = {
      {main, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", false},    // down the stick: up +y, away from the view
      {placed, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", true},   // the view turns round: on up +y
      {placed, stick(0.4f, -1.0f), "(-0.37,0.93,0.00)", true},  // a little aside, still the old view
      {main, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", true},     // back and forth across the edge
      {placed, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", true},
      {placed, stick(1.0f, 0.0f), "(1.00,0.00,0.00)", false},   // turned away: the placed view
      {placed, stick(0.0f, 0.0f), "(0.00,0.00,0.00)", false},
      {placed, stick(0.0f, -1.0f), "(0.00,-1.00,0.00)", false},  // pushed anew: the placed view
      {main, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", false},     // the hero's camera takes it back
      {placed, stick(1.0f, 0.0f), "(1.00,0.00,0.00)", false},   // changed as the stick turns
      {main, stick(0.0f, -1.0f), "(0.00,1.00,0.00)", false},
      {side, stick(0.0f, -1.0f), "(-0.71,0.71,0.00)", false},    // less than a quarter turn: the new view
  };
  int row = 0;
  for (const tCase& c : cases) {
    show(c.shown);
    tick(c.pad);
    EXPECT_EQ(text(commands->getMoveDirection()), c.move) << "row " << row;
    EXPECT_EQ(controller->isSteeringInHeldView(), c.held) << "row " << row;
    ++row;
  }
  // A reset forgets the view the stick was pushed under.
  show(main);
  tick(stick(0.0f, -1.0f));
  aControllerCommandStructure resetCommands;
  controller->reset(false, resetCommands);
  show(placed);
  tick(stick(0.0f, -1.0f));
  EXPECT_FALSE(controller->isSteeringInHeldView());
  EXPECT_EQ(text(commands->getMoveDirection()), "(0.00,-1.00,0.00)");
}

TEST_F(HeroMovement, TheStickTurnsTheHeroGraduallyAboveTheDeadZone) {
  struct tCase {
    tPad pad;
    bool receives;
    const char* turn;
  };
  const tCase cases[] = {
      {stick(1.0f, 0.0f), true, "(1.00,0.00,0.00) gradually"},  // the target counts, not the ratio
      {stick(0.1f, 0.0f), true, ""},
      {stick(0.0f, 0.15f), true, ""},  // a target of 0.15 is not above it
      {stick(0.0f, 0.16f), true, "(0.00,1.00,0.00) gradually"},
      {stick(1.0f, 0.0f), false, ""},
  };
  for (const tCase& c : cases) {
    controller->setReceivesControllerCommands(c.receives);
    tick(c.pad);
    EXPECT_EQ(turn(), c.turn) << c.pad.sx << "," << c.pad.sy;
  }
}

TEST_F(HeroMovement, FacingBranchesInPrecedence) {
  // The hero faces +X; the camera stands to its -X side looking along +Y.
  heroTransform = kTransform(kVectorF3(0, 0, 1), kQuatF4(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), 1.0f);
  showCamera(kVectorF3(0, 1, 0), "PLAYER_MAIN", kVectorF3(-5, 0, 10));
  controller->overrideDirectionToFaceCamera(true, false);
  controller->faceCameraDirection();
  controller->faceRailSwingingDirection();
  controller->useStrafeBlendedMovement(true);
  const std::string rail = text(controller->getGrabbableHandling().getPlayerOnRailWorldFacingVector()) + " at once";
  struct tFrame {
    std::string turn;
    bool strafes;
  };
  std::vector<tFrame> expected = {
      {"(-1.00,0.00,0.00) at once", false},  // the override begins: face the camera once
      {"", false},                           // held without keeping: nothing, the rest waits
  };
  for (const tFrame& f : expected) {
    tick(stick(0.0f, 0.0f));
    EXPECT_EQ(turn(), f.turn);
    EXPECT_EQ(otherCommands(*commands).empty(), !f.strafes);
  }
  EXPECT_EQ(text(controller->getSavedFacing()), "(1.00,0.00,0.00)");
  // Asking again changes nothing, not even the keep flag.
  controller->overrideDirectionToFaceCamera(true, true);
  EXPECT_EQ(turn(), "");
  tick();
  EXPECT_EQ(turn(), "");
  // Its end turns the hero back; then the one-shot requests, then strafing.
  controller->overrideDirectionToFaceCamera(false, false);
  expected = {{"(1.00,0.00,0.00) at once", false},
              {"(0.00,1.00,0.00) at once", false},
              {rail, false},
              {"", true},
              {"", true}};
  for (const tFrame& f : expected) {
    tick();
    EXPECT_EQ(turn(), f.turn);
    EXPECT_EQ(otherCommands(*commands).size(), f.strafes ? 1u : 0u);
  }
  // Keeping the camera faced turns the hero to it every frame, strafing or not.
  controller->overrideDirectionToFaceCamera(true, true);
  for (int i = 0; i < 3; ++i) {
    tick();
    EXPECT_EQ(turn(), "(-1.00,0.00,0.00) at once");
    EXPECT_EQ(otherCommands(*commands).size(), 0u);
  }
}

TEST_F(HeroMovement, StrafeBlendArguments) {
  controller->useStrafeBlendedMovement(true);
  // The hero faces -Y and the camera +Y: stick right walks to the hero's left.
  struct tCase {
    tPad pad;
    const char* command;
  };
  const tCase cases[] = {
      {stick(-1.0f, 0.0f), "controller_playBlendedAnimations('STRAFE_RIGHT','STRAFE_BACKWARDS',1f,1f)"},
      {stick(1.0f, 0.0f), "controller_playBlendedAnimations('STRAFE_LEFT','STRAFE_BACKWARDS',1f,1f)"},
      {stick(0.0f, 1.0f), "controller_playBlendedAnimations('STRAFE_LEFT','STRAFE_BACKWARDS',0f,1f)"},
      {stick(0.0f, -1.0f), "controller_playBlendedAnimations('STRAFE_LEFT','STRAFE_FORWARDS',0f,1f)"},
      {stick(-1.0f, -1.0f), "controller_playBlendedAnimations('STRAFE_RIGHT','STRAFE_FORWARDS',0.5f,1f)"},
      {stick(0.0f, 0.0f), "controller_playBlendedAnimations('STRAFE_LEFT','STRAFE_BACKWARDS',1f,1f)"},
  };
  for (const tCase& c : cases) {
    tick(c.pad);
    EXPECT_EQ(otherCommands(*commands), tList{c.command}) << c.pad.sx << "," << c.pad.sy;
    // The ratio sent stands; the kept one starts from rest again.
    EXPECT_EQ(controller->getCurrentMoveSpeedRatio(), 0.0f);
    EXPECT_FALSE(commands->hasFaceDirectionRequest());
  }
  // A hero facing the camera's way: its forward is +Y, so stick up is forwards.
  heroTransform = kTransform(kVectorF3(0, 0, 1), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f), 1.0f);
  tick(stick(0.0f, 1.0f));
  EXPECT_EQ(otherCommands(*commands), tList{"controller_playBlendedAnimations('STRAFE_LEFT','STRAFE_FORWARDS',0f,1f)"});
  // No camera, no strafe blend.
  hideCamera();
  tick(stick(0.0f, 1.0f));
  EXPECT_EQ(otherCommands(*commands), tList{});
}

TEST_F(HeroMovement, NormalBlendArguments) {
  controller->useNormalBlendedMovement(true);
  tick(stick(0.0f, 1.0f));
  EXPECT_EQ(otherCommands(*commands), tList{"controller_playBlendedAnimations('RUN','WALK',0f,0.541667f)"});
  controller->setCurrentMoveSpeedRatio(1.0f);
  tick(stick(0.0f, 1.0f));
  EXPECT_EQ(otherCommands(*commands), tList{"controller_playBlendedAnimations('RUN','WALK',1f,1.4f)"});
  // Slowing: the blend follows the ratio at no more than 8 a second.
  controller->setCurrentMoveSpeedRatio(0.6f);
  tick(stick(0.0f, 0.0f));  // the ratio drops to 0.516667, the blend follows it exactly
  EXPECT_EQ(otherCommands(*commands), tList{"controller_playBlendedAnimations('RUN','WALK',0.516667f,1.01667f)"});
  tick(stick(0.0f, 0.0f));  // below 0.5 the blend heads for 0, a step of 0.133333
  EXPECT_EQ(otherCommands(*commands), tList{"controller_playBlendedAnimations('RUN','WALK',0.383333f,0.933333f)"});
  EXPECT_NEAR(controller->getMovementBlendRatio(), 0.383333f, 1e-5f);
}

TEST_F(HeroMovement, PointerFiltersRestUntilThePointerMoves) {
  // A disabled pointer reads 0: on already, so that first person starts from where it points.
  kInputSystem::get()->enablePointerOnAllControllers();
  tick(pointer(0.1f, 0.1f));
  controller->setFirstPersonMode(true);
  EXPECT_TRUE(controller->isInFirstPersonMode());
  // Small moves from where it started feed rest to the filters.
  for (int i = 0; i < 5; ++i) tick(pointer(0.3f, 0.2f));
  EXPECT_FALSE(controller->hasPointerMoved());
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), 5);
  EXPECT_EQ(controller->getRotationFilter().getOutput(), 0.0f);
  EXPECT_EQ(controller->getFirstPersonPointerX(), 0.5f);
  // A move beyond the threshold counts, with no sample in that frame.
  tick(pointer(0.5f, 0.1f));
  EXPECT_TRUE(controller->hasPointerMoved());
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), 5);
  EXPECT_TRUE(controller->isFirstPersonPointerOnScreen());
  for (int i = 0; i < 120; ++i) tick(pointer(0.5f, -0.5f));
  EXPECT_NEAR(controller->getFirstPersonPointerX(), 0.75f, 1e-5f);
  EXPECT_NEAR(controller->getFirstPersonPointerY(), 0.25f, 1e-5f);
  // Leaving keeps the pointer where it was; entering again starts from rest.
  controller->setFirstPersonMode(false);
  EXPECT_NEAR(controller->getFirstPersonPointerX(), 0.75f, 1e-5f);
  controller->setFirstPersonMode(true);
  EXPECT_FALSE(controller->hasPointerMoved());
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), 0);
}

TEST_F(HeroMovement, OffScreenThePointerDriftsBackThenStops) {
  controller->setFirstPersonMode(true);
  tick(pointer(0.6f, 0.0f));  // moved
  for (int i = 0; i < 120; ++i) tick(pointer(0.6f, 0.0f));
  ASSERT_NEAR(controller->getRotationFilter().getOutput(), 0.6f, 1e-5f);
  // Off the screen the remote reads the edge: followed for two seconds.
  for (int i = 0; i < 120; ++i) tick(pointer(2.0f, 0.0f));
  EXPECT_FALSE(controller->isFirstPersonPointerOnScreen());
  const float atTwo = controller->getRotationFilter().getOutput();
  EXPECT_GT(atTwo, 0.6f);
  // Then pulled towards the centre.
  for (int i = 0; i < 60; ++i) tick(pointer(2.0f, 0.0f));
  const float atThree = controller->getRotationFilter().getOutput();
  EXPECT_LT(atThree, atTwo * 0.75f);
  EXPECT_GT(atThree, 0.0f);
  // After four seconds nothing more is added: the outputs stay.
  for (int i = 0; i < 61; ++i) tick(pointer(2.0f, 0.0f));
  EXPECT_GE(controller->getPointerOffScreenTime(), 4.0f);
  const float atFour = controller->getRotationFilter().getOutput();
  const int samples = controller->getRotationFilter().getSampleCount();
  for (int i = 0; i < 30; ++i) tick(pointer(2.0f, 0.0f));
  EXPECT_EQ(controller->getRotationFilter().getOutput(), atFour);
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), samples);
  // Back on screen the time starts again.
  tick(pointer(0.0f, 0.0f));
  EXPECT_EQ(controller->getPointerOffScreenTime(), 0.0f);
}

TEST_F(HeroMovement, OffScreenAtAnEdgeNothingIsAdded) {
  controller->setFirstPersonMode(true);
  tick(pointer(1.0f, 0.0f));
  for (int i = 0; i < 120; ++i) tick(pointer(1.0f, 0.0f));
  ASSERT_EQ(controller->getFirstPersonPointerX(), 1.0f);
  const int samples = controller->getRotationFilter().getSampleCount();
  for (int i = 0; i < 30; ++i) tick(pointer(-2.0f, 0.0f));
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), samples);
  EXPECT_EQ(controller->getFirstPersonPointerX(), 1.0f);
  EXPECT_NEAR(controller->getPointerOffScreenTime(), 0.5f, 1e-4f);
}

TEST_F(HeroMovement, ThePointerSteersTheView) {
  controller->setFirstPersonMode(true);
  tick(pointer(-1.0f, 1.0f));  // moved: far left, top
  for (int i = 0; i < 180; ++i) tick(pointer(-1.0f, 1.0f));
  // Left turns theta up at the full rotation speed of 2 a second; it is never limited.
  EXPECT_GT(controller->getFirstPersonRotation().theta, 5.0f);
  // Up takes phi to the record's maximum, and no further.
  EXPECT_NEAR(controller->getFirstPersonRotation().phi, 2.3f, 1e-3f);
  EXPECT_LE(controller->getFirstPersonRotation().phi, 2.3f);
  EXPECT_EQ(controller->getFirstPersonRotation().rho, 1.0f);
  // Near the centre nothing turns.
  const float theta = controller->getFirstPersonRotation().theta;
  for (int i = 0; i < 120; ++i) tick(pointer(0.2f, 0.0f));
  const float after = controller->getFirstPersonRotation().theta;
  for (int i = 0; i < 10; ++i) tick(pointer(0.2f, 0.0f));
  EXPECT_EQ(controller->getFirstPersonRotation().theta, after);
  EXPECT_NEAR(after, theta, 0.05f);
  EXPECT_NEAR(controller->getFirstPersonRotation().phi, 1.57f, 1e-2f);
}

TEST_F(HeroMovement, AnElevationRangeOfNothingHoldsPhiAtTheLimit) {
  owner.add("Level", "inherits Hero;\noverride float firstPersonElevationMin = 1.2;\noverride float firstPersonElevationMax = 1.2;\n");
  controller = makeController(*place("Level", "level", 2));
  ASSERT_NE(controller, nullptr);
  controller->setFirstPersonMode(true);
  for (const tPad& p : {pointer(0.0f, 1.0f), pointer(0.0f, 1.0f), pointer(0.0f, -1.0f), pointer(0.0f, 0.0f)}) {
    tick(p);
    EXPECT_EQ(controller->getFirstPersonRotation().phi, 1.2f);
  }
}

TEST_F(HeroMovement, FirstPersonRotationFromAVector) {
  struct tCase {
    kVectorF3 v;
    float rho, theta, phi;
  };
  const tCase cases[] = {
      {kVectorF3(0, 0, 0), kMath::K_EPSILON, 0.0f, 0.0f},
      {kVectorF3(0, 0, 2), 2.0f, 0.0f, 0.0f},
      {kVectorF3(0, 3, 0), 3.0f, kMath::K_HALF_PI, kMath::K_HALF_PI},
      {kVectorF3(-1, 0, -1), std::sqrt(2.0f), kMath::K_PI, 3.0f * kMath::K_QUARTER_PI},
  };
  for (const tCase& c : cases) {
    controller->setFirstPersonRotation(c.v);
    EXPECT_NEAR(controller->getFirstPersonRotation().rho, c.rho, 1e-6f) << text(c.v);
    EXPECT_NEAR(controller->getFirstPersonRotation().theta, c.theta, 1e-6f) << text(c.v);
    EXPECT_NEAR(controller->getFirstPersonRotation().phi, c.phi, 1e-6f) << text(c.v);
  }
}

// A grabbable that is pole, vine and rail at once, noting which of them is moved.
class tEveryGrabbable : public objtest::TestThing,
                        public aiClimbablePole,
                        public aiSwingingVine,
                        public aiClimbableRail {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n = name != nullptr ? name : "";
    if (n == "aiClimbablePole") return aInterfaceThunk<aiClimbablePole>(*this);
    if (n == "aiSwingingVine") return aInterfaceThunk<aiSwingingVine>(*this);
    if (n == "aiClimbableRail") return aInterfaceThunk<aiClimbableRail>(*this);
    return kGameObject::getThunk(name);
  }
  // Pole.
  const kTransform& getPlayerWorldTransform() const override { return getTransform(); }
  bool movePlayerAlongPole(float) override { return note("pole"); }
  bool inHandStandPosition() override { return false; }
  void rotatePlayerAroundPole(float) override { note("pole"); }
  void onGrabbedPole() override {}
  void onStopGrabbingPole() override {}
  // Vine.
  void applySwingingForce(const kVectorF3&) override { note("vine"); }
  bool slideDownVine(float, const float&) override { return false; }
  kTransform getLatestPlayerLocalTransform() override { return kTransform(); }
  void moveAroundVine(float, float amount) override {
    note("vine");
    around.push_back(amount);
  }
  void finishAttachingPlayerToVine(kGameObject*) override {}
  kVectorF3 getLocalVelocityFromPlayerNode() const override { return kVectorF3(); }
  kVectorF3 getLocalForwardPlayerFacing() const override { return kVectorF3(0, 1, 0); }
  bool isPlayerSwingingForwardOnVine(bool) override { return true; }
  // Rail.
  kVectorF3 getPlayerWorldFacingVector() const override { return kVectorF3(0, 1, 0); }
  bool movePlayerAlongFacing(float) override { return note("rail"); }
  void changePlayerDirectionOfFacing(const kVectorF3&) override { note("rail"); }
  void setPlayerSwingingState(bool) override { note("rail"); }

  bool note(const char* kind) {
    if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    return true;
  }
  std::vector<std::string> kinds;
  std::vector<float> around;
};

TEST_F(HeroMovement, GrabbableFeedsInOrderWithTheCameraPreference) {
  tEveryGrabbable held;
  kToken event;
  controller->tryGrabbingTarvinGrabbableObject(&held, event);
  controller->succeedGrabbingTarvinGrabbableObject(false);
  // The control that turns the camera (the sample maps it to the d-pad's right and left) turns
  // the hero round the vine.
  for (const bool invert : {false, true}) {
    controller->setPlayerInvertXCameraPreference(invert);
    held.kinds.clear();
    held.around.clear();
    tick(tPad{KPAD_BUTTON_RIGHT, 0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(held.kinds, (tList{"pole", "vine", "rail"})) << invert;
    ASSERT_EQ(held.around.size(), 1u);
    EXPECT_FLOAT_EQ(held.around[0], invert ? -1.0f : 1.0f);
  }
  controller->stopGrabbingTarvinGrabbableObject();
  controller->clearPreviousTarvinGrabbableObject();
}

TEST_F(HeroMovement, WithThePadShutOutOnlyTheReadingStops) {
  tActionable& a = actionable(61, kVectorF3(1, 0, 1));
  controller->addActionableObject(61);
  controller->setGamePadAccessExclusion(true);
  tick(stick(0.0f, 1.0f, KPAD_BUTTON_A));
  EXPECT_FALSE(commands->hasMoveSpeedRatioRequest());
  EXPECT_EQ(events(*commands), tList{});
  EXPECT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&a));
  EXPECT_FALSE(controller->isFirstPersonPointerOnScreen());
  EXPECT_EQ(text(controller->getPlayerPushingDirUnNormalised()), "(0.00,0.00,0.00)");
  controller->setGamePadAccessExclusion(false);
  tick(stick(0.0f, 1.0f));
  EXPECT_TRUE(commands->hasMoveSpeedRatioRequest());
}

}  // namespace hero_controller_movement_test
