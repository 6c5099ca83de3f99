#include <gtest/gtest.h>

#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

using namespace enemytest;

class WitchDoctorTest : public ThrowableAndBossFixture {
 protected:
  // The witch doctor at the origin (range 5) and revivable grunts at the given x.
  TestWitchDoctor& build(const std::vector<float>& comrades, bool revivable = true) {
    owner.add("WitchDoctor", kindDDF("TestWitchDoctor", "float reviveRange = 5.0;\n").c_str());
    owner.add("Comrade", (enemyDDF({"typeIsRevivable", "internallyUsedDeathEvent"}) + "bool typeIsRevivable = " +
                          (revivable ? "true" : "false") + ";\nstring internallyUsedDeathEvent = \"enemyDeath\";\n")
                             .c_str());
    std::vector<std::tuple<const char*, const char*, kVectorF3>> placed = {
        {"WitchDoctor", "doctor", kVectorF3(0, 0, 0)}, {"RevivingEffect", "loaded", kVectorF3(500, 0, 0)}};
    static const char* const names[] = {"c0", "c1", "c2"};
    for (size_t i = 0; i < comrades.size(); ++i) placed.emplace_back("Comrade", names[i], kVectorF3(comrades[i], 0, 0));
    populate(placed);
    auto* d = get<TestWitchDoctor>("doctor");
    EXPECT_NE(d, nullptr) << TestWitchDoctorArchetype::lastError;
    return *d;
  }
  TestEnemy& comrade(int i) {
    static const char* const names[] = {"c0", "c1", "c2"};
    return *get<TestEnemy>(names[i]);
  }
  // A comrade's death as its state machine plays it: dead, its death events, its removal asked.
  void kill(TestEnemy& c) {
    c.sufferDeath(0);
    c.onDeath();
    c.se_killMe();
  }
  std::vector<s32> queue(const TestWitchDoctor& d) {
    std::vector<s32> ids;
    for (s32 id : d.getRevivableComrades()) ids.push_back(id);
    return ids;
  }
};

// Queued only strictly within range, only while alive, only when revivable.
TEST_F(WitchDoctorTest, QueuesRevivableDeathsStrictlyWithinRange) {
  TestWitchDoctor& d = build({4.99f, 5.0f});
  kill(comrade(1));
  EXPECT_TRUE(queue(d).empty()) << "exactly at the range";
  EXPECT_FALSE(d.variableB("canRevive"));
  EXPECT_EQ(comrade(1).getRevivalWaitCount(), 0);
  kill(comrade(0));
  EXPECT_EQ(queue(d), std::vector<s32>{comrade(0).getID()});
  EXPECT_TRUE(d.variableB("canRevive"));
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 1);
  EXPECT_FLOAT_EQ(comrade(0).getDeathFadeTimer(), 0.0f) << "its removal waits";
}

TEST_F(WitchDoctorTest, IgnoresDeathsOnceDeadAndComradesThatCannotBeRevived) {
  TestWitchDoctor& d = build({1.0f});
  d.sufferDeath(0);
  kill(comrade(0));
  EXPECT_TRUE(queue(d).empty());
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 0);
}

TEST_F(WitchDoctorTest, NotRevivableKindsAreNotQueued) {
  TestWitchDoctor& d = build({1.0f}, false);
  kill(comrade(0));
  EXPECT_TRUE(queue(d).empty());
}

TEST_F(WitchDoctorTest, RevivesOldestFirstOnePerCall) {
  TestWitchDoctor& d = build({1.0f, 2.0f});
  kill(comrade(1));
  kill(comrade(0));
  d.se_reviveComrade();
  EXPECT_EQ(comrade(1).events("BEING_REVIVED"), 1);
  EXPECT_EQ(comrade(0).events("BEING_REVIVED"), 0);
  EXPECT_TRUE(d.variableB("canRevive"));
  d.se_reviveComrade();
  EXPECT_EQ(comrade(0).events("BEING_REVIVED"), 1);
  EXPECT_FALSE(d.variableB("canRevive"));
  EXPECT_FALSE(d.variableB("CANCEL_REVIVAL"));
  // Revived comrades keep their wait until their own reset.
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 1);
  comrade(0).processResetMessage(false);
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 0);
}

TEST_F(WitchDoctorTest, AnEmptyQueueCancels) {
  TestWitchDoctor& d = build({});
  d.getStateEngine()->setVariable(kToken("canRevive"), true);
  d.se_reviveComrade();
  EXPECT_FALSE(d.variableB("canRevive"));
  EXPECT_TRUE(d.variableB("CANCEL_REVIVAL"));
  d.se_lookAtRevivableComrade();
  EXPECT_TRUE(queue(d).empty());
}

// A comrade that moved away is dropped, cancelled and released: its removal goes ahead.
TEST_F(WitchDoctorTest, AComradeOutOfRangeWhenItsTurnComesIsReleased) {
  TestWitchDoctor& d = build({1.0f});
  kill(comrade(0));
  comrade(0).setPosition(kVectorF3(9, 0, 0));
  d.se_reviveComrade();
  EXPECT_EQ(comrade(0).events("BEING_REVIVED"), 0);
  EXPECT_TRUE(d.variableB("CANCEL_REVIVAL"));
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 0);
  EXPECT_FLOAT_EQ(comrade(0).getDeathFadeTimer(), 1.0f) << "the postponed removal starts";
}

TEST_F(WitchDoctorTest, VanishedComradesAreSkipped) {
  TestWitchDoctor& d = build({1.0f, 2.0f});
  kill(comrade(0));
  kill(comrade(1));
  const s32 second = comrade(1).getID();
  comrade(1).setPosition(kVectorF3(2, 3, 0));
  manager.destroyGameObject(comrade(0));
  flushDestroyed();
  d.se_lookAtRevivableComrade();
  EXPECT_EQ(queue(d), std::vector<s32>{second});
  const kVectorF3 aim = d.getEnemyController()->codeSetTargetPosition;
  EXPECT_FLOAT_EQ(aim.y, 3.0f);
  EXPECT_EQ(d.getEnemyController()->getFocus(), kToken("codeSetTarget"));
  // Gone between the look and the revival: a failed attempt.
  manager.destroyGameObject(*manager.getGameObject(second));
  flushDestroyed();
  d.se_reviveComrade();
  EXPECT_TRUE(d.variableB("CANCEL_REVIVAL"));
  EXPECT_FALSE(d.variableB("canRevive"));
}

// The witch doctor's death or deactivation releases every comrade still queued, once.
class WitchDoctorRelease : public WitchDoctorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WitchDoctorRelease, EveryQueuedComradeOnce) {
  const bool byDeath = GetParam();
  TestWitchDoctor& d = build({1.0f, 2.0f});
  kill(comrade(0));
  kill(comrade(1));
  d.se_reviveComrade();  // the first is revived and keeps its wait
  if (byDeath) {
    d.sufferDeath(0);
    d.onDeath();
  } else {
    d.onDeactivate();
  }
  EXPECT_TRUE(queue(d).empty());
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 1);
  EXPECT_EQ(comrade(1).getRevivalWaitCount(), 0);
  EXPECT_FLOAT_EQ(comrade(1).getDeathFadeTimer(), 1.0f);
  // A second release finds nobody to cancel.
  d.onDeactivate();
  EXPECT_EQ(comrade(0).getRevivalWaitCount(), 1);
  EXPECT_FLOAT_EQ(comrade(1).getDeathFadeTimer(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(ByDeathOrDeactivation, WitchDoctorRelease, ::testing::Bool());

TEST_F(WitchDoctorTest, TheEffectFollowsTheBoneUntilItIsGone) {
  posedBones()["ProjNode"] = kTransform(kVectorF3(0, -1, 2), kQuatF4(), 1.0f);
  TestWitchDoctor& d = build({});
  d.se_spawnRevivingEffect();
  ASSERT_NE(d.getRevivingEffectId(), -1);
  kGameObject* effect = manager.getGameObject(d.getRevivingEffectId());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getArchetype()->getArchetypeName(), kToken("RevivingEffect"));
  EXPECT_FLOAT_EQ(effect->getPosition().z, 2.0f);
  d.onFinalizeTransform(kTransform(kVectorF3(4, 0, 0), kQuatF4(), 1.0f));
  EXPECT_FLOAT_EQ(effect->getPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(effect->getPosition().y, -1.0f);
  manager.destroyGameObject(*effect);
  flushDestroyed();
  d.onFinalizeTransform(kTransform(kVectorF3(6, 0, 0), kQuatF4(), 1.0f));
  EXPECT_EQ(d.getRevivingEffectId(), -1);
  // A reset forgets an effect too.
  d.se_spawnRevivingEffect();
  d.processResetMessage(true);
  EXPECT_EQ(d.getRevivingEffectId(), -1);
}

TEST_F(WitchDoctorTest, AMissingRangeFailsTheObject) {
  owner.add("Rangeless", kindDDF("TestWitchDoctor", "").c_str());
  populate({{"Rangeless", "doctor", kVectorF3(0, 0, 0)}});
  EXPECT_EQ(get<TestWitchDoctor>("doctor"), nullptr);
  EXPECT_EQ(TestWitchDoctorArchetype::lastError, "Could not get item: reviveRange");
}

}  // namespace
