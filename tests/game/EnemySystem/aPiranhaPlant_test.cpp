#include <gtest/gtest.h>

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

class PlantTest : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    element.next = &base;
    TestPlantArchetype::s_element = &element;
    owner.add("Plant", kindDDF("TestPlant", "string plantBaseActorFile = \"GAMEDATA/ACTORS/BASE.XML\";\n"
                                            "string awakenTriggerEvent = \"\";\n")
                           .c_str());
  }
  TestPlant* plant(const char* name) { return static_cast<TestPlant*>(manager.getGameObject(kToken(name))); }
  static std::function<void(kGameObjectRecord&)> woken(const char* name, const char* event) {
    return [name, event](kGameObjectRecord& r) {
      if (r.getName() == kToken(name)) r.getInstanceValues().insert(kToken("awakenTriggerEvent"), kDDFVariant(kToken(event)));
    };
  }

  proptest::GivenPropElement element;
  proptest::FakeProp base;
};

TEST_F(PlantTest, FailuresNameWhatIsMissing) {
  struct tCase {
    const char* file;
    bool realLoading;
    bool noInstance;
    const char* message;
  } cases[] = {
      {"", true, false, "Plant Base Prop Element  failed to load"},
      {"GAMEDATA/ACTORS/BASE.XML", true, false, "Plant Base Prop Element GAMEDATA\\ACTORS\\BASE.XML failed to load"},
      {"GAMEDATA/ACTORS/BASE.XML", false, true,
       "Failed to create the piranha plant base prop instance from its prop element."},
  };
  int n = 0;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.message);
    TestPlantArchetype::s_realLoading = c.realLoading;
    element.next = c.noInstance ? nullptr : &base;
    const std::string kind = "Broken" + std::to_string(++n);
    owner.add(kind.c_str(), kindDDF("TestPlant", std::string("string plantBaseActorFile = \"") + c.file +
                                                     "\";\nstring awakenTriggerEvent = \"\";\n")
                                .c_str());
    populate({{kind.c_str(), kind.c_str(), kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken(kind.c_str())), nullptr);
    EXPECT_EQ(TestPlantArchetype::lastError, c.message);
  }
  // An archetype without an element is refused by the object.
  TestPlantArchetype::s_realLoading = false;
  TestPlantArchetype::s_element = nullptr;
  populate({{"Plant", "bare", kVectorF3(0, 0, 0)}});
  EXPECT_EQ(plant("bare"), nullptr);
  EXPECT_EQ(TestPlantArchetype::lastError,
            "Unable to initialise - piranha plant base prop instance is not loaded in the archetype, and it is used in "
            "this type.");
  // The object's own key.
  TestPlantArchetype::s_element = &element;
  element.next = &base;
  owner.add("NoEvent", kindDDF("TestPlant", "string plantBaseActorFile = \"B\";\n").c_str());
  populate({{"NoEvent", "noEvent", kVectorF3(0, 0, 0)}});
  EXPECT_EQ(plant("noEvent"), nullptr);
  EXPECT_EQ(TestPlantArchetype::lastError, "Could not get item: awakenTriggerEvent");
}

TEST_F(PlantTest, TheBaseStaysAtThePlacementAndTheNamedEventWakesThePlant) {
  populate({{"Plant", "plant", kVectorF3(4, 5, 6)}}, woken("plant", "levelEvent_gate"));
  TestPlant* p = plant("plant");
  ASSERT_NE(p, nullptr) << TestPlantArchetype::lastError;
  ASSERT_EQ(element.asked.size(), 1u);
  EXPECT_EQ(element.asked[0].getTranslate(), kVectorF3(4, 5, 6));
  EXPECT_EQ(p->getBaseProp().m_pInstance, &base);
  EXPECT_TRUE(p->variableB("awakenTriggerSet"));
  EXPECT_EQ(p->events("AWAKEN"), 0);
  // A second activation registers nothing twice.
  p->onActivate();
  level.events.startEvent(1, kToken("levelEvent_other"), kMessageVariantArray());
  EXPECT_EQ(p->events("AWAKEN"), 0);
  level.events.startEvent(1, kToken("levelEvent_gate"), kMessageVariantArray());
  EXPECT_EQ(p->events("AWAKEN"), 1);
  level.events.endEvent(1, kToken("levelEvent_gate"));
  EXPECT_EQ(p->events("AWAKEN"), 1) << "the end wakes nothing";
}

TEST_F(PlantTest, WithoutAnEventNothingListens) {
  populate({{"Plant", "plant", kVectorF3(0, 0, 0)}});
  TestPlant* p = plant("plant");
  ASSERT_NE(p, nullptr) << TestPlantArchetype::lastError;
  EXPECT_FALSE(p->variableB("awakenTriggerSet", true));
  level.events.startEvent(1, kToken(""), kMessageVariantArray());
  EXPECT_EQ(p->events("AWAKEN"), 0);
}

TEST_F(PlantTest, ShotsHomeToTheProjectileBoneWhileThePlantLives) {
  posedBones()["ProjNode"] = kTransform(kVectorF3(0, -1, 2), kQuatF4(), 1.0f);
  populate({{"Plant", "plant", kVectorF3(0, 0, 0)}});
  TestPlant* p = plant("plant");
  ASSERT_NE(p, nullptr) << TestPlantArchetype::lastError;
  const aiDeflectileOwner* owner = p->getInterface<aiDeflectileOwner>("aiDeflectileOwner");
  ASSERT_EQ(owner, static_cast<const aiDeflectileOwner*>(p));
  // Scaled by two and turned a quarter about z: (0, -1, 2) becomes (2, 0, 4) from the plant.
  const float h = 0.70710678f;
  p->doTeleport(kTransform(kVectorF3(10, 0, 0), kQuatF4(0, 0, h, h), 2.0f));
  const kVectorF3 target = owner->getDeflectileHomingTarget();
  EXPECT_NEAR(target.x, 12.0f, 1e-4f);
  EXPECT_NEAR(target.y, 0.0f, 1e-4f);
  EXPECT_NEAR(target.z, 4.0f, 1e-4f);
  EXPECT_TRUE(owner->isValidDeflectileHomingTarget());
  p->sufferDeath(0);
  EXPECT_FALSE(owner->isValidDeflectileHomingTarget());
}

}  // namespace
