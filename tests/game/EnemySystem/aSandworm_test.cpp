#include <gtest/gtest.h>

#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;
using proptest::tPlays;

class CompanionTest : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    element.next = &prop;
    TestSandwormArchetype::s_element = &element;
    TestSandwormArchetype::s_offset = kTransform(kVectorF3(0, 0, -1), kQuatF4(), 1.0f);
    TestShinobisArchetype::s_element = &element;
    TestShinobisArchetype::s_offset = kTransform(kVectorF3(0, 0, -1), kQuatF4(), 1.0f);
    owner.add("Worm", kindDDF("TestSandworm", "vector groundPositionOffset = (0, 0, -1);\n"
                                              "string groundActorFile = \"G\";\n")
                          .c_str());
    owner.add("Ninja", kindDDF("TestShinobis", "vector shadowPositionOffset = (0, 0, -1);\n"
                                               "string shadowActorFile = \"S\";\n")
                           .c_str());
  }
  template <class T>
  T* make(const char* kind, const char* name, const kVectorF3& at) {
    populate({{kind, name, at}});
    return static_cast<T*>(manager.getGameObject(kToken(name)));
  }

  proptest::GivenPropElement element;
  proptest::FakeProp prop;
};

TEST_F(CompanionTest, ArchetypeAndObjectFailuresNameWhatIsMissing) {
  struct tCase {
    const char* kind;
    const char* items;
    const char* message;
  } cases[] = {
      {"TestSandworm", "string groundActorFile = \"G\";\n", "Could not get item: groundPositionOffset"},
      {"TestSandworm", "vector groundPositionOffset = (0, 0, 0);\n", "Could not get item: groundActorFile"},
      {"TestSandworm", "vector groundPositionOffset = (0, 0, 0);\nstring groundActorFile = \"\";\n",
       "Sandworm Hidden Prop Element  failed to load"},
      {"TestSandworm", "vector groundPositionOffset = (0, 0, 0);\nstring groundActorFile = \"A/B.XML\";\n",
       "Sandworm Hidden Prop Element A\\B.XML failed to load"},
      {"TestShinobis", "string shadowActorFile = \"S\";\n", "Could not get item: shadowPositionOffset"},
      {"TestShinobis", "vector shadowPositionOffset = (0, 0, 0);\nstring shadowActorFile = \"\";\n",
       "Shinobis Shadow Prop Element  failed to load"},
  };
  int n = 0;
  TestSandwormArchetype::s_realLoading = TestShinobisArchetype::s_realLoading = true;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string kind = "Broken" + std::to_string(++n);
    owner.add(kind.c_str(), kindDDF(c.kind, c.items).c_str());
    populate({{kind.c_str(), kind.c_str(), kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken(kind.c_str())), nullptr);
    const std::string& error =
        std::string(c.kind) == "TestSandworm" ? TestSandwormArchetype::lastError : TestShinobisArchetype::lastError;
    EXPECT_EQ(error, c.message);
  }
  TestSandwormArchetype::s_realLoading = TestShinobisArchetype::s_realLoading = false;
  TestSandwormArchetype::s_element = TestShinobisArchetype::s_element = nullptr;
  EXPECT_EQ(make<TestSandworm>("Worm", "w1", kVectorF3()), nullptr);
  EXPECT_EQ(TestSandwormArchetype::lastError,
            "Unable to initialise - sandworms ground prop instance is not loaded in the archetype, and it is used in "
            "this type.");
  EXPECT_EQ(make<TestShinobis>("Ninja", "n1", kVectorF3()), nullptr);
  EXPECT_EQ(TestShinobisArchetype::lastError,
            "Unable to initialise - shinobis shadow prop instance is not loaded in the archetype, and it is used in "
            "this type.");
  TestSandwormArchetype::s_element = TestShinobisArchetype::s_element = &element;
  element.next = nullptr;
  owner.add("WormB", "inherits Worm;\n");
  owner.add("NinjaB", "inherits Ninja;\n");
  EXPECT_EQ(make<TestSandworm>("WormB", "w2", kVectorF3()), nullptr);
  EXPECT_EQ(TestSandwormArchetype::lastError, "Failed to create the sandworms ground prop instance from its prop element.");
  EXPECT_EQ(make<TestShinobis>("NinjaB", "n2", kVectorF3()), nullptr);
  EXPECT_EQ(TestShinobisArchetype::lastError, "Failed to create the shinobis shadow prop instance from its prop element.");
}

TEST_F(CompanionTest, TheGroundIsPlacedUnderTheBoneAndChainsItsAnimations) {
  posedBones()["EffectNode"] = kTransform(kVectorF3(1, 0, 0), kQuatF4(), 1.0f);
  TestSandworm* worm = make<TestSandworm>("Worm", "worm", kVectorF3(10, 0, 0));
  ASSERT_NE(worm, nullptr) << TestSandwormArchetype::lastError;
  ASSERT_EQ(element.asked.size(), 1u);
  EXPECT_EQ(element.asked[0].getTranslate(), kVectorF3(11, 0, -1));
  ASSERT_EQ(prop.getListeners().getCount(), 1);
  // Activation's partial reset plays the closed loop again.
  EXPECT_EQ(prop.take(), (tPlays{"ClosedIdle +", "ClosedIdle +"}));
  EXPECT_FLOAT_EQ(prop.lastParams.m_playSpeed, 1.0f);
  EXPECT_FLOAT_EQ(prop.lastParams.m_blendTime, 0.1f);
  EXPECT_FALSE(prop.lastParams.m_loop);
  worm->se_enterHiddenMode();
  EXPECT_TRUE(worm->variableB("isHidden"));
  prop.finishAll();
  prop.finishAll();
  EXPECT_EQ(prop.take(), (tPlays{"Close +", "ClosedIdle +", "ClosedIdle +"}));
  worm->se_exitHiddenMode();
  EXPECT_FALSE(worm->variableB("isHidden", true));
  prop.finishAll();
  prop.finishAll();
  EXPECT_EQ(prop.take(), (tPlays{"Open +", "OpenIdle +", "OpenIdle +"}));
  // Other names are ignored; a reset closes the ground whatever it was.
  worm->onAnimationEnd(kToken("Wiggle"));
  worm->onAnimationStart(kToken("Open"));
  EXPECT_TRUE(prop.take().empty());
  worm->processResetMessage(false);
  EXPECT_EQ(prop.take(), tPlays{"ClosedIdle +"});
  EXPECT_FALSE(worm->variableB("isHidden", true)) << "a reset leaves the variable";
  // Moving the worm leaves the ground where it was made.
  worm->doTeleport(kTransform(kVectorF3(40, 0, 0), kQuatF4(), 1.0f));
  EXPECT_EQ(element.asked.size(), 1u);
  // The listener goes with the worm.
  manager.destroyGameObject(*worm);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(prop.getListeners().getCount(), 0);
}

TEST_F(CompanionTest, TheShadowShowsFromBirthToDeathAndForbidsPushing) {
  TestShinobis* ninja = make<TestShinobis>("Ninja", "ninja", kVectorF3(0, 0, 0));
  ASSERT_NE(ninja, nullptr) << TestShinobisArchetype::lastError;
  EXPECT_TRUE(prop.take().empty()) << "no animation until shadow mode";
  EXPECT_FALSE(ninja->canBePushedByAvatars());
  ninja->se_enterShadowMode();
  EXPECT_EQ(prop.take(), tPlays{"Birth +"});
  EXPECT_FALSE(ninja->canBePushedByAvatars());
  prop.startAll();
  prop.finishAll();
  prop.finishAll();
  EXPECT_EQ(prop.take(), (tPlays{"Idle +", "Idle +"}));
  ninja->se_exitShadowMode();
  EXPECT_EQ(prop.take(), tPlays{"Death +"});
  EXPECT_TRUE(ninja->canBePushedByAvatars()) << "even though its kind forbids pushing";
  prop.finishAll();
  EXPECT_TRUE(prop.take().empty());
  ninja->processResetMessage(false);
  EXPECT_FALSE(ninja->canBePushedByAvatars()) << "the reset restores the kind's setting";
  EXPECT_TRUE(prop.take().empty());
  manager.destroyGameObject(*ninja);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(prop.getListeners().getCount(), 0);
}

}  // namespace
