#include "engine/core/CollisionSystem/kCollisionView.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

using colltest::sphereGeom;

constexpr u32 kFloor = 1u;
constexpr u32 kWall = 2u;
constexpr u32 kActor = 4u;

// A floor whose top is z = 0 and a wall whose face is x = 10.
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = colltest::placeBox(collision(), kVectorF3(0, 0, -5), kVectorF3(100, 100, 5), kFloor, 0u, &floorOwner);
    wall = colltest::placeBox(collision(), kVectorF3(15, 0, 20), kVectorF3(5, 100, 30), kWall);
    world.flushSceneDatabase();
    ASSERT_NE(floor->getGeom(), nullptr);
    ASSERT_NE(wall->getGeom(), nullptr);
  }
  kCollisionComponent& collision() { return world.collision(); }

  colltest::tListener floorOwner;
  colltest::tCollisionWorld world;
  kCollisionInstance* floor = nullptr;
  kCollisionInstance* wall = nullptr;
};

TEST_F(View, RaysReportEveryHitOrTheNearest) {
  ktArray<ktCollisionResult<kRaycastData>> all;
  ASSERT_FALSE(collision().raycast(kVectorF3(0, 0, 5), kUnitVectorF3(kVectorF3(1, 0, -0.2f).normalized()), 100.0f,
                                   kFloor | kWall, 0u, nullptr, all));
  ASSERT_EQ(all.getCount(), 2);
  kRaycastData nearest;
  kCollisionInstance* hit = nullptr;
  ASSERT_FALSE(collision().raycast(kVectorF3(0, 0, 5), kUnitVectorF3(kVectorF3(1, 0, -0.2f).normalized()), 100.0f,
                                   kFloor | kWall, 0u, nullptr, nearest, hit));
  EXPECT_EQ(hit, wall);
  EXPECT_NEAR(nearest.getNormal().getX(), -1.0f, 1e-4f);

  // Excluded, masked out, or the asker's own shape: no hit, the data as it was.
  struct tCase {
    u32 include, exclude;
    kABCCollisionListener* listener;
  };
  const tCase misses[] = {{kActor, 0u, nullptr}, {kFloor, kFloor, nullptr}, {kFloor, 0u, &floorOwner}};
  for (const tCase& c : misses) {
    kRaycastData untouched;
    untouched.setDistance(-3.0f);
    hit = wall;
    ASSERT_FALSE(collision().raycast(kVectorF3(0, 0, 5), kUnitVectorF3(kMathUnitNegativeZ), 50.0f, c.include,
                                     c.exclude, c.listener, untouched, hit));
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(untouched.getDistance(), -3.0f);
  }
}

TEST_F(View, SweepsPreferAnOverlapToAnyHit) {
  kSweepData data;
  kCollisionInstance* hit = nullptr;
  // Resting in the floor and heading for the wall: the floor, at time 0.
  ASSERT_FALSE(collision().sweepGeom(sphereGeom(kVectorF3(0, 0, 0.5f), 1.0f), kVectorF3(30, 0, 0.5f), kFloor | kWall,
                                     0u, nullptr, data, hit));
  EXPECT_EQ(hit, floor);
  EXPECT_EQ(data.getTime(), 0.0f);
  ktArray<ktCollisionResult<kSweepData>> hits;
  ktArray<ktCollisionResult<kContactData>> overlaps;
  ASSERT_FALSE(collision().sweepGeom(sphereGeom(kVectorF3(0, 0, 0.5f), 1.0f), kVectorF3(30, 0, 0.5f), kFloor | kWall,
                                     0u, nullptr, hits, overlaps));
  ASSERT_EQ(overlaps.getCount(), 1);
  ASSERT_EQ(hits.getCount(), 1);
  EXPECT_EQ(hits[0].instance, wall);
  EXPECT_NEAR(hits[0].data.getTime(), 9.0f / 30.0f, 1e-4f);
}

TEST_F(View, MoveGeomPushesOutStopsAndSlides) {
  // Starting in the floor: pushed out by depth + 0.01, target unchanged.
  kGeom sphere = sphereGeom(kVectorF3(0, 0, 0.5f), 1.0f);
  kVectorF3 target(3, 0, 0.5f);
  bool obstructed = false;
  ASSERT_FALSE(collision().moveGeom(sphere, target, kVectorF3(3, 0, 0), kFloor | kWall, kVectorF3(), nullptr, obstructed));
  EXPECT_TRUE(obstructed);
  EXPECT_NEAR(sphere.getPosition().z, 1.01f, 1e-4f);
  EXPECT_EQ(target.x, 3.0f);

  // Straight into the wall: stops 0.01 off it, the target becomes that point.
  sphere = sphereGeom(kVectorF3(0, 0, 10), 1.0f);
  target = kVectorF3(20, 0, 10);
  ASSERT_FALSE(collision().moveGeom(sphere, target, kVectorF3(20, 0, 0), kWall, kVectorF3(), nullptr, obstructed));
  EXPECT_TRUE(obstructed);
  EXPECT_NEAR(sphere.getPosition().x, 9.0f - 0.01f, 1e-3f);
  EXPECT_NEAR(target.x, sphere.getPosition().x, 1e-5f);

  // At a slant: the target slides along the wall, less the damping along the slide.
  struct tCase {
    kVectorF3 damping;
    float slide;
  };
  const tCase cases[] = {{kVectorF3(), 10.0f}, {kVectorF3(0, 0.5f, 0), 5.0f}, {kVectorF3(0, -1, 0), 10.0f}};
  for (const tCase& c : cases) {
    sphere = sphereGeom(kVectorF3(0, 0, 10), 1.0f);
    target = kVectorF3(18, 20, 10);
    ASSERT_FALSE(collision().moveGeom(sphere, target, kVectorF3(18, 20, 0), kWall, c.damping, nullptr, obstructed));
    EXPECT_NEAR(target.x, sphere.getPosition().x, 1e-4f);
    EXPECT_NEAR(target.y - sphere.getPosition().y, c.slide, 1e-3f);
  }
}

TEST_F(View, TheListenerPassTellsEachSideUnderItsOwnMask) {
  colltest::tListener l1, l2;
  // A reacts to walls, B is a wall that reacts to nothing: only A hears of the contact.
  kCollisionInstance* a = colltest::placeSphere(collision(), kVectorF3(50, 50, 20), 1.0f, kActor, kWall, &l1);
  kCollisionInstance* b = colltest::placeSphere(collision(), kVectorF3(51, 50, 20), 1.0f, kWall, 0u, &l2);
  world.flushSceneDatabase();
  EXPECT_FALSE(collision().collideWorld());
  ASSERT_EQ(l1.calls.size(), 1u);
  EXPECT_TRUE(l2.calls.empty());
  EXPECT_EQ(l1.calls[0].own, a);
  EXPECT_EQ(l1.calls[0].other, b);
  EXPECT_EQ(l1.calls[0].otherListener, &l2);
  EXPECT_NEAR(l1.calls[0].contact.getNormal().getX(), -1.0f, 1e-4f);
  // When B reacts to actors too, both hear, each normal toward its own shape.
  b->initialiseCollisionMasks(kWall, kActor);
  l1.calls.clear();
  EXPECT_FALSE(collision().collideWorld());
  ASSERT_EQ(l2.calls.size(), 1u);
  EXPECT_EQ(l2.calls[0].own, b);
  EXPECT_NEAR(l2.calls[0].contact.getNormal().getX(), 1.0f, 1e-4f);
  // Apart: no contact at all.
  a->setEnabled(false);
  world.flushSceneDatabase();
  EXPECT_TRUE(collision().collideWorld());
}

TEST_F(View, ShapelessGeomsMakeQueriesReportIncomplete) {
  kGeom none = sphereGeom(kVectorF3(0, 0, 0.5f), 1.0f);
  none.m_scale = 0.0f;
  ktArray<ktCollisionResult<kContactData>> contacts;
  EXPECT_TRUE(collision().collideGeom(none, ~0u, 0u, nullptr, contacts));
  // A placed geom with no shape yet (a hull whose data has not arrived).
  kCollisionInstance instance;
  kPlacedGeom geom(instance, kActor, 0u);
  geom.m_centre = kVectorF3(0, 0, 0.5f);
  geom.m_radius = 1.0f;
  world.collision().getView()->getHashSpace()->insert(geom);
  EXPECT_TRUE(collision().collideGeom(sphereGeom(kVectorF3(0, 0, 0.5f), 1.0f), ~0u, 0u, nullptr, contacts));
  kRaycastData ray;
  kCollisionInstance* hit = floor;
  EXPECT_TRUE(collision().raycast(kVectorF3(0, 0, 5), kUnitVectorF3(kMathUnitNegativeZ), 10.0f, ~0u, 0u, nullptr, ray,
                                  hit));
  EXPECT_EQ(hit, floor);
  world.collision().getView()->getHashSpace()->remove(geom);
  // Non-finite input cannot be searched for either.
  EXPECT_TRUE(collision().collideGeom(sphereGeom(kVectorF3(NAN, 0, 0), 1.0f), ~0u, 0u, nullptr, contacts));
}

// The nearest-hit ray keeps its best hit as it goes: it must pick what the full list would,
// whichever order the grid offers the shapes in (within a cell the newest first, across
// cells along the ray), and the first listed on a tie.
TEST(CollisionView, NearestRayMatchesTheFullList) {
  colltest::tCollisionWorld world;
  kCollisionComponent& collision = world.collision();
  // A row of spheres along x, across two grid cells, and a twin placed on one of them.
  std::vector<kCollisionInstance*> row;
  for (float x : {30.0f, 10.0f, 70.0f, 95.0f, 50.0f})
    row.push_back(colltest::placeSphere(collision, kVectorF3(x, 0, 0), 2.0f, kFloor));
  kCollisionInstance* twin = colltest::placeSphere(collision, kVectorF3(50, 0, 0), 2.0f, kFloor);
  world.flushSceneDatabase();
  struct tCase {
    kVectorF3 origin;
    kVectorF3 direction;
    float length;
  };
  const tCase rays[] = {{{0, 0, 0}, {1, 0, 0}, 200.0f},  {{120, 0, 0}, {-1, 0, 0}, 200.0f},
                        {{60, 0, 0}, {-1, 0, 0}, 200.0f}, {{40, 0, 0}, {1, 0, 0}, 200.0f},
                        {{40, 0, 0}, {1, 0, 0}, 5.0f},    {{0, 0, 10}, {1, 0, 0}, 200.0f}};
  for (const tCase& c : rays) {
    const kUnitVectorF3 direction(c.direction);
    ktArray<ktCollisionResult<kRaycastData>> all;
    ASSERT_FALSE(collision.raycast(c.origin, direction, c.length, kFloor, 0u, nullptr, all));
    const ktCollisionResult<kRaycastData>* expected = nullptr;
    for (const ktCollisionResult<kRaycastData>& result : all)
      if (expected == nullptr || result.data.getDistance() < expected->data.getDistance()) expected = &result;
    kRaycastData nearest;
    nearest.setDistance(-3.0f);
    kCollisionInstance* hit = twin;
    ASSERT_FALSE(collision.raycast(c.origin, direction, c.length, kFloor, 0u, nullptr, nearest, hit));
    if (expected == nullptr) {
      EXPECT_EQ(hit, nullptr);
      EXPECT_EQ(nearest.getDistance(), -3.0f);
      continue;
    }
    EXPECT_EQ(hit, expected->instance);
    EXPECT_EQ(nearest.getDistance(), expected->data.getDistance());
  }
  // The table holds a tie: from the middle heading back, the twin pair is met first.
  kRaycastData nearest;
  kCollisionInstance* hit = nullptr;
  ASSERT_FALSE(collision.raycast(kVectorF3(60, 0, 0), kUnitVectorF3(kVectorF3(-1, 0, 0)), 200.0f, kFloor, 0u, nullptr,
                                 nearest, hit));
  EXPECT_TRUE(hit == twin || hit == row[4]);
  EXPECT_NEAR(nearest.getDistance(), 8.0f, 1e-4f);
}

TEST(CollisionView, AWorldWithoutShapesAnswersEmpty) {
  colltest::tCollisionWorld world;
  EXPECT_TRUE(world.collision().collideWorld());
  ktArray<ktCollisionResult<kContactData>> contacts;
  EXPECT_FALSE(world.collision().collideGeom(sphereGeom(kVectorF3(), 1.0f), ~0u, 0u, nullptr, contacts));
  EXPECT_EQ(contacts.getCount(), 0);
}

}  // namespace
