// The hero's named callbacks made from records: the registrations at each activation, the
// delivery rule, the action and command bodies, jump zones, deflectable projectiles, the
// boss fight, the give-gear events, pit falls and the reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "game/CameraSystem/aWallRunCamera.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

// A hero that records each named registration and whether the player's own handlers were
// already in place when it came.
class tRecordingHero : public aStandardHero {
 public:
  std::vector<std::string> registered;
  bool playerHandlersFirst = true;

 protected:
  void registerHeroCallback(const kToken& name, const ktMessageFunc& handler) override {
    const kMessageComponent* messages = getMessageComponent();
    if (messages == nullptr || messages->findHandlers(kToken("se_startControllerDrive")) == nullptr)
      playerHandlersFirst = false;
    registered.push_back(name.str());
    aStandardHero::registerHeroCallback(name, handler);
  }
};

class TestRecordingHeroArchetype : public stdherotest::TestStandardHeroArchetype {
  K_DECLARE_FACTORY(TestRecordingHeroArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<tRecordingHero>(record, error);
  }
};

kMessageVariantArray callbackArgs(std::initializer_list<kMessageVariant> values) {
  kMessageVariantArray args;
  for (const kMessageVariant& v : values) args.add(v);
  return args;
}

class StandardHeroCallbacksTest : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    stdherotest::StandardHeroFixture::SetUp();
    TestRecordingHeroArchetype::getFactory().reg(kToken("TestRecordingHeroArchetype"),
                                                 &TestRecordingHeroArchetype::instantiate);
    owner.add("RecordingHero", "inherits Hero;\noverride string typeName = \"TestRecordingHero\";\n");
  }
  tRecordingHero* spawnRecordingHero() {
    load({place("RecordingHero", "hero", nextId++, objtest::at(0.0f, 0.0f, 1.0f))});
    return dynamic_cast<tRecordingHero*>(manager.getGameObject(kToken("hero")));
  }
  aStandardHero* activeHero() {
    aStandardHero* hero = spawnHero();
    if (hero != nullptr) activate();
    return hero;
  }
  aStandardHeroArchetype& archetypeOf(aStandardHero& hero) {
    return const_cast<aStandardHeroArchetype&>(*hero.getHeroArchetype());
  }
  bool send(aStandardHero& hero, const char* name, std::initializer_list<kMessageVariant> values = {}) {
    return hero.processMessage(kToken(name), callbackArgs(values));
  }
  s32 handlerCount(aStandardHero& hero, const char* name) const {
    const kMessageComponent::tHandlerList* list = hero.getMessageComponent()->findHandlers(kToken(name));
    return list != nullptr ? list->getCount() : 0;
  }
  // The running instances of the pit statistics event.
  s32 resetCount() const {
    const kEventManager::tInstanceList* list = level.events.getEventInstances(kToken("gameplayStatistics_pitZoneReset"));
    return list != nullptr ? list->getCount() : 0;
  }
  // The arguments of the latest hero's instance (the highest id comes first).
  static const kMessageVariantArray* runningArgs(kEventManager& events, const char* name) {
    const kEventManager::tInstanceList* list = events.getEventInstances(kToken(name));
    return list != nullptr && list->getCount() > 0 ? &(*list)[0].args : nullptr;
  }
};

// ---- the registry -------------------------------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, RegistersEachNameOnceAfterThePlayersHandlersInTableOrder) {
  tRecordingHero* hero = spawnRecordingHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  activate();
  ASSERT_EQ(aStandardHero::getNamedCallbackCount(), 101);
  ASSERT_EQ(hero->registered.size(), 101u);
  EXPECT_TRUE(hero->playerHandlersFirst);
  for (s32 i = 0; i < 101; ++i) {
    EXPECT_EQ(hero->registered[static_cast<size_t>(i)], aStandardHero::getNamedCallbackName(i).str()) << i;
    EXPECT_EQ(handlerCount(*hero, hero->registered[static_cast<size_t>(i)].c_str()), 1) << i;
  }
  // Rows the state-machine files rely on, spelling included.
  struct tRow {
    s32 index;
    const char* name;
  };
  for (const tRow& row : {tRow{0, "se_setRangedWeaponDrawnStatus"}, tRow{22, "se_stoppedLedgeStafing"},
                          tRow{66, "se_enableAllowGrinding"}, tRow{82, "message_deflectableProjectileIncoming"},
                          tRow{90, "controller_onAction"}, tRow{100, "controller_lockCameraBehindPlayer"}})
    EXPECT_EQ(hero->registered[static_cast<size_t>(row.index)], row.name);
  EXPECT_EQ(handlerCount(*hero, "se_stoppedLedgeStrafing"), 0);

  // Deactivated and active again: one handler per name still, each call runs once.
  hero->onDeactivate();
  EXPECT_EQ(hero->getMessageComponent(), nullptr);
  hero->onActivate();
  EXPECT_EQ(hero->registered.size(), 202u);
  EXPECT_TRUE(hero->playerHandlersFirst);
  for (s32 i = 0; i < 101; ++i)
    EXPECT_EQ(handlerCount(*hero, aStandardHero::getNamedCallbackName(i).str()), 1) << i;
  hero->jumpZoneHeight = 35.0f;
  EXPECT_TRUE(send(*hero, "message_enteredJumpZone", {s32(4), 60.0f}));
  EXPECT_EQ(hero->jumpZones.getCount(), 1);
  EXPECT_TRUE(send(*hero, "controller_incrementAmmoType", {s32(1)}));
}

TEST_F(StandardHeroCallbacksTest, ListensForTheStartOfBothGiveEvents) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  // A kind without gear has empty event names, which the level's events never carry.
  activate();
  EXPECT_EQ(hero->getEventListeners().getCount(), 0);
  hero->onDeactivate();
  archetypeOf(*hero).eventGiveRangedWeapon = kToken("giveWeapon");
  archetypeOf(*hero).eventGiveDezizerEvi = kToken("giveEye");
  for (int activation = 0; activation < 2; ++activation) {
    hero->onActivate();
    ASSERT_EQ(hero->getEventListeners().getCount(), 1);
    EXPECT_EQ(hero->getEventListeners()[0].change, kiEventListener::eEventStatusStart);
    for (const char* name : {"giveWeapon", "giveEye"}) {
      const kMessageComponent::tHandlerList* list = hero->getEventListeners()[0].handlers->findHandlers(kToken(name));
      ASSERT_NE(list, nullptr) << name;
      EXPECT_EQ(list->getCount(), 1) << name;
    }
    hero->onDeactivate();
  }
  hero->onActivate();
  // The hero is a defender of the level's mediator while active, and no longer after.
  EXPECT_TRUE(mediator.deregisterDefender(hero));
  EXPECT_TRUE(mediator.registerDefender(hero));
  hero->onDeactivate();
  EXPECT_FALSE(mediator.deregisterDefender(hero));
}

// The delivery rule: leading arguments of the parameter kinds, extra ones ignored, a handler
// without parameters takes anything.
TEST_F(StandardHeroCallbacksTest, HandlersTakeOnlyArgumentsOfTheirKinds) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  EXPECT_FALSE(send(*hero, "message_enteredJumpZone", {s32(7), s32(50)}));
  EXPECT_EQ(hero->jumpZones.getCount(), 0);
  EXPECT_FALSE(send(*hero, "message_enteredJumpZone", {s32(7)}));
  EXPECT_EQ(hero->jumpZones.getCount(), 0);
  EXPECT_TRUE(send(*hero, "message_enteredJumpZone", {s32(7), 50.0f, true, kToken("extra")}));
  ASSERT_EQ(hero->jumpZones.getCount(), 1);
  EXPECT_FLOAT_EQ(hero->jumpZones[0].data(), 50.0f);
  EXPECT_TRUE(send(*hero, "se_turn180", {s32(1), 2.0f}));
  EXPECT_TRUE(hero->flags.halfTurnPending);
  // Bound to the controller, the throw component and the rider.
  EXPECT_TRUE(send(*hero, "se_enableMeleeAttackAutoAiming", {30.0f}));
  EXPECT_TRUE(hero->getHeroController()->isAutoAimingMeleeAttacks());
  EXPECT_TRUE(send(*hero, "se_disableMeleeAttackAutoAiming"));
  EXPECT_FALSE(hero->getHeroController()->isAutoAimingMeleeAttacks());
  EXPECT_TRUE(send(*hero, "se_disableFirstPersonTimer", {2.5f}));
  EXPECT_FLOAT_EQ(hero->getHeroController()->getDisableFirstPersonTimer(), 2.5f);
  EXPECT_TRUE(send(*hero, "se_stoppedLedgeStafing"));
  EXPECT_TRUE(send(*hero, "se_dropThrowableObject"));
  EXPECT_TRUE(send(*hero, "se_enableAllowGrinding", {true}));
  // Gear callbacks without gear do nothing and report nothing.
  EXPECT_TRUE(send(*hero, "se_performWeaponAttack", {kToken("Swing")}));
  EXPECT_TRUE(send(*hero, "se_setCurrentlyLifting", {true}));
  EXPECT_FALSE(hero->isDezizerEviCurrentlyLifting());
  EXPECT_TRUE(send(*hero, "message_queueVoiceOver", {kToken("VO"), s32(2)}));
}

// ---- flags, drives and cameras ------------------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, ActionsSetTheirFlagsAndRatios) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aWallRunCamera* wallRun = static_cast<aWallRunCamera*>(hero->getCamera(aStandardHero::CAMERA_WALL_RUN));
  struct tCase {
    const char* name;
    std::initializer_list<kMessageVariant> args;
    bool strafe;
    float strafeRatio;
    bool forward;
    float forwardRatio;
  };
  const tCase drives[] = {
      {"se_useStrafingVelocityDrive", {true, 2.5f}, true, 1.0f, false, 1.0f},
      {"se_useStrafingVelocityDrive", {false, -0.5f}, false, 0.0f, false, 1.0f},
      {"se_useStrafingVelocityDrive", {true, 0.25f}, true, 0.25f, false, 1.0f},
      {"se_useForwardBackwardsVelocityDrive", {false, 0.75f}, true, 0.25f, false, 0.75f},
      {"se_useForwardBackwardsVelocityDrive", {true, 1.0f}, true, 0.25f, true, 1.0f},
  };
  hero->strafingDriveRatio = 1.0f;
  hero->forwardBackwardDriveRatio = 1.0f;
  for (const tCase& c : drives) {
    EXPECT_TRUE(hero->processMessage(kToken(c.name), callbackArgs(c.args))) << c.name;
    EXPECT_EQ(hero->flags.strafingDrive, c.strafe) << c.name;
    EXPECT_FLOAT_EQ(hero->strafingDriveRatio, c.strafeRatio) << c.name;
    EXPECT_EQ(hero->flags.forwardBackwardDrive, c.forward) << c.name;
    EXPECT_FLOAT_EQ(hero->forwardBackwardDriveRatio, c.forwardRatio) << c.name;
  }

  struct tFlag {
    const char* name;
    bool aStandardHero::tFlags::*flag;
  };
  const tFlag flagsByName[] = {
      {"se_setDeflectingProjectiles", &aStandardHero::tFlags::deflectingProjectiles},
      {"se_enableUsingTurningTilt", &aStandardHero::tFlags::turningTilt},
      {"se_setJumping", &aStandardHero::tFlags::jumping},
      {"se_setIdling", &aStandardHero::tFlags::idling},
      {"se_enablePickingUpRedoVizudus", &aStandardHero::tFlags::collectsFruit},
      {"se_setIsInteractingWithClimbableRails", &aStandardHero::tFlags::interactingWithClimbableRails},
      {"controller_allowFiringWeapon", &aStandardHero::tFlags::firingAllowed},
      {"controller_lockCameraBehindPlayer", &aStandardHero::tFlags::cameraLockedBehind},
  };
  for (const tFlag& f : flagsByName) {
    EXPECT_TRUE(send(*hero, f.name, {true})) << f.name;
    EXPECT_TRUE(hero->flags.*f.flag) << f.name;
    EXPECT_TRUE(send(*hero, f.name, {false})) << f.name;
    EXPECT_FALSE(hero->flags.*f.flag) << f.name;
  }
  EXPECT_TRUE(send(*hero, "controller_lockCameraBehindPlayer", {true}));
  EXPECT_TRUE(hero->getLockCameraBehindObject());
  EXPECT_TRUE(send(*hero, "se_setIsInteractingWithClimbableRails", {true}));
  EXPECT_TRUE(hero->isAttachedToClimbableRail());

  struct tCamera {
    const char* name;
    std::initializer_list<kMessageVariant> args;
    aStandardHero::eCamera camera;
    bool wanted;
    long runMode;  // -1: not a wall-run call
  };
  const tCamera cameraCases[] = {
      {"se_setSwingingVineCameraActive", {true}, aStandardHero::CAMERA_SWINGING_VINE, true, -1},
      {"se_setLedgeShimmyCameraActive", {true}, aStandardHero::CAMERA_LEDGE_SHIMMY, true, -1},
      {"se_setWallClimbCameraActive", {true}, aStandardHero::CAMERA_WALL_CLIMB, true, -1},
      {"se_setGrindRailCameraActive", {true}, aStandardHero::CAMERA_GRIND_RAIL, true, -1},
      {"se_setHorizontalWallRunCameraActive", {true, false}, aStandardHero::CAMERA_WALL_RUN, true, 2},
      // Turning the flag off still sets the mode.
      {"se_setHorizontalWallRunCameraActive", {false, true}, aStandardHero::CAMERA_WALL_RUN, false, 1},
      {"se_setVerticalWallRunCameraActive", {true}, aStandardHero::CAMERA_WALL_RUN, true, 0},
      {"se_setHorizontalWallRunCameraActive", {true, true}, aStandardHero::CAMERA_WALL_RUN, true, 1},
      {"se_setVerticalWallRunCameraActive", {false}, aStandardHero::CAMERA_WALL_RUN, false, 0},
  };
  for (const tCamera& c : cameraCases) {
    EXPECT_TRUE(hero->processMessage(kToken(c.name), callbackArgs(c.args))) << c.name;
    EXPECT_EQ(hero->flags.cameraWanted[c.camera], c.wanted) << c.name;
    if (c.runMode >= 0) {
      EXPECT_EQ(wallRun->wallRunMode, c.runMode) << c.name;
    }
  }
}

TEST_F(StandardHeroCallbacksTest, SmallBodiesReachTheirComponents) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aHeroPlayerController* controller = hero->getHeroController();

  EXPECT_TRUE(send(*hero, "se_setCurrentMoveSpeedRatio", {0.3f}));
  EXPECT_FLOAT_EQ(controller->getCurrentMoveSpeedRatio(), 0.3f);
  EXPECT_FLOAT_EQ(controller->getMovementBlendRatio(), 0.3f);

  EXPECT_TRUE(send(*hero, "se_enableLedgeSave", {true}));
  EXPECT_TRUE(controller->getLedgeSave().enabled);
  EXPECT_TRUE(send(*hero, "se_enableLedgeSave", {false}));
  EXPECT_FALSE(controller->getLedgeSave().enabled);

  hero->getStateEngine()->setVariable(kToken("performHandStand"), true);
  EXPECT_TRUE(send(*hero, "se_doHandStandJump"));
  EXPECT_FALSE(boolVariable(*hero, "performHandStand"));

  hero->getMovementComponent().setVelocityDrive(kVectorF3(3.0f, 4.0f, 0.0f));
  EXPECT_TRUE(send(*hero, "se_clearVelocityDrive"));
  herotest::expectNear(hero->getMovementComponent().getVelocityDrive(), kVectorF3(0, 0, 0), "drive");
  herotest::expectNear(hero->getMovementComponent().getVelocityDriveTarget(), kVectorF3(0, 0, 0), "target");

  hero->se_resetCamera();
  EXPECT_TRUE(hero->isCameraResetRequested());

  // Leaving the grabbable lets go of whatever holds the hero.
  load({place("Route", "pole", 905, objtest::at(5.0f))});
  ASSERT_TRUE(hero->attachToObjectSpace(*manager.getGameObject(kToken("pole")), kToken(), false));
  EXPECT_TRUE(send(*hero, "se_detachFromTarvinGrabbableObject"));
  EXPECT_EQ(hero->getAttachee(), nullptr);

  aQVOrbitalCamera* orbital = hero->getMainFollowCamera();
  const long panning = orbital->panWithMovement.panningEnabledCount;
  EXPECT_TRUE(send(*hero, "se_panWithMovementCameraFeatureActive", {false}));
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning - 1);
  EXPECT_TRUE(send(*hero, "se_panWithMovementCameraFeatureActive", {true}));
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning);
}

TEST_F(StandardHeroCallbacksTest, CameraOverridesComeAndGoByTheirSources) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aQVOrbitalCamera* orbital = hero->getMainFollowCamera();
  auto& rho = orbital->context.desiredRhoDistances;
  auto& phi = orbital->context.desiredPhiAngles;
  const kToken jump("SOURCE_PLAYER_TARGET_JUMP_ZONE");
  const kToken pit("SOURCE_PLAYER_TARGET_PIT_DEATH");

  EXPECT_TRUE(send(*hero, "se_setJumpZoneCameraActive", {true}));
  ASSERT_TRUE(rho.exists(jump));
  ASSERT_TRUE(phi.exists(jump));
  EXPECT_FLOAT_EQ(rho.find(jump)->data(), 80.0f);
  EXPECT_FLOAT_EQ(phi.find(jump)->data(), 1.2f);
  EXPECT_TRUE(send(*hero, "se_setPitDeathCameraActive", {true}));
  ASSERT_TRUE(phi.exists(pit));
  EXPECT_FLOAT_EQ(phi.find(pit)->data(), 0.01f);
  EXPECT_TRUE(send(*hero, "se_setJumpZoneCameraActive", {false}));
  EXPECT_FALSE(rho.exists(jump));
  EXPECT_FALSE(phi.exists(jump));
  EXPECT_TRUE(phi.exists(pit));
  EXPECT_TRUE(send(*hero, "se_setPitDeathCameraActive", {false}));
  EXPECT_FALSE(phi.exists(pit));

  // The boss fight frames with the jump-zone source and holds the panning off.
  const long panning = orbital->panWithMovement.panningEnabledCount;
  EXPECT_TRUE(send(*hero, "message_inBossFight", {true}));
  EXPECT_FLOAT_EQ(rho.find(jump)->data(), 80.0f);
  EXPECT_FLOAT_EQ(phi.find(jump)->data(), 1.2f);
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning - 1);
  // The zone repeats it every update while the hero stays: the panning is held off once.
  EXPECT_TRUE(send(*hero, "message_inBossFight", {true}));
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning - 1);
  EXPECT_TRUE(send(*hero, "message_inBossFight", {false}));
  EXPECT_FALSE(rho.exists(jump));
  EXPECT_FALSE(phi.exists(jump));
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning);
  EXPECT_TRUE(send(*hero, "message_inBossFight", {false}));
  EXPECT_EQ(orbital->panWithMovement.panningEnabledCount, panning);
}

// ---- ledges, attachments and actionables --------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, LedgeAttachmentFollowsTheLedgeAndStaysOnTheGround) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Route", "ledge", 900, objtest::at(5.0f))});
  kGameObject* ledge = manager.getGameObject(kToken("ledge"));
  ASSERT_NE(ledge, nullptr);

  EXPECT_TRUE(send(*hero, "se_attachToLedge", {s32(900)}));
  EXPECT_EQ(hero->getAttachee(), ledge);
  // In the air the hero lets go of the ledge.
  kDynamicsBody::tBodyGroundData air;
  hero->getBody()->setPosition(hero->getPosition(), air);
  EXPECT_TRUE(send(*hero, "se_detachFromLedge"));
  EXPECT_EQ(hero->getAttachee(), nullptr);

  // Standing on the ground it stays attached.
  EXPECT_TRUE(send(*hero, "se_attachToLedge", {s32(900)}));
  kDynamicsBody::tBodyGroundData ground;
  ground.contact = true;
  ground.distance = 0.0f;
  hero->getBody()->setPosition(hero->getPosition(), ground);
  EXPECT_TRUE(send(*hero, "se_detachFromLedge"));
  EXPECT_EQ(hero->getAttachee(), ledge);

  // A ledge id no object has: the ledge-grab component is told, nothing is attached.
  hero->detach();
  EXPECT_TRUE(send(*hero, "se_attachToLedge", {s32(12345)}));
  EXPECT_EQ(hero->getAttachee(), nullptr);
}

TEST_F(StandardHeroCallbacksTest, ActionsOnObjectsThatAreNotActionableDoNothing) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Route", "plain", 901, objtest::at(5.0f))});
  for (s32 id : {901, 4242, -1, hero->getID()}) EXPECT_TRUE(send(*hero, "controller_onAction", {id})) << id;
}

TEST_F(StandardHeroCallbacksTest, DestroyAttachmentsHandsEachToTheManager) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  load({place("Route", "a", 902, objtest::at(5.0f)), place("Route", "b", 903, objtest::at(6.0f))});
  kGameObject* a = manager.getGameObject(kToken("a"));
  kGameObject* b = manager.getGameObject(kToken("b"));
  ASSERT_TRUE(a->attachToObjectSpace(*hero, kToken(), false));
  ASSERT_TRUE(b->attachToObjectSpace(*hero, kToken(), false));
  EXPECT_TRUE(send(*hero, "se_destroyAttachments"));
  update({kVectorF3(0.0f, 0.0f, 0.0f)});
  EXPECT_EQ(manager.getGameObject(kToken("a")), nullptr);
  EXPECT_EQ(manager.getGameObject(kToken("b")), nullptr);
  EXPECT_EQ(manager.getGameObject(kToken("hero")), hero);
}

// ---- vine momentum ------------------------------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, VineMomentumOffAVineRunsBackwardsAndDecays) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aMovementComponent& movement = hero->getMovementComponent();
  // Not on a vine: not facing forward (base +y), not swinging forward (minus the backward
  // speed of 4), no vine rotation.
  EXPECT_TRUE(send(*hero, "se_startUsingVineMomentum"));
  EXPECT_TRUE(movement.isUsingMomentum());
  herotest::expectNear(movement.getMomentum(), kVectorF3(0.0f, -4.0f, 0.0f), "momentum");
  EXPECT_FLOAT_EQ(movement.getMomentumDecayRate(), 0.5f);

  // Each update adds momentum x time and wears it down by momentum x rate x time.
  movement.useAnimationDrive(false);
  movement.setAffectedByForce(false);
  const kVectorF3 impulse = movement.updateMovementImpulse(0.5f, kQuatF4(), kTransform(), 1);
  herotest::expectNear(impulse, kVectorF3(0.0f, -2.0f, 0.0f), "impulse");
  herotest::expectNear(movement.getMomentum(), kVectorF3(0.0f, -3.0f, 0.0f), "decayed");

  // Stopping keeps the vector.
  EXPECT_TRUE(send(*hero, "se_stopUsingVineMomentum"));
  EXPECT_FALSE(movement.isUsingMomentum());
  herotest::expectNear(movement.getMomentum(), kVectorF3(0.0f, -3.0f, 0.0f), "kept");
  herotest::expectNear(movement.updateMovementImpulse(0.5f, kQuatF4(), kTransform(), 1), kVectorF3(0, 0, 0),
                       "stopped");
}

// ---- jump zones ---------------------------------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, JumpZonesInAnyOrderKeepTheHighestHeight) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  EXPECT_FLOAT_EQ(hero->jumpZoneHeight, 35.0f);
  struct tStep {
    const char* what;
    bool enter;
    s32 zone;
    float height;
    std::vector<s32> zones;
    float current;
    bool inside;
  };
  const tStep steps[] = {
      {"enter 7 at 50", true, 7, 50.0f, {7}, 50.0f, true},
      {"enter 3 at 40", true, 3, 40.0f, {3, 7}, 50.0f, true},
      {"leave 7", false, 7, 0.0f, {3}, 50.0f, true},
      {"leave 7 again", false, 7, 0.0f, {3}, 50.0f, true},
      {"3 again at 70", true, 3, 70.0f, {3}, 70.0f, true},
      {"3 again at 20", true, 3, 20.0f, {3}, 70.0f, true},
      {"leave 3", false, 3, 0.0f, {}, 70.0f, false},
  };
  for (const tStep& s : steps) {
    if (s.enter)
      EXPECT_TRUE(send(*hero, "message_enteredJumpZone", {s.zone, s.height})) << s.what;
    else
      EXPECT_TRUE(send(*hero, "message_exitedJumpZone", {s.zone})) << s.what;
    ASSERT_EQ(hero->jumpZones.getCount(), static_cast<s32>(s.zones.size())) << s.what;
    for (size_t i = 0; i < s.zones.size(); ++i)
      EXPECT_EQ(hero->jumpZones[static_cast<s32>(i)].key(), s.zones[i]) << s.what;
    EXPECT_FLOAT_EQ(hero->jumpZoneHeight, s.current) << s.what;
    EXPECT_EQ(boolVariable(*hero, "insideJumpZone"), s.inside) << s.what;
  }
  EXPECT_FLOAT_EQ(hero->jumpZones.getCount() == 0 ? 20.0f : hero->jumpZones[0].data(), 20.0f);
}

TEST_F(StandardHeroCallbacksTest, AJumpZoneJumpRaisesItsEventOnceTheTargetIsPassed) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  EXPECT_TRUE(send(*hero, "message_enteredJumpZone", {s32(5), 60.0f}));
  hero->jumpZoneRise = 9.0f;
  EXPECT_TRUE(send(*hero, "se_updateJumpZoneIdleJumpOption"));
  EXPECT_TRUE(hero->flags.measuringJumpZoneRise);
  EXPECT_FLOAT_EQ(hero->jumpZoneRise, 0.0f);
  // Fallen less than the launch threshold of 3.
  EXPECT_EQ(boolVariable(*hero, "canPlayJumpZoneIdle"), hero->getHeightFallen() < 3.0f);
  EXPECT_TRUE(send(*hero, "se_calculateHeightForThisJumpZoneJump", {true}));
  EXPECT_FLOAT_EQ(hero->jumpZoneTargetHeight, 60.0f);
  // The tick's measure: past the target, the event.
  const s32 before = events(*hero, "JUMP_ZONE_HEIGHT_REACHED");
  hero->jumpZoneRise = 61.0f;
  hero->tick(1.0f / 60.0f);
  EXPECT_GT(events(*hero, "JUMP_ZONE_HEIGHT_REACHED"), before);
  EXPECT_TRUE(send(*hero, "se_endJumpZoneJump"));
  EXPECT_FALSE(hero->flags.measuringJumpZoneRise);
  const s32 ended = events(*hero, "JUMP_ZONE_HEIGHT_REACHED");
  hero->tick(1.0f / 60.0f);
  EXPECT_EQ(events(*hero, "JUMP_ZONE_HEIGHT_REACHED"), ended);
}

// ---- deflectable projectiles --------------------------------------------------------------------

TEST_F(StandardHeroCallbacksTest, DeflectableProjectilesAreListedOnceInArrivalOrder) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  // A kind that cannot deflect keeps no list.
  EXPECT_TRUE(send(*hero, "message_deflectableProjectileIncoming", {s32(11)}));
  EXPECT_EQ(hero->deflectableProjectiles.getCount(), 0);

  archetypeOf(*hero).canDeflectProjectiles = true;
  for (s32 id : {11, 12, 11, 13}) EXPECT_TRUE(send(*hero, "message_deflectableProjectileIncoming", {id}));
  ASSERT_EQ(hero->deflectableProjectiles.getCount(), 3);
  EXPECT_TRUE(send(*hero, "message_deflectableProjectileRemoved", {s32(12)}));
  EXPECT_TRUE(send(*hero, "message_deflectableProjectileRemoved", {s32(99)}));
  ASSERT_EQ(hero->deflectableProjectiles.getCount(), 2);
  EXPECT_EQ(hero->deflectableProjectiles[0], 11);
  EXPECT_EQ(hero->deflectableProjectiles[1], 13);

  // A kind that cannot deflect does not remove either.
  archetypeOf(*hero).canDeflectProjectiles = false;
  EXPECT_TRUE(send(*hero, "message_deflectableProjectileRemoved", {s32(11)}));
  EXPECT_EQ(hero->deflectableProjectiles.getCount(), 2);
}

// ---- pits ---------------------------------------------------------------------------------------

struct tPitFallCase {
  const char* name;
  float grace;
  float health;  // before the fall; the pit takes 25
  bool deadBefore;
  bool liquid;
  bool hurt;
  bool dies;
};

class StandardHeroPitFallTest : public StandardHeroCallbacksTest,
                                public ::testing::WithParamInterface<tPitFallCase> {};

const tPitFallCase kPitFallCases[] = {
    {"inside the grace time", 0.3f, 100.0f, false, false, false, false},
    {"already dead", 0.0f, 0.0f, true, false, false, false},
    {"survived", 0.0f, 100.0f, false, false, true, false},
    {"killed by a liquid pit", 0.0f, 20.0f, false, true, true, true},
    {"killed by a dry pit", 0.0f, 25.0f, false, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StandardHeroPitFallTest, ::testing::ValuesIn(kPitFallCases),
                         [](const ::testing::TestParamInfo<tPitFallCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_P(StandardHeroPitFallTest, TakesDamageThenReturnsOrDies) {
  const tPitFallCase& c = GetParam();
  {
    aStandardHero* hero = activeHero();
    ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
    aHeroPlayerController* controller = hero->getHeroController();
    const kTransform safe = hero->getPitReturnTransform();
    hero->setPosition(kVectorF3(-30.0f, 0.0f, -50.0f));
    hero->getLifeComponent().setHealthAndMaximum(c.health, 100.0f);
    ASSERT_EQ(hero->isDead(), c.deadBefore);
    hero->pitTimer = c.grace;
    if (c.deadBefore) {
      hero->pitZone = -1;
    }
    const s32 returns = events(*hero, "GO_TO_PIT_RETURN_POINT");
    const s32 resets = resetCount();
    controller->setFirstPersonMode(true);
    const float exclusionBefore = controller->getGamePadAccessExclusionTime();
    aQVOrbitalCamera* orbital = hero->getMainFollowCamera();
    orbital->setDesiredPhiAngle(kToken("SOURCE_PLAYER_TARGET_PIT_DEATH"), 0.01f);

    EXPECT_TRUE(send(*hero, "message_enteredPit", {s32(77), s32(5), c.liquid}));

    // Health stops at zero.
    EXPECT_FLOAT_EQ(hero->getLifeComponent().getHealth(), c.hurt ? std::max(0.0f, c.health - 25.0f) : c.health);
    EXPECT_EQ(hero->isDead(), c.dies || c.deadBefore);
    if (!c.hurt) {
      EXPECT_EQ(hero->pitZone, -1);
      EXPECT_TRUE(controller->isInFirstPersonMode());
      EXPECT_FLOAT_EQ(controller->getGamePadAccessExclusionTime(), exclusionBefore);
      EXPECT_EQ(resetCount(), resets);
      herotest::expectNear(hero->getPosition(), kVectorF3(-30.0f, 0.0f, -50.0f), "not moved");
      return;
    }
    EXPECT_EQ(hero->pitZone, 77);
    EXPECT_FALSE(controller->isInFirstPersonMode());
    EXPECT_FLOAT_EQ(controller->getGamePadAccessExclusionTime(), 0.4f);
    if (c.dies) {
      EXPECT_TRUE(boolVariable(*hero, "enteredPitZone"));
      EXPECT_EQ(boolVariable(*hero, "liquidBasedPitZone"), c.liquid);
      EXPECT_EQ(events(*hero, "GO_TO_PIT_RETURN_POINT"), returns);
      EXPECT_EQ(resetCount(), resets);
      EXPECT_FALSE(hero->flags.skipCameraHandOver);
      herotest::expectNear(hero->getPosition(), kVectorF3(-30.0f, 0.0f, -50.0f), "not teleported");
    } else {
      EXPECT_FALSE(boolVariable(*hero, "enteredPitZone"));
      EXPECT_EQ(events(*hero, "GO_TO_PIT_RETURN_POINT"), returns + 1);
      EXPECT_EQ(resetCount(), resets + 1);
      const kMessageVariantArray* args = runningArgs(level.events, "gameplayStatistics_pitZoneReset");
      ASSERT_NE(args, nullptr);
      ASSERT_EQ(args->getCount(), 2);
      EXPECT_EQ((*args)[0].get<s32>(), 77);
      EXPECT_EQ((*args)[1].get<s32>(), hero->getID());
      EXPECT_EQ((*level.events.getEventInstances(kToken("gameplayStatistics_pitZoneReset")))[0].instigatorId,
                hero->getID());
      EXPECT_TRUE(hero->flags.skipCameraHandOver);
      herotest::expectNear(hero->getPosition(), safe.getTranslate(), "teleported");
    }
    // The orbital camera was reset behind the return point: its overrides are gone.
    EXPECT_FALSE(orbital->context.desiredPhiAngles.exists(kToken("SOURCE_PLAYER_TARGET_PIT_DEATH")));
  }
}

TEST_F(StandardHeroCallbacksTest, GoingToThePitReturnPointBeforeAnyPitNamesNoZone) {
  aStandardHero* hero = activeHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  const s32 returns = events(*hero, "GO_TO_PIT_RETURN_POINT");
  hero->setPosition(kVectorF3(9.0f, 9.0f, 9.0f));
  EXPECT_TRUE(send(*hero, "se_goToPitReturnPoint"));
  EXPECT_EQ(events(*hero, "GO_TO_PIT_RETURN_POINT"), returns + 1);
  herotest::expectNear(hero->getPosition(), hero->getPitReturnTransform().getTranslate(), "returned");
  const kMessageVariantArray* args = runningArgs(level.events, "gameplayStatistics_pitZoneReset");
  ASSERT_NE(args, nullptr);
  EXPECT_EQ((*args)[0].get<s32>(), -1);
  EXPECT_EQ((*args)[1].get<s32>(), hero->getID());
}

// ---- reset --------------------------------------------------------------------------------------

class StandardHeroResetTest : public StandardHeroCallbacksTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Flag, StandardHeroResetTest, ::testing::Bool());

TEST_P(StandardHeroResetTest, PutsTheFlagsBackAndWithoutTheFlagResetsTheCameras) {
  const bool flag = GetParam();
  {
    aStandardHero* hero = activeHero();
    ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
    archetypeOf(*hero).canDeflectProjectiles = true;
    // Everything the reset puts back, set away from its reset value.
    send(*hero, "se_useStrafingVelocityDrive", {true, 0.2f});
    send(*hero, "se_useForwardBackwardsVelocityDrive", {true, 0.3f});
    send(*hero, "controller_lockCameraBehindPlayer", {true});
    send(*hero, "se_turn180");
    send(*hero, "se_setDeflectingProjectiles", {true});
    send(*hero, "message_deflectableProjectileIncoming", {s32(5)});
    send(*hero, "controller_allowFiringWeapon", {true});
    hero->flags.fireCommandBlocked = true;
    send(*hero, "se_enableUsingTurningTilt", {true});
    send(*hero, "se_setJumping", {true});
    send(*hero, "se_setIdling", {true});
    hero->flags.wasIdling = true;
    send(*hero, "se_enablePickingUpRedoVizudus", {true});
    send(*hero, "se_setIsInteractingWithClimbableRails", {true});
    for (const char* camera : {"se_setSwingingVineCameraActive", "se_setLedgeShimmyCameraActive",
                               "se_setWallClimbCameraActive", "se_setGrindRailCameraActive",
                               "se_setVerticalWallRunCameraActive"})
      send(*hero, camera, {true});
    send(*hero, "message_enteredJumpZone", {s32(3), 90.0f});
    send(*hero, "se_updateJumpZoneIdleJumpOption");
    send(*hero, "se_calculateHeightForThisJumpZoneJump", {false});
    hero->jumpZoneRise = 4.0f;
    hero->getStateEngine()->setVariable(kToken("canPlayJumpZoneIdle"), true);
    send(*hero, "se_setJumpZoneCameraActive", {true});
    send(*hero, "se_setPitDeathCameraActive", {true});
    hero->pitZone = 8;
    hero->pitTimer = 0.0f;
    hero->safePointSampleTimer = 0.3f;
    hero->pitReturnFacingTimer = 0.7f;
    hero->lastFuelLevelSent = 3.0f;
    hero->flags.conveyedThisTick = true;
    hero->flags.skipCameraHandOver = true;
    hero->flags.canDropHeld = true;
    hero->flags.canThrowHeld = true;
    const kTransform returnPoint = hero->getPitReturnTransform();
    cameras->setCameraEnabled(*hero->getCamera(aStandardHero::CAMERA_FIRST_PERSON), true);

    hero->reset(flag);

    const aStandardHero::tFlags& f = hero->flags;
    EXPECT_FALSE(f.strafingDrive);
    EXPECT_FALSE(f.forwardBackwardDrive);
    EXPECT_FLOAT_EQ(hero->strafingDriveRatio, 1.0f);
    EXPECT_FLOAT_EQ(hero->forwardBackwardDriveRatio, 1.0f);
    EXPECT_GE(hero->fidgetTimer, 2.0f);
    EXPECT_LE(hero->fidgetTimer, 5.0f);
    EXPECT_FALSE(f.cameraLockedBehind);
    EXPECT_FALSE(f.halfTurnPending);
    EXPECT_FLOAT_EQ(hero->jumpZoneRise, 0.0f);
    EXPECT_FLOAT_EQ(hero->jumpZoneTargetHeight, 0.0f);
    EXPECT_FALSE(f.measuringJumpZoneRise);
    EXPECT_FALSE(boolVariable(*hero, "hasRangedWeapon"));
    EXPECT_FALSE(boolVariable(*hero, "needsRangedWeaponToAttack"));
    EXPECT_TRUE(boolVariable(*hero, "playerTypeCanSlamAttack"));
    EXPECT_FALSE(f.deflectingProjectiles);
    EXPECT_EQ(hero->deflectableProjectiles.getCount(), 0);
    EXPECT_FALSE(f.firingAllowed);
    EXPECT_FALSE(f.fireCommandBlocked);
    EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, 0.0f);
    EXPECT_FALSE(boolVariable(*hero, "canPlayJumpZoneIdle"));
    EXPECT_GE(hero->idleChatTimer, 8.0f);
    EXPECT_LE(hero->idleChatTimer, 12.0f);
    EXPECT_FALSE(f.turningTilt);
    EXPECT_FALSE(f.jumping);
    EXPECT_FALSE(cameras->isCameraEnabled(*hero->getCamera(aStandardHero::CAMERA_FIRST_PERSON)));
    for (s32 c = aStandardHero::CAMERA_SWINGING_VINE; c <= aStandardHero::CAMERA_WALL_RUN; ++c)
      EXPECT_FALSE(f.cameraWanted[c]) << c;
    EXPECT_FALSE(f.canDropHeld);
    EXPECT_FALSE(f.canThrowHeld);
    EXPECT_FALSE(f.collectsFruit);
    EXPECT_EQ(f.groundContact, hero->hasContactWithGround());
    EXPECT_FLOAT_EQ(hero->safePointSampleTimer, 0.0f);
    EXPECT_FLOAT_EQ(hero->pitReturnFacingTimer, 0.0f);
    EXPECT_EQ(hero->pitZone, -1);
    EXPECT_FALSE(f.idling);
    EXPECT_FALSE(f.wasIdling);
    EXPECT_FALSE(f.conveyedThisTick);
    EXPECT_FALSE(f.interactingWithClimbableRails);
    EXPECT_FLOAT_EQ(hero->pitTimer, 0.5f);
    // Untouched by any reset.
    EXPECT_FLOAT_EQ(hero->jumpZoneHeight, 90.0f);
    EXPECT_EQ(hero->jumpZones.getCount(), 1);
    EXPECT_TRUE(f.skipCameraHandOver);
    herotest::expectNear(hero->getPitReturnTransform().getTranslate(), returnPoint.getTranslate(), "return");
    // The camera overrides go only with a full reset.
    const aQVOrbitalCamera* orbital = hero->getMainFollowCamera();
    const kToken jump("SOURCE_PLAYER_TARGET_JUMP_ZONE");
    const kToken pit("SOURCE_PLAYER_TARGET_PIT_DEATH");
    EXPECT_EQ(orbital->context.desiredRhoDistances.exists(jump), flag);
    EXPECT_EQ(orbital->context.desiredPhiAngles.exists(jump), flag);
    EXPECT_EQ(orbital->context.desiredPhiAngles.exists(pit), flag);

    // A pit right after the reset is ignored; after the grace time it is not.
    const float health = hero->getLifeComponent().getHealth();
    send(*hero, "message_enteredPit", {s32(2), s32(0), false});
    EXPECT_FLOAT_EQ(hero->getLifeComponent().getHealth(), health);
    hero->tick(0.6f);
    send(*hero, "message_enteredPit", {s32(2), s32(0), false});
    EXPECT_LT(hero->getLifeComponent().getHealth(), health);
  }
}

// ---- give-gear events and gear that failed ------------------------------------------------------

// Foundations without models: the gear they make fails to initialise.
TEST_F(StandardHeroCallbacksTest, GearThatFailsStaysWithTheHeroAndLaterGivesAreIgnored) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.rangedWeaponFoundation = new (kMemorySystem::getDefaultHeap()) aRangedWeaponFoundation();
  archetype.dezizerEviFoundation = new (kMemorySystem::getDefaultHeap()) aDezizerEviFoundation();
  archetype.eventGiveRangedWeapon = kToken("giveWeapon");
  archetype.eventGiveDezizerEvi = kToken("giveEye");
  archetype.fmvGiveRangedWeapon = kToken("WEAPON.FMV");
  archetype.fmvGiveDezizerEvi = kToken("EYE.FMV");
  activate();

  // Other events give nothing.
  level.events.startEvent(1, kToken("giveSomethingElse"), kMessageVariantArray());
  EXPECT_EQ(hero->getRangedWeapon(), nullptr);

  level.events.startEvent(1, kToken("giveWeapon"), kMessageVariantArray());
  level.events.startEvent(1, kToken("giveEye"), kMessageVariantArray());
  aRangedWeapon* weapon = hero->getRangedWeapon();
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(eye, nullptr);
  EXPECT_FALSE(boolVariable(*hero, "hasRangedWeapon"));
  EXPECT_TRUE(level.levelMessages.empty());
  EXPECT_EQ(weapon->getMessageComponent(), nullptr);

  // A second give keeps the object it has.
  level.events.startEvent(2, kToken("giveWeapon"), kMessageVariantArray());
  level.events.startEvent(2, kToken("giveEye"), kMessageVariantArray());
  EXPECT_EQ(hero->getRangedWeapon(), weapon);
  EXPECT_EQ(hero->getDezizerEvi(), eye);
  EXPECT_TRUE(level.levelMessages.empty());

  // The hero lives with it: callbacks, ticks, placement, resets, deactivation and
  // destruction.
  EXPECT_TRUE(send(*hero, "se_setRangedWeaponDrawnStatus", {true}));
  EXPECT_TRUE(weapon->isWeaponOut());
  EXPECT_TRUE(boolVariable(*hero, "rangedMode"));
  for (const char* name : {"se_endWeaponAttack", "se_stopUsingVineMomentum"}) EXPECT_TRUE(send(*hero, name)) << name;
  EXPECT_TRUE(send(*hero, "se_performWeaponAttack", {kToken("Swing")}));
  EXPECT_TRUE(send(*hero, "se_playDezizerEviAnimation", {kToken("DezizerEviGlide"), true}));
  EXPECT_TRUE(send(*hero, "se_setCurrentlyLifting", {true}));
  EXPECT_TRUE(hero->isDezizerEviCurrentlyLifting());
  EXPECT_TRUE(send(*hero, "se_setIsUsingDezizerEviDrive", {true}));
  for (s32 step : {-1, 1, 5, -5}) EXPECT_TRUE(send(*hero, "controller_incrementAmmoType", {step})) << step;
  for (s32 index : {-1, 0, 3}) EXPECT_TRUE(send(*hero, "controller_switchAmmoType", {index})) << index;
  EXPECT_EQ(weapon->getCurrentAmmoType(), 0);
  for (int i = 0; i < 3; ++i) {
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
  hero->processResetMessage(true);
  hero->processResetMessage(false);
  // A weapon that never worked is not announced to the state machine by a reset either.
  EXPECT_FALSE(boolVariable(*hero, "hasRangedWeapon"));
  hero->setVisible(false);
  hero->onDeactivate();
  hero->onActivate();
  EXPECT_EQ(hero->getRangedWeapon(), weapon);
  manager.clear();
}

// The firing commands on a weapon the hero holds (its models failed, its flags work).
TEST_F(StandardHeroCallbacksTest, FiringFollowsTheWeaponTheAllowanceAndFirstPerson) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.rangedWeaponFoundation = new (kMemorySystem::getDefaultHeap()) aRangedWeaponFoundation();
  archetype.eventGiveRangedWeapon = kToken("giveWeapon");
  activate();
  // Without a weapon the block flag is left alone.
  EXPECT_TRUE(send(*hero, "se_blockFireCommand", {true}));
  EXPECT_FALSE(hero->flags.fireCommandBlocked);
  level.events.startEvent(1, kToken("giveWeapon"), kMessageVariantArray());
  aRangedWeapon* weapon = hero->getRangedWeapon();
  ASSERT_NE(weapon, nullptr);
  aHeroPlayerController* controller = hero->getHeroController();

  struct tCase {
    const char* name;
    bool out;
    bool allowed;
    bool firstPerson;
    bool firingBefore;
    bool command;
    bool firingAfter;
  };
  const tCase cases[] = {
      {"out and allowed", true, true, false, false, true, true},
      {"holstered", false, true, false, false, true, false},
      {"out, not allowed", true, false, false, false, true, false},
      {"first person, holstered, not allowed", false, false, true, false, true, true},
      {"stop", true, true, false, true, false, false},
      {"stop in first person", false, false, true, true, false, false},
  };
  for (const tCase& c : cases) {
    weapon->setWeaponOut(c.out);
    hero->flags.firingAllowed = c.allowed;
    controller->setFirstPersonMode(c.firstPerson);
    weapon->setFiringWeapon(c.firingBefore);
    ASSERT_EQ(weapon->isFiring(), c.firingBefore) << c.name;
    EXPECT_TRUE(send(*hero, "controller_firingWeapon", {c.command})) << c.name;
    EXPECT_EQ(weapon->isFiring(), c.firingAfter) << c.name;
  }
  controller->setFirstPersonMode(false);

  // Blocking, and unblocking too, stops the firing.
  for (const bool blocked : {true, false}) {
    weapon->setFiringWeapon(true);
    EXPECT_TRUE(send(*hero, "se_blockFireCommand", {blocked}));
    EXPECT_EQ(hero->flags.fireCommandBlocked, blocked);
    EXPECT_FALSE(weapon->isFiring());
  }
}

}  // namespace

namespace {

// Ammunition stepping and switching on a held weapon whose three types come from a record.
TEST_F(StandardHeroCallbacksTest, AmmunitionStepsWrapBothWaysAndRefusalsKeepTheSelection) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.rangedWeaponFoundation = new (kMemorySystem::getDefaultHeap()) aRangedWeaponFoundation();
  archetype.eventGiveRangedWeapon = kToken("giveWeapon");
  activate();
  level.events.startEvent(1, kToken("giveWeapon"), kMessageVariantArray());
  aRangedWeapon* weapon = hero->getRangedWeapon();
  ASSERT_NE(weapon, nullptr);
  owner.add("ThreeAmmo",
            "inherits Thing;\n"
            "string[] ammoTypesNames = {\"Single\", \"Auto\", \"Heavy\"};\n"
            "string[] ammoTypesProjectileNames = {\"BOLT\", \"BOLT\", \"SHOTGUN_BLAST\"};\n"
            "int[] ammoTypesUsageCosts = {1, 1, 5};\n"
            "float[] ammoTypesCoolDownPeriods = {0.25, 0.5, 1.0};\n"
            "bool[] ammoTypesAutomaticFire = {false, true, false};\n"
            "int defaultAmmoLimit = 10;\n");
  kString error;
  const kArchetypeRecord* record = records->loadArchetype(kToken("ThreeAmmo"), error);
  ASSERT_NE(record, nullptr) << error.str();
  ASSERT_TRUE(archetype.rangedWeaponFoundation->ammoFoundation.initialise(*record, error)) << error.str();
  ASSERT_TRUE(weapon->getAmmoComponent().initialise(archetype.rangedWeaponFoundation->ammoFoundation, error));
  weapon->getAmmoComponent().processResetMessage(false);

  struct tCase {
    const char* name;
    const char* command;
    s32 from;
    s32 value;
    bool empty;  // no ammunition: every change is refused
    s32 to;
  };
  const tCase cases[] = {
      {"below the first", "controller_incrementAmmoType", 0, -1, false, 2},
      {"past the last", "controller_incrementAmmoType", 2, 1, false, 0},
      {"next", "controller_incrementAmmoType", 0, 1, false, 1},
      {"previous", "controller_incrementAmmoType", 2, -1, false, 1},
      {"far past the last", "controller_incrementAmmoType", 1, 7, false, 0},
      {"far below the first", "controller_incrementAmmoType", 1, -7, false, 2},
      {"wrap refused", "controller_incrementAmmoType", 0, -1, true, 0},
      {"step refused", "controller_incrementAmmoType", 0, 1, true, 0},
      {"switch", "controller_switchAmmoType", 0, 2, false, 2},
      {"switch to a negative index", "controller_switchAmmoType", 1, -1, false, 1},
      {"switch past the types", "controller_switchAmmoType", 1, 3, false, 1},
      {"switch refused", "controller_switchAmmoType", 0, 1, true, 0},
  };
  for (const tCase& c : cases) {
    weapon->getAmmoComponent().processResetMessage(false);
    ASSERT_TRUE(weapon->changeAmmoType(static_cast<u32>(c.from))) << c.name;
    if (c.empty) weapon->getAmmoComponent().addAmmo(-weapon->getAmmoComponent().getAmmoCount());
    EXPECT_TRUE(send(*hero, c.command, {c.value})) << c.name;
    EXPECT_EQ(weapon->getCurrentAmmoType(), c.to) << c.name;
  }
  manager.clear();
}

}  // namespace

namespace {

TEST_F(StandardHeroCallbacksTest, FountainsHealAndRefuelWhileTheHeroIsInside) {
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr) << stdherotest::TestStandardHeroArchetype::lastError;
  aStandardHeroArchetype& archetype = archetypeOf(*hero);
  archetype.dezizerEviFoundation = new (kMemorySystem::getDefaultHeap()) aDezizerEviFoundation();
  archetype.dezizerEviFoundation->maxFuel = 10.0f;
  archetype.eventGiveDezizerEvi = kToken("giveEye");
  activate();
  aLifeComponent& life = hero->getLifeComponent();
  life.setHealthAndMaximum(50.0f, 100.0f);
  // Healing runs up to the fountain's level while inside, and stops on leaving.
  EXPECT_TRUE(send(*hero, "fountain_onEnterHealth", {52.0f}));
  life.tick(1.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 51.0f);
  life.tick(5.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 52.0f);
  EXPECT_TRUE(send(*hero, "fountain_onEnterHealth", {90.0f}));
  EXPECT_TRUE(send(*hero, "fountain_onExitHealth"));
  life.tick(5.0f);
  EXPECT_FLOAT_EQ(life.getHealth(), 52.0f);
  // Without the flutter eye a fuel fountain does nothing.
  EXPECT_TRUE(send(*hero, "fountain_onEnterFuel", {4.0f}));
  EXPECT_TRUE(send(*hero, "fountain_onExitFuel"));
  level.events.startEvent(1, kToken("giveEye"), kMessageVariantArray());
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(eye, nullptr);
  EXPECT_TRUE(send(*hero, "fountain_onEnterFuel", {40.0f}));
  EXPECT_FLOAT_EQ(eye->getFountainFuelLevel(), 10.0f);  // capped at the maximum
  EXPECT_TRUE(send(*hero, "fountain_onExitFuel"));
  EXPECT_FLOAT_EQ(eye->getFountainFuelLevel(), 0.0f);
}

}  // namespace
