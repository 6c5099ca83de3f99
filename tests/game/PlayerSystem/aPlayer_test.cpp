// The player: its tick order and logical player number, the camera requests it answers, the
// interfaces found through getThunk, the pickup-handler table, the collectible and death
// events, the cheats, the controller drive, its rotations and the callbacks it registers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "game/DamageSystem/aDamageMask.h"
#include "tests/game/PlayerSystem/PlayerTestSupport.h"

namespace {

using playertest::FakePad;
using playertest::PlayerFixture;
using playertest::TestPlayer;

class Players : public PlayerFixture {
 protected:
  TestPlayer* ready(const char* name = "hero") {
    TestPlayer* player = spawnPlayer(name);
    if (player == nullptr) return nullptr;
    activate();
    return player;
  }
  static bool send(aPlayer& player, const char* name, const kMessageVariantArray& args = kMessageVariantArray()) {
    return player.processMessage(kToken(name), args);
  }
  static void standAt(aPlayer& player, float z) { player.setPosition(kVectorF3(0.0f, 0.0f, z)); }
  static kQuatF4 facing(const kVectorF3& direction) { return kQuatF4::aligned(aPlayer::FORWARD, direction); }
  static void expectQuat(const kQuatF4& q, const kQuatF4& want, const char* what) {
    const float dot = q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << what << ": " << q.x << " " << q.y << " " << q.z << " " << q.w;
  }
};

TEST_F(Players, TickSetsTheLogicalPlayerNumberBeforeTheCharacterTicks) {
  level.logicalPlayerCount = 1;
  TestPlayer* first = ready("first");
  TestPlayer* second = ready("second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(level.playerObjects.size(), 2u);
  first->trace.clear();
  second->trace.clear();
  first->tick(0.1f);
  second->tick(0.1f);
  // The state machine is fed during the character's tick, after the number was set.
  ASSERT_FALSE(first->trace.empty());
  EXPECT_EQ(first->trace.front(), "feed 0");
  ASSERT_FALSE(second->trace.empty());
  EXPECT_EQ(second->trace.front(), "feed -1") << "beyond the logical player count";
  EXPECT_EQ(first->getPlayerController(), first->controller());
}

TEST_F(Players, DestroyedPlayersLeaveTheLevel) {
  ASSERT_NE(ready(), nullptr);
  ASSERT_EQ(level.playerObjects.size(), 1u);
  manager.destroyGameObject(*manager.getGameObject(kToken("hero")));
  activate();
  EXPECT_TRUE(level.playerObjects.empty());
}

TEST_F(Players, CameraResetIsAnsweredUntilTheTickAfterItWasRead) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  aiTrackedObject* tracked = player->getInterface<aiTrackedObject>("aiTrackedObject");
  ASSERT_NE(tracked, nullptr);
  // Asked for at initialisation; unread requests survive ticks.
  player->tick(0.1f);
  EXPECT_TRUE(tracked->shouldResetCamera());
  EXPECT_TRUE(tracked->shouldResetCamera());
  player->tick(0.1f);
  EXPECT_FALSE(tracked->shouldResetCamera());
  // A teleport asks again.
  player->doTeleport(objtest::at(3.0f));
  EXPECT_TRUE(player->isCameraResetRequested());
  player->tick(0.1f);
  EXPECT_TRUE(tracked->shouldResetCamera());
  player->tick(0.1f);
  EXPECT_FALSE(tracked->shouldResetCamera());
}

TEST_F(Players, HeightLockEndsAFrameAfterAFallBeyondOneUnit) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  player->getBody()->setAffectedByGravity(false);
  standAt(*player, 10.0f);
  ASSERT_TRUE(send(*player, "se_lockCameraHeight", kMessageVariantArray(true)));
  EXPECT_TRUE(player->trackGroundNotObject());
  EXPECT_FLOAT_EQ(player->getLockedCameraHeight(), 10.0f);
  // A second lock keeps the first height.
  standAt(*player, 12.0f);
  send(*player, "se_lockCameraHeight", kMessageVariantArray(true));
  EXPECT_FLOAT_EQ(player->getLockedCameraHeight(), 10.0f);

  standAt(*player, 9.0f);  // exactly 1.0 below: kept
  player->tick(0.0f);
  EXPECT_FALSE(player->isCameraUnlockPending());
  EXPECT_TRUE(player->trackGroundNotObject());
  standAt(*player, 8.99f);
  player->tick(0.0f);
  EXPECT_TRUE(player->isCameraUnlockPending());
  EXPECT_TRUE(player->trackGroundNotObject()) << "the unlock takes effect a tick later";
  player->tick(0.0f);
  EXPECT_FALSE(player->trackGroundNotObject());
  EXPECT_EQ(player->getLockedCameraHeight(), 0.0f);

  // Without unlock-on-fall the lock stays whatever the height; an unlock request ends it,
  // and a lock in between cancels that request.
  standAt(*player, 5.0f);
  send(*player, "se_lockCameraHeight", kMessageVariantArray(false));
  standAt(*player, -50.0f);
  player->tick(0.0f);
  EXPECT_TRUE(player->trackGroundNotObject());
  send(*player, "se_unlockCameraHeight");
  send(*player, "se_lockCameraHeight", kMessageVariantArray(false));
  player->tick(0.0f);
  EXPECT_TRUE(player->trackGroundNotObject());
  send(*player, "se_unlockCameraHeight");
  player->tick(0.0f);
  EXPECT_FALSE(player->trackGroundNotObject());
}

TEST_F(Players, EveryInterfaceIsFoundWithItsBaseAnswers) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  aiPlayer* asPlayer = player->getInterface<aiPlayer>("aiPlayer");
  aiTrackedObject* tracked = player->getInterface<aiTrackedObject>("aiTrackedObject");
  aiPlayerHud* hud = player->getInterface<aiPlayerHud>("aiPlayerHud");
  aiPickupCollector* collector = player->getInterface<aiPickupCollector>("aiPickupCollector");
  EXPECT_EQ(asPlayer, static_cast<aiPlayer*>(player));
  EXPECT_EQ(tracked, static_cast<aiTrackedObject*>(player));
  EXPECT_EQ(hud, static_cast<aiPlayerHud*>(player));
  EXPECT_EQ(collector, static_cast<aiPickupCollector*>(player));
  // Each interface answers for its object; the character's own stay reachable.
  for (const char* name : {"aiPlayer", "aiTrackedObject", "aiPlayerHud", "aiPickupCollector", "aiCheatHandler"}) {
    const s32 offset = player->getThunk(name);
    EXPECT_GE(offset, 0) << name;
    EXPECT_EQ(hud->getThunk(name), offset) << name;
  }
  EXPECT_LT(player->getThunk("aiNothing"), 0);
  EXPECT_LT(player->getThunk(nullptr), 0);

  FakePad pad;
  EXPECT_FALSE(asPlayer->isPlayerHumanControlled());
  EXPECT_FALSE(asPlayer->hasPrimaryController());
  asPlayer->assignController(&pad);
  EXPECT_EQ(asPlayer->getAssignedController(), &pad);
  EXPECT_TRUE(asPlayer->isPlayerHumanControlled());
  EXPECT_TRUE(asPlayer->hasPrimaryController());
  pad.primary = false;
  EXPECT_FALSE(asPlayer->hasPrimaryController());
  asPlayer->setPlayerInvertXCameraPreference(true);
  EXPECT_TRUE(player->controller()->getPlayerInvertXCameraPreference());
  EXPECT_EQ(asPlayer->relinquishController(), &pad);
  EXPECT_FALSE(asPlayer->isPlayerHumanControlled());

  EXPECT_FALSE(asPlayer->isPlayerDead());
  EXPECT_TRUE(asPlayer->isPlayerVisibleToEnemies());
  player->setCheatPlayerInvisible(true);
  EXPECT_FALSE(asPlayer->isPlayerVisibleToEnemies());
  EXPECT_FALSE(asPlayer->isInFirstPersonMode());
  EXPECT_FALSE(asPlayer->isPlayerHoldingObject());
  EXPECT_FALSE(asPlayer->isAttachedToClimbableRail());
  EXPECT_FLOAT_EQ(asPlayer->getPlayerHealth(), 10.0f);
  EXPECT_FLOAT_EQ(asPlayer->getPlayerMaxHealth(), 10.0f);
  EXPECT_FALSE(asPlayer->isFlyCameraEnabled());
  asPlayer->setFlyCameraEnabled(true);
  EXPECT_TRUE(asPlayer->isFlyCameraEnabled());

  EXPECT_FALSE(tracked->freezeCameraTrack());
  EXPECT_TRUE(tracked->getAllowManualControl());
  send(*player, "se_enableCameraManualControl", kMessageVariantArray(false));
  EXPECT_FALSE(tracked->getAllowManualControl());
  kVectorF3 aim;
  EXPECT_FALSE(tracked->getDoAutoAimCamera(aim));
  EXPECT_FALSE(tracked->getLockCameraBehindObject());

  EXPECT_STREQ(hud->getName().str(), "hero");
  EXPECT_TRUE(hud->hasGameActiveState());
  EXPECT_TRUE(hud->hasHealth());
  float health = 0.0f;
  float maxHealth = 0.0f;
  hud->getHealthData(health, maxHealth);
  EXPECT_FLOAT_EQ(health, 10.0f);
  EXPECT_FLOAT_EQ(maxHealth, 10.0f);
  EXPECT_FALSE(hud->showDezizerEviFuelRatio());
  EXPECT_FALSE(hud->isDezizerEviCurrentlyLifting());
  EXPECT_EQ(hud->getDezizerEviFuelRatio(), 0.0f);
  float x = 0.0f;
  float y = 0.0f;
  hud->getReticleScreenPosition(x, y);
  EXPECT_EQ(x, -1.0f);
  EXPECT_EQ(y, -1.0f);
  kColour colour(0.0f, 0.0f, 0.0f, 0.0f);
  hud->getReticleBaseColour(colour);
  EXPECT_TRUE(colour == kColour::WHITE);
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_NONE;
  hud->getReticleType(type);
  EXPECT_EQ(type, 0);
  s32 lives = 7, score = 7, multiplier = 7;
  hud->getLives(lives);
  hud->getScore(score);
  hud->getMultiplier(multiplier);
  EXPECT_EQ(lives + score + multiplier, 0);
  EXPECT_FALSE(hud->hasCurrentTarget());
}

TEST_F(Players, PickupHandlersAreSortedReplacedAndNeedHumanControl) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  std::vector<std::string> collected;
  bool wantHealth = true;
  auto recordAs = [&collected](const char* tag) {
    return playertest::collect([&collected, tag](float value, const kToken& text) {
      collected.push_back(std::string(tag) + " " + std::to_string(static_cast<int>(value)) + " " + text.str());
    });
  };
  player->registerPickUpHandlingFunction(kToken("Health"), playertest::canCollect([&] { return wantHealth; }),
                                         recordAs("health"));
  player->registerPickUpHandlingFunction(kToken("DezizerEviFuel"), playertest::canCollect([] { return true; }),
                                         recordAs("fuel"));
  player->registerPickUpHandlingFunction(kToken("Ammunition"), playertest::canCollect([] { return false; }),
                                         recordAs("ammo"));
  // Registering again replaces both functors of the entry.
  player->registerPickUpHandlingFunction(kToken("Ammunition"), playertest::canCollect([] { return true; }),
                                         recordAs("ammo2"));
  const ktArray<aPlayer::tPickupHandler>& table = player->getPickupHandlers();
  ASSERT_EQ(table.getCount(), 3);
  EXPECT_STREQ(table[0].message.str(), "Ammunition");
  EXPECT_STREQ(table[1].message.str(), "DezizerEviFuel");
  EXPECT_STREQ(table[2].message.str(), "Health");

  // Nobody at the controls: nothing is wanted or collected.
  EXPECT_FALSE(player->shouldCollectPickup(kToken("Health")));
  player->collectPickup(kToken("Health"), 5.0f, kToken("Apple"));
  EXPECT_TRUE(collected.empty());

  FakePad pad;
  player->assignController(&pad);
  EXPECT_TRUE(player->shouldCollectPickup(kToken("Health")));
  wantHealth = false;
  EXPECT_FALSE(player->shouldCollectPickup(kToken("Health")));
  EXPECT_TRUE(player->shouldCollectPickup(kToken("Ammunition")));
  EXPECT_FALSE(player->shouldCollectPickup(kToken("Coins")));
  player->collectPickup(kToken("Ammunition"), 3.0f, kToken("Bolts"));
  player->collectPickup(kToken("Coins"), 3.0f, kToken("Gold"));
  // A pickup arrives frames after it was accepted: the test is asked again then.
  player->collectPickup(kToken("Health"), 5.0f, kToken("Apple"));
  EXPECT_EQ(collected, (std::vector<std::string>{"ammo2 3 Bolts"}));
  wantHealth = true;
  player->collectPickup(kToken("Health"), 5.0f, kToken("Apple"));
  EXPECT_EQ(collected, (std::vector<std::string>{"ammo2 3 Bolts", "health 5 Apple"}));
}

TEST_F(Players, CollectiblesStartTheirStatisticsAndLevelEvents) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  const std::string id = std::to_string(player->getID());
  const struct {
    const char* type;
    const char* statistic;
    const char* arguments;
  } cases[] = {
      {"GigaPuffwick", "gameplayStatistics_puffwickCollected", ",-1,5"},
      {"Puffwick", "gameplayStatistics_puffwickCollected", ",-1,1"},
      {"EnemyPuffwick", "gameplayStatistics_puffwickCollected", ",-1,1"},
      {"RedoVizudu", "gameplayStatistics_redoVizuduCollected", ",-1"},
      {"Feather", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::size_t puffwicks = eventArgs("gameplayStatistics_puffwickCollected").size();
    const std::size_t vizudus = eventArgs("gameplayStatistics_redoVizuduCollected").size();
    EXPECT_TRUE(player->shouldCollectCollectiblePickup(kToken(c.type)));
    player->collectCollectiblePickup(kToken(c.type), kToken("pickup7"));
    const std::size_t statistics = eventArgs("gameplayStatistics_puffwickCollected").size() +
                                   eventArgs("gameplayStatistics_redoVizuduCollected").size();
    // The latest instance comes first.
    if (c.statistic != nullptr) {
      EXPECT_EQ(statistics, puffwicks + vizudus + 1) << c.type;
      EXPECT_EQ(eventArgs(c.statistic).front(), id + ":" + id + c.arguments) << c.type;
    } else {
      EXPECT_EQ(statistics, puffwicks + vizudus) << c.type;
    }
    EXPECT_EQ(eventArgs("levelEvent_collectibleCollected").front(), id + ":'" + c.type + "','pickup7'") << c.type;
  }
  EXPECT_EQ(eventArgs("levelEvent_collectibleCollected").size(), 5u);
  player->sufferDamage(3, aDamageMask(), kVectorF3(0.0f, 1.0f, 0.0f), 50.0f, -1, false);
  EXPECT_FALSE(player->shouldCollectCollectiblePickup(kToken("Puffwick"))) << "the dead collect nothing";
}

TEST_F(Players, DeathIsReportedOncePerDeathAndNotForResistedHits) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  const std::string id = std::to_string(player->getID());
  const kVectorF3 direction(0.0f, 1.0f, 0.0f);
  player->sufferDamage(3, aDamageMask(), direction, 50.0f, -1, true);
  EXPECT_FALSE(player->isDead());
  player->sufferDamage(3, aDamageMask(), direction, 4.0f, -1, false);
  EXPECT_TRUE(eventArgs("gameplayStatistics_playerDeath").empty());
  player->sufferDamage(3, aDamageMask(), direction, 50.0f, -1, false);
  ASSERT_TRUE(player->isDead());
  player->sufferDamage(4, aDamageMask(), direction, 50.0f, -1, false);
  EXPECT_EQ(eventArgs("gameplayStatistics_playerDeath"), (std::vector<std::string>{id + ":3," + id}));

  // The play state hears of the death through the state machine's callback.
  ASSERT_TRUE(send(*player, "se_informPlayStateOfDeath"));
  EXPECT_EQ(level.levelMessages, (std::vector<std::string>{"message_playerDeath"}));

  // A reset brings it back; the next death is reported again.
  player->processResetMessage(false);
  ASSERT_FALSE(player->isDead());
  player->sufferDamage(5, aDamageMask(), direction, 50.0f, -1, false);
  EXPECT_EQ(eventArgs("gameplayStatistics_playerDeath").size(), 2u);
}

TEST_F(Players, HitsCarryingPlayerGeneratedAreIgnored) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  const s32 own = static_cast<s32>(aDamageMask::getMaskFromToken(kToken("PlayerGenerated")).toMask());
  const s32 punch = static_cast<s32>(aDamageMask::getMaskFromToken(kToken("Punch")).toMask());
  const kVectorF3 direction(0.0f, 1.0f, 0.0f);
  player->handleHitMessage(9, own | punch, direction, 3.0f, kToken());
  player->handleHitMessage(9, own, direction, 3.0f, kToken());
  EXPECT_FLOAT_EQ(player->getLifeComponent().getHealth(), 10.0f);
  player->handleHitMessage(9, punch, direction, 3.0f, kToken());
  EXPECT_FLOAT_EQ(player->getLifeComponent().getHealth(), 7.0f);
}

TEST_F(Players, OnlyAFallBeyondTwentyFiveFreezesTheCameraOnAnInstantKill) {
  const struct {
    float fallen;
    bool frozen;
  } cases[] = {{25.0f, false}, {25.5f, true}, {0.0f, false}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "faller" + std::to_string(n++);
    TestPlayer* player = ready(name.c_str());
    ASSERT_NE(player, nullptr);
    player->getBody()->setAffectedByGravity(false);
    standAt(*player, 100.0f);
    player->se_resetFallingHeight();
    standAt(*player, 100.0f - c.fallen);
    EXPECT_FLOAT_EQ(player->getHeightFallen(), c.fallen);
    player->onInstantKill(0);
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(player->freezeCameraTrack(), c.frozen) << c.fallen;
  }
}

TEST_F(Players, InvincibilityCheatUsesItsOwnTimer) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  player->setCheatPlayerInvincible(true);
  float seconds = 0.0f;
  ASSERT_TRUE(player->getLifeComponent().getInvincibilityTime(kToken("CheatInvincibility"), seconds));
  EXPECT_EQ(seconds, aLifeComponent::NO_TIME_LIMIT);
  player->setCheatPlayerInvincible(false);
  EXPECT_FALSE(player->getLifeComponent().getInvincibilityTime(kToken("CheatInvincibility"), seconds));
  // Big head on a character without a model: the tick has nothing to enlarge.
  player->setCheatBigHead(true);
  EXPECT_TRUE(player->isBigHeadCheatOn());
  player->tick(0.1f);
  // Other cheat switches keep the character's defaults.
  player->setCheatPellTuxedo(true);
}

TEST_F(Players, ControllerDriveTakesTheNamesItsTablesHold) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  // The kind's tables: speeds Run and Crawl, acceleration scales Run and Slide.
  const struct {
    const char* name;
    const char* entry;
    float scale;
  } cases[] = {{"Run", "Run", 3.0f}, {"Crawl", "Crawl", 1.0f}, {"Slide", "Default", 0.5f}, {"Fly", "Default", 1.0f}};
  for (const auto& c : cases) {
    ASSERT_TRUE(send(*player, "se_startControllerDrive", kMessageVariantArray(kToken(c.name))));
    EXPECT_STREQ(player->getDriveEntry().str(), c.entry) << c.name;
    EXPECT_FLOAT_EQ(player->getControllerDriveAccelerationScale(), c.scale) << c.name;
    EXPECT_TRUE(player->getMovementComponent().isVelocityDriveEnabled()) << c.name;
    send(*player, "se_endControllerDrive");
    EXPECT_STREQ(player->getDriveEntry().str(), "Default");
    EXPECT_EQ(player->getControllerDriveAccelerationScale(), 1.0f);
    EXPECT_FALSE(player->getMovementComponent().isVelocityDriveEnabled());
  }
  // A name in neither table leaves an entry in force as it was.
  send(*player, "se_startControllerDrive", kMessageVariantArray(kToken("Run")));
  send(*player, "se_startControllerDrive", kMessageVariantArray(kToken("Fly")));
  EXPECT_STREQ(player->getDriveEntry().str(), "Run");
  EXPECT_FLOAT_EQ(player->getControllerDriveAccelerationScale(), 3.0f);

  player->setControllerDriveTarget(kVectorF3(2.0f, 0.0f, 0.0f));
  EXPECT_EQ(player->getMovementComponent().getVelocityDrive().x, 0.0f);
  send(*player, "se_setControllerDriveToTarget");
  EXPECT_EQ(player->getMovementComponent().getVelocityDrive().x, 2.0f);

  // The named drive's scale is the movement's own: it speeds the drive toward its target.
  aMovementComponent& movement = player->getMovementComponent();
  const float acceleration = movement.getAerialAcceleration();
  movement.setVelocityDrive(kVectorF3());
  player->setControllerDriveTarget(kVectorF3(acceleration * 100.0f, 0.0f, 0.0f));
  EXPECT_EQ(movement.getVelocityDriveTarget().x, acceleration * 100.0f);
  movement.updateMovementImpulse(0.1f, kQuatF4(), kTransform(), 1);
  EXPECT_NEAR(movement.getVelocityDrive().x, acceleration * 0.3f, 1e-3f);
  send(*player, "se_endControllerDrive");
  EXPECT_EQ(movement.getAerialAccelerationScale(), 1.0f);
}

TEST_F(Players, PlanarAndFirstPersonRotations) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  const float halfPi = kMath::K_PI * 0.5f;
  const struct {
    kVectorF3 facing;
    kQuatF4 planar;
    float theta;
    float phi;
  } cases[] = {
      {kVectorF3(0.0f, -1.0f, 0.0f), kQuatF4(), -halfPi, halfPi},
      {kVectorF3(1.0f, 0.0f, 0.0f), facing(kVectorF3(1.0f, 0.0f, 0.0f)), 0.0f, halfPi},
      // Facing +Y: a half turn about +Z.
      {kVectorF3(0.0f, 1.0f, 0.0f), kQuatF4(0.0f, 0.0f, 1.0f, 0.0f), halfPi, halfPi},
      // Facing up or down: no flat part, the identity.
      {kVectorF3(0.0f, 0.0f, -1.0f), kQuatF4(), 0.0f, kMath::K_PI},
      {kVectorF3(0.0f, 0.0f, 1.0f), kQuatF4(), 0.0f, 0.0f},
      // Tilted: only the flat part counts.
      {kVectorF3(1.0f, 0.0f, 1.0f).normalized(), facing(kVectorF3(1.0f, 0.0f, 0.0f)), 0.0f, halfPi * 0.5f},
  };
  for (const auto& c : cases) {
    player->setRotation(facing(c.facing));
    expectQuat(player->get2DRotation(), c.planar, "planar");
    const kVectorF3Spherical view = player->getFirstPersonRotation();
    EXPECT_NEAR(view.rho, 1.0f, 1e-5f);
    EXPECT_NEAR(view.theta, c.theta, 1e-4f) << c.facing.x << " " << c.facing.y << " " << c.facing.z;
    EXPECT_NEAR(view.phi, c.phi, 1e-3f);
    EXPECT_EQ(player->getFirstPersonPosition().x, player->getPosition().x);
  }
}

TEST_F(Players, SphericalFormOfAVanishingVector) {
  const kVectorF3Spherical zero = kVectorF3Spherical::fromVector(kVectorF3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(zero.rho, kMath::K_EPSILON);
  EXPECT_EQ(zero.theta, 0.0f);
  EXPECT_EQ(zero.phi, 0.0f);
  const kVectorF3Spherical far = kVectorF3Spherical::fromVector(kVectorF3(0.0f, 3.0f, 4.0f));
  const kVectorF3 back = far.toEuclidean();
  EXPECT_NEAR(back.y, 3.0f, 1e-5f);
  EXPECT_NEAR(back.z, 4.0f, 1e-5f);
  EXPECT_NEAR(kVectorF3Spherical::wrapAngle(3.0f * kMath::K_PI), kMath::K_PI, 1e-5f);
  EXPECT_NEAR(kVectorF3Spherical::wrapAngle(1.0e9f), std::remainder(1.0e9f, 2.0f * kMath::K_PI), 1e-3f);
}

TEST_F(Players, AttachmentMovementAccumulatesUntilReadOrTheGroundChanges) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  player->onAttachmentMovement(objtest::at(0.0f), objtest::at(1.0f));
  player->onAttachmentMovement(objtest::at(1.0f), objtest::at(1.5f, 2.0f));
  const kVectorF3 moved = player->getAccumulatedAttachmentMovement();
  EXPECT_FLOAT_EQ(moved.x, 1.5f);
  EXPECT_FLOAT_EQ(moved.y, 2.0f);
  EXPECT_EQ(player->getAccumulatedAttachmentMovement().x, 0.0f);
  player->onAttachmentMovement(objtest::at(0.0f), objtest::at(1.0f));
  player->onGroundObjectChange(nullptr);
  EXPECT_EQ(player->getAccumulatedAttachmentMovement().x, 0.0f);
}

TEST_F(Players, IsMovingIgnoresOnlyVanishingImpulses) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  player->getBody()->setAffectedByGravity(false);
  aMovementComponent& movement = player->getMovementComponent();
  movement.setVelocityDriveEnabled(true);
  const struct {
    float speed;
    bool moving;
  } cases[] = {{0.0f, false}, {1.0e-9f, false}, {-1.0e-9f, false}, {1.0e-3f, true}, {-2.0f, true}};
  for (const auto& c : cases) {
    movement.setVelocityDrive(kVectorF3(c.speed, 0.0f, 0.0f));
    player->tick(0.5f);
    EXPECT_EQ(player->isPlayerMoving(), c.moving) << c.speed << " impulse " << player->getLastMovementImpulse().x;
  }
  EXPECT_FALSE(player->isPlayerJumping());
  player->getBody()->setAffectedByGravity(true);
  player->getBody()->setPosition(kVectorF3(0.0f, 0.0f, 50.0f));
  player->tick(0.1f);
  EXPECT_TRUE(player->isPlayerJumping()) << "in the air";
}

TEST_F(Players, CallbacksAreRegisteredOncePerActivationAndReachTheController) {
  TestPlayer* player = ready();
  ASSERT_NE(player, nullptr);
  const char* names[] = {"message_shakeMyController",
                         "se_setControllerDriveToTarget",
                         "se_startControllerDrive",
                         "se_endControllerDrive",
                         "se_lockCameraHeight",
                         "se_unlockCameraHeight",
                         "se_informPlayStateOfDeath",
                         "se_enableCameraManualControl",
                         "se_shakeMyController",
                         "se_shakeBothControllers",
                         "se_setTurningAmountTweenRateModifierBackToStraight",
                         "se_setTurningAmountTweenRateModifierNotStraight"};
  for (int round = 0; round < 3; ++round) {
    const kMessageComponent* messages = player->getMessageComponent();
    ASSERT_NE(messages, nullptr);
    for (const char* name : names) {
      const kMessageComponent::tHandlerList* handlers = messages->findHandlers(kToken(name));
      ASSERT_NE(handlers, nullptr) << name;
      EXPECT_EQ(handlers->getCount(), 1) << name << " round " << round;
    }
    player->onDeactivate();
    player->onActivate();
  }
  FakePad pad;
  send(*player, "message_shakeMyController", kMessageVariantArray(1.0f, 0.5f));
  EXPECT_TRUE(pad.rumbles.empty());
  player->assignController(&pad);
  send(*player, "message_shakeMyController", kMessageVariantArray(1.0f, 0.5f));
  send(*player, "se_shakeMyController", kMessageVariantArray(2.0f, 0.25f));
  EXPECT_EQ(pad.rumbles, (std::vector<std::pair<float, float>>{{1.0f, 0.5f}, {2.0f, 0.25f}}));
  player->controller()->trace.clear();
  send(*player, "se_shakeBothControllers", kMessageVariantArray(3.0f, 0.5f));
  EXPECT_EQ(player->controller()->trace, (std::vector<std::string>{"both 3.000000"}));
}

}  // namespace
