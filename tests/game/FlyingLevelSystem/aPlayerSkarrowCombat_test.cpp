// The flying player creature's fighting: shots of the multiplier's rank, homing on the target
// or flying straight with the rail's velocity, scoring and the multiplier in each mode, damage
// with its cooldown, wall, player and co-op hits, bash hits once per instance, kamikaze
// contacts, and notifications that never pile up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineWorkingData.h"
#include "game/FlyingLevelSystem/aPlayerSkarrow.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowReticule.h"
#include "tests/game/FlyingLevelEnemySystem/FlyingEnemyTestSupport.h"
#include "tests/game/FlyingLevelSystem/SkarrowTestSupport.h"
#include "tests/support/GameCameraProbe.h"

namespace {

using flyingenemytest::SpyProjectile;
using skarrowtest::expectNear;

class CombatSkarrowArchetype : public avatartest::tFixturePartsArchetype<aPlayerSkarrowArchetype> {
  K_DECLARE_FACTORY(CombatSkarrowArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!initialiseWithParts(record, manager, level, avatartest::TestAvatarArchetype::s_parts, error)) return false;
    return readPlayerItems(record, error) && readSkarrowItems(record, error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<aPlayerSkarrow>(record, error);
  }
};

const char* combatItems() {
  return "string projectileNameRank1 = \"EnemyShot\";\nstring projectileNameRank2 = \"ShotTwo\";\n"
         "string projectileNameRank3 = \"ShotThree\";\nstring[] projectileTargetMask = {\"Enemy\"};\n"
         "string[] objectColliderMask = {\"Enemy\", \"Wall\", \"Player\"};\n"
         "string[] bashDamageTargetMask = {\"Enemy\"};\nfloat playerXOffset = 0.0;\nfloat bashDamage = 4.0;\n"
         "float bashDuration = 0.5;\nstring bashDamageMask = \"Bash\";\nfloat wallCollisionDamage = 2.0;\n"
         "string bashEffectName = \"NONE\";\nstring wallCollisionEffectName = \"NONE\";\n"
         "bool playerFocusedCamera = false;\nfloat collisionDelayTime = 1.5;\nint maximumLives = 3;\n"
         "float dizzyCooldown = 1.0;\nstring soundCueNamePowerup = \"Up\";\nstring soundCueNamePowerdown = \"Down\";\n"
         "string soundCueNameHealthUp = \"HealthUp\";\nstring soundCueNameHealthDown = \"HealthDown\";\n";
}

class SkarrowCombat : public flyingenemytest::FlyingEnemyFixture {
 protected:
  void SetUp() override {
    flyingenemytest::FlyingEnemyFixture::SetUp();
    const std::string variables = skarrowtest::kCreatureMachineVariables;
    combatMachine = statetest::loadDefinition(
        statetest::machine(variables,
                           "<State name=\"Flying\" type=\"classic\"><StateTransitions><StateTransition "
                           "ifEvent=\"NEVER\" transitionTo=\"Flying\"/></StateTransitions></State>",
                           "Flying"),
        "COMBAT.SEL");
    ASSERT_NE(combatMachine.definition, nullptr) << combatMachine.report;
    CombatSkarrowArchetype::getFactory().reg(kToken("CombatSkarrowArchetype"), &CombatSkarrowArchetype::instantiate);
    owner.add("CombatSkarrow", (std::string("inherits Player;\noverride string typeName = \"CombatSkarrow\";\n") +
                                skarrowtest::itemsText(skarrowtest::movementItems()) + combatItems())
                                   .c_str());
    for (const char* name : {"gameplayStatistics_projectileCreated", "playstate_playerFiredShot",
                             "playstate_playerShotMissed", "gameplayStatistics_playerScore", "playstate_playerInjured",
                             "playstate_playerResetMultiplier"})
      level.events.registerEventListener(recorder, kToken(name), kiEventListener::eEventStatusStart);
  }
  aPlayerSkarrow* spawnSkarrow(const char* name = "skarrow") {
    avatartest::TestAvatarArchetype::s_parts.machine = combatMachine.definition.get();
    load({place("CombatSkarrow", name, nextId++)});
    aPlayerSkarrow* s = dynamic_cast<aPlayerSkarrow*>(manager.getGameObject(kToken(name)));
    avatartest::TestAvatarArchetype::s_parts.machine = enemyMachine.definition.get();
    if (s == nullptr) return nullptr;
    loadPlayKinds();
    s->activate();
    level.logicalPlayers.push_back(s);
    if (std::find(level.playerObjects.begin(), level.playerObjects.end(), s) == level.playerObjects.end())
      level.playerObjects.push_back(s);
    level.logicalPlayerCount = static_cast<s32>(level.logicalPlayers.size());
    return s;
  }
  s32 events(aPlayerSkarrow& s, const char* name) const {
    return s.getStateEngine()->getWorkingData()->eventOccurranceCount(kToken(name));
  }
  static void kill(aPlayerSkarrow& s, bool wasAlive = true, bool killed = true) {
    s.event_projectileCollided(-1, 1, s.getID(), -1, killed, wasAlive);
  }
  kCollisionInstance* instance(const char* type) {
    return colltest::placeSphere(world.collision(), kVectorF3(), 1.0f,
                                 kObjectMask::getMaskFromToken(kToken(type)).toMask());
  }
  static s32 multiplierOf(const aPlayerSkarrow& s) {
    s32 value = 0;
    s.getMultiplier(value);
    return value;
  }
  static s32 scoreOf(const aPlayerSkarrow& s) {
    s32 value = 0;
    s.getScore(value);
    return value;
  }

  statetest::Loaded combatMachine;
};

TEST_F(SkarrowCombat, KillsRaiseTheMultiplierAndTheShotRank) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->setSinglePlayer(false);
  struct tStep {
    int kills;
    s32 multiplier;
    const char* shot;
  };
  const tStep steps[] = {{1, 1, "EnemyShot"}, {2, 2, "EnemyShot"}, {5, 2, "EnemyShot"}, {6, 4, "ShotTwo"},
                         {13, 4, "ShotTwo"},  {14, 8, "ShotTwo"},   {29, 8, "ShotTwo"},   {30, 16, "ShotThree"},
                         {40, 16, "ShotThree"}};
  int kills = 0;
  s32 score = 0;
  for (const tStep& step : steps) {
    while (kills < step.kills) {
      score += 100 * multiplierOf(*s);
      kill(*s);
      ++kills;
    }
    EXPECT_EQ(multiplierOf(*s), step.multiplier) << step.kills;
    EXPECT_EQ(s->getShotArchetype(), kToken(step.shot)) << step.kills;
    EXPECT_EQ(scoreOf(*s), score) << step.kills;
  }
  // At 16 shot kills are not counted.
  EXPECT_EQ(s->getMultiplierKills(), 30);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("gameplayStatistics_playerScore")), 0);
  EXPECT_EQ(recorder.count("gameplayStatistics_playerScore"), 40);
  // Any hit outside the cooldown brings the multiplier and the shot back down.
  s->sufferDamage(-1, aDamageMask(), kVectorF3(), 0.0f, 0, false);
  EXPECT_EQ(multiplierOf(*s), 1);
  EXPECT_EQ(s->getMultiplierKills(), 0);
  EXPECT_EQ(s->getShotArchetype(), kToken("EnemyShot"));
}

TEST_F(SkarrowCombat, ScoringFollowsTheMode) {
  struct tCase {
    bool singlePlayer, suddenDeath, wasAlive, killed;
    s32 points;
    s32 killsCounted;
  };
  const tCase cases[] = {{false, false, true, true, 100, 1}, {true, false, true, true, 100, 0},
                         {false, false, false, true, 0, 1},  {false, true, true, true, 0, 1},
                         {false, false, true, false, 100, 0}, {true, true, false, false, 0, 0}};
  int n = 0;
  for (const tCase& c : cases) {
    aPlayerSkarrow* s = spawnSkarrow(("s" + std::to_string(n++)).c_str());
    ASSERT_NE(s, nullptr);
    s->setSinglePlayer(c.singlePlayer);
    if (c.suddenDeath) s->setSuddenDeath();
    recorder.starts.clear();
    kill(*s, c.wasAlive, c.killed);
    EXPECT_EQ(scoreOf(*s), c.points) << n;
    EXPECT_EQ(s->getMultiplierKills(), c.killsCounted) << n;
    EXPECT_EQ(recorder.count("gameplayStatistics_playerScore"), c.points > 0 ? 1 : 0) << n;
    // Shots of others, or of nobody, count for nothing.
    s->event_projectileCollided(-1, 1, -1, -1, true, true);
    s->event_projectileCollided(-1, 1, s->getID() + 1000, -1, true, true);
    EXPECT_EQ(scoreOf(*s), c.points);
  }
}

TEST_F(SkarrowCombat, ShotsHomeOnTheTargetOrFlyStraightWithTheRail) {
  buildStraightRail(6, 40.0f);
  railFrame(0.1f);
  railFrame(0.1f);
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->tick(0.01f);
  for (s32 target : {-1, 77}) {
    SpyProjectile::made.clear();
    recorder.starts.clear();
    s->setCurrentTargetId(target);
    s->fireWeapon();
    ASSERT_EQ(SpyProjectile::made.size(), 1u);
    SpyProjectile& shot = *SpyProjectile::made[0];
    EXPECT_EQ(shot.messages, std::vector<std::string>{target == -1 ? "message_fireProjectile"
                                                                   : "message_launchProjectile 77"});
    EXPECT_EQ(shot.creator, s->getID());
    ASSERT_GT(rail().getSplineSpeed(), 0.0f);
    expectNear(shot.velocity,
               rail().getOldSplineTransform().getRotate().rotated(kVectorF3(0, -1, 0)) * rail().getSplineSpeed());
    // The shot faces the reticule along its -Y.
    const kVectorF3 aim =
        (s->getMovementComponent()->getReticuleTransform().getTranslate() - s->getPosition()).normalized();
    expectNear(shot.getTransform().getRotate().rotated(kVectorF3(0, -1, 0)), aim);
    EXPECT_EQ(recorder.count("gameplayStatistics_projectileCreated:" + std::to_string(s->getID()) + ",-1"), 1);
    EXPECT_EQ(recorder.count("playstate_playerFiredShot:0"), 1);
  }
  for (const char* name : {"gameplayStatistics_projectileCreated", "playstate_playerFiredShot"})
    EXPECT_EQ(level.events.getCurrentEventCount(kToken(name)), 0) << name;
  // Misses of its own shots are reported, once each and ended.
  s->event_projectileMissed(-1, 1, s->getID(), -1);
  s->event_projectileMissed(-1, 1, s->getID() + 5, -1);
  EXPECT_EQ(recorder.count("playstate_playerShotMissed:0"), 1);
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("playstate_playerShotMissed")), 0);
  // No camera: no target.
  s->updateTarget();
  EXPECT_EQ(s->getCurrentTargetId(), -1);
}

TEST_F(SkarrowCombat, TheTargetIsSweptFromTheCameraThroughTheReticule) {
  kGameCameraManager cameras;
  cameras.registerCameraCategory(kToken("PROBES"), 0);
  tGameCameraProbe::registerClass();
  level.cameras = &cameras;
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  const kVectorF3 reticule = s->getMovementComponent()->getReticuleTransform().getTranslate();
  const kVectorF3 eye = reticule + kVectorF3(0.0f, 400.0f, 30.0f);
  const kVectorF3 ray = (reticule - eye).normalized();
  colltest::placeSphere(world.collision(), eye + ray * 600.0f, 3.0f,
                        kObjectMask::getMaskFromToken(kToken("Enemy")).toMask(), 0u, enemy);
  world.flushSceneDatabase();
  kiGameCamera* made = cameras.createCamera(kToken("tGameCameraProbe"), kToken("probe"), kToken("PROBES"), 0, true);
  tGameCameraProbe* probe = dynamic_cast<tGameCameraProbe*>(made);
  ASSERT_NE(probe, nullptr);
  struct tCase {
    kVectorF3 view;
    s32 expected;
  };
  // Looking along the ray finds the enemy; looking across or back finds nothing.
  const tCase cases[] = {{ray, enemy->getID()},
                         {(ray + kVectorF3(0.3f, 0.0f, 0.0f)).normalized(), enemy->getID()},
                         {ray.negated(), -1},
                         {ray.crossed(kVectorF3(1.0f, 0.0f, 0.0f)).normalized(), -1}};
  for (const tCase& c : cases) {
    probe->m_view.setPosition(eye);
    probe->m_view.setViewDirection(c.view.getNormalizedAsUnitVector(), kVectorF3(0, 0, 1).getNormalizedAsUnitVector());
    cameras.tick(0.0f);
    ASSERT_NE(cameras.getCurrentCamera(), nullptr);
    s->updateTarget();
    EXPECT_EQ(s->getCurrentTargetId(), c.expected);
  }
  level.cameras = nullptr;
  cameras.destroyCamera(*made);
}

TEST_F(SkarrowCombat, DamageHasACooldownAndTellsWhoHurt) {
  aPlayerSkarrow* s = spawnSkarrow("one");
  aPlayerSkarrow* other = spawnSkarrow("two");
  ASSERT_TRUE(s != nullptr && other != nullptr);
  s->setSinglePlayer(false);
  kill(*s);
  kill(*s);
  ASSERT_EQ(multiplierOf(*s), 2);
  kCollisionInstance* wall = instance("Wall");
  kCollisionInstance own;
  kContactData contact;
  s->onCollide(own, *wall, nullptr, contact);
  s->onCollide(own, *wall, nullptr, contact);
  EXPECT_EQ(events(*s, "HITWALL"), 1);
  EXPECT_EQ(recorder.count("playstate_playerInjured:0"), 1);
  EXPECT_EQ(multiplierOf(*s), 1);
  EXPECT_FLOAT_EQ(s->getCollisionCooldown(), 1.5f);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getHealth(), s->getLifeComponent().getMaxHealth() - 2.0f);
  // Past the cooldown a player's hit stuns towards its side and resets the multiplier.
  for (int i = 0; i < 20; ++i) s->tick(0.1f);
  s->sufferDamage(other->getID(), aDamageMask(), kVectorF3(1, 0, 0), 0.0f, 0, false);
  EXPECT_EQ(events(*s, "STUNNEDLEFT"), 1);
  EXPECT_EQ(recorder.count("playstate_playerResetMultiplier:1,1"), 1);
  for (int i = 0; i < 20; ++i) s->tick(0.1f);
  s->setCoOp();
  s->sufferDamage(other->getID(), aDamageMask(), kVectorF3(-1, 0, 0), 0.0f, 0, false);
  EXPECT_EQ(events(*s, "STUNNEDRIGHT"), 1);
  EXPECT_EQ(recorder.count("playstate_playerResetMultiplier"), 1);
  // A projectile of something else injures.
  for (int i = 0; i < 20; ++i) s->tick(0.1f);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  s->sufferDamage(enemy->getID(), aDamageMask(), kVectorF3(), 1.0f, 0, false);
  EXPECT_EQ(events(*s, "HITPROJECTILE"), 1);
  EXPECT_EQ(recorder.count("playstate_playerInjured:0"), 2);
  for (const char* name : {"playstate_playerInjured", "playstate_playerResetMultiplier"})
    EXPECT_EQ(level.events.getCurrentEventCount(kToken(name)), 0) << name;
}

// A wall stops the creature: each contact moves it out by the contact's depth along its normal,
// also while the cooldown spares it the hurt, on a rail that turns its frame; other contacts
// move it not at all.
TEST_F(SkarrowCombat, AWallPushesTheCreatureOutEvenWhenItDoesNotHurt) {
  buildStraightRail(4, 10.0f);
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  railFrame(0.1f);
  s->tick(0.1f);
  kCollisionInstance* wall = instance("Wall");
  kCollisionInstance* enemy = instance("Enemy");
  kCollisionInstance own;
  kContactData contact;
  contact.setNormal(kUnitVectorF3(kVectorF3(0.0f, 0.6f, 0.8f)));
  contact.setDepth(5.0f);
  const kVectorF3 start = s->getTransform().getTranslate();
  s->onCollide(own, *wall, nullptr, contact);
  skarrowtest::expectNear(s->getTransform().getTranslate(), start + kVectorF3(0.0f, 3.0f, 4.0f));
  ASSERT_GT(s->getCollisionCooldown(), 0.0f);
  s->onCollide(own, *wall, nullptr, contact);
  skarrowtest::expectNear(s->getTransform().getTranslate(), start + kVectorF3(0.0f, 6.0f, 8.0f));
  EXPECT_EQ(events(*s, "HITWALL"), 1);
  s->onCollide(own, *enemy, nullptr, contact);
  skarrowtest::expectNear(s->getTransform().getTranslate(), start + kVectorF3(0.0f, 6.0f, 8.0f));
  // The creature keeps the place it was pushed to in the rail frame, which runs along +X.
  const kVectorF3 pushed = s->getMovementComponent()->getLocalTransform().getTranslate();
  s->tick(0.0f);
  skarrowtest::expectNear(s->getMovementComponent()->getLocalTransform().getTranslate(), pushed);
  const kTransform frame = rail().getOldSplineTransform();
  skarrowtest::expectNear(pushed * frame, s->getTransform().getTranslate());
}

TEST_F(SkarrowCombat, BashesHitEachInstanceOnceAndScoreOnTargets) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  s->setSinglePlayer(false);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  kCollisionInstance* body = colltest::placeSphere(world.collision(), kVectorF3(), 1.0f,
                                                   kObjectMask::getMaskFromToken(kToken("Enemy")).toMask(), 0u, enemy);
  ASSERT_NE(body, nullptr);
  kCollisionInstance own;
  kContactData contact;
  s->controller_bashLeft();
  EXPECT_EQ(events(*s, "BASHLEFT"), 1);
  EXPECT_FALSE(s->isBashAllowed());
  s->controller_bashRight();  // one bash at a time
  EXPECT_EQ(events(*s, "BASHRIGHT"), 0);
  s->se_setBashContact(true);
  for (int i = 0; i < 3; ++i) s->onCollide(own, *body, enemy, contact);
  EXPECT_EQ(events(*s, "BASHCOLLIDE"), 1);
  EXPECT_EQ(scoreOf(*s), 5000);
  EXPECT_EQ(s->getMultiplierKills(), 1);
  // The bash ends; after BASHDONE the same instance can be hit again.
  s->se_setBashContact(false);
  EXPECT_FLOAT_EQ(s->getDizzyTimer(), 1.0f);
  for (int i = 0; i < 6; ++i) s->tick(0.1f);
  EXPECT_GE(events(*s, "BASHDONE"), 1);
  s->se_allowBash();
  s->controller_bashRight();
  EXPECT_EQ(events(*s, "BASHRIGHT"), 1);
  s->se_setBashContact(true);
  s->onCollide(own, *body, enemy, contact);
  // The frames between cleared the machine's record: this is the second bash's hit.
  EXPECT_EQ(events(*s, "BASHCOLLIDE"), 1);
  EXPECT_EQ(scoreOf(*s), 10000);
  EXPECT_EQ(multiplierOf(*s), 2);
}

TEST_F(SkarrowCombat, ABashThatHitsNothingStopsThrowingTheReticuleWhenItEnds) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  aPlayerSkarrowMovementComponent* movement = s->getMovementComponent();
  ASSERT_NE(movement, nullptr);
  ASSERT_NE(movement->getReticule(), nullptr);
  s->controller_bashLeft();
  s->se_setBashing(true);  // as the machine's bash state does
  EXPECT_TRUE(movement->getReticule()->getBashMovement());
  for (int i = 0; i < 6; ++i) s->tick(0.1f);
  EXPECT_GE(events(*s, "BASHDONE"), 1);
  EXPECT_TRUE(movement->getControlsEnabled());
  EXPECT_FALSE(movement->getReticule()->getBashMovement());
  // With no stick the reticule glides to rest instead of drifting on at full speed.
  for (int i = 0; i < 120; ++i) s->tick(1.0f / 60.0f);
  EXPECT_LT(movement->getReticuleVelocity().length(), 1.0f);
}

TEST_F(SkarrowCombat, KamikazeEnemiesHurtOnContact) {
  aPlayerSkarrow* s = spawnSkarrow();
  ASSERT_NE(s, nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  kCollisionInstance* body = colltest::placeSphere(world.collision(), kVectorF3(), 1.0f,
                                                   kObjectMask::getMaskFromToken(kToken("Enemy")).toMask(), 0u, enemy);
  kCollisionInstance own;
  kContactData contact;
  const float full = s->getLifeComponent().getHealth();
  s->onCollide(own, *body, enemy, contact);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getHealth(), full);
  enemy->addState(&aFlyingLevelEnemy::stateSpiralStart, 0.0f);
  enemy->stateSpiralStart(0.0f);
  ASSERT_TRUE(enemy->isKamikaze());
  s->onCollide(own, *body, enemy, contact);
  EXPECT_FLOAT_EQ(s->getLifeComponent().getHealth(), full - enemy->getKamikazeDamage());
  EXPECT_EQ(events(*s, "HITPROJECTILE"), 1);
}

}  // namespace
