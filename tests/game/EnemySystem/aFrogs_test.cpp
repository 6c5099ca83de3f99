#include <gtest/gtest.h>

#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

class FrogsTest : public EnemyKindsFixture {};

TEST_F(FrogsTest, AnEmptyPathMakesAWandererOnPartialResetsOnly) {
  owner.add("Frog", kindDDF("TestFrogs", "").c_str());
  owner.add("Broken", kindDDF("TestFrogs", "", {"patrolPath"}).c_str());
  populate({{"Frog", "wild", kVectorF3(0, 0, 0)}, {"Frog", "walker", kVectorF3(3, 0, 0)}, {"Route", "route", kVectorF3()}},
           [](kGameObjectRecord& r) {
             if (r.getName() == kToken("walker")) r.getInstanceValues().insert(kToken("patrolPath"), kDDFVariant(kToken("route")));
           });
  auto* wild = static_cast<TestFrogs*>(manager.getGameObject(kToken("wild")));
  auto* walker = static_cast<TestFrogs*>(manager.getGameObject(kToken("walker")));
  ASSERT_NE(wild, nullptr) << TestFrogsArchetype::lastError;
  ASSERT_NE(walker, nullptr) << TestFrogsArchetype::lastError;
  EXPECT_EQ(wild->typeinfo().name, std::string("aFrogs"));
  // Activation is a partial reset.
  EXPECT_TRUE(wild->variableB("shouldWanderRandomly"));
  EXPECT_FALSE(walker->variableB("shouldWanderRandomly"));
  // A full reset leaves the variable as it was; a partial one sets it again.
  wild->getStateEngine()->setVariable(kToken("shouldWanderRandomly"), false);
  wild->processResetMessage(false);
  EXPECT_FALSE(wild->variableB("shouldWanderRandomly"));
  wild->processResetMessage(true);
  EXPECT_TRUE(wild->variableB("shouldWanderRandomly"));
  // Whichever way it was: the machine's own reset would put its default back.
  wild->processResetMessage(false);
  EXPECT_TRUE(wild->variableB("shouldWanderRandomly"));

  populate({{"Broken", "broken", kVectorF3(0, 0, 0)}});
  EXPECT_EQ(manager.getGameObject(kToken("broken")), nullptr);
  EXPECT_EQ(TestFrogsArchetype::lastError, "Could not get item: patrolPath");
}

}  // namespace
