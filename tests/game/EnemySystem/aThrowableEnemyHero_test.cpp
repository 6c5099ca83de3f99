#include <gtest/gtest.h>

#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

using namespace enemytest;

// The standard hero carries and throws a Plodey as it does any throwable.
class HeroAndPlodey : public stdherotest::StandardHeroFixture {
 protected:
  void SetUp() override {
    stdherotest::StandardHeroFixture::SetUp();
    std::string heroText = stdherotest::heroMachine();
    heroText.insert(heroText.find("</Variables>"),
                    "<Variable name=\"canPickUpThrowableObject\" type=\"bool\" defaultValue=\"true\" "
                    "internalPermissions=\"all\" externalPermissions=\"all\"/>");
    heroWithHands = statetest::loadDefinition(heroText);
    ASSERT_NE(heroWithHands.definition, nullptr) << heroWithHands.report;
    plodeyMachine = statetest::loadDefinition(throwableAndBossMachine());
    ASSERT_NE(plodeyMachine.definition, nullptr) << plodeyMachine.report;
    TestPlodeyArchetype::s_machine = plodeyMachine.definition.get();
    TestPlodeyArchetype::s_ranged = avatartest::TestAvatarArchetype::s_parts.ranged;
    TestPlodeyArchetype::s_element = nullptr;
    TestPlodeyArchetype::s_realLoading = false;
    TestPlodeyArchetype::getFactory().reg(kToken("TestPlodeyArchetype"), &TestPlodeyArchetype::instantiate);
    thrownProp() = &prop;
    owner.add("Plodey", kindDDF("TestPlodey", throwableItems() + plodeyItems()).c_str());
    owner.add("Boom", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
  }
  void TearDown() override {
    stdherotest::StandardHeroFixture::TearDown();
    TestPlodeyArchetype::s_machine = nullptr;
    thrownProp() = nullptr;
  }

  proptest::FakeProp prop;
  statetest::Loaded heroWithHands;
  statetest::Loaded plodeyMachine;
};

TEST_F(HeroAndPlodey, TheHeroPicksUpCarriesAndThrowsIt) {
  avatartest::TestAvatarArchetype::s_parts.machine = heroWithHands.definition.get();
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr);
  load({place("Plodey", "plodey", nextId++, objtest::at(0.0f, -1.0f, 1.0f))});
  auto* plodey = static_cast<TestPlodey*>(manager.getGameObject(kToken("plodey")));
  ASSERT_NE(plodey, nullptr) << TestPlodeyArchetype::lastError;
  activate();
  aThrowObjectsComponent& hands = hero->getThrowObjectsComponent();

  // The hero's own rule (a hero without a human player lifts nothing) aside, its hands may.
  EXPECT_TRUE(hands.canPickUpThrowableObject(*plodey));
  plodey->onAction(*hero);
  EXPECT_EQ(plodey->events("STARTED_BEING_PICKED_UP"), 1);
  EXPECT_EQ(hero->getCurrentHeldThrowableObject(), static_cast<aiThrowableObject*>(plodey));
  hands.onReach();
  hands.onObjectAttach();
  EXPECT_EQ(plodey->getThrowableComponent().getHolder(), static_cast<aiThrowableObjectHandler*>(hero));
  EXPECT_TRUE(plodey->variableB("isBeingCarried"));
  EXPECT_TRUE(plodey->isCollisionIgnored(*hero));
  EXPECT_FALSE(hands.canPickUpThrowableObject(*plodey)) << "the hero's hands are full";

  plodey->se_startExplosionCountDown();
  hands.onThrow();
  EXPECT_EQ(plodey->events("THROWN"), 1);
  EXPECT_FALSE(plodey->variableB("isBeingCarried"));
  EXPECT_FALSE(plodey->isCollisionIgnored(*hero));
  EXPECT_TRUE(plodey->getThrowableComponent().isInFlight());
  EXPECT_EQ(plodey->getThrowableComponent().getHolder(), nullptr);
  EXPECT_EQ(hero->getCurrentHeldThrowableObject(), nullptr);
  EXPECT_EQ(plodey->getAttachee(), nullptr);
}

// An explosion in the hero's hands makes the hero let go.
TEST_F(HeroAndPlodey, AnExplosionInTheHandsIsAForcedDrop) {
  avatartest::TestAvatarArchetype::s_parts.machine = heroWithHands.definition.get();
  aStandardHero* hero = spawnHero();
  ASSERT_NE(hero, nullptr);
  load({place("Plodey", "plodey", nextId++, objtest::at(0.0f, -1.0f, 1.0f))});
  auto* plodey = static_cast<TestPlodey*>(manager.getGameObject(kToken("plodey")));
  ASSERT_NE(plodey, nullptr) << TestPlodeyArchetype::lastError;
  activate();
  plodey->onAction(*hero);
  hero->getThrowObjectsComponent().onReach();
  hero->getThrowObjectsComponent().onObjectAttach();
  plodey->se_performExplosionAttack();
  EXPECT_EQ(events(*hero, "FORCED_DROP_THROWABLE_OBJECT"), 1);
  EXPECT_EQ(hero->getCurrentHeldThrowableObject(), nullptr);
  EXPECT_TRUE(plodey->isDead());
}

}  // namespace
