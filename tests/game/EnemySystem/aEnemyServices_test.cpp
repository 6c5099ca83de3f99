#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/core/External/kSystem.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

using namespace enemytest;

class EnemyServicesTest : public EnemyFixture {
 protected:
  TestEnemy& build() {
    populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Hero", "hero", kVectorF3(0, -5, 0)},
              {"Stars", "loaded", kVectorF3(500, 500, 0)}});
    EXPECT_NE(enemy(), nullptr) << TestEnemyArchetype::lastError;
    return *enemy();
  }
  // Every object of the archetype, wherever the manager keeps it.
  std::vector<kGameObject*> ofKind(const char* name) {
    std::vector<kGameObject*> found;
    auto walk = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype()->getArchetypeName() == kToken(name)) found.push_back(o);
    };
    walk(manager.getInactiveList());
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) walk(manager.getUpdateGroup(g));
    return found;
  }
  // The value the next draw will use.
  static float nextDraw(unsigned seed) {
    kSystem::srand(seed);
    const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
    kSystem::srand(seed);
    return r;
  }
};

TEST_F(EnemyServicesTest, NamedTimersRunOutOncePerStart) {
  TestEnemy& grunt = build();
  grunt.se_startTimer(kToken("t1"), 1.0f);
  grunt.se_startTimer(kToken("t2"), 0.0f);
  EXPECT_FALSE(grunt.variableB("t1"));
  const struct {
    float dt;
    bool t1;
  } steps[] = {{0.5f, false}, {0.4f, false}, {0.2f, true}};
  for (const auto& s : steps) {
    grunt.feedValuesIntoStateEngine(s.dt);
    EXPECT_EQ(grunt.variableB("t1"), s.t1);
    EXPECT_FALSE(grunt.variableB("t2"));  // started with no time: never runs out
  }
  // Run out already: later frames leave a variable the machine changed alone.
  grunt.getStateEngine()->setVariable(kToken("t1"), false);
  grunt.feedValuesIntoStateEngine(5.0f);
  EXPECT_FALSE(grunt.variableB("t1"));
  // Started again while running: the new time counts.
  grunt.se_startTimer(kToken("t1"), 1.0f);
  grunt.feedValuesIntoStateEngine(0.8f);
  grunt.se_startTimer(kToken("t1"), 1.0f);
  grunt.feedValuesIntoStateEngine(0.8f);
  EXPECT_FALSE(grunt.variableB("t1"));
  // A reset timer stays false; a timer never started is only set false.
  grunt.se_resetTimer(kToken("t1"));
  grunt.feedValuesIntoStateEngine(5.0f);
  EXPECT_FALSE(grunt.variableB("t1"));
  EXPECT_FLOAT_EQ(grunt.getNamedTimers().find(kToken("t1"))->data(), 0.0f);
  grunt.se_resetTimer(kToken("never"));
  EXPECT_FALSE(grunt.getNamedTimers().exists(kToken("never")));
  // A reset of the enemy makes every timer read true, and keeps them all.
  grunt.processResetMessage(false);
  EXPECT_TRUE(grunt.variableB("t1"));
  EXPECT_TRUE(grunt.variableB("t2"));
  EXPECT_EQ(grunt.getNamedTimers().getCount(), 2);
  // Kept sorted by name.
  EXPECT_EQ(grunt.getNamedTimers()[0].key(), kToken("t1"));
}

TEST_F(EnemyServicesTest, WeightedDrawsHonourTheLimitAndTheirBoundaries) {
  TestEnemy& grunt = build();
  const float r = nextDraw(7);
  ASSERT_GT(r, 0.05f);
  ASSERT_LT(r, 0.95f);
  const struct {
    const char* what;
    std::vector<std::pair<const char*, float>> states;
    float total;
    const char* drawn;  // null: the variable keeps its value
  } cases[] = {
      {"a weight over the limit is dropped", {{"a", 0.6f}, {"b", 0.5f}}, 0.6f, nullptr},
      {"weights up to exactly one", {{"a", 0.5f}, {"b", 0.5f}}, 1.0f, nullptr},
      {"a state again takes its new weight, the total both", {{"a", 0.3f}, {"a", 0.2f}, {"c", 0.6f}}, 0.5f, nullptr},
      {"a running sum equal to the draw is passed over", {{"a", r}, {"b", 1.0f - r}}, 1.0f, "b"},
      {"a running sum just above the draw wins", {{"a", r + 1e-4f}, {"b", 0.5f * (1.0f - r)}}, 0.0f, "a"},
      {"the draw beyond every weight", {{"a", r * 0.5f}, {"b", r * 0.4f}}, 0.0f, "none"},
      {"nothing registered", {}, 0.0f, "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    grunt.setVariableT("choice", "none");
    for (const auto& [state, weight] : c.states) grunt.se_registerRandomState(kToken(state), weight);
    if (c.drawn == nullptr) {
      EXPECT_NEAR(grunt.getRandomStateTotal(), c.total, 1e-6f);
      if (std::string(c.what).find("again") != std::string::npos) {
        EXPECT_FLOAT_EQ(grunt.getRandomStates().find(kToken("a"))->data(), 0.2f);
        EXPECT_FALSE(grunt.getRandomStates().exists(kToken("c")));
      }
      grunt.processResetMessage(false);
      EXPECT_EQ(grunt.getRandomStates().getCount(), 0);
      EXPECT_FLOAT_EQ(grunt.getRandomStateTotal(), 0.0f);
      continue;
    }
    nextDraw(7);
    grunt.se_finalizeRandomState(kToken("choice"));
    EXPECT_EQ(grunt.variableT("choice"), c.drawn);
    EXPECT_EQ(grunt.getRandomStates().getCount(), 0);
    EXPECT_FLOAT_EQ(grunt.getRandomStateTotal(), 0.0f);
  }
}

TEST_F(EnemyServicesTest, TicketsFollowTheMediator) {
  TestEnemy& grunt = build();
  mediator.registerDefender(hero()->defender());
  // Not registered yet: asking changes nothing.
  grunt.se_requestAttackTicket(true);
  mediator.tick(0.1f);
  EXPECT_FALSE(grunt.variableB("haveAttackTicket"));

  const aSenseRecord seen = sensed(*hero(), hero()->player());
  aControllerCommandStructure commands;
  grunt.driven()->see(&seen, commands);
  ASSERT_EQ(mediator.getNoAttackers(nullptr), 1);
  grunt.se_requestAttackTicket(true);
  ASSERT_TRUE(mediator.getAttackTicket(&grunt)->isRequestingActivation());
  mediator.tick(0.1f);
  ASSERT_TRUE(mediator.getAttackTicket(&grunt)->isActive());
  EXPECT_TRUE(grunt.variableB("haveAttackTicket"));
  // Revoked when its five seconds are over.
  mediator.tick(4.8f);
  EXPECT_TRUE(grunt.variableB("haveAttackTicket"));
  mediator.tick(0.3f);
  EXPECT_FALSE(grunt.variableB("haveAttackTicket"));

  // Returned early: false at once and the mediator's ticket ends without a revoke.
  grunt.se_requestAttackTicket(true);
  mediator.tick(0.1f);
  ASSERT_TRUE(grunt.variableB("haveAttackTicket"));
  grunt.se_returnAttackTicket();
  EXPECT_FALSE(grunt.variableB("haveAttackTicket"));
  EXPECT_FALSE(mediator.getAttackTicket(&grunt)->isActive());
  // No revoke follows a returned ticket, however long the mediator runs.
  grunt.getStateEngine()->setVariable(kToken("haveAttackTicket"), true);
  grunt.se_requestAttackTicket(false);
  mediator.tick(6.0f);
  EXPECT_TRUE(grunt.variableB("haveAttackTicket"));
  // Returning while holding none reads false all the same.
  grunt.se_returnAttackTicket();
  EXPECT_FALSE(grunt.variableB("haveAttackTicket"));
  // Deregistered on disengaging: the ticket goes with it.
  aControllerCommandStructure more;
  grunt.driven()->lose(more);
  EXPECT_EQ(mediator.getAttackTicket(&grunt), nullptr);
}

TEST_F(EnemyServicesTest, DizzyEffectsAndVoice) {
  TestEnemy& grunt = build();
  grunt.se_startDizzyEffect();
  const s32 first = grunt.getDizzyEffectObject();
  grunt.se_startDizzyEffect();
  const s32 second = grunt.getDizzyEffectObject();
  ASSERT_NE(first, -1);
  ASSERT_NE(second, first);
  EXPECT_FLOAT_EQ(manager.getGameObject(second)->getPosition().z, 3.0f);
  grunt.se_stopDizzyEffect();
  EXPECT_EQ(grunt.getDizzyEffectObject(), -1);
  activate();
  EXPECT_NE(manager.getGameObject(first), nullptr);
  EXPECT_EQ(manager.getGameObject(second), nullptr);
  // A reset forgets the effect without removing it.
  grunt.se_startDizzyEffect();
  const s32 third = grunt.getDizzyEffectObject();
  grunt.processResetMessage(false);
  EXPECT_EQ(grunt.getDizzyEffectObject(), -1);
  activate();
  EXPECT_NE(manager.getGameObject(third), nullptr);
  grunt.se_stopDizzyEffect();
  EXPECT_EQ(ofKind("Stars").size(), 3u);

  grunt.se_startDizzyVO();
  EXPECT_TRUE(grunt.isDizzyVoiceActive());
  grunt.processResetMessage(false);
  EXPECT_FALSE(grunt.isDizzyVoiceActive());

  // An effect kind that cannot be made leaves the held id as it was.
  owner.add("Woozy", (enemyDDF({"dizzyEffectType"}) + "string dizzyEffectType = \"NoSuchKind\";\n").c_str());
  populate({{"Woozy", "woozy", kVectorF3(4, 0, 0)}});
  TestEnemy& woozy = *enemy("woozy");
  woozy.se_startDizzyEffect();
  EXPECT_EQ(woozy.getDizzyEffectObject(), -1);
  woozy.se_stopDizzyEffect();
  EXPECT_EQ(woozy.getDizzyEffectObject(), -1);
}

}  // namespace
