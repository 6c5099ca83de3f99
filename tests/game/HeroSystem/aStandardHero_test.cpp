// The standard hero made from records: creation with its controller and cameras, the
// queries, teleports, back-tracking, the tick's steps and the movement drive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/External/kSystem.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "game/BeamSystem/aiBeamComponentOwner.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/PuzzleLockSystem/aiPuzzleKey.h"
#include "game/PuzzleLockSystem/aiPuzzleKeyHolder.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

using stdherotest::StandardHeroFixture;

class StandardHeroTest : public StandardHeroFixture {};

TEST_F(StandardHeroTest, IsCreatedWithItsControllerAndSevenCamerasInTableOrder) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  EXPECT_STREQ(hero->typeinfo().name, "aStandardHero");
  EXPECT_EQ(hero->typeinfo().parent, &aPlayer::s_typeinfo);
  ASSERT_NE(hero->getHeroController(), nullptr);
  EXPECT_EQ(hero->getPlayerController(), hero->getHeroController());

  struct tExpected {
    aStandardHero::eCamera camera;
    const kTypeInfo* type;
    bool enabled;
  };
  const tExpected expected[] = {
      {aStandardHero::CAMERA_MAIN_FOLLOW, &aQVOrbitalCamera::s_typeinfo, true},
      {aStandardHero::CAMERA_FIRST_PERSON, &aFirstPersonCamera::s_typeinfo, false},
      {aStandardHero::CAMERA_SWINGING_VINE, &aVerticalSurfaceCamera::s_typeinfo, false},
      {aStandardHero::CAMERA_LEDGE_SHIMMY, &aVerticalSurfaceCamera::s_typeinfo, false},
      {aStandardHero::CAMERA_WALL_CLIMB, &aVerticalSurfaceCamera::s_typeinfo, false},
      {aStandardHero::CAMERA_GRIND_RAIL, nullptr, false},
      {aStandardHero::CAMERA_WALL_RUN, &aWallRunCamera::s_typeinfo, false},
  };
  for (const tExpected& e : expected) {
    kiGameCamera* camera = hero->getCamera(e.camera);
    ASSERT_NE(camera, nullptr) << e.camera;
    if (e.type != nullptr) {
      EXPECT_EQ(&camera->typeinfo(), e.type) << e.camera;
    }
    EXPECT_EQ(cameras->isCameraEnabled(*camera), e.enabled) << e.camera;
    EXPECT_EQ(camera->getFocusTarget(), hero) << e.camera;
  }
  struct tSurface {
    aStandardHero::eCamera camera;
    bool blendAzimuth;
    float offset;
  };
  for (const tSurface& s : {tSurface{aStandardHero::CAMERA_SWINGING_VINE, false, 60.0f},
                            tSurface{aStandardHero::CAMERA_LEDGE_SHIMMY, true, 60.0f},
                            tSurface{aStandardHero::CAMERA_WALL_CLIMB, true, 80.0f}}) {
    aVerticalSurfaceCamera* camera = hero->getVerticalSurfaceCamera(s.camera);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->blendAzimuth, s.blendAzimuth) << s.camera;
    EXPECT_FLOAT_EQ(camera->focusTargetOffset.y, s.offset) << s.camera;
  }
  // The start is the first safe point; a hero without gear has none.
  herotest::expectNear(hero->getPitReturnTransform().getTranslate(), kVectorF3(0, 0, 1), "pit return");
  EXPECT_EQ(hero->getRangedWeapon(), nullptr);
  EXPECT_EQ(hero->getDezizerEvi(), nullptr);
  EXPECT_FALSE(boolVariable(*hero, "hasRangedWeapon"));
  // The three pickup handlers, in message order.
  ASSERT_EQ(hero->getPickupHandlers().getCount(), 3);
  EXPECT_EQ(hero->getPickupHandlers()[0].message, kToken("Ammunition"));
  EXPECT_EQ(hero->getPickupHandlers()[1].message, kToken("DezizerEviFuel"));
  EXPECT_EQ(hero->getPickupHandlers()[2].message, kToken("Health"));
}

TEST_F(StandardHeroTest, AnswersEachHeroInterfaceByName) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  const char* const names[] = {"aiThrowableObjectHandler", "aiTarvinGrabbableObjectHandler",
                               "aiTrackedRailGrindingObject", "aiBeamComponentOwner", "aiPuzzleKeyHolder",
                               "kiMediatedDefender", "aiConversant", "aiPlayer", "aiPlayerHud", "kABCCollisionListener"};
  for (const char* name : names) EXPECT_GE(hero->getThunk(name), 0) << name;
  EXPECT_EQ(hero->getThunk("aiNothingOfTheSort"), -1);
  const char* base = reinterpret_cast<const char*>(static_cast<kGameObject*>(hero));
  auto* conversant = reinterpret_cast<const aiConversant*>(base + hero->getThunk("aiConversant"));
  EXPECT_EQ(conversant->getGameObjectID(), hero->getID());
  auto* holder = reinterpret_cast<const aiPuzzleKeyHolder*>(base + hero->getThunk("aiPuzzleKeyHolder"));
  kToken type;
  EXPECT_FALSE(holder->getCurrentHeldPuzzleKeyType(type));
}

TEST_F(StandardHeroTest, DestroyingTheHeroDestroysItsCameras) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  kiGameCamera* main = hero->getCamera(aStandardHero::CAMERA_MAIN_FOLLOW);
  ASSERT_TRUE(cameras->isCameraEnabled(*main));
  manager.clear();
  // Unfiled: the manager no longer shows any camera.
  cameras->tick(0.1f);
  EXPECT_EQ(cameras->getCurrentCamera(), nullptr);
}

TEST_F(StandardHeroTest, WithoutACameraManagerCreationFails) {
  level.cameras = nullptr;
  EXPECT_EQ(spawnHero(), nullptr);
}

// The camera factory keeps a name's first registration, and every other test registers the
// real camera classes. A death test re-runs this test alone in a fresh process: there, and
// only there (the flag is set just for it), the first-person camera's class is registered as
// "aWallRunCamera" before the real one, so the hero's last camera comes out of another class.
class StandardHeroForeignCamera : public StandardHeroFixture {
 protected:
  static constexpr const char* kForeignCameraFlag = "QV_TEST_FOREIGN_WALL_RUN_CAMERA";
  void SetUp() override {
    if (std::getenv(kForeignCameraFlag) != nullptr)
      aFirstPersonCamera::getFactory().reg(kToken("aWallRunCamera"), &aFirstPersonCamera::instantiate);
    StandardHeroFixture::SetUp();
  }
  // Exits 0 when the hero was refused, its six cameras were given back and the foreign one
  // was left filed with the manager; else exits 1 naming what went wrong.
  [[noreturn]] void spawnWithTheForeignCamera() {
    std::string problems;
    if (spawnHero() != nullptr) problems += " the hero was made;";
    const auto& filed = cameras->getPrioritizedCameras();
    if (filed.getCount() != 1 || &filed[0].camera->typeinfo() != &aFirstPersonCamera::s_typeinfo)
      problems += " filed cameras: " + std::to_string(filed.getCount()) + ";";
    if (cameras->getCamerasToDestroy().getCount() != 6)
      problems += " cameras given back: " + std::to_string(cameras->getCamerasToDestroy().getCount()) + ";";
    std::fprintf(stderr, "%s\n", problems.empty() ? "refused" : problems.c_str());
    std::fflush(stderr);
    std::_Exit(problems.empty() ? 0 : 1);
  }
};

TEST_F(StandardHeroForeignCamera, ACameraOfAnotherClassFailsTheCreation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv(kForeignCameraFlag, "1", 1);
  EXPECT_EXIT(spawnWithTheForeignCamera(), ::testing::ExitedWithCode(0), "refused");
  unsetenv(kForeignCameraFlag);
}

TEST_F(StandardHeroTest, FuelQueriesWithoutAFlutterEye) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  EXPECT_FLOAT_EQ(hero->getDezizerEviFuelRatio(), 0.0f);
  EXPECT_FALSE(hero->showDezizerEviFuelRatio());
  EXPECT_FALSE(hero->isDezizerEviCurrentlyLifting());
}

TEST_F(StandardHeroTest, SensePointsWithoutAnUpperBodyAreOne) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  ktArray<kVectorF3> points;
  hero->getSenseTargetPoints(points);
  EXPECT_EQ(points.getCount(), 1);
}

TEST_F(StandardHeroTest, TwoDRotationOffAVineIsThePlayers) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  const kQuatF4 mine = hero->get2DRotation();
  const kQuatF4 player = hero->aPlayer::get2DRotation();
  EXPECT_FLOAT_EQ(mine.x, player.x);
  EXPECT_FLOAT_EQ(mine.y, player.y);
  EXPECT_FLOAT_EQ(mine.z, player.z);
  EXPECT_FLOAT_EQ(mine.w, player.w);
}

TEST_F(StandardHeroTest, ControllerEnablingCountsExclusions) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  hero->setControllerEnabled(false);
  EXPECT_EQ(hero->getHeroController()->getGamePadAccessExclusionCount(), 1);
  hero->setControllerEnabled(true);
  EXPECT_EQ(hero->getHeroController()->getGamePadAccessExclusionCount(), 0);
}

// The slam-attack variable follows the ground distance and is written only on change.
TEST_F(StandardHeroTest, SlamHeightIsSentOnlyOnChange) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  hero->tick(1.0f / 60.0f);
  const float distance = hero->getBody()->getGroundDistance();
  EXPECT_EQ(hero->flags.tooCloseToGroundToSlam, distance < aStandardHero::SLAM_ATTACK_MIN_GROUND_DISTANCE);
  EXPECT_EQ(boolVariable(*hero, "tooCloseToGroundToSlamAttack"), hero->flags.tooCloseToGroundToSlam);
  // A flag out of step with the variable is not corrected while the height class stays.
  hero->getStateEngine()->setVariable(kToken("tooCloseToGroundToSlamAttack"), !hero->flags.tooCloseToGroundToSlam);
  hero->tick(1.0f / 60.0f);
  EXPECT_NE(boolVariable(*hero, "tooCloseToGroundToSlamAttack"), hero->flags.tooCloseToGroundToSlam);
}

TEST_F(StandardHeroTest, AHalfTurnTurnsTheHeroOnceAboutTheVertical) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  const kVectorF3 before = hero->getRotation().rotated(kVectorF3(0, -1, 0));
  hero->flags.halfTurnPending = true;
  hero->tick(1.0f / 60.0f);
  EXPECT_FALSE(hero->flags.halfTurnPending);
  const kVectorF3 after = hero->getRotation().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(before.dot(after), -1.0f, 1e-3f);
}

TEST_F(StandardHeroTest, FidgetsAfterTheDrawnTimeWhileIdling) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  kSystem::srand(11);
  hero->flags.idling = true;
  hero->tick(0.1f);
  EXPECT_TRUE(hero->flags.wasIdling);
  EXPECT_GE(hero->fidgetTimer, 2.0f - 0.1f);
  EXPECT_LE(hero->fidgetTimer, 5.0f - 0.1f);
  const s32 before = events(*hero, "PLAYFIDGET");
  float waited = 0.1f;
  while (events(*hero, "PLAYFIDGET") == before && waited < 6.0f) {
    hero->tick(0.1f);
    waited += 0.1f;
  }
  EXPECT_GE(waited, 2.0f);
  EXPECT_LE(waited, 5.05f);
  // Not idling: the timers stay.
  hero->flags.idling = false;
  const float kept = hero->fidgetTimer;
  hero->tick(0.1f);
  EXPECT_FLOAT_EQ(hero->fidgetTimer, kept);
  EXPECT_FALSE(hero->flags.wasIdling);
}

TEST_F(StandardHeroTest, TheJumpZoneRiseRaisesItsEventAboveTheTarget) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  hero->flags.measuringJumpZoneRise = true;
  hero->jumpZoneTargetHeight = -1.0f;
  const s32 before = events(*hero, "JUMP_ZONE_HEIGHT_REACHED");
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(events(*hero, "JUMP_ZONE_HEIGHT_REACHED"), before + 1);
  hero->flags.measuringJumpZoneRise = false;
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(events(*hero, "JUMP_ZONE_HEIGHT_REACHED"), before + 1);
}

// Wanted special cameras are switched on and off; the manager's state is compared first.
TEST_F(StandardHeroTest, SpecialCamerasFollowTheirWantedFlags) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  for (s32 c = aStandardHero::CAMERA_SWINGING_VINE; c <= aStandardHero::CAMERA_WALL_RUN; ++c) {
    kiGameCamera* camera = hero->getCamera(static_cast<aStandardHero::eCamera>(c));
    hero->flags.cameraWanted[c] = true;
    hero->tick(1.0f / 60.0f);
    EXPECT_TRUE(cameras->isCameraEnabled(*camera)) << c;
    hero->flags.cameraWanted[c] = false;
    hero->flags.skipCameraHandOver = (c % 2) == 0;
    hero->tick(1.0f / 60.0f);
    EXPECT_FALSE(cameras->isCameraEnabled(*camera)) << c;
    EXPECT_FALSE(hero->flags.skipCameraHandOver) << c;
  }
}

// The fade: opaque far off, at least half opaque in third person, untouched under the fly
// camera.
TEST_F(StandardHeroTest, FadesAsTheCameraClosesIn) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  for (int i = 0; i < 5; ++i) {
    cameras->tick(1.0f / 60.0f);
    hero->tick(1.0f / 60.0f);
  }
  const kCamera* current = cameras->getCurrentCamera();
  ASSERT_NE(current, nullptr);
  const float d2 = (hero->getPosition() - current->getActualParams().getPosition()).squaredLength();
  float alpha = (d2 - 150.0f) / 650.0f;
  alpha = alpha < 0.5f ? 0.5f : (alpha > 1.0f ? 1.0f : alpha);
  EXPECT_EQ(hero->getVisualsComponent().getAlpha(), static_cast<u8>(255.0f * alpha));

  hero->setFlyCameraEnabled(true);
  hero->getVisualsComponent().setAlpha(7);
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(hero->getVisualsComponent().getAlpha(), 7);
}

// doMovement's drive target: each drive, both and none, and a drive entry the table lacks.
TEST_F(StandardHeroTest, MovementDriveTargets) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  struct tCase {
    const char* name;
    bool strafe;
    bool forward;
    const char* entry;
  };
  const tCase cases[] = {
      {"none", false, false, "Run"},
      {"strafe", true, false, "Run"},
      {"forward", false, true, "Run"},
      {"both", true, true, "Run"},
      {"missing entry", false, false, "Fly"},
  };
  for (const tCase& c : cases) {
    hero->flags.strafingDrive = c.strafe;
    hero->flags.forwardBackwardDrive = c.forward;
    hero->strafingDriveRatio = 1.0f;
    hero->forwardBackwardDriveRatio = 1.0f;
    hero->se_startControllerDrive(kToken(c.entry));
    // Facing half right, asked to move away along -y at half speed.
    aControllerCommandStructure commands;
    commands.turnToFace(kVectorF3(1.0f, -1.0f, 0.0f), false);
    commands.setMoveSpeedRatio(0.5f);
    commands.setMoveDirection(kVectorF3(0.0f, -1.0f, 0.0f));
    hero->getControlManager().processCommands(commands);
    const aControlManager& control = hero->getControlManager();
    const kVectorF3 face = control.getFacingDirection();
    const kVectorF3 move = control.getMoveDirection();
    const float speed = control.getCurrentMoveSpeedRatio();
    ASSERT_FLOAT_EQ(speed, 0.5f);
    const kQuatF4 rotation = hero->getRotation();
    hero->doMovement(1.0f / 60.0f);
    kVectorF3 expected(0, 0, 0);
    if (c.strafe) {
      const kVectorF3 right = rotation.rotated(kVectorF3(1, 0, 0));
      expected = right * (right.dot(face) * speed);
    }
    if (c.forward) {
      const kVectorF3 fwd = rotation.rotated(kVectorF3(0, -1, 0));
      expected = expected + fwd * (fwd.dot(move) * speed);
    }
    if (!c.strafe && !c.forward) expected = face * speed;
    const float units = std::string(c.entry) == "Run" ? 12.0f : 0.0f;
    herotest::expectNear(hero->getMovementComponent().getVelocityDriveTarget(), expected * units, c.name);
    if (units > 0.0f) {
      EXPECT_GT(expected.squaredLength(), 0.01f) << c.name;
    }
    hero->se_endControllerDrive();
  }
}

TEST_F(StandardHeroTest, ConveyingStopsTheSafePointForThatTick) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  hero->onGroundContactStatusChange(true);
  hero->wasConveyed(kVectorF3(0, 0, 0));
  EXPECT_TRUE(hero->flags.conveyedThisTick);
  hero->tick(0.6f);
  EXPECT_FALSE(hero->flags.conveyedThisTick);
  EXPECT_FLOAT_EQ(hero->safePointSampleTimer, 0.0f);
}

}  // namespace

namespace {

// A hero handed a flutter eye directly, outside any level.
class tEyeHero : public aStandardHero {
 public:
  void giveEye(aDezizerEvi* eye) { dezizerEvi = eye; }
};

// A flutter eye whose data give no maximum fuel reads as an empty tank, not a division by
// zero.
TEST(StandardHeroFuel, NoMaximumFuelGivesARatioOfZero) {
  tEyeHero* hero = new (kMemorySystem::getDefaultHeap()) tEyeHero();
  hero->giveEye(new (kMemorySystem::getDefaultHeap()) aDezizerEvi());
  EXPECT_EQ(hero->getDezizerEviFuelRatio(), 0.0f);
  EXPECT_FALSE(hero->showDezizerEviFuelRatio());
  EXPECT_FALSE(hero->isDezizerEviCurrentlyLifting());
  delete hero;
}

}  // namespace
