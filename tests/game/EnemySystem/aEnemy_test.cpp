#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

using namespace enemytest;

s32 maskOf(const char* type) { return aDamageMask::getMaskFromToken(kToken(type)).toS32(); }

class EnemyTest : public EnemyFixture {
 protected:
  TestEnemy& build(const std::function<void(kGameObjectRecord&)>& adjust = nullptr) {
    populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Hero", "hero", kVectorF3(0, -5, 0)}}, adjust);
    EXPECT_NE(enemy(), nullptr) << TestEnemyArchetype::lastError;
    ear.heard.clear();
    events.lines.clear();
    return *enemy();
  }
  static std::function<void(kGameObjectRecord&)> with(const char* key, const kDDFVariant& value) {
    return [key, value](kGameObjectRecord& record) {
      if (record.getName() == kToken("grunt")) record.getInstanceValues().insert(kToken(key), value);
    };
  }
  std::string id(const kGameObject& object) const { return std::to_string(object.getID()); }
};

TEST_F(EnemyTest, ReadsItsKindAndPlacementAndFeedsTheTunings) {
  TestEnemy& grunt = build();
  const aEnemyArchetype& kind = *grunt.getArchetype();
  EXPECT_TRUE(grunt.isMeleeEnemy());
  EXPECT_NEAR(kind.getRangedAutoAimCosine(), 0.8660254f, 1e-6f);
  EXPECT_EQ(kind.getProjectileDeathAnimationName(), kToken("blownAway"));
  EXPECT_TRUE(kind.getInstantKillDamageMask().intersects(aDamageMask::getMaskFromToken(kToken("Crush"))));
  EXPECT_GE(grunt.getThunk("aiEnemy"), 0);
  EXPECT_GE(grunt.getThunk("kiMediatedAttacker"), 0);
  EXPECT_GE(grunt.getThunk("aiNPC"), 0);
  const struct {
    const char* name;
    float value;
  } tunings[] = {{"meleeAttackRadiusInner", 1.5f}, {"meleeAttackRadiusOuter", 3.0f}, {"meleeAttackZThreshold", 2.0f},
                 {"rangedAttackRadiusInner", 8.0f}, {"rangedAttackRadiusOuter", 20.0f}, {"jumpBackRadius", 1.0f},
                 {"attackRestTime", 0.75f}};
  for (const auto& t : tunings) EXPECT_FLOAT_EQ(grunt.variableF(t.name), t.value) << t.name;
  // The teleport target is relative to the placed position.
  EXPECT_FLOAT_EQ(grunt.getTeleportPosition().x, 5.0f);
  // The avatar's own death event, then the kind's and the level's.
  const ktArray<kEventWithStatus>& deaths = grunt.getDeathEvents();
  ASSERT_EQ(deaths.getCount(), 3);
  EXPECT_EQ(deaths[1].getEventName(), kToken("innerDeath"));
  EXPECT_EQ(deaths[2].getEventName(), kToken("levelEvent_enemyDeath"));
  EXPECT_EQ(deaths[2].getUsageRule(), kEventWithStatus::eEventUsageOnce);
}

TEST_F(EnemyTest, CountedEnemiesAnnounceTheirSpawn) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Grunt", "quiet", kVectorF3(3, 0, 0)}},
           [](kGameObjectRecord& record) {
             if (record.getName() == kToken("quiet"))
               record.getInstanceValues().insert(kToken("isCountedAsEnemyForStatistics"), kDDFVariant(false));
           });
  EXPECT_EQ(take(events.lines), "start handle_enemySpawned by " + id(*enemy()) + " (-1,-1) running 1\n");
}

TEST_F(EnemyTest, MissingItemsNameTheFirstOneMissing) {
  const char* const kindKeys[] = {"meleeAttackRadiusInner", "meleeAttackRadiusOuter", "meleeAttackZThreshold",
                                  "rangedAttackRadiusInner", "rangedAttackRadiusOuter", "jumpBackRadius",
                                  "attackRestTime", "damageTypeAttackEvents", "instantKillDamageMask",
                                  "projectileDeathAnimationName", "dizzyEffectType", "dizzyEffectOffset",
                                  "YZAutoAimArc", "isMeleeEnemy", "shouldTurnToFacePusher",
                                  "internallyUsedDeathEvent", "puffwickSpawningDDFName"};
  const char* const objectKeys[] = {"listensForAlarmEvent", "listensForCombatRushEvent", "teleportPositionOnEvent",
                                    "eventToTeleportOn", "spawnsPuffwickOnDeath", "isCountedAsEnemyForStatistics"};
  int n = 0;
  for (const auto* keys : {&kindKeys[0], &objectKeys[0]}) {
    const size_t count = keys == &kindKeys[0] ? std::size(kindKeys) : std::size(objectKeys);
    std::vector<std::string> all(keys, keys + count);
    for (size_t i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(all[i]);
      const std::vector<std::string> without(all.begin() + static_cast<long>(i), all.end());
      const std::string kind = "Broken" + std::to_string(++n);
      owner.add(kind.c_str(), enemyDDF(without).c_str());
      const std::string name = "broken" + std::to_string(n);
      populate({{kind.c_str(), name.c_str(), kVectorF3(0, 0, 0)}});
      EXPECT_EQ(manager.getGameObject(kToken(name.c_str())), nullptr);
      EXPECT_EQ(TestEnemyArchetype::lastError, "Could not get item: " + all[i]);
    }
  }
  // The rush path is read only for an enemy with a rush event.
  owner.add("NoPath", enemyDDF({"combatRushPath"}).c_str());
  populate({{"NoPath", "fine", kVectorF3(0, 0, 0)}});
  EXPECT_NE(manager.getGameObject(kToken("fine")), nullptr) << TestEnemyArchetype::lastError;
  owner.add("RushNoPath", (enemyDDF({"combatRushPath", "listensForCombatRushEvent"}) +
                           "string listensForCombatRushEvent = \"charge\";\n").c_str());
  populate({{"RushNoPath", "lost", kVectorF3(0, 0, 0)}});
  EXPECT_EQ(manager.getGameObject(kToken("lost")), nullptr);
  EXPECT_EQ(TestEnemyArchetype::lastError, "Could not get item: combatRushPath");
}

TEST_F(EnemyTest, HitsKillsAndTheirEvents) {
  TestEnemy& grunt = build();
  const s32 heroId = hero()->getID();
  const std::string deathStat = "start gameplayStatistics_enemyDeath by " + id(grunt) + " (" +
                                std::to_string(heroId) + "," + id(grunt) + ") running ";
  const struct {
    const char* what;
    bool reset;
    bool oneHitKill;
    bool otherSphere;
    float damage;
    const char* type;
    bool notVulnerable;
    float health;
    int attacked;   // "ATTACKED" events this hit
    int typed;      // "ATTACK_Fire" events this hit
    std::string notices;
    std::string stats;
  } hits[] = {
      {"a burn", true, false, false, 3.0f, "Fire", false, 7.0f, 1, 1, "notice enemyHurt at 0,-5,0\n", ""},
      {"a punch raises no typed event", false, false, false, 3.0f, "Punch", false, 4.0f, 1, 0,
       "notice enemyHurt at 0,-5,0\n", ""},
      {"the killing burn", false, false, false, 20.0f, "Fire", false, 0.0f, 1, 1, "", deathStat + "1\n"},
      {"a hit on the dead", false, false, false, 20.0f, "Fire", false, 0.0f, 1, 1, "", ""},
      {"an instant kill on the dead", false, false, false, 1.0f, "Crush", false, 0.0f, 0, 0, "", ""},
      {"the instant-kill type", true, false, false, 1.0f, "Crush", false, 0.0f, 0, 0, "", deathStat + "2\n"},
      {"one-hit kill with no damage", true, true, false, 0.0f, "Punch", false, 10.0f, 1, 0,
       "notice enemyHurt at 0,-5,0\n", ""},
      {"one-hit kill", false, true, false, 0.5f, "Punch", false, 0.0f, 0, 0, "", deathStat + "3\n"},
      {"one-hit kill never reaches the other spheres", true, true, true, 0.5f, "Punch", false, 9.5f, 1, 0,
       "notice enemyHurt at 0,-5,0\n", ""},
      {"not vulnerable elsewhere", true, false, true, 5.0f, "Fire", true, 10.0f, 0, 0, "", ""},
  };
  for (const auto& h : hits) {
    SCOPED_TRACE(h.what);
    if (h.reset) {
      grunt.processResetMessage(false);
      events.lines.clear();
    }
    grunt.se_enableOneHitKill(h.oneHitKill);
    const int attackedBefore = grunt.events("ATTACKED");
    const int typedBefore = grunt.events("ATTACK_Fire");
    if (h.otherSphere)
      grunt.bc_otherSphereHit(heroId, maskOf(h.type), kVectorF3(0, 1, 0), h.damage, 0, h.notVulnerable);
    else
      grunt.bc_enemyHit(heroId, maskOf(h.type), kVectorF3(0, 1, 0), h.damage, 0, h.notVulnerable);
    EXPECT_FLOAT_EQ(grunt.getLifeComponent().getHealth(), h.health);
    EXPECT_EQ(grunt.events("ATTACKED") - attackedBefore, h.attacked);
    EXPECT_EQ(grunt.events("ATTACK_Fire") - typedBefore, h.typed);
    EXPECT_EQ(take(ear.heard), h.notices);
    EXPECT_EQ(take(events.lines), h.stats);
  }
  // A hit from an attacker that is gone: no notice, the rest as usual.
  grunt.processResetMessage(false);
  grunt.bc_enemyHit(9999, maskOf("Fire"), kVectorF3(0, 1, 0), 1.0f, 0, false);
  EXPECT_EQ(take(ear.heard), "");
  EXPECT_FLOAT_EQ(grunt.getLifeComponent().getHealth(), 9.0f);
}

TEST_F(EnemyTest, DeathStartsBothDeathEventsOnceAndPicksTheProjectileDeath) {
  TestEnemy& grunt = build();
  grunt.bc_enemyHit(hero()->getID(), maskOf("Crush"), kVectorF3(0, 1, 0), 1.0f, 0, false);
  events.lines.clear();
  grunt.onDeath();
  grunt.onDeath();
  EXPECT_EQ(take(events.lines), "start innerDeath by " + id(grunt) + " () running 1\nstart levelEvent_enemyDeath by " +
                                    id(grunt) + " () running 1\n");
  grunt.death_projectileHitHandler(2.0f);
  EXPECT_EQ(grunt.variableT("deathAnimationName"), "blownAway");
}

TEST_F(EnemyTest, AlarmModeFollowsTheFirstStartAndTheLastEnd) {
  TestEnemy& grunt = build();
  EXPECT_FALSE(grunt.isInAlarmMode());
  const struct {
    bool start;
    s32 instigator;
    bool mode;
    int changes;
  } steps[] = {{true, 70, true, 1}, {true, 71, true, 0}, {false, 70, true, 0}, {false, 71, false, 1}};
  for (const auto& s : steps) {
    const int before = grunt.events("ALARM_MODE_CHANGED");
    if (s.start)
      level.events.startEvent(s.instigator, kToken("alarm"), kMessageVariantArray());
    else
      level.events.endEvent(s.instigator, kToken("alarm"));
    EXPECT_EQ(grunt.isInAlarmMode(), s.mode);
    EXPECT_EQ(grunt.variableB("alarmMode"), s.mode);
    EXPECT_EQ(grunt.events("ALARM_MODE_CHANGED") - before, s.changes);
  }
}

TEST_F(EnemyTest, ActivationCatchesUpWithRunningEventsAndListensOnce) {
  level.events.startEvent(70, kToken("alarm"), kMessageVariantArray());
  level.events.startEvent(70, kToken("beam"), kMessageVariantArray());
  level.events.startEvent(70, kToken("charge"), kMessageVariantArray());
  auto setUp = [](kGameObjectRecord& record) {
    if (record.getName() != kToken("grunt")) return;
    record.getInstanceValues().insert(kToken("eventToTeleportOn"), kDDFVariant(kToken("beam")));
    record.getInstanceValues().insert(kToken("listensForCombatRushEvent"), kDDFVariant(kToken("charge")));
  };
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Route", "rush", kVectorF3(0, 0, 0)}}, setUp);
  TestEnemy& grunt = *enemy();
  EXPECT_TRUE(grunt.isInAlarmMode());
  EXPECT_TRUE(grunt.isTeleported());
  EXPECT_FLOAT_EQ(grunt.getPosition().x, 5.0f);
  EXPECT_TRUE(grunt.isDoingCombatRush());
  EXPECT_TRUE(grunt.variableB("doingCombatRush"));
  EXPECT_EQ(grunt.driven()->getPatrolPath(), manager.getGameObject(kToken("rush")));
  EXPECT_TRUE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));

  // A second activation adds no second handler: one alarm start changes the mode once.
  grunt.onDeactivate();
  grunt.onActivate();
  grunt.onActivate();
  level.events.endEvent(70, kToken("alarm"));
  const int before = grunt.events("ALARM_MODE_CHANGED");
  level.events.startEvent(71, kToken("alarm"), kMessageVariantArray());
  EXPECT_EQ(grunt.events("ALARM_MODE_CHANGED") - before, 1);
  s32 alarmStarts = 0;
  for (const kGameObject::tEventListener& entry : grunt.getEventListeners())
    if (entry.change == kiEventListener::eEventStatusStart)
      if (const auto* list = entry.handlers->findHandlers(kToken("alarm"))) alarmStarts = list->getCount();
  EXPECT_EQ(alarmStarts, 1);
}

TEST_F(EnemyTest, TeleportedStaysUntilAFullReset) {
  TestEnemy& grunt = build(with("eventToTeleportOn", kDDFVariant(kToken("beam"))));
  EXPECT_FALSE(grunt.isTeleported());
  level.events.startEvent(70, kToken("beam"), kMessageVariantArray());
  EXPECT_TRUE(grunt.isTeleported());
  EXPECT_FLOAT_EQ(grunt.getPosition().x, 5.0f);
  // The teleport's own reset and later partial ones keep the flag: activation neither
  // teleports nor listens again.
  grunt.processResetMessage(true);
  EXPECT_TRUE(grunt.isTeleported());
  grunt.setPosition(kVectorF3(1, 0, 0));
  grunt.onDeactivate();
  grunt.onActivate();
  EXPECT_FLOAT_EQ(grunt.getPosition().x, 1.0f);
  // A full reset clears it; the next activation, with the event still running, jumps again.
  grunt.processResetMessage(false);
  EXPECT_FALSE(grunt.isTeleported());
  grunt.onDeactivate();
  grunt.onActivate();
  EXPECT_TRUE(grunt.isTeleported());
  EXPECT_FLOAT_EQ(grunt.getPosition().x, 5.0f);
}

TEST_F(EnemyTest, CombatRushWaitsRunsFinishesAndComesBackOnABackTrack) {
  auto setUp = [](kGameObjectRecord& record) {
    if (record.getName() != kToken("grunt")) return;
    record.getInstanceValues().insert(kToken("listensForCombatRushEvent"), kDDFVariant(kToken("charge")));
    record.getInstanceValues().insert(kToken("patrolPath"), kDDFVariant(kToken("home")));
  };
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)},
            {"Route", "rush", kVectorF3(0, 0, 0)},
            {"Route", "home", kVectorF3(0, 0, 0)},
            {"Hero", "hero", kVectorF3(0, -5, 0)}},
           setUp);
  TestEnemy& grunt = *enemy();
  const kGameObject* rush = manager.getGameObject(kToken("rush"));
  const kGameObject* home = manager.getGameObject(kToken("home"));
  EXPECT_TRUE(grunt.variableB("waitingForCombatRushEvent"));
  EXPECT_EQ(grunt.driven()->getPatrolPath(), home);
  // Reaching the end of a path outside the rush only tells the state machine.
  grunt.controller_reachedEndOfPath();
  EXPECT_EQ(grunt.events("REACHED_END_OF_PATH"), 1);
  EXPECT_FALSE(grunt.isCombatRushFinished());
  EXPECT_TRUE(grunt.variableB("waitingForCombatRushEvent"));

  level.events.startEvent(70, kToken("charge"), kMessageVariantArray());
  EXPECT_TRUE(grunt.isDoingCombatRush());
  EXPECT_FALSE(grunt.variableB("waitingForCombatRushEvent"));
  EXPECT_EQ(grunt.driven()->getPatrolPath(), rush);
  EXPECT_EQ(grunt.events("COMBAT_RUSH_CHANGED"), 1);
  EXPECT_TRUE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));

  // Engaged while rushing: the end of the rush switches the engaged sensor off.
  const aSenseRecord seen = sensed(*hero(), hero()->player());
  aControllerCommandStructure commands;
  grunt.driven()->see(&seen, commands);
  grunt.controller_reachedEndOfPath();
  EXPECT_EQ(grunt.events("REACHED_END_OF_PATH"), 2);
  EXPECT_FALSE(grunt.isDoingCombatRush());
  EXPECT_TRUE(grunt.isCombatRushFinished());
  EXPECT_FALSE(grunt.variableB("doingCombatRush"));
  EXPECT_FALSE(grunt.variableB("waitingForCombatRushEvent"));
  EXPECT_EQ(grunt.events("COMBAT_RUSH_CHANGED"), 2);
  EXPECT_EQ(grunt.driven()->getPatrolPath(), home);
  EXPECT_EQ(grunt.driven()->getFocus(), aNPCController::NONE_STRING);
  EXPECT_FALSE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));

  // Finished: a new start does nothing until a back-track returns it to waiting.
  level.events.startEvent(71, kToken("charge"), kMessageVariantArray());
  grunt.startCombatRush();
  EXPECT_FALSE(grunt.isDoingCombatRush());
  grunt.onLevelProgressionBackTrackInitialiseState();
  EXPECT_FALSE(grunt.isCombatRushFinished());
  EXPECT_TRUE(grunt.variableB("waitingForCombatRushEvent"));
  grunt.startCombatRush();
  EXPECT_TRUE(grunt.isDoingCombatRush());
  grunt.se_endCombatRush();
  EXPECT_TRUE(grunt.isCombatRushFinished());
}

TEST_F(EnemyTest, TurnsToAPushingPlayerAndRandomlyWhenPutBackInside) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)},
            {"Hero", "hero", kVectorF3(3, 4, 0)},
            {"Dummy", "dummy", kVectorF3(0, 1, 0)},
            {"Stars", "rock", kVectorF3(-3, 0, 0)}});
  TestEnemy& grunt = *enemy();
  grunt.onPush(manager.getGameObject(kToken("rock")));
  EXPECT_EQ(grunt.driven()->getFocus(), aNPCController::NONE_STRING);
  grunt.onPush(hero());
  EXPECT_EQ(grunt.driven()->getFocus(), aNPCController::CODE_SET_TARGET_STRING);
  EXPECT_FLOAT_EQ(grunt.driven()->codeSetTargetPosition.y, 4.0f);

  grunt.se_turnToFaceFocus(aNPCController::NONE_STRING);
  grunt.onTransformRepositionedInsideConstraints();
  EXPECT_EQ(grunt.driven()->getFocus(), aNPCController::NONE_STRING);
  grunt.se_allowRandomiseFacingOnConstrained(true);
  grunt.onTransformRepositionedInsideConstraints();
  EXPECT_EQ(grunt.driven()->getFocus(), aNPCController::RANDOM_DIRECTION_STRING);
  grunt.processResetMessage(false);
  EXPECT_FALSE(grunt.isRandomFacingWhenConstrainedAllowed());
}

TEST_F(EnemyTest, IdleChatterNearAndInSightOnlyAndNeverWhileDizzy) {
  TestEnemy& grunt = build();
  level.logicalPlayer = hero();
  kObjectMask wall;
  wall += kToken("Wall");
  const struct {
    const char* what;
    kVectorF3 player;
    bool wallBetween;
    int idle;
  } cases[] = {
      {"near and in sight", kVectorF3(0, -150, 0), false, 1},
      {"just inside 200", kVectorF3(0, -199.9f, 0), false, 1},
      {"exactly 200 away", kVectorF3(0, -200, 0), false, 0},
      {"behind a wall", kVectorF3(0, -50, 0), true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero()->setPosition(c.player);
    kCollisionInstance* block = nullptr;
    if (c.wallBetween) {
      block = colltest::placeBox(world.collision(), kVectorF3(0, -25, 0), kVectorF3(5, 1, 5), wall.toMask());
      world.flushSceneDatabase();
    }
    const int before = grunt.idleStreams;
    grunt.tick(0.5f);
    EXPECT_EQ(grunt.idleStreams, before);
    grunt.tick(0.5f);
    EXPECT_EQ(grunt.idleStreams - before, c.idle);
    // Re-armed either way.
    EXPECT_FLOAT_EQ(grunt.getIdleChatTimer(), 1.0f);
    if (block != nullptr) {
      block->setEnabled(false);
      world.flushSceneDatabase();
    }
  }
  // While dizzy the timer stays run out; the attempt comes the first frame after.
  hero()->setPosition(kVectorF3(0, -10, 0));
  grunt.se_startDizzyVO();
  const int before = grunt.idleStreams;
  grunt.tick(1.0f);
  grunt.tick(1.0f);
  EXPECT_EQ(grunt.idleStreams, before);
  EXPECT_LE(grunt.getIdleChatTimer(), 0.0f);
  grunt.se_stopDizzyVO();
  grunt.tick(0.0f);
  EXPECT_EQ(grunt.idleStreams, before + 1);
  // Engaged: the combat chatter instead.
  grunt.driven()->holdPlayer = true;
  const aSenseRecord seen = sensed(*hero(), hero()->player());
  aControllerCommandStructure commands;
  grunt.driven()->see(&seen, commands);
  grunt.tick(1.0f);
  ASSERT_EQ(grunt.driven()->getEngagedTarget(), hero()->getID());
  EXPECT_EQ(grunt.combatStreams, 1);
  EXPECT_EQ(grunt.idleStreams, before + 1);
}

TEST_F(EnemyTest, DropsItsPuffwickUnlessCollected) {
  const struct {
    const char* what;
    bool spawns;
    bool collected;
    bool nameTaken;
    std::string events;
    bool dropped;
  } cases[] = {
      {"no creature", false, false, false, "", false},
      {"pending and dropped", true, false, false, "start gameplayStatistics_puffwickSpawned by @ (-1,-1,1) running *\n",
       true},
      {"collected before", true, true, false,
       "start gameplayStatistics_puffwickSpawned by @ (-1,-1,1) running *\n"
       "start gameplayStatistics_puffwickCollected by @ (@,-1,1) running *\n",
       false},
      {"name in use", true, false, true, "start gameplayStatistics_puffwickSpawned by @ (-1,-1,1) running *\n", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "g" + std::to_string(++n);
    if (c.collected) collectibles.collected.push_back(name + "_puffwick");
    if (c.nameTaken) populate({{"Stars", (name + "_puffwick").c_str(), kVectorF3(9, 9, 0)}});
    events.lines.clear();
    const bool spawns = c.spawns;
    populate({{"Grunt", name.c_str(), kVectorF3(1, 2, 0)}}, [spawns](kGameObjectRecord& record) {
      record.getInstanceValues().insert(kToken("spawnsPuffwickOnDeath"), kDDFVariant(spawns));
      record.getInstanceValues().insert(kToken("isCountedAsEnemyForStatistics"), kDDFVariant(false));
    });
    TestEnemy& grunt = *enemy(name.c_str());
    std::string expected = c.events;
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, id(grunt));
    // Only the creature's events: the earlier enemies' deaths raise their alarms.
    std::string got;
    for (const std::string& line : events.lines)
      if (line.find("puffwick") != std::string::npos) got += line + "\n";
    events.lines.clear();
    // The running counts depend on the earlier cases.
    for (size_t at = 0; (at = got.find("running ", at)) != std::string::npos;) {
      at += 8;
      got.replace(at, got.find('\n', at) - at, "*");
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(grunt.isPuffwickPending(), c.spawns && !c.collected && !c.nameTaken ? true : c.spawns && !c.collected);
    grunt.onDeath();
    EXPECT_FALSE(grunt.isPuffwickPending());
    kGameObject* creature = manager.getGameObject(kToken((name + "_puffwick").c_str()));
    if (c.dropped) {
      ASSERT_NE(creature, nullptr);
      EXPECT_FLOAT_EQ(creature->getPosition().y, 2.0f);
    } else if (!c.nameTaken) {
      EXPECT_EQ(creature, nullptr);
    } else {
      EXPECT_FLOAT_EQ(creature->getPosition().y, 9.0f);
    }
    // A back-track makes it pending again unless collected.
    grunt.onLevelProgressionBackTrackInitialiseState();
    EXPECT_EQ(grunt.isPuffwickPending(), c.spawns && !c.collected);
  }
}

}  // namespace
