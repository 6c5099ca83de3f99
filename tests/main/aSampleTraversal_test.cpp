// The sample level's grind rail as it is drawn: the rail lays its bar prop over each segment,
// stretched to the segment and turned like it; a kind without a prop file, or a world without
// an animated part, makes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "main/aSampleTraversal.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class SampleTraversalProps : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aSampleGrindRailArchetype();
    static kWorldAnimatedSystem animatedSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world.registerWorldableSystem(animatedSystem);
    level.world = &world;
    const std::string rail =
        "inherits Thing;\noverride string typeName = \"aSampleGrindRail\";\n"
        "override string[] objectMask = {\"Grindable\"};\n"
        "vector[] grindRailPoints = {(0, 0, 0), (4, 0, 0), (4, 0, 0), (4, 3, 0), (4, 3, 2)};\n"
        "float collisionWidth = 0.5;\n";
    owner.add("Rail", (rail + "string propXMLFile = \"GAMEDATA/ACTORS/RailBar.xml\";\n").c_str());
    owner.add("BarlessRail", rail.c_str());
  }
  void TearDown() override {
    if (object != nullptr) object->del();
    delete archetype;
    world.flushSceneDatabase();
    objtest::ObjectFixture::TearDown();
  }

  // The object of the kind placed at the transform, or null with the error written.
  template <class Archetype>
  kGameObject* make(const char* kind, const kTransform& at = objtest::at(0.0f)) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(kind), errors);
    EXPECT_NE(record, nullptr) << errors.str();
    Archetype* made = new (kMemorySystem::getDefaultHeap()) Archetype();
    archetype = made;
    if (record == nullptr || !made->initialise(*record, manager, level, error)) return nullptr;
    object = made->instantiateGameObject(*place(kind, "piece", 1, at), error);
    return object;
  }
  // The world's prop instances after the pending changes are applied.
  std::vector<kInstance*> props() {
    world.flushSceneDatabase();
    ktArray<kInstance*> all;
    world.getInstances(all);
    std::vector<kInstance*> out;
    for (kInstance* instance : all)
      if (instance->isKindOf(kPropInstance::s_typeinfo)) out.push_back(instance);
    return out;
  }

  colltest::tCollisionWorld world;
  kGameObjectArchetype* archetype = nullptr;
  kGameObject* object = nullptr;
  kString error;
};

void expectNearVector(const kVectorF3& a, const kVectorF3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(SampleTraversalProps, TheRailLaysABarOverEachSegmentOfLength) {
  const kQuatF4 quarter = kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0));
  ASSERT_NE(make<aSampleGrindRailArchetype>("Rail", kTransform(kVectorF3(10, 0, 1), quarter, 1.0f)), nullptr)
      << error.str();
  const aSampleGrindRail* rail = static_cast<const aSampleGrindRail*>(object);
  ASSERT_EQ(rail->getSegments().getCount(), 4);
  // The repeated point's segment has no length and gets no bar.
  struct tBar {
    kVectorF3 centre;
    float length;
    kVectorF3 along;
  };
  const tBar bars[] = {{kVectorF3(10, 2, 1), 4.0f, kVectorF3(0, 1, 0)},
                       {kVectorF3(8.5f, 4, 1), 3.0f, kVectorF3(-1, 0, 0)},
                       {kVectorF3(7, 4, 2), 2.0f, kVectorF3(0, 0, 1)}};
  ASSERT_EQ(rail->getSegmentBars().getCount(), 3);
  const kElement* barElement = static_cast<const aSampleGrindRailArchetype*>(archetype)->getBarElement();
  ASSERT_NE(barElement, nullptr);
  EXPECT_TRUE(barElement->typeinfo().isKindOf(kPropElement::s_typeinfo));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const kInstance* bar = rail->getSegmentBars()[i];
    EXPECT_EQ(bar->getElement(), barElement);
    const kTransform& t = bar->getTransform();
    expectNearVector(t.getTranslate(), bars[i].centre, "centre");
    EXPECT_NEAR(t.getScale(), bars[i].length, 1e-4f);
    // The bar model runs along its Y axis, turned onto the segment like the segment's box.
    expectNearVector(t.getRotate().rotated(kVectorF3(0, -1, 0)), bars[i].along, "along");
  }
  EXPECT_EQ(props().size(), 3u);
  object->del();
  object = nullptr;
  EXPECT_TRUE(props().empty()) << "the bars go with the rail";
}

TEST_F(SampleTraversalProps, NoPropFileOrAnimatedWorldMakesNothing) {
  struct tCase {
    const char* kind;
    bool animatedWorld;
    const char* error;
  };
  const tCase cases[] = {
      {"BarlessRail", true, "Could not get item: propXMLFile"},
      {"Rail", false, "Failed to get an animated component from the world."},
  };
  colltest::tCollisionWorld plain;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    level.world = c.animatedWorld ? static_cast<kWorld*>(&world) : static_cast<kWorld*>(&plain);
    error = "";
    kGameObject* made = make<aSampleGrindRailArchetype>(c.kind);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(std::string(error.str()), c.error);
    delete archetype;
    archetype = nullptr;
  }
  level.world = &world;
  EXPECT_TRUE(props().empty());
}

}  // namespace
