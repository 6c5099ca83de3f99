// The sample level's grind rail and throwable crate as they are drawn: the rail lays its bar
// prop over each segment, stretched to the segment and turned like it; the crate carries its
// prop where it stands; kinds without a prop file, or a world without an animated part, make
// nothing.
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
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "main/aSampleTraversal.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

class SampleTraversalProps : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    registerFactory_aSampleGrindRailArchetype();
    registerFactory_aSampleThrowableCrateArchetype();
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
    const std::string crate =
        "inherits Thing;\noverride string typeName = \"aSampleThrowableCrate\";\n"
        "string actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\n"
        "vector actionBoundsOffset = (0, 0, 0);\nstring[] actionTriggersMask = {\"Player\"};\n";
    owner.add("Crate", (crate + "string propXMLFile = \"GAMEDATA/ACTORS/ThrowableCrate.xml\";\n").c_str());
    owner.add("PropLessCrate", crate.c_str());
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

TEST_F(SampleTraversalProps, TheCrateCarriesItsPropWhereItStands) {
  ASSERT_NE(make<aSampleThrowableCrateArchetype>("Crate", objtest::at(-4, 0, 1)), nullptr) << error.str();
  aSampleThrowableCrate* crate = static_cast<aSampleThrowableCrate*>(object);
  const kInstance* prop = crate->getPropInstance();
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->getElement(), static_cast<const aSampleThrowableCrateArchetype*>(archetype)->getPropElement());
  expectNearVector(prop->getTransform().getTranslate(), kVectorF3(-4, 0, 1), "placed");
  // Moved (as when thrown), the prop follows once the world applies the change.
  crate->onFinalizeTransform(objtest::at(2, 3, 4));
  ASSERT_EQ(props().size(), 1u);
  expectNearVector(prop->getTransform().getTranslate(), kVectorF3(2, 3, 4), "followed");
  object->del();
  object = nullptr;
  EXPECT_TRUE(props().empty()) << "the prop goes with the crate";
}

TEST_F(SampleTraversalProps, NoPropFileOrAnimatedWorldMakesNothing) {
  struct tCase {
    const char* kind;
    bool rail;
    bool animatedWorld;
    const char* error;
  };
  const tCase cases[] = {
      {"BarlessRail", true, true, "Could not get item: propXMLFile"},
      {"PropLessCrate", false, true, "Could not get item: propXMLFile"},
      {"Rail", true, false, "Failed to get an animated component from the world."},
      {"Crate", false, false, "Failed to get an animated component from the world."},
  };
  colltest::tCollisionWorld plain;
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    level.world = c.animatedWorld ? static_cast<kWorld*>(&world) : static_cast<kWorld*>(&plain);
    error = "";
    kGameObject* made = c.rail ? make<aSampleGrindRailArchetype>(c.kind) : make<aSampleThrowableCrateArchetype>(c.kind);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(std::string(error.str()), c.error);
    delete archetype;
    archetype = nullptr;
  }
  level.world = &world;
  EXPECT_TRUE(props().empty());
}

}  // namespace

namespace {

// A holder of throwables standing in for the hero: it answers whether it can pick up, and
// records the pick-up it is asked to begin and the forced drops it is told of.
class tCrateHolder : public objtest::TestThing, public aiThrowableObjectHandler {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && kToken(name) == kToken("aiThrowableObjectHandler"))
      return aInterfaceThunk<aiThrowableObjectHandler>(*this);
    return kGameObject::getThunk(name);
  }
  void beginThrowableObjectPickUp(aiThrowableObject& object) override { begun.push_back(&object); }
  void throwableHasForcedDrop(aiThrowableObject& object, bool flag) override {
    dropped.push_back(&object);
    droppedFlags.push_back(flag);
  }
  void setThrowableIgnoreListener(kABCCollisionListener*) override {}
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return canPickUp; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return kVectorF3(); }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return nullptr; }

  bool canPickUp = false;
  std::vector<aiThrowableObject*> begun;
  std::vector<aiThrowableObject*> dropped;
  std::vector<bool> droppedFlags;
};

}  // namespace

// The crate's side of the carrying protocol: a holder that says it cannot pick up is refused,
// the action begins the holder's pick-up, a held or flying crate is refused, the throw tells
// the holder at once that the crate has gone, and the crate flies under gravity until it is back
// at the height it was placed at; let go there with no velocity it stays put.
TEST_F(SampleTraversalProps, TheCrateIsPickedUpThrownAndFliesUntilItLands) {
  ASSERT_NE(make<aSampleThrowableCrateArchetype>("Crate", objtest::at(-4, 0, 1)), nullptr) << error.str();
  aSampleThrowableCrate* crate = static_cast<aSampleThrowableCrate*>(object);
  crate->onActivate();
  tCrateHolder* holder = new (kMemorySystem::getDefaultHeap()) tCrateHolder();
  ASSERT_NE(holder, nullptr);

  EXPECT_FALSE(crate->shouldAllowAction(*holder));
  holder->canPickUp = true;
  EXPECT_TRUE(crate->shouldAllowAction(*holder));
  crate->onAction(*holder);
  ASSERT_EQ(holder->begun.size(), 1u);
  EXPECT_EQ(holder->begun[0], static_cast<aiThrowableObject*>(crate));

  crate->hasBeenPickedUp(*holder);
  EXPECT_TRUE(crate->isHeld());
  EXPECT_FALSE(crate->shouldAllowAction(*holder));

  crate->hasBeenThrown(7, kVectorF3(0, -10, 5));
  ASSERT_EQ(holder->dropped.size(), 1u);
  EXPECT_EQ(holder->dropped[0], static_cast<aiThrowableObject*>(crate));
  EXPECT_TRUE(holder->droppedFlags[0]);
  EXPECT_FALSE(crate->isHeld());
  EXPECT_TRUE(crate->isFlying());
  EXPECT_FALSE(crate->shouldAllowAction(*holder)) << "out of reach while it flies";

  float highest = crate->getPosition().z;
  int ticks = 0;
  for (; crate->isFlying() && ticks < 200; ++ticks) {
    crate->tick(1.0f / 60.0f);
    highest = std::max(highest, crate->getPosition().z);
  }
  EXPECT_FALSE(crate->isFlying());
  EXPECT_GT(ticks, 20);
  EXPECT_GT(highest, 1.5f) << "it rose before it fell";
  EXPECT_FLOAT_EQ(crate->getPosition().z, 1.0f);
  EXPECT_LT(crate->getPosition().y, -4.5f) << "it flew along its throw for about half a second";
  EXPECT_TRUE(crate->shouldAllowAction(*holder)) << "landed, it can be picked up again";

  // Let go where it rests with no velocity: nothing flies, and no holder is told twice.
  const kVectorF3 rest = crate->getPosition();
  crate->hasBeenThrown(7, kVectorF3());
  EXPECT_FALSE(crate->isFlying());
  crate->tick(1.0f / 60.0f);
  expectNearVector(crate->getPosition(), rest, "set down");
  EXPECT_EQ(holder->dropped.size(), 1u);
  holder->del();
}
