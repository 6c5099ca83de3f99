#include "engine/framework/QuerySystem/kSphereQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

constexpr u32 kEnemy = 1u;
constexpr u32 kProp = 2u;
constexpr u32 kShielded = 4u;

kCollisionComponent* s_collision = nullptr;
kWorld* s_world = nullptr;

// A sphere of the world's, committed at once.
kCollisionInstance* addShape(const kVectorF3& centre, float radius, u32 mask, kABCCollisionListener* listener) {
  kCollisionInstance* instance = colltest::placeSphere(*s_collision, centre, radius, mask, 0u, listener);
  s_world->flushSceneDatabase();
  return instance;
}

// A game object that owns collision shapes, given back when it goes.
class tTarget : public objtest::TestThing, public kABCCollisionListener {
 public:
  ~tTarget() override {
    for (kCollisionInstance* instance : m_instances) instance->submitDestroyTransaction();
    if (!m_instances.isEmpty()) s_world->flushSceneDatabase();
  }
  s32 getThunk(const char* name) const override {
    if (kToken(name) == kToken("kABCCollisionListener"))
      return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kABCCollisionListener*>(this)) -
                              reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
    return kGameObject::getThunk(name);
  }
  kCollisionInstance* addSphere(const kVectorF3& centre, float radius, u32 mask) {
    kCollisionInstance* instance = addShape(centre, radius, mask, this);
    m_instances.add(instance);
    return instance;
  }

 private:
  ktArray<kCollisionInstance*> m_instances;
};

class TargetArchetype : public objtest::TestThingArchetype {
  K_DECLARE_FACTORY(TargetArchetype, objtest::TestThingArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tTarget>(*this, record, error);
  }
};

// A shape owner that is not a game object.
class tScenery : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return 0; }
};

class Queries : public objtest::ObjectFixture {
 protected:
  void SetUp() override {
    objtest::ObjectFixture::SetUp();
    TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &TargetArchetype::instantiate);
    owner.add("Target", "inherits Thing;\noverride string typeName = \"Target\";\n");
    s_world = &world;
    s_collision = &world.collision();
    ASSERT_EQ(load({place("Target", "A", 1), place("Target", "B", 2), place("Target", "C", 3)}), eResultSucceeded);
    a = target("A");
    b = target("B");
    c = target("C");
    ASSERT_NE(c, nullptr);
    queries.initialise(&world);
    query = queries.createSphereQuery();
    ASSERT_NE(query, nullptr);
  }
  void TearDown() override {
    queries.releaseSphereQuery(*query);
    objtest::ObjectFixture::TearDown();
  }
  tTarget* target(const char* name) { return dynamic_cast<tTarget*>(manager.getGameObject(kToken(name))); }
  bool cached(const kGameObject* object) const { return query->getCache().contains(object); }

  colltest::tCollisionWorld world;
  kQuerySystem queries;
  kSphereQuery* query = nullptr;
  tTarget* a = nullptr;
  tTarget* b = nullptr;
  tTarget* c = nullptr;
};

TEST_F(Queries, TheCacheRefreshesByIntervalOrMoveDistance) {
  a->addSphere(kVectorF3(0, 0, 0), 1.0f, kEnemy);
  query->initialise(10.0f, kEnemy, 0u, 1.0f, 2.0f);
  EXPECT_EQ(query->getLastRefresh(), kSphereQuery::RESET_CLOCK);
  kGameObjectSelection selection;
  query->select(kVectorF3(), 10.0f, selection);
  query->select(kVectorF3(), 10.0f, selection);
  EXPECT_EQ(query->getRefreshCount(), 1u);
  EXPECT_TRUE(selection.contains(a));
  // Moving by exactly the move distance refreshes.
  query->select(kVectorF3(0, 0, 2.0f), 10.0f, selection);
  EXPECT_EQ(query->getRefreshCount(), 2u);
  query->select(kVectorF3(0, 1.0f, 2.0f), 10.0f, selection);
  EXPECT_EQ(query->getRefreshCount(), 2u);
  // So does the passing of the interval on the system's clock.
  queries.tick(0.5f);
  query->update(kVectorF3(0, 0, 2.0f));
  EXPECT_EQ(query->getRefreshCount(), 2u);
  queries.tick(0.5f);
  query->update(kVectorF3(0, 0, 2.0f));
  EXPECT_EQ(query->getRefreshCount(), 3u);
  EXPECT_FLOAT_EQ(query->getLastRefresh(), 1.0f);

  // An interval of 0 refreshes every select.
  query->initialise(10.0f, kEnemy, 0u, 0.0f, 0.0f);
  query->select(kVectorF3(), 10.0f, selection);
  query->select(kVectorF3(), 10.0f, selection);
  EXPECT_EQ(query->getRefreshCount(), 5u);
}

TEST_F(Queries, SelectionsFilterByMasksAndTheSmallerSphere) {
  kCollisionInstance* a1 = a->addSphere(kVectorF3(1, 0, 0), 1.0f, kEnemy);
  kCollisionInstance* a2 = a->addSphere(kVectorF3(8, 0, 0), 1.0f, kEnemy);
  kCollisionInstance* b1 = b->addSphere(kVectorF3(0, 8, 0), 1.0f, kEnemy);
  c->addSphere(kVectorF3(0, 0, 2), 1.0f, kEnemy | kShielded);
  tScenery rock;
  addShape(kVectorF3(0, 0, 0), 2.0f, kEnemy, &rock);
  addShape(kVectorF3(0, 0, 0), 2.0f, kEnemy, nullptr);

  query->initialise(20.0f, kEnemy | kProp, 0u, 5.0f, 5.0f);
  kGameObjectSelection all;
  query->select(kVectorF3(), 20.0f, all);
  // One entry per game object, each with all its instances; shapes without a game object are left out.
  ASSERT_EQ(query->getCache().getCount(), 3);
  const kGameObjectSelection::tInstances& ofA = query->getCache().getSelection().find(a)->data();
  ASSERT_EQ(ofA.getCount(), 2);
  EXPECT_EQ(ofA[0], a1);
  EXPECT_EQ(ofA[1], a2);
  // The selection lists the objects in the reverse of the order the collision search found them.
  ktArray<ktCollisionResult<kContactData>> found;
  ASSERT_FALSE(s_collision->collideGeom(colltest::sphereGeom(kVectorF3(), 20.0f * kSphereQuery::QUERY_RADIUS_SCALE),
                                        kEnemy | kProp, 0u, nullptr, found));
  std::vector<kABCCollisionListener*> order;
  for (const ktCollisionResult<kContactData>& hit : found) {
    kABCCollisionListener* listener = hit.instance->getListener();
    if ((listener == a || listener == b || listener == c) &&
        std::find(order.begin(), order.end(), listener) == order.end())
      order.push_back(listener);
  }
  ASSERT_EQ(order.size(), 3u);
  kGameObjectSelection::tSelectionMap::iterator it = all.getSelection().begin();
  EXPECT_EQ(static_cast<kABCCollisionListener*>(static_cast<tTarget*>(it->key())), order[2]);
  EXPECT_EQ(static_cast<kABCCollisionListener*>(static_cast<tTarget*>((++it)->key())), order[1]);
  EXPECT_EQ(static_cast<kABCCollisionListener*>(static_cast<tTarget*>((++it)->key())), order[0]);

  // A smaller sphere keeps only the instances that touch it.
  kGameObjectSelection near;
  query->select(kVectorF3(), 5.0f, near);
  ASSERT_TRUE(near.contains(a));
  ASSERT_EQ(near.getSelection().find(a)->data().getCount(), 1);
  EXPECT_EQ(near.getSelection().find(a)->data()[0], a1);
  EXPECT_FALSE(near.contains(b));
  EXPECT_TRUE(near.contains(c));

  // Matching both the include and the exclude mask drops an instance.
  kGameObjectSelection unshielded;
  query->select(kVectorF3(), 20.0f, kEnemy, kShielded, unshielded);
  EXPECT_FALSE(unshielded.contains(c));
  EXPECT_TRUE(unshielded.contains(b));
  EXPECT_EQ(static_cast<u32>(unshielded.getExcludeMask()), kShielded);

  // A selection selects from itself with its own masks.
  kGameObjectSelection narrower;
  unshielded.select(kVectorF3(0, 8, 0), 1.5f, narrower);
  ASSERT_EQ(narrower.getCount(), 1);
  EXPECT_EQ(narrower.getSelection().find(b)->data()[0], b1);
  unshielded.select(kVectorF3(0, 8, 0), 1.5f, unshielded);
  EXPECT_EQ(unshielded.getCount(), 1);

  // An instance reported twice is held once.
  bool inserted = false;
  narrower.add(b, b1, inserted);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(narrower.getSelection().find(b)->data().getCount(), 1);
}

TEST_F(Queries, CachedObjectsAreReferencedUntilTheyGo) {
  a->addSphere(kVectorF3(1, 0, 0), 1.0f, kEnemy);
  b->addSphere(kVectorF3(2, 0, 0), 1.0f, kEnemy);
  query->initialise(10.0f, kEnemy, 0u, 100.0f, 100.0f);
  kGameObjectSelection selection;
  query->select(kVectorF3(), 10.0f, selection);
  ASSERT_TRUE(cached(a));
  kReferenceManager* references = manager.getReferenceManager();
  ASSERT_NE(references->findReferents(*a), nullptr);

  // Destroyed: out of the cache as soon as the object manager lets it go.
  manager.destroyGameObject(*a);
  update({});
  EXPECT_FALSE(cached(a));
  query->select(kVectorF3(), 10.0f, selection);
  EXPECT_EQ(query->getRefreshCount(), 1u);
  EXPECT_FALSE(selection.contains(a));
  EXPECT_TRUE(selection.contains(b));

  // A reset withdraws the references it held.
  query->reset();
  EXPECT_EQ(references->findReferents(*b), nullptr);
  query->select(kVectorF3(), 10.0f, selection);
  ASSERT_NE(references->findReferents(*b), nullptr);
}

// The objects of a selection with their instances, in selection order.
std::vector<std::pair<kGameObject*, std::vector<kCollisionInstance*>>> sphereQueryListing(
    const kGameObjectSelection& selection) {
  std::vector<std::pair<kGameObject*, std::vector<kCollisionInstance*>>> listing;
  for (auto it = selection.getSelection().begin(); it != selection.getSelection().end(); ++it)
    listing.emplace_back(it->key(), std::vector<kCollisionInstance*>(it->data().begin(), it->data().end()));
  return listing;
}

TEST_F(Queries, RefreshesSharingTheSystemsContactListMatchFreshQueries) {
  // Several instances per object, more than an entry holds in place for one of them.
  for (int i = 0; i < 6; ++i) a->addSphere(kVectorF3(1.0f + static_cast<float>(i), 0, 0), 0.5f, kEnemy);
  b->addSphere(kVectorF3(0, 8, 0), 1.0f, kEnemy);
  b->addSphere(kVectorF3(0, 9, 0), 1.0f, kEnemy);
  c->addSphere(kVectorF3(40, 0, 0), 1.0f, kEnemy);
  struct tStep {
    kVectorF3 centre;
    float radius;
    bool holdScratch;  // another refresh has the system's list: this one uses its own
  };
  const tStep steps[] = {{kVectorF3(), 20.0f, false},       {kVectorF3(40, 0, 0), 3.0f, false},
                         {kVectorF3(), 20.0f, true},        {kVectorF3(0, 8, 0), 2.5f, false},
                         {kVectorF3(100, 0, 0), 3.0f, false}, {kVectorF3(), 60.0f, false}};
  kSphereQuery* other = queries.createSphereQuery();
  ASSERT_NE(other, nullptr);
  for (const tStep& step : steps) {
    SCOPED_TRACE(step.radius);
    kQuerySystem::tContacts* held = step.holdScratch ? queries.takeContactScratch() : nullptr;
    if (step.holdScratch) {
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(queries.takeContactScratch(), nullptr);
    }
    // The shared query refreshes every time; the fresh one comes from its own system.
    other->initialise(step.radius, kEnemy, 0u, 0.0f, 0.0f);
    kGameObjectSelection shared;
    other->select(step.centre, step.radius, shared);
    if (held != nullptr) queries.returnContactScratch(*held);
    kQuerySystem freshSystem;
    freshSystem.initialise(&world);
    kSphereQuery* fresh = freshSystem.createSphereQuery();
    ASSERT_NE(fresh, nullptr);
    fresh->initialise(step.radius, kEnemy, 0u, 0.0f, 0.0f);
    kGameObjectSelection expected;
    fresh->select(step.centre, step.radius, expected);
    EXPECT_EQ(sphereQueryListing(shared), sphereQueryListing(expected));
    EXPECT_EQ(sphereQueryListing(other->getCache()), sphereQueryListing(fresh->getCache()));
    freshSystem.releaseSphereQuery(*fresh);
  }
  // The far step found nothing and the wide one everything.
  kGameObjectSelection everything;
  other->select(kVectorF3(), 60.0f, everything);
  EXPECT_EQ(everything.getCount(), 3);
  ASSERT_TRUE(everything.contains(a));
  EXPECT_EQ(everything.getSelection().find(a)->data().getCount(), 6);
  queries.releaseSphereQuery(*other);
}

TEST_F(Queries, TheSystemOwnsItsQueries) {
  EXPECT_EQ(queries.getQueryCount(), 1);
  kSphereQuery* other = queries.createSphereQuery();
  b->addSphere(kVectorF3(2, 0, 0), 1.0f, kEnemy);
  other->initialise(10.0f, kEnemy, 0u, 0.0f, 0.0f);
  kGameObjectSelection selection;
  other->select(kVectorF3(), 10.0f, selection);
  EXPECT_EQ(queries.getQueryCount(), 2);
  queries.releaseSphereQuery(*other);
  EXPECT_EQ(queries.getQueryCount(), 1);
  // The deleted query gave its reference back.
  EXPECT_EQ(manager.getReferenceManager()->findReferents(*b), nullptr);
  EXPECT_EQ(queries.getClock(), 0.0f);
  queries.tick(0.25f);
  EXPECT_FLOAT_EQ(queries.getClock(), 0.25f);

  // Without a world there is nothing to meet.
  kQuerySystem empty;
  kSphereQuery* lonely = empty.createSphereQuery();
  lonely->initialise(10.0f, kEnemy, 0u, 0.0f, 0.0f);
  lonely->select(kVectorF3(), 10.0f, selection);
  EXPECT_EQ(selection.getCount(), 0);
}

}  // namespace

namespace {

// A float sum of 1/60 s steps is 16 % off after 100 hours; the clock must not drift.
TEST(QueryClock, TenMillionFramesStayWithinAFrameOfTheTrueTime) {
  kQuerySystem system;
  constexpr s32 kFrames = 10000000;
  for (s32 i = 0; i < kFrames; ++i) system.tick(1.0f / 60.0f);
  EXPECT_NEAR(system.getClock(), kFrames / 60.0, 1.0 / 60.0);
}

}  // namespace
