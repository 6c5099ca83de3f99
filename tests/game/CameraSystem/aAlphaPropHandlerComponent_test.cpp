#include "game/CameraSystem/aAlphaPropHandlerComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

// Requests by object name; they outlive destroyed props.
std::map<std::string, int> s_outs;
std::map<std::string, int> s_ins;
kWorld* s_world = nullptr;
kCollisionComponent* s_collision = nullptr;

u32 alphaPropBit() { return kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask(); }

// A game object with collision spheres; a fading prop when it answers "aiAlphaProp".
class tProp : public objtest::TestThing, public kABCCollisionListener, public aiAlphaProp {
 public:
  ~tProp() override { clearSpheres(); }
  s32 getThunk(const char* name) const override {
    if (kToken(name) == kToken("kABCCollisionListener")) return offsetOf<kABCCollisionListener>();
    if (fades && kToken(name) == kToken("aiAlphaProp")) return offsetOf<aiAlphaProp>();
    return kGameObject::getThunk(name);
  }
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
  void alphaOut() override { ++s_outs[getName().str()]; }
  void alphaIn() override { ++s_ins[getName().str()]; }
  // A sphere at x on the camera's ray (the y axis) when x is 0.
  void addSphere(float x, u32 mask = alphaPropBit()) {
    m_spheres.add(colltest::placeSphere(*s_collision, kVectorF3(x, 0, 0), 1.0f, mask, 0u, this));
    s_world->flushSceneDatabase();
  }
  void clearSpheres() {
    for (kCollisionInstance* sphere : m_spheres) sphere->submitDestroyTransaction();
    if (!m_spheres.isEmpty()) s_world->flushSceneDatabase();
    m_spheres.clear();
  }
  bool fades = true;

 private:
  ktArray<kCollisionInstance*> m_spheres;
};

class PropArchetype : public objtest::TestThingArchetype {
  K_DECLARE_FACTORY(PropArchetype, objtest::TestThingArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tProp>(*this, record, error);
  }
};

// A shape owner that is not a game object.
class tScenery : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return 0; }
};

const kVectorF3 kEye(0, -10, 0);
const kVectorF3 kFocus(0, 10, 0);

class AlphaProps : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    s_outs.clear();
    s_ins.clear();
    PropArchetype::getFactory().reg(kToken("PropArchetype"), &PropArchetype::instantiate);
    owner.add("Prop", "inherits Thing;\noverride string typeName = \"Prop\";\n");
    s_world = &world;
    s_collision = &world.collision();
    ASSERT_EQ(load({place("Prop", "A", 1), place("Prop", "B", 2), place("Prop", "C", 3)}), eResultSucceeded);
    a = prop("A");
    b = prop("B");
    c = prop("C");
    ASSERT_NE(c, nullptr);
    handler.setCollisionComponent(s_collision);
    handler.setObjectManager(&manager);
    handler.setEnabled(true);
  }
  void TearDown() override {
    handler.releaseFocusServices();
    objtest::ObjectFixture::TearDown();
  }
  tProp* prop(const char* name) { return dynamic_cast<tProp*>(manager.getGameObject(kToken(name))); }
  void check() { handler.tick(0.2f, kEye, kFocus); }
  bool referenced(kGameObject& object) { return manager.getReferenceManager()->findReferents(object) != nullptr; }

  colltest::tCollisionWorld world;
  aAlphaPropHandlerComponent handler;
  tProp* a = nullptr;
  tProp* b = nullptr;
  tProp* c = nullptr;
};

TEST_F(AlphaProps, ChecksTenTimesASecondCarryingTheRemainder) {
  const struct {
    float dt;
    float timer;
  } ticks[] = {
      {0.05f, 0.05f},  // a fresh timer checks at the first tick with time
      {0.03f, 0.08f}, {0.03f, 0.01f}, {0.0f, 0.01f}, {0.25f, 0.16f},
      {0.0f, 0.06f},  // the long frame's remainder is still due
  };
  for (const auto& t : ticks) {
    handler.tick(t.dt, kEye, kFocus);
    EXPECT_NEAR(handler.getCheckTimer(), t.timer, 1e-6f) << t.dt;
  }
  // The carried check is a real one: a prop that left the ray fades back in on it.
  a->addSphere(0.0f);
  handler.tick(0.25f, kEye, kFocus);
  EXPECT_EQ(s_outs["A"], 1);
  a->clearSpheres();
  handler.tick(0.01f, kEye, kFocus);
  EXPECT_EQ(s_ins["A"], 1);
}

TEST_F(AlphaProps, NothingRunsWithoutBothServicesOrWhenDisabled) {
  a->addSphere(0.0f);
  aAlphaPropHandlerComponent idle;
  idle.setEnabled(true);
  idle.setCollisionComponent(s_collision);
  idle.tick(0.5f, kEye, kFocus);  // no object manager
  idle.setCollisionComponent(nullptr);
  idle.setObjectManager(&manager);
  idle.tick(0.5f, kEye, kFocus);  // no collision component
  EXPECT_FLOAT_EQ(idle.getCheckTimer(), aAlphaPropHandlerComponent::CHECK_INTERVAL);
  handler.setEnabled(false);
  check();
  EXPECT_EQ(s_outs["A"], 0);
  EXPECT_FLOAT_EQ(handler.getCheckTimer(), aAlphaPropHandlerComponent::CHECK_INTERVAL);
}

TEST_F(AlphaProps, OneAlphaOutAndOneAlphaInPerBlocker) {
  a->addSphere(0.0f);
  a->addSphere(0.0f);  // two hits on one prop
  b->addSphere(0.0f);
  c->addSphere(5.0f);  // beside the ray
  for (int i = 0; i < 5; ++i) check();
  EXPECT_EQ(handler.getCurrentBlockers().getCount(), 2);
  EXPECT_EQ(handler.getFadedBlockers().getCount(), 2);
  EXPECT_EQ(s_outs["A"], 1);
  EXPECT_EQ(s_outs["B"], 1);
  EXPECT_EQ(s_outs["C"], 0);
  EXPECT_TRUE(referenced(*a));
  b->clearSpheres();
  for (int i = 0; i < 3; ++i) check();
  EXPECT_EQ(s_ins["B"], 1);
  EXPECT_EQ(s_ins["A"], 0);
  EXPECT_FALSE(referenced(*b));
  EXPECT_TRUE(referenced(*a));
}

TEST_F(AlphaProps, HitsThatLeadToNoFadingPropAreIgnored) {
  a->fades = false;  // a game object without the interface
  a->addSphere(0.0f);
  b->addSphere(0.0f, alphaPropBit() << 1);  // another category
  tScenery scenery;
  kCollisionInstance* rock = colltest::placeSphere(*s_collision, kVectorF3(0, 2, 0), 1.0f, alphaPropBit(), 0u, &scenery);
  kCollisionInstance* bare = colltest::placeSphere(*s_collision, kVectorF3(0, 4, 0), 1.0f, alphaPropBit(), 0u, nullptr);
  world.flushSceneDatabase();
  check();
  EXPECT_EQ(handler.getCurrentBlockers().getCount(), 0);
  EXPECT_EQ(s_outs["A"] + s_outs["B"], 0);
  rock->submitDestroyTransaction();
  bare->submitDestroyTransaction();
  world.flushSceneDatabase();
}

TEST_F(AlphaProps, ClearingFadesEveryPropBackIn) {
  enum eClear { DISABLE, RESET, RELEASE, DESTROY };
  for (eClear how : {DISABLE, RESET, RELEASE, DESTROY}) {
    SCOPED_TRACE(static_cast<int>(how));
    s_outs.clear();
    s_ins.clear();
    a->addSphere(0.0f);
    c->addSphere(0.0f);
    aAlphaPropHandlerComponent* own = new aAlphaPropHandlerComponent();
    own->setCollisionComponent(s_collision);
    own->setObjectManager(&manager);
    own->setEnabled(true);
    own->tick(0.2f, kEye, kFocus);
    ASSERT_EQ(s_outs["A"] + s_outs["C"], 2);
    switch (how) {
      case DISABLE: own->setEnabled(false); break;
      case RESET: own->reset(); break;
      case RELEASE: own->releaseFocusServices(); break;
      case DESTROY: delete own; own = nullptr; break;
    }
    EXPECT_EQ(s_ins["A"], 1);
    EXPECT_EQ(s_ins["C"], 1);
    // References are withdrawn while the object manager is still known.
    EXPECT_FALSE(referenced(*a));
    EXPECT_FALSE(referenced(*c));
    if (own != nullptr) {
      EXPECT_EQ(own->getFadedBlockers().getCount(), 0);
      EXPECT_FLOAT_EQ(own->getCheckTimer(), aAlphaPropHandlerComponent::CHECK_INTERVAL);
      // Enabled (and served) again, the next tick with time checks at once.
      own->setCollisionComponent(s_collision);
      own->setObjectManager(&manager);
      own->setEnabled(true);
      own->tick(0.01f, kEye, kFocus);
      EXPECT_EQ(s_outs["A"], 2);
      own->releaseFocusServices();
      delete own;
    }
    a->clearSpheres();
    c->clearSpheres();
  }
}

TEST_F(AlphaProps, AFadedPropRemovedFromTheGameGetsNoAlphaIn) {
  a->addSphere(0.0f);
  b->addSphere(0.0f);
  check();
  ASSERT_EQ(handler.getFadedBlockers().getCount(), 2);
  manager.destroyGameObject(*a);
  update({});
  ASSERT_EQ(handler.getFadedBlockers().getCount(), 1);
  EXPECT_EQ(handler.getFadedBlockers()[0].object, b);
  check();
  handler.reset();
  EXPECT_EQ(s_ins["A"], 0);
  EXPECT_EQ(s_ins["B"], 1);
}

TEST_F(AlphaProps, ACameraAtItsFocusPointCastsNoRay) {
  a->addSphere(0.0f);
  check();
  handler.tick(0.2f, kVectorF3(0, 0, 0), kVectorF3(0, 0, 0));
  EXPECT_EQ(handler.getCurrentBlockers().getCount(), 0);
  EXPECT_EQ(s_ins["A"], 1);
}

}  // namespace
