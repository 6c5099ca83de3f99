#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

using namespace enemytest;

class EnemyControllerTest : public EnemyFixture {
 protected:
  // A grunt at the origin, the hero in front of it; the hero defends against the mediator.
  void build(bool defends = true) {
    populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)},
              {"Grunt", "second", kVectorF3(2, 0, 0)},
              {"Hero", "hero", kVectorF3(0, -5, 0)},
              {"Dummy", "crate", kVectorF3(0, -3, 0)}});
    ASSERT_NE(enemy(), nullptr) << TestEnemyArchetype::lastError;
    hero()->defends = defends;
    mediator.registerDefender(hero()->defender());
    level.levelMessages.clear();
    ear.heard.clear();
    events.lines.clear();
  }
  void see(TestEnemy& e, kGameObject& what, aiPlayer* player) {
    const aSenseRecord record = sensed(what, player);
    aControllerCommandStructure commands;
    e.driven()->see(&record, commands);
  }
  void lose(TestEnemy& e) {
    aControllerCommandStructure commands;
    e.driven()->lose(commands);
  }
  std::string messages() {
    std::string all;
    for (const std::string& m : level.levelMessages) all += m + "\n";
    level.levelMessages.clear();
    return all;
  }
  const kiMediatedAttacker* attacker(TestEnemy& e) { return &e; }
};

TEST_F(EnemyControllerTest, EngagesOnlyPlayersAndRegistersTheFirstAttackerWithItsAlert) {
  build();
  TestEnemy& grunt = *enemy();
  TestEnemy& second = *enemy("second");
  const std::string gruntId = std::to_string(grunt.getID());
  EXPECT_TRUE(sensorOn(grunt, aNPCController::SIGHT_SENSE));
  EXPECT_FALSE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));

  // Something that is not a player: aware of it, but nobody is engaged.
  see(grunt, *manager.getGameObject(kToken("crate")), nullptr);
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), -1);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
  // The first change of awareness raised the alarm all the same.
  EXPECT_EQ(take(events.lines), "start alarm by " + gruntId + " () running 1\n");
  lose(grunt);
  level.levelMessages.clear();
  events.lines.clear();

  see(grunt, *hero(), hero()->player());
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), hero()->getID());
  EXPECT_EQ(messages(), "message_enemyEngagingPlayer\n");
  EXPECT_FALSE(sensorOn(grunt, aNPCController::SIGHT_SENSE));
  EXPECT_TRUE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));
  EXPECT_EQ(take(ear.heard), "notice engage at 0,-5,0\n");
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 1);
  EXPECT_NE(mediator.getAttackTicket(attacker(grunt)), nullptr);
  EXPECT_EQ(grunt.alerts, 1);
  // Still raised from before: no second start.
  EXPECT_EQ(take(events.lines), "");

  // The second attacker makes the count 2: no alert of its own.
  see(second, *hero(), hero()->player());
  EXPECT_EQ(take(events.lines), "start alarm by " + std::to_string(second.getID()) + " () running 2\n");
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 2);
  EXPECT_EQ(second.alerts, 0);
  EXPECT_EQ(grunt.alerts, 1);
  messages();

  // Losing the player: the message, the sensors back, the attacker gone; the alarm stays.
  lose(grunt);
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), -1);
  EXPECT_EQ(messages(), "message_enemyDisengagingPlayer\n");
  EXPECT_TRUE(sensorOn(grunt, aNPCController::SIGHT_SENSE));
  EXPECT_FALSE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));
  EXPECT_EQ(mediator.getAttackTicket(attacker(grunt)), nullptr);
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 1);
  EXPECT_EQ(take(events.lines), "");
  EXPECT_EQ(level.events.getCurrentEventCount(kToken("alarm")), 2);
}

TEST_F(EnemyControllerTest, EngagementHoldsWhileTheEngagedSensorTakesOverFromSight) {
  build();
  TestEnemy& grunt = *enemy();
  ear.heard.clear();
  // Frames as the level runs them: the sense pass, then the controller's tick (the sensors
  // were first placed as the grunt was activated). Sight reaches 10 units, the engaged sensor
  // 30: once engaged the player is kept out to 30, and once lost must come back within 10.
  // Each sensor switched on takes over at the grunt's latest place, wherever it was last
  // placed: the last stretch engages after the grunt has walked on.
  struct tStretch {
    float heroY;
    float gruntY;
    int frames;
    const char* engaged;
  };
  const tStretch walk[] = {{-5.0f, 0.0f, 9, "EEEEEEEEE"}, {-20.0f, 0.0f, 3, "EEE"}, {-50.0f, 0.0f, 3, "---"},
                           {-20.0f, 0.0f, 2, "--"},       {-5.0f, 0.0f, 3, "EEE"},  {-60.0f, 0.0f, 2, "--"},
                           {-60.0f, -52.0f, 4, "-EEE"}};
  const float dt = 1.0f / 60.0f;
  std::string trace;
  std::string wanted;
  for (const tStretch& stretch : walk) {
    hero()->setPosition(kVectorF3(0.0f, stretch.heroY, 0.0f));
    grunt.setPosition(kVectorF3(0.0f, stretch.gruntY, 0.0f));
    wanted += std::string(stretch.engaged) + " ";
    for (int i = 0; i < stretch.frames; ++i) {
      aSenseSystem::get()->tick(dt);
      aControllerCommandStructure commands;
      grunt.driven()->tick(dt, grunt.getTransform(), commands);
      trace += grunt.driven()->getEngagedTarget() == hero()->getID() ? 'E' : '-';
    }
    trace += ' ';
  }
  EXPECT_EQ(trace, wanted);
  EXPECT_EQ(messages(),
            "message_enemyEngagingPlayer\nmessage_enemyDisengagingPlayer\nmessage_enemyEngagingPlayer\n"
            "message_enemyDisengagingPlayer\nmessage_enemyEngagingPlayer\n");
  EXPECT_EQ(take(ear.heard), "notice engage at 0,-5,0\nnotice engage at 0,-5,0\nnotice engage at 0,-60,0\n");
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 1);
  EXPECT_EQ(grunt.alerts, 3);
}

TEST_F(EnemyControllerTest, APlayerWithoutADefenderEngagesWithoutTheMediator) {
  build(false);
  TestEnemy& grunt = *enemy();
  see(grunt, *hero(), hero()->player());
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), hero()->getID());
  EXPECT_EQ(messages(), "message_enemyEngagingPlayer\n");
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
  EXPECT_EQ(grunt.alerts, 0);
  // Losing a player never engaged still tells the play state and swaps the sensors.
  lose(grunt);
  lose(grunt);
  EXPECT_EQ(messages(), "message_enemyDisengagingPlayer\nmessage_enemyDisengagingPlayer\n");
  EXPECT_TRUE(sensorOn(grunt, aNPCController::SIGHT_SENSE));
}

TEST_F(EnemyControllerTest, DeactivationDisengagesAndAResetDeregistersWithoutAMessage) {
  build();
  TestEnemy& grunt = *enemy();
  const std::string gruntId = std::to_string(grunt.getID());
  see(grunt, *hero(), hero()->player());
  messages();
  grunt.driven()->onDeactivate();
  EXPECT_EQ(messages(), "message_enemyDisengagingPlayer\n");
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), -1);
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
  // Not engaged: a second deactivation says nothing.
  grunt.driven()->onDeactivate();
  EXPECT_EQ(messages(), "");

  see(grunt, *hero(), hero()->player());
  messages();
  events.lines.clear();
  // The teleport's partial reset keeps the alarm; a full one ends it, and the next
  // change of awareness raises it again.
  grunt.processResetMessage(true);
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(grunt.driven()->getEngagedTarget(), -1);
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
  EXPECT_FALSE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));
  EXPECT_TRUE(grunt.driven()->isAlarmRaised());
  EXPECT_EQ(take(events.lines), "");
  grunt.processResetMessage(false);
  EXPECT_FALSE(grunt.driven()->isAlarmRaised());
  EXPECT_EQ(take(events.lines), "end alarm by " + gruntId + " () running 0\n");
  see(grunt, *hero(), hero()->player());
  lose(grunt);
  see(grunt, *hero(), hero()->player());
  EXPECT_EQ(take(events.lines), "start alarm by " + gruntId + " () running 1\n");
}

TEST_F(EnemyControllerTest, OwnerDeathSwitchesBothSensorsOff) {
  build();
  TestEnemy& grunt = *enemy();
  see(grunt, *hero(), hero()->player());
  aControllerCommandStructure commands;
  grunt.driven()->ownerDeath(commands);
  EXPECT_FALSE(sensorOn(grunt, aNPCController::SIGHT_SENSE));
  EXPECT_FALSE(sensorOn(grunt, aEnemyController::ENGAGED_SENSE));
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
}

TEST_F(EnemyControllerTest, WithoutASenseSystemNoEngagedSensorIsMadeOrSwitched) {
  aSenseSystem::destroy();
  // Without senses the engaged items are not read at all.
  owner.add("BlindGrunt", enemyDDF({"engagedSenseShape", "engagedSenseRange", "engagedSenseObjectMask"}).c_str());
  populate({{"BlindGrunt", "grunt", kVectorF3(0, 0, 0)}, {"Hero", "hero", kVectorF3(0, -5, 0)}});
  TestEnemy* grunt = enemy();
  ASSERT_NE(grunt, nullptr) << TestEnemyArchetype::lastError;
  EXPECT_EQ(grunt->driven()->senseComponent(), nullptr);
  mediator.registerDefender(hero()->defender());
  see(*grunt, *hero(), hero()->player());
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 1);
  grunt->processResetMessage(false);
  lose(*grunt);
  EXPECT_EQ(mediator.getNoAttackers(nullptr), 0);
}

TEST_F(EnemyControllerTest, EachArrivalAtThePathsEndSendsOneCommand) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Route", "route", kVectorF3(0, 0, 0)}},
           [](kGameObjectRecord& record) {
             if (record.getName() == kToken("grunt"))
               record.getInstanceValues().insert(kToken("patrolPath"), kDDFVariant(kToken("route")));
           });
  TestEnemy& grunt = *enemy();
  ASSERT_TRUE(grunt.driven()->pathIsValid());
  // Out along the route, waiting at the end, back, and out again.
  const float walk[] = {0, 10, 20, 30, 30, 30, 20, 10, 0, 10, 20, 30};
  std::string arrivals;
  for (float x : walk) {
    aControllerCommandStructure commands;
    grunt.driven()->tick(0.1f, kTransform(kVectorF3(x, 0, 0), kQuatF4(), 1.0f), commands);
    for (const aControllerCommandStructure::tCommand& c : commands.getCommands())
      if (c.name == kToken("controller_reachedEndOfPath")) arrivals += std::to_string(static_cast<int>(x)) + " ";
  }
  EXPECT_EQ(arrivals, "30 30 ");
}

TEST_F(EnemyControllerTest, MissingItemsNameTheFirstOneMissing) {
  const char* const keys[] = {"engagedSenseShape",           "engagedSenseFOVH",
                              "engagedSenseFOVV",            "engagedSenseRange",
                              "engagedSenseOffset",          "engagedSenseObjectMask",
                              "engagedSenseObstructionMask", "engagedSenseObstructionIgnoreMask",
                              "raisesAlarmEvent"};
  std::vector<std::string> all(std::begin(keys), std::end(keys));
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i]);
    // This key and every later one missing: the message names this one.
    const std::vector<std::string> without(all.begin() + static_cast<long>(i), all.end());
    const std::string kind = "NoController" + std::to_string(i);
    owner.add(kind.c_str(), enemyDDF(without).c_str());
    const std::string name = "broken" + std::to_string(i);
    populate({{kind.c_str(), name.c_str(), kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken(name.c_str())), nullptr);
    EXPECT_EQ(TestEnemyArchetype::lastError, "Could not get item: " + all[i]);
  }
}

}  // namespace
