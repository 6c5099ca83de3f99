#include "game/InstanceGroupSystem/aInstanceGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/core/WorldSystem/PlainWorldObjects.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/FakeProp.h"
#include "tests/support/ObjectErrors.h"

namespace {

using proptest::FakeProp;
using proptest::tPlays;

const kQuatF4 kQuarterAboutZ(0.0f, 0.0f, 0.70710678f, 0.70710678f);

class InstanceGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    objtest::registerTestKinds();
    registerFactory_aInstanceGroupArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Group", "inherits Thing;\noverride string typeName = \"aInstanceGroup\";\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    kString error;
    manager.initialise1(records, level, error);
    // Past the first update, moves made between updates reach the next finalisation.
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    props = new (kMemorySystem::getDefaultHeap()) kPropElement(world.collision());
    spheres = world.collision().loadCollisionSphere(1.0f, 1u, 1u);
  }
  void TearDown() override {
    manager.clear();
    world.flushSceneDatabase();
    level.world = nullptr;
  }
  // A group over the members; without members given, the record lacks "instances".
  aInstanceGroup* group(const std::vector<kInstance*>* members, const kTransform& at, std::string* error = nullptr) {
    kString errors;
    kArchetypeRecord* record = records->loadArchetype(kToken("Group"), errors);
    EXPECT_NE(record, nullptr);
    const std::string name = "group" + std::to_string(++m_ids);
    kGameObjectRecord* placed =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*record, at, kToken(name.c_str()), m_ids);
    if (members != nullptr) {
      ktArray<kInstance*> list;
      for (kInstance* m : *members) list.add(m);
      placed->getInstanceValues().insert(kToken("instances"), kDDFVariant(list));
    }
    records->backwardsCompatibilityAdd(placed);
    const keResult result = manager.initialise2(placed, records, errors);
    if (error != nullptr) *error = errors.str();
    if (result != eResultSucceeded) return nullptr;
    manager.initialise3(errors);
    return static_cast<aInstanceGroup*>(manager.getGameObject(kToken(name.c_str())));
  }
  kInstance* sphere(const kVectorF3& at, const kQuatF4& turn = kQuatF4(), float scale = 1.0f) {
    return spheres->createInstance(kTransform(at, turn, scale));
  }
  kInstance* prop(const kVectorF3& at) { return props->createInstance(kTransform(at, kQuatF4())); }
  void settle() {
    manager.updatePositions();
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    world.flushSceneDatabase();
  }
  static u32 bits(const kInstance* instance) { return static_cast<u32>(instance->getPropertyMask()); }
  static bool send(kGameObject& o, const char* name, const kMessageVariantArray& args = kMessageVariantArray()) {
    return o.processMessage(kToken(name), args);
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  kPropElement* props = nullptr;
  kCollisionSphere* spheres = nullptr;
  int m_ids = 0;
};

TEST_F(InstanceGroups, TheMembersAreRequiredButMayBeNone) {
  std::string error;
  EXPECT_EQ(group(nullptr, objtest::at(0.0f), &error), nullptr);
  EXPECT_EQ(objerrors::reason(error), "Could not get item: instances");
  const std::vector<kInstance*> none;
  aInstanceGroup* empty = group(&none, objtest::at(0.0f));
  ASSERT_NE(empty, nullptr);
  empty->onActivate();
  EXPECT_TRUE(send(*empty, "hideVisuals"));
  empty->setPosition(kVectorF3(1.0f, 0.0f, 0.0f));
  settle();
  EXPECT_EQ(empty->getArchetype()->getUpdateOrder(), 1);
}

// Each message acts on the members of its kind and leaves the others.
TEST_F(InstanceGroups, MessagesReachTheirKindOfMember) {
  kInstance* shown = prop(kVectorF3(1.0f, 0.0f, 0.0f));
  kInstance* solid = sphere(kVectorF3(2.0f, 0.0f, 0.0f));
  kElement* plainElement = new (kMemorySystem::getDefaultHeap()) worldtest::tPlainElement(world.collision());
  kInstance* plain = plainElement->createInstance(kTransform());
  FakeProp a;
  FakeProp b;
  const std::vector<kInstance*> members = {shown, solid, plain, &a, &b};
  aInstanceGroup* g = group(&members, objtest::at(0.0f));
  ASSERT_NE(g, nullptr);
  settle();
  const u32 propBits = bits(shown);
  const u32 sphereBits = bits(solid);

  // Inactive: no handler hears the messages.
  send(*g, "playAnimation", kMessageVariantArray(kToken("open"), true, 1.0f));
  EXPECT_EQ(a.take(), tPlays{});
  g->onActivate();

  send(*g, "hideVisuals");
  settle();
  EXPECT_EQ(bits(shown), propBits & ~kInstance::ePropertyVisible);
  EXPECT_EQ(bits(solid), sphereBits);
  send(*g, "showVisuals");
  settle();
  EXPECT_EQ(bits(shown), propBits | kInstance::ePropertyVisible);

  send(*g, "disableCollisions");
  settle();
  EXPECT_EQ(bits(solid) & kInstance::ePropertyCollisionEnabled, 0u);
  EXPECT_EQ(bits(shown), propBits | kInstance::ePropertyVisible);
  send(*g, "enableCollisions");
  settle();
  EXPECT_NE(bits(solid) & kInstance::ePropertyCollisionEnabled, 0u);

  // The float is the speed.
  EXPECT_TRUE(send(*g, "playAnimation", kMessageVariantArray(kToken("open"), true, -2.0f)));
  EXPECT_EQ(a.take(), tPlays{"open - loop"});
  EXPECT_EQ(b.take(), tPlays{"open - loop"});
  EXPECT_FLOAT_EQ(a.lastParams.m_playSpeed, -2.0f);
  EXPECT_FLOAT_EQ(a.lastParams.m_blendTime, 0.1f);
  EXPECT_EQ(static_cast<kAnimatedInstance*>(shown)->getQueuedCount(), 1);
  // Too few or mistyped arguments do not reach the handler.
  send(*g, "playAnimation", kMessageVariantArray(kToken("shut"), false));
  send(*g, "playAnimation", kMessageVariantArray(kToken("shut"), 1.0f, 1.0f));
  EXPECT_EQ(a.take(), tPlays{});
  send(*g, "stopAnimation");
  EXPECT_EQ(a.take(), tPlays{});

  send(*g, "setAnimationTimeScale", kMessageVariantArray(0.0f));
  EXPECT_FLOAT_EQ(a.getTimeScale(), 0.0f);
  send(*g, "setAnimationTimeScale", kMessageVariantArray(2.0f));
  EXPECT_FLOAT_EQ(b.getTimeScale(), 2.0f);
  EXPECT_FLOAT_EQ(static_cast<kAnimatedInstance*>(shown)->getTimeScale(), 2.0f);

  // Deactivation drops the handlers; what the group did stays.
  send(*g, "hideVisuals");
  g->onDeactivate();
  send(*g, "showVisuals");
  settle();
  EXPECT_EQ(bits(shown) & kInstance::ePropertyVisible, 0u);
}

// Members keep their place in the group's frame under moves, turns and scale.
TEST_F(InstanceGroups, MembersFollowTheGroup) {
  const kTransform start(kVectorF3(1.0f, 2.0f, 0.0f), kQuatF4(), 2.0f);
  kInstance* east = sphere(kVectorF3(3.0f, 2.0f, 0.0f), kQuatF4(), 2.0f);
  kInstance* up = sphere(kVectorF3(1.0f, 2.0f, 4.0f), kQuarterAboutZ, 1.0f);
  const std::vector<kInstance*> members = {east, up};
  aInstanceGroup* g = group(&members, start);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getLocalTransforms()[0].getTranslate(), kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(g->getLocalTransforms()[0].getScale(), 1.0f);
  EXPECT_FLOAT_EQ(g->getLocalTransforms()[1].getScale(), 0.5f);
  struct Step {
    const char* label;
    kTransform to;
    kVectorF3 east, up;
    float eastScale;
  } steps[] = {
      {"moved along x", kTransform(kVectorF3(2.0f, 2.0f, 0.0f), kQuatF4(), 2.0f), {4.0f, 2.0f, 0.0f},
       {2.0f, 2.0f, 4.0f}, 2.0f},
      {"turned a quarter", kTransform(kVectorF3(2.0f, 2.0f, 0.0f), kQuarterAboutZ, 2.0f), {2.0f, 4.0f, 0.0f},
       {2.0f, 2.0f, 4.0f}, 2.0f},
      {"scaled", kTransform(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 4.0f), {4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 8.0f},
       4.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.label);
    g->setTransform(s.to);
    settle();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((&east->getPosition().x)[axis], (&s.east.x)[axis], 1e-4f);
      EXPECT_NEAR((&up->getPosition().x)[axis], (&s.up.x)[axis], 1e-4f);
    }
    EXPECT_FLOAT_EQ(east->getTransform().getScale(), s.eastScale);
  }
  // The turned member keeps its own turn on top of the group's.
  EXPECT_NEAR(up->getTransform().getRotate().z, kQuarterAboutZ.z, 1e-6f);
}

// A group of no size places its members as if of size 1; nothing becomes infinite.
TEST_F(InstanceGroups, AGroupOfNoSize) {
  kInstance* member = sphere(kVectorF3(3.0f, 0.0f, 0.0f));
  const std::vector<kInstance*> members = {member};
  aInstanceGroup* g = group(&members, kTransform(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 0.0f));
  ASSERT_NE(g, nullptr);
  const kTransform& local = g->getLocalTransforms()[0];
  EXPECT_EQ(local.getTranslate(), kVectorF3(3.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(local.getScale(), 1.0f);
  g->setTransform(kTransform(kVectorF3(1.0f, 0.0f, 0.0f), kQuatF4(), 1.0f));
  settle();
  EXPECT_EQ(member->getPosition(), kVectorF3(4.0f, 0.0f, 0.0f));
}

// A member the world removes (its owner destroyed it) is never touched again.
TEST_F(InstanceGroups, ARemovedMemberIsForgotten) {
  kInstance* kept = sphere(kVectorF3(1.0f, 0.0f, 0.0f));
  kInstance* doomed = prop(kVectorF3(2.0f, 0.0f, 0.0f));
  const std::vector<kInstance*> members = {kept, doomed};
  aInstanceGroup* g = group(&members, objtest::at(0.0f));
  ASSERT_NE(g, nullptr);
  g->onActivate();
  doomed->submitDestroyTransaction();
  world.flushSceneDatabase();
  EXPECT_EQ(g->getInstances()[0], kept);
  EXPECT_EQ(g->getInstances()[1], nullptr);
  send(*g, "hideVisuals");
  send(*g, "playAnimation", kMessageVariantArray(kToken("open"), false, 1.0f));
  send(*g, "setAnimationTimeScale", kMessageVariantArray(2.0f));
  g->setPosition(kVectorF3(5.0f, 0.0f, 0.0f));
  settle();
  EXPECT_EQ(kept->getPosition(), kVectorF3(6.0f, 0.0f, 0.0f));
  // A group destroyed before the world stops watching it.
  manager.destroyGameObject(*g);
  settle();
  sphere(kVectorF3(0.0f, 0.0f, 0.0f))->submitDestroyTransaction();
  world.flushSceneDatabase();
}

}  // namespace
