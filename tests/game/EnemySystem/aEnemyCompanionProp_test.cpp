#include <gtest/gtest.h>

#include <functional>

#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "engine/core/WorldSystem/kABCSceneView.h"
#include "engine/core/WorldSystem/kRenderGroup.h"
#include "engine/core/WorldSystem/kTransaction.h"
#include "game/BodySystem/aBodyComponent.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

// Notes the committed changes of the instances it watches.
class PropView : public kABCSceneView {
 public:
  void onTransaction(const kTransaction& t) override {
    if (&t.getInstance() != watched) return;
    std::string line;
    if (t.getChanged().testFlag(kTransaction::eProperties))
      line += t.getPropertyDifference().testFlag(kInstance::ePropertyVisible)
                  ? (t.getInstance().getPropertyMask().testFlag(kInstance::ePropertyVisible) ? "shown " : "hidden ")
                  : "properties ";
    if (t.getChanged().testFlag(kTransaction::eTransform)) {
      const kVectorF3& p = t.getInstance().getTransform().getTranslate();
      line += "moved to " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + "," +
              std::to_string(static_cast<int>(p.z)) + " ";
    }
    if (t.getChanged().testFlag(kTransaction::eRemoved)) line += "removed ";
    if (!line.empty()) lines.push_back(line.substr(0, line.size() - 1));
  }
  const kInstance* watched = nullptr;
  tLines lines;
};

// Real prop instances in the fixture's world: their transactions commit at each flush.
class CompanionWorldTest : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    static kWorldAnimatedSystem animatedSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world.registerWorldableSystem(animatedSystem);
    kAnimationTemplate inline_;
    element = world.getWorldComponent<kWorldAnimatedSystem>()->loadPropElement(inline_, 10.0f, 0, kToken("Default"));
    ASSERT_NE(element, nullptr);
    world.getSceneDatabase().addView(view);
    const kTransform offset(kVectorF3(0, 0, -1), kQuatF4(), 1.0f);
    TestSandwormArchetype::s_element = TestShinobisArchetype::s_element = TestPlantArchetype::s_element = element;
    TestSandwormArchetype::s_offset = TestShinobisArchetype::s_offset = offset;
    owner.add("Worm", kindDDF("TestSandworm", "").c_str());
    owner.add("Ninja", kindDDF("TestShinobis", "").c_str());
    owner.add("Plant", kindDDF("TestPlant", "string awakenTriggerEvent = \"\";\n").c_str());
  }
  void TearDown() override {
    world.getSceneDatabase().removeView(view);
    EnemyKindsFixture::TearDown();
  }
  template <class T>
  T* make(const char* kind, const char* name, const kVectorF3& at) {
    populate({{kind, name, at}});
    world.flushSceneDatabase();
    view.lines.clear();
    return static_cast<T*>(manager.getGameObject(kToken(name)));
  }
  std::string flush() {
    world.flushSceneDatabase();
    return take(view.lines);
  }

  kPropElement* element = nullptr;
  PropView view;
};

TEST_F(CompanionWorldTest, TheGroundFadesAndHidesWithTheWormAndGoesWithIt) {
  TestSandworm* worm = make<TestSandworm>("Worm", "worm", kVectorF3(10, 0, 0));
  ASSERT_NE(worm, nullptr) << TestSandwormArchetype::lastError;
  const kPropInstance* ground = worm->getGroundProp().getInstance();
  ASSERT_NE(ground, nullptr);
  view.watched = ground;
  ASSERT_NE(worm->getGroundProp().getGroup(), nullptr);
  worm->setVisible(true);
  EXPECT_EQ(flush(), "") << "already visible: no transaction";
  worm->setVisible(false);
  EXPECT_EQ(flush(), "hidden\n");
  worm->setVisible(false);
  EXPECT_EQ(flush(), "");
  worm->setAlpha(128);
  EXPECT_EQ(flush(), "shown\n");
  EXPECT_EQ(worm->getGroundProp().getGroup()->getMaterialValueCount(), 3);
  worm->setAlpha(0);
  EXPECT_EQ(flush(), "hidden\n");
  // Hiding switches the worm's collision off, surfacing on again.
  worm->se_enterHiddenMode();
  EXPECT_FALSE(worm->getBodyComponent()->areBodyPartsCollisionActivated());
  worm->se_exitHiddenMode();
  EXPECT_TRUE(worm->getBodyComponent()->areBodyPartsCollisionActivated());
  manager.destroyGameObject(*worm);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(flush(), "removed\n");
}

TEST_F(CompanionWorldTest, TheShadowFollowsEvenWhileHiddenAndIgnoresTheEnemysLooks) {
  posedBones()["EffectNode"] = kTransform(kVectorF3(0, 2, 0), kQuatF4(), 1.0f);
  TestShinobis* ninja = make<TestShinobis>("Ninja", "ninja", kVectorF3(0, 0, 0));
  ASSERT_NE(ninja, nullptr) << TestShinobisArchetype::lastError;
  const kPropInstance* shadow = ninja->getShadowProp().getInstance();
  view.watched = shadow;
  EXPECT_FALSE(shadow->getPropertyMask().testFlag(kInstance::ePropertyVisible)) << "a new shinobis shows no shadow";
  ninja->onFinalizeTransform(kTransform(kVectorF3(5, 0, 0), kQuatF4(), 2.0f));
  EXPECT_EQ(flush(), "moved to 5,4,-2\n") << "placement, offset and bone, scaled";
  ninja->setVisible(false);
  ninja->setAlpha(10);
  EXPECT_EQ(flush(), "");
  ninja->onAnimationStart(kToken("Birth"));
  EXPECT_EQ(flush(), "shown\n");
  ninja->processResetMessage(false);
  EXPECT_EQ(flush(), "hidden\n");
  manager.destroyGameObject(*ninja);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(flush(), "removed\n");
}

TEST_F(CompanionWorldTest, ThePlantsBaseFollowsItsAlphaAndVisibility) {
  TestPlant* plant = make<TestPlant>("Plant", "plant", kVectorF3(3, 0, 0));
  ASSERT_NE(plant, nullptr) << TestPlantArchetype::lastError;
  const kRenderableInstance* base = plant->getBaseProp().m_pInstance;
  view.watched = base;
  plant->setVisible(true);
  EXPECT_EQ(flush(), "");
  plant->setVisible(false);
  EXPECT_EQ(flush(), "hidden\n");
  plant->setAlpha(100);
  EXPECT_EQ(flush(), "shown\n");
  EXPECT_EQ(plant->getBaseProp().m_alpha, 100);
  manager.destroyGameObject(*plant);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(flush(), "removed\n");
}

// A hide and a show in one frame: the prop ends the frame as the last call left it.
TEST_F(CompanionWorldTest, TheLastOfSeveralVisibilityChangesInAFrameHolds) {
  TestSandworm* worm = make<TestSandworm>("Worm", "worm", kVectorF3(10, 0, 0));
  TestPlant* plant = make<TestPlant>("Plant", "plant", kVectorF3(3, 0, 0));
  ASSERT_NE(worm, nullptr) << TestSandwormArchetype::lastError;
  ASSERT_NE(plant, nullptr) << TestPlantArchetype::lastError;
  const struct {
    const char* what;
    std::function<void(bool)> setVisible;
    const kInstance* prop;
  } cases[] = {
      {"worm's ground", [worm](bool on) { worm->setVisible(on); }, worm->getGroundProp().getInstance()},
      {"plant's base", [plant](bool on) { plant->setVisible(on); }, plant->getBaseProp().m_pInstance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.prop, nullptr);
    auto shown = [&] {
      world.flushSceneDatabase();
      return c.prop->getPropertyMask().testFlag(kInstance::ePropertyVisible);
    };
    ASSERT_TRUE(shown());
    c.setVisible(false);
    c.setVisible(true);
    EXPECT_TRUE(shown());
    c.setVisible(false);
    ASSERT_FALSE(shown());
    c.setVisible(true);
    c.setVisible(false);
    EXPECT_FALSE(shown());
    c.setVisible(true);
    c.setVisible(true);
    EXPECT_TRUE(shown());
  }
}

}  // namespace
