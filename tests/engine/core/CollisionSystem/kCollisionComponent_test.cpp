#include "engine/core/CollisionSystem/kCollisionComponent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"

namespace {

constexpr u32 kFloor = 1u;
constexpr u32 kWall = 2u;

class tOwner : public kABCCollisionListener {
 public:
  s32 getThunk(const char*) const override { return 0; }
};

// A floor whose top is z = 0 and a wall whose face is x = 10.
class Collision : public ::testing::Test {
 protected:
  void SetUp() override {
    floor = collision.createInstance(kGeom::box(kVectorF3(-100, -100, -10), kVectorF3(100, 100, 0)), kFloor, &ground);
    wall = collision.createInstance(kGeom::box(kVectorF3(10, -100, -10), kVectorF3(20, 100, 50)), kWall, nullptr);
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(wall, nullptr);
  }
  tOwner ground;
  kCollisionComponent collision;
  kCollisionInstance* floor = nullptr;
  kCollisionInstance* wall = nullptr;
};

TEST_F(Collision, RaycastFindsTheNearestHitThroughTheMasks) {
  kRaycastData data;
  kCollisionInstance* hit = nullptr;
  ASSERT_EQ(collision.raycast(kVectorF3(0, 0, 7), kUnitVectorF3(kMathUnitNegativeZ), 50.0f, kFloor | kWall, 0u, nullptr,
                              data, hit),
            0);
  EXPECT_EQ(hit, floor);
  EXPECT_FLOAT_EQ(data.getDistance(), 7.0f);
  EXPECT_FLOAT_EQ(data.getNormal().getZ(), 1.0f);

  // Out of reach, excluded, or the querying owner's own shape: no hit, data untouched.
  struct tCase {
    float length;
    u32 include, exclude;
    const kABCCollisionListener* listener;
  };
  const tCase misses[] = {{5.0f, kFloor, 0u, nullptr}, {50.0f, kWall, 0u, nullptr},
                          {50.0f, kFloor, kFloor, nullptr}, {50.0f, kFloor, 0u, &ground}};
  for (const tCase& c : misses) {
    kRaycastData untouched;
    untouched.setDistance(-3.0f);
    ASSERT_EQ(collision.raycast(kVectorF3(0, 0, 7), kUnitVectorF3(kMathUnitNegativeZ), c.length, c.include, c.exclude,
                                c.listener, untouched, hit),
              0);
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(untouched.getDistance(), -3.0f);
  }

  // A slope triangle nearer than the floor wins.
  kCollisionInstance* slope = collision.createInstance(
      kGeom::triangle(kVectorF3(-5, -5, 2), kVectorF3(5, -5, 4), kVectorF3(-5, 5, 2)), kFloor, nullptr);
  ASSERT_EQ(collision.raycast(kVectorF3(0, 0, 7), kUnitVectorF3(kMathUnitNegativeZ), 50.0f, kFloor, 0u, nullptr, data, hit),
            0);
  EXPECT_EQ(hit, slope);
  EXPECT_NEAR(data.getDistance(), 4.0f, 1e-5f);
  EXPECT_GT(data.getNormal().getZ(), 0.0f);
}

TEST_F(Collision, CollideGeomListsEveryTouchedInstance) {
  ktArray<ktCollisionResult<kContactData>> results;
  ASSERT_EQ(collision.collideGeom(kGeom::sphere(kVectorF3(9, 0, 1), 2.0f), kFloor | kWall, 0u, nullptr, results), 0);
  ASSERT_EQ(results.getCount(), 2);
  EXPECT_EQ(results[0].instance, floor);
  EXPECT_FLOAT_EQ(results[0].data.getDepth(), 1.0f);
  EXPECT_EQ(results[1].instance, wall);

  results.clear();
  ASSERT_EQ(collision.collideGeom(kGeom::sphere(kVectorF3(0, 0, 3), 2.0f), kFloor, 0u, nullptr, results), 0);
  EXPECT_EQ(results.getCount(), 0);
  EXPECT_NE(collision.collideGeom(kGeom::box(kVectorF3(), kVectorF3(1, 1, 1)), kFloor, 0u, nullptr, results), 0);
}

TEST_F(Collision, SweepGeomReportsTheStartOverlapOrTheEarliestHit) {
  kSweepData data;
  kCollisionInstance* hit = nullptr;
  ASSERT_EQ(collision.sweepGeom(kGeom::sphere(kVectorF3(0, 0, 5), 1.0f), kVectorF3(20, 0, 5), kWall | kFloor, 0u, nullptr,
                                data, hit),
            0);
  EXPECT_EQ(hit, wall);
  EXPECT_NEAR(data.getTime(), 9.0f / 20.0f, 1e-4f);
  EXPECT_NEAR(data.getNormal().getX(), -1.0f, 1e-4f);

  ASSERT_EQ(collision.sweepGeom(kGeom::sphere(kVectorF3(0, 0, 0.5f), 1.0f), kVectorF3(20, 0, 5), kWall | kFloor, 0u,
                                nullptr, data, hit),
            0);
  EXPECT_EQ(hit, floor);
  EXPECT_EQ(data.getTime(), 0.0f);

  ASSERT_EQ(collision.sweepGeom(kGeom::sphere(kVectorF3(0, 0, 5), 1.0f), kVectorF3(5, 0, 5), kWall, 0u, nullptr, data, hit),
            0);
  EXPECT_EQ(hit, nullptr);
}

TEST_F(Collision, MoveGeomStopsSlidesOrPushesOut) {
  bool collided = true;
  // Free move.
  kGeom sphere = kGeom::sphere(kVectorF3(0, 0, 5), 1.0f);
  kVectorF3 destination(5, 0, 5);
  ASSERT_EQ(collision.moveGeom(sphere, destination, kVectorF3(5, 0, 0), kWall, kVectorF3(), nullptr, collided), 0);
  EXPECT_FALSE(collided);
  EXPECT_TRUE(sphere.getCentre().equal(kVectorF3(5, 0, 5), 1e-6f));

  // Straight into the wall: stops SKIN off it and the destination is the stop point.
  destination = kVectorF3(15, 0, 5);
  ASSERT_EQ(collision.moveGeom(sphere, destination, kVectorF3(10, 0, 0), kWall, kVectorF3(), nullptr, collided), 0);
  EXPECT_TRUE(collided);
  EXPECT_NEAR(sphere.getCentre().x, 9.0f - kCollisionComponent::SKIN, 1e-3f);
  EXPECT_NEAR(destination.x, sphere.getCentre().x, 1e-3f);
  EXPECT_NEAR(destination.y, 0.0f, 1e-5f);

  // At an angle: the rest of the move slides along the wall.
  sphere = kGeom::sphere(kVectorF3(5, 0, 5), 1.0f);
  destination = kVectorF3(12, 7, 5);
  ASSERT_EQ(collision.moveGeom(sphere, destination, kVectorF3(7, 7, 0), kWall, kVectorF3(), nullptr, collided), 0);
  EXPECT_TRUE(collided);
  EXPECT_NEAR(destination.x, 9.0f - kCollisionComponent::SKIN, 1e-3f);
  EXPECT_NEAR(destination.y, 7.0f, 1e-3f);

  // Sliding along the damping direction is reduced.
  sphere = kGeom::sphere(kVectorF3(5, 0, 5), 1.0f);
  destination = kVectorF3(12, 7, 5);
  ASSERT_EQ(collision.moveGeom(sphere, destination, kVectorF3(7, 7, 0), kWall, kVectorF3(0, 0.5f, 0), nullptr, collided),
            0);
  EXPECT_NEAR(destination.y - sphere.getCentre().y, 0.5f * (7.0f - sphere.getCentre().y), 1e-3f);

  // Overlapping at the start: pushed out by the depth plus SKIN, the destination kept.
  sphere = kGeom::sphere(kVectorF3(0, 0, 0.5f), 1.0f);
  destination = kVectorF3(3, 0, 0.5f);
  ASSERT_EQ(collision.moveGeom(sphere, destination, kVectorF3(3, 0, 0), kFloor, kVectorF3(), nullptr, collided), 0);
  EXPECT_TRUE(collided);
  EXPECT_NEAR(sphere.getCentre().z, 1.0f + kCollisionComponent::SKIN, 1e-5f);
  EXPECT_TRUE(destination.equal(kVectorF3(3, 0, 0.5f), 1e-6f));
}

TEST_F(Collision, QueriesOverPositionsThatAreNotFiniteFail) {
  const float nan = std::nanf("");
  bool collided = false;
  kGeom sphere = kGeom::sphere(kVectorF3(0, 0, 5), 1.0f);
  kVectorF3 destination(nan, 0, 0);
  EXPECT_NE(collision.moveGeom(sphere, destination, kVectorF3(), kWall, kVectorF3(), nullptr, collided), 0);
  EXPECT_TRUE(sphere.getCentre().equal(kVectorF3(0, 0, 5), 0.0f));
  kRaycastData data;
  kCollisionInstance* hit = nullptr;
  EXPECT_NE(collision.raycast(kVectorF3(nan, 0, 0), kUnitVectorF3(kMathUnitNegativeZ), 5.0f, kFloor, 0u, nullptr, data, hit),
            0);
  kGeom box = kGeom::box(kVectorF3(), kVectorF3(1, 1, 1));
  EXPECT_NE(collision.moveGeom(box, destination, kVectorF3(), kWall, kVectorF3(), nullptr, collided), 0);
}

TEST_F(Collision, InstancesComeAndGo) {
  EXPECT_EQ(collision.getInstanceCount(), 2);
  kCollisionInstance kept(nullptr, nullptr, kFloor);
  collision.addInstance(kept);
  collision.addInstance(kept);
  EXPECT_EQ(collision.getInstanceCount(), 3);
  ktArray<ktCollisionResult<kContactData>> results;
  collision.collideGeom(kGeom::sphere(kVectorF3(0, 0, 0), 1.0f), kFloor, 0u, nullptr, results);
  EXPECT_EQ(results.getCount(), 1);  // an instance without geometry is never met
  collision.releaseInstance(kept);
  collision.releaseInstance(*floor);
  EXPECT_EQ(collision.getInstanceCount(), 1);
  collision.beginCollide();
  collision.collideWorld();
  collision.endCollide();
  EXPECT_EQ(collision.getCollidePassCount(), 1);
}

TEST(kGeom, ShapesTouchSpheres) {
  const kGeom ball = kGeom::sphere(kVectorF3(0, 0, 0), 2.0f);
  EXPECT_TRUE(ball.intersectsSphere(kVectorF3(3, 0, 0), 1.0f));
  EXPECT_FALSE(ball.intersectsSphere(kVectorF3(3.1f, 0, 0), 1.0f));
  const kGeom box = kGeom::box(kVectorF3(1, 1, 1), kVectorF3(-1, -1, -1));
  EXPECT_TRUE(box.intersectsSphere(kVectorF3(0, 0, 0), 0.1f));
  EXPECT_TRUE(box.intersectsSphere(kVectorF3(2, 0, 0), 1.0f));
  EXPECT_FALSE(box.intersectsSphere(kVectorF3(2, 2, 0), 1.0f));
  const kGeom tri = kGeom::triangle(kVectorF3(0, 0, 0), kVectorF3(4, 0, 0), kVectorF3(0, 4, 0));
  EXPECT_FLOAT_EQ(tri.getNormal().z, 1.0f);
  EXPECT_TRUE(tri.intersectsSphere(kVectorF3(1, 1, 0.5f), 0.5f));
  EXPECT_FALSE(tri.intersectsSphere(kVectorF3(4, 4, 0), 1.0f));
  // A triangle without area is its longest edge.
  const kGeom flat = kGeom::triangle(kVectorF3(0, 0, 0), kVectorF3(2, 0, 0), kVectorF3(4, 0, 0));
  EXPECT_TRUE(flat.intersectsSphere(kVectorF3(3, 0.5f, 0), 0.6f));
  EXPECT_FALSE(flat.intersectsSphere(kVectorF3(3, 1.0f, 0), 0.6f));
  EXPECT_FALSE(box.intersectsSphere(kVectorF3(0, 0, 0), -1.0f));
}

}  // namespace
