#include "game/HeroSystem/aThrowObjectsComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/framework/GameObjectSystem/kAttachmentPoint.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/HeroSystem/aGrindableRailRiderComponent.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"
#include "game/AvatarSystem/aMovementComponent.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"

namespace {

using herotest::expectNear;
typedef std::vector<std::string> tTrace;

std::string vec(const kVectorF3& v) {
  std::ostringstream out;
  out << "(" << (std::fabs(v.x) < 1e-5f ? 0.0f : v.x) << "," << (std::fabs(v.y) < 1e-5f ? 0.0f : v.y) << ","
      << (std::fabs(v.z) < 1e-5f ? 0.0f : v.z) << ")";
  return out.str();
}

// One kind for both sides: a throwable that records what its holder does to it, or a hero
// that offers the holder interface. The DDF item "role" chooses.
class Prop : public kGameObject, public aiThrowableObject, public aiThrowableObjectHandler, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    const std::string n(name);
    if (hero && n == "aiThrowableObjectHandler") return aInterfaceThunk<aiThrowableObjectHandler>(*this);
    if (!hero && n == "aiThrowableObject") return aInterfaceThunk<aiThrowableObject>(*this);
    if (!hero && n == "aiActionable") return aInterfaceThunk<aiActionable>(*this);
    if (listens && n == "kABCCollisionListener") return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  // Throwable.
  kVectorF3 getActionablePoint() override { return getPosition(); }
  void showActionableIndicator(bool) override {}
  bool isAutomaticallyActioned() override { return false; }
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override {
    note(&holder == static_cast<aiThrowableObjectHandler*>(heroProp) ? "picked up by the hero" : "picked up");
  }
  void moveToAttachmentPoint(float seconds) override { note("glide " + std::to_string(seconds)); }
  void hasBeenThrown(s32 id, const kVectorF3& velocity) override {
    note(std::string("thrown by ") + std::to_string(id) + " " + vec(velocity) + (getAttachee() ? " attached" : ""));
  }
  void hasBeenDropped() override { note("dropped"); }
  kTransform getRigidAttachmentOffset() const override { return kTransform(kVectorF3(0, 0, 1), kQuatF4(), 1.0f); }
  kVectorF3 getPickUpPoint(const kVectorF3& from, const float& radius) const override {
    return getPosition() + kVectorF3(radius, 0, 0) + from * 0.0f;
  }
  bool requiresTwoHands() const override { return twoHands; }
  kVectorF3 getLightDropVelocity() const override { return dropVelocity; }
  kCollisionInstance* getCollisionInstance() const override { return collision; }
  const kObjectMask& getCollidesWithWorldMask() const override { return worldMask; }
  // Holder (the hero's side is not exercised here).
  void beginThrowableObjectPickUp(aiThrowableObject&) override {}
  void throwableHasForcedDrop(aiThrowableObject&, bool) override {}
  void setThrowableIgnoreListener(kABCCollisionListener*) override {}
  bool canPickUpThrowableObject(const aiThrowableObject&) const override { return true; }
  kVectorF3 getWorldSpaceAttachmentPoint() const override { return kVectorF3(); }
  aiThrowableObject* getCurrentHeldThrowableObject() const override { return nullptr; }

  void note(const std::string& what) { log->push_back(std::string(getName().str()) + ": " + what); }

  static inline tTrace* log = nullptr;
  static inline Prop* heroProp = nullptr;
  bool hero = false;
  bool listens = true;
  bool twoHands = false;
  kVectorF3 dropVelocity;
  kCollisionInstance* collision = nullptr;
  kObjectMask worldMask;
};

class PropArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(PropArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    Prop* prop = new (kMemorySystem::whatHeap(this)) Prop();
    if (!prop->initialise(record, *this, error)) {
      prop->del();
      return nullptr;
    }
    const kDDFVariant* role = record.getVariant(kToken("role"));
    prop->hero = role != nullptr && role->isType<kToken>() && role->get<kToken>() == kToken("hero");
    return prop;
  }
};

const char* foundationItems() {
  return "vector heavyObjectDropVelocity = (0, -1, 2);\n"
         "vector lightObjectThrowVelocity = (0, -10, 5);\n"
         "vector defaultLightObjectDropVelocity = (0, -2, 1);\n"
         "string[] objectCantDropOnMask = {\"SolidProp\"};\n";
}

class ThrowFixture : public herotest::WorldFixture {
 protected:
  void SetUp() override {
    herotest::WorldFixture::SetUp();
    Prop::log = &log;
    PropArchetype::getFactory().reg(kToken("PropArchetype"), &PropArchetype::instantiate);
    owner.add("Prop", "inherits Thing;\noverride string typeName = \"Prop\";\nstring role = \"crate\";\n");
    owner.add("HeroProp", (std::string("inherits Prop;\noverride string role = \"hero\";\n") + foundationItems()).c_str());
    // The hero faces +X: its rotation turns the model forward (0, -1, 0) onto (1, 0, 0).
    const kQuatF4 facingX = kQuatF4::aligned(kVectorF3(0, -1, 0), kVectorF3(1, 0, 0));
    load({place("HeroProp", "hero", 1, kTransform(kVectorF3(0, 0, 0), facingX, 1.0f)),
          place("Prop", "crate", 2, objtest::at(2.0f)), place("Prop", "chest", 3, objtest::at(-2.0f))});
    hero = static_cast<Prop*>(manager.getGameObject(kToken("hero")));
    crate = static_cast<Prop*>(manager.getGameObject(kToken("crate")));
    chest = static_cast<Prop*>(manager.getGameObject(kToken("chest")));
    chest->twoHands = true;
    Prop::heroProp = hero;
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("HeroProp"), errors);
    ASSERT_NE(record, nullptr) << errors.str();
    kString error;
    ASSERT_TRUE(foundation.initialise(*record, error)) << error.str();
    component = std::make_unique<aThrowObjectsComponent>();
    component->initialise(foundation, *hero, visuals, *state.engine, movement, manager, 0.5f, 1.5f);
  }
  void TearDown() override {
    component.reset();
    herotest::WorldFixture::TearDown();
    Prop::log = nullptr;
    Prop::heroProp = nullptr;
  }
  tTrace take() {
    tTrace out;
    out.swap(log);
    return out;
  }
  // Begins and completes a pick-up of the object.
  void carry(Prop& object) {
    component->beginThrowableObjectPickUp(kTransform(), object);
    component->onReach();
    component->onObjectAttach();
    take();
  }

  tTrace log;
  herotest::StateRig state;
  aVisualsComponent visuals;
  aMovementComponent movement;
  aThrowObjectsComponentFoundation foundation;
  Prop* hero = nullptr;
  Prop* crate = nullptr;
  Prop* chest = nullptr;
  std::unique_ptr<aThrowObjectsComponent> component;
};

TEST_F(ThrowFixture, FoundationReadsItsItems) {
  expectNear(foundation.lightObjectThrowVelocity, kVectorF3(0, -10, 5), "throw");
  EXPECT_EQ(foundation.getObjectsCantDropOnMask().toMask(), kObjectMask::getMaskFromToken(kToken("SolidProp")).toMask());
  owner.add("NoThrow", "inherits Thing;\nvector heavyObjectDropVelocity = (1, 1, 1);\n");
  owner.add("NoMask", "inherits Thing;\nvector heavyObjectDropVelocity = (1, 1, 1);\n"
                      "vector lightObjectThrowVelocity = (1, 1, 1);\nvector defaultLightObjectDropVelocity = (1, 1, 1);\n");
  struct tCase {
    const char* kind;
    const char* error;
  };
  const tCase cases[] = {{"NoThrow", "Could not get item: lightObjectThrowVelocity"},
                         {"NoMask", "Could not get item: objectCantDropOnMask"}};
  for (const tCase& c : cases) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken(c.kind), errors);
    ASSERT_NE(record, nullptr);
    aThrowObjectsComponentFoundation other;
    kString error;
    EXPECT_FALSE(other.initialise(*record, error));
    EXPECT_EQ(std::string(error.str()), c.error);
  }
}

// The sample hero's record carries the rider's and the throw foundation's items.
TEST_F(ThrowFixture, TheSampleHeroRecordCarriesRiderAndThrowItems) {
  owner.add("SampleHero", (std::string("inherits Thing;\n") + travtest::heroItems()).c_str());
  kString errors;
  kArchetypeRecord* record = records->loadArchetype(kToken("SampleHero"), errors);
  ASSERT_NE(record, nullptr) << errors.str();
  aThrowObjectsComponentFoundation sample;
  kString error;
  EXPECT_TRUE(sample.initialise(*record, error)) << error.str();
  expectNear(sample.lightObjectThrowVelocity, kVectorF3(0, -10, 5), "throw");
  const kToken* const riderFloats[] = {&aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_MAX_SPEED,
                                       &aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_ACCELERATION_PER_SECOND,
                                       &aGrindableRailRiderComponent::DDFVALUE_RAIL_GRINDING_JUMP_MOMENTUM_DECAY_RATE,
                                       &aGrindableRailRiderComponent::DDFVALUE_MINIMUM_SQUARED_DISTANCE_BEFORE_CLEARING_PREVIOUS_RAIL,
                                       &aGrindableRailRiderComponent::DDFVALUE_DISTANCE_FROM_END_OF_RAIL_TO_NULLIFY_BEHAVIOUR};
  for (const kToken* item : riderFloats) {
    kGameObjectArchetype::getValueFromRecord<float>(*record, *item, error);
    EXPECT_TRUE(error.isEmpty()) << error.str();
  }
  EXPECT_EQ(kGameObjectArchetype::getValueFromRecord<kToken>(
                *record, aGrindableRailRiderComponent::DDFVALUE_SOUND_CUE_GRINDING_LOOP, error),
            kToken("RAIL_GRIND"));
}

TEST_F(ThrowFixture, ASmallObjectReachesTheHandOverTheSettleTime) {
  component->beginThrowableObjectPickUp(kTransform(), *crate);
  component->onReach();
  component->onObjectAttach();
  ASSERT_NE(crate->getAttachmentPoint(), nullptr);
  // The crate 2 units in front of the hero (its -Y), then half way to the rigid offset, then on it.
  const kVectorF3 steps[] = {kVectorF3(0, -2, 0), kVectorF3(0, -1, 0.5f), kVectorF3(0, 0, 1), kVectorF3(0, 0, 1)};
  for (const kVectorF3& at : steps) {
    expectNear(crate->getAttachmentPoint()->getLocalTransform().getTranslate(), at, "the crate's place by the hand");
    component->tick(0.125f);
  }
}

TEST_F(ThrowFixture, SmallObjectPhasesThrowInTheHerosFrame) {
  component->beginThrowableObjectPickUp(kTransform(), *crate);
  EXPECT_EQ(component->getPhase(), 1);
  EXPECT_EQ(state.events("PICKUP_SMALL_OBJECT"), 1);
  EXPECT_EQ(referencesTo(*crate), 1);
  component->onThrow();  // still reaching: ignored
  EXPECT_EQ(component->getPhase(), 1);
  component->onReach();
  expectNear(movement.getTargetRotation().rotated(kVectorF3(0, -1, 0)), kVectorF3(1, 0, 0), "turned to the crate");
  component->onObjectAttach();
  EXPECT_EQ(component->getPhase(), 3);
  EXPECT_EQ(crate->getAttachee(), hero);
  EXPECT_EQ(take(), tTrace{"crate: picked up by the hero"});
  EXPECT_FALSE(component->canPickUpThrowableObject(*chest));
  component->onThrow();
  // (0, -10, 5) in a frame turned a quarter anticlockwise: (10, 0, 5).
  EXPECT_EQ(take(), tTrace{"crate: thrown by 1 (10,0,5)"});
  EXPECT_EQ(crate->getAttachee(), nullptr);
  EXPECT_EQ(component->getPhase(), 0);
  EXPECT_EQ(component->getCurrentHeldThrowableObject(), nullptr);
  EXPECT_EQ(referencesTo(*crate), 0);
}

TEST_F(ThrowFixture, LargeObjectSlidesGlidesAndIsNeverThrown) {
  component->beginThrowableObjectPickUp(kTransform(), *chest);
  EXPECT_EQ(component->getPhase(), 2);
  EXPECT_EQ(state.events("PICKUP_LARGE_OBJECT"), 1);
  component->onReach();
  expectNear(movement.getTranslateTarget(), kVectorF3(-0.5f, 0, 0), "the pick-up point");
  component->onObjectSlide();  // not yet carrying
  component->onObjectAttach();
  EXPECT_EQ(component->getPhase(), 4);
  EXPECT_EQ(chest->getAttachee(), hero);
  component->onObjectSlide();
  EXPECT_EQ(take(), (tTrace{"chest: picked up by the hero", "chest: glide 0.000000"}));
  component->onThrow();
  EXPECT_EQ(component->getPhase(), 4);
  EXPECT_EQ(take(), tTrace{});
}

TEST_F(ThrowFixture, DropVelocities) {
  struct tCase {
    const char* name;
    bool large;
    bool attach;
    kVectorF3 own;
    const char* thrown;
  };
  const tCase cases[] = {
      {"before the hands close", false, false, kVectorF3(), "thrown by 1 (0,0,0)"},
      {"small, no velocity of its own", false, true, kVectorF3(), "thrown by 1 (2,0,1)"},
      {"small, its own velocity", false, true, kVectorF3(0, -3, 0), "thrown by 1 (3,0,0)"},
      {"large", true, true, kVectorF3(), "thrown by 1 (1,0,2)"},
  };
  for (const tCase& c : cases) {
    Prop& object = c.large ? *chest : *crate;
    object.dropVelocity = c.own;
    component->beginThrowableObjectPickUp(kTransform(), object);
    if (c.attach) component->onObjectAttach();
    take();
    component->onDrop();
    const tTrace got = take();
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0], std::string(object.getName().str()) + ": " + c.thrown) << c.name;
    EXPECT_EQ(component->getPhase(), 0) << c.name;
    EXPECT_EQ(object.getAttachee(), nullptr) << c.name;
  }
  component->onDrop();
  EXPECT_EQ(take(), tTrace{});
  EXPECT_EQ(state.events("DROP_THROWABLE_OBJECT"), 0);
}

TEST_F(ThrowFixture, LettingGoDetachesBeforeTellingTheObject) {
  carry(*crate);
  component->beginThrowableObjectPickUp(kTransform(), *chest);
  EXPECT_EQ(take(), tTrace{"crate: thrown by 1 (0,0,0)"});
  EXPECT_EQ(referencesTo(*crate), 0);
  EXPECT_EQ(referencesTo(*chest), 1);
  component->onObjectAttach();
  take();
  component->reset();
  EXPECT_EQ(take(), tTrace{"chest: thrown by 1 (0,0,0)"});
  EXPECT_EQ(component->getPhase(), 0);
  EXPECT_EQ(referencesTo(*chest), 0);
}

TEST_F(ThrowFixture, ForcedDropsAndVanishedObjects) {
  carry(*crate);
  component->throwableHasForcedDrop(*chest, true);
  EXPECT_EQ(component->getPhase(), 3);
  EXPECT_EQ(state.events("FORCED_DROP_THROWABLE_OBJECT"), 0);
  component->throwableHasForcedDrop(*crate, false);
  EXPECT_EQ(component->getPhase(), 0);
  EXPECT_EQ(crate->getAttachee(), nullptr);
  EXPECT_EQ(state.events("DROP_THROWABLE_OBJECT"), 1);
  EXPECT_EQ(state.events("FORCED_DROP_THROWABLE_OBJECT"), 1);
  EXPECT_EQ(take(), tTrace{});
  carry(*chest);
  manager.destroyGameObject(*chest);
  update({});
  EXPECT_EQ(component->getCurrentHeldThrowableObject(), nullptr);
  EXPECT_EQ(component->getPhase(), 0);
  EXPECT_EQ(state.events("DROP_THROWABLE_OBJECT"), 2);
  EXPECT_EQ(state.events("FORCED_DROP_THROWABLE_OBJECT"), 2);
  // Told while still whole, so that it keeps no pointer to a hero deleted before it.
  EXPECT_EQ(take(), tTrace{"chest: dropped"});
}

TEST_F(ThrowFixture, CancelAndDetach) {
  component->beginThrowableObjectPickUp(kTransform(), *crate);
  component->onCancelPickUp();
  EXPECT_EQ(take(), tTrace{"crate: thrown by 1 (0,0,0)"});
  EXPECT_EQ(component->getPhase(), 0);
  carry(*crate);
  component->onDetach();
  EXPECT_EQ(take(), tTrace{});
  EXPECT_EQ(crate->getAttachee(), nullptr);
  EXPECT_EQ(component->getCurrentHeldThrowableObject(), nullptr);
  EXPECT_EQ(referencesTo(*crate), 0);
}

TEST_F(ThrowFixture, TheAttacheeCannotBeLifted) {
  EXPECT_TRUE(component->canPickUpThrowableObject(*crate));
  ASSERT_TRUE(hero->attachToObjectSpace(*crate, kToken("NONE"), false));
  EXPECT_FALSE(component->canPickUpThrowableObject(*crate));
  EXPECT_TRUE(component->canPickUpThrowableObject(*chest));
  component->beginThrowableObjectPickUp(kTransform(), *crate);
  take();
  component->onObjectAttach();
  EXPECT_EQ(take(), tTrace{"crate: thrown by 1 (0,0,0)"});
  EXPECT_EQ(component->getPhase(), 0);
  EXPECT_EQ(state.events("DROP_THROWABLE_OBJECT"), 1);
  hero->detach();
  state.engine->setVariable(kToken("canPickUpThrowableObject"), false);
  EXPECT_FALSE(component->canPickUpThrowableObject(*chest));
}

TEST_F(ThrowFixture, DestructorPutsDownWithTheStoredHeavyVelocity) {
  carry(*crate);
  component.reset();
  EXPECT_EQ(take(), tTrace{"crate: thrown by 1 (0,-1,2) attached"});
  EXPECT_EQ(referencesTo(*crate), 0);
}

TEST_F(ThrowFixture, SpaceTestSweepsAheadOfTheHero) {
  const u32 solid = kObjectMask::getMaskFromToken(kToken("SolidProp")).toMask();
  kCollisionBox* element = world.collision().loadCollisionBox(kVectorF3(0.5f, 0.5f, 0.5f), 0u, 0u);
  crate->collision = colltest::place(*element, colltest::at(kVectorF3(0, 0, 0)), crate);
  world.flushSceneDatabase();
  carry(*crate);
  EXPECT_TRUE(component->canThrow());
  colltest::placeBox(world.collision(), kVectorF3(6, 0, 0), kVectorF3(1, 1, 1), solid);
  colltest::placeBox(world.collision(), kVectorF3(-6, 0, 0), kVectorF3(1, 1, 1), solid);
  world.flushSceneDatabase();
  EXPECT_FALSE(component->canThrow());
  EXPECT_FALSE(component->canDrop());
  struct tCase {
    const char* name;
    std::function<void()> change;
  };
  kCollisionInstance* instance = crate->collision;
  const tCase cases[] = {
      {"no collision instance", [&] { crate->collision = nullptr; }},
      {"no listener", [&] { crate->listens = false; }},
      {"no world", [&] { level.world = nullptr; }},
  };
  for (const tCase& c : cases) {
    c.change();
    EXPECT_TRUE(component->canThrow()) << c.name;
    crate->collision = instance;
    crate->listens = true;
    level.world = &world;
    EXPECT_FALSE(component->canThrow()) << c.name;
  }
  kGeom degenerate;
  EXPECT_TRUE(component->checkSpaceIsAvailable(degenerate, kVectorF3(100, 0, 0)));
  // An empty mask finds nothing.
  owner.add("Unmasked", "inherits Thing;\nvector heavyObjectDropVelocity = (0, 0, 0);\n"
                        "vector lightObjectThrowVelocity = (0, 0, 0);\nvector defaultLightObjectDropVelocity = (0, 0, 0);\n"
                        "string[] objectCantDropOnMask = {};\n");
  kString errors;
  aThrowObjectsComponentFoundation open;
  kString error;
  kArchetypeRecord* record = records->loadArchetype(kToken("Unmasked"), errors);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(open.initialise(*record, error));
  component->onDetach();
  component = std::make_unique<aThrowObjectsComponent>();
  component->initialise(open, *hero, visuals, *state.engine, movement, manager, 0.5f, 1.5f);
  carry(*crate);
  EXPECT_TRUE(component->canThrow());
  EXPECT_FALSE(aThrowObjectsComponent().canThrow());
  instance->submitDestroyTransaction();
}

TEST_F(ThrowFixture, AttachmentPointWithoutAModelIsTheTransformsPosition) {
  const kTransform at(kVectorF3(3, 4, 5), kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0)), 2.0f);
  expectNear(component->getWorldSpaceAttachmentPoint(at), kVectorF3(3, 4, 5), "bone at the origin");
}

}  // namespace
