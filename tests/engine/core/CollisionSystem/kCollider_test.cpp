#include "engine/core/CollisionSystem/kCollider.h"

#include <gtest/gtest.h>

#include "engine/core/CollisionSystem/kSweeper.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

using colltest::tCube;

kGeom makeSphere(const kVectorF3& c, float r) {
  kGeom g;
  g.m_centre = c;
  g.m_radius = r;
  return g;
}

kGeom makeBox(const kVectorF3& c, const kVectorF3& e) {
  kGeom g;
  g.m_centre = c;
  g.m_extents = e;
  g.m_radius = e.length();
  g.m_type = kGeom::eBox;
  return g;
}

TEST(Collider, ShapePairsGiveContactBothWaysWithOppositeNormals) {
  tCube cube;
  struct tCase {
    const char* name;
    kGeom a, b;
    bool hit;
    kVectorF3 normal;  // from b toward a
    float depth;
  };
  const tCase cases[] = {
      {"sphere-sphere", makeSphere({0, 0, 0}, 1), makeSphere({1.5f, 0, 0}, 1), true, {-1, 0, 0}, 0.5f},
      {"sphere-sphere apart", makeSphere({0, 0, 0}, 1), makeSphere({2.5f, 0, 0}, 1), false, {}, 0},
      {"sphere-box", makeSphere({0, 0, 2.5f}, 1), makeBox({0, 0, 0}, {2, 2, 2}), true, {0, 0, 1}, 0.5f},
      {"sphere-box apart", makeSphere({0, 0, 3.5f}, 1), makeBox({0, 0, 0}, {2, 2, 2}), false, {}, 0},
      {"box-box", makeBox({0, 0, 3.5f}, {1, 1, 1}), makeBox({0, 0, 0}, {2, 2, 3}), true, {0, 0, 1}, 0.5f},
      {"sphere-hull", makeSphere({0, 0, 1.5f}, 1), cube.geom({0, 0, 0}), true, {0, 0, 1}, 0.5f},
      {"sphere-hull apart", makeSphere({0, 0, 2.5f}, 1), cube.geom({0, 0, 0}), false, {}, 0},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    kContactData ab, ba;
    ASSERT_EQ(kCollider::collide(c.a, c.b, ab), c.hit);
    ASSERT_EQ(kCollider::collide(c.b, c.a, ba), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(ab.getNormal().getX(), c.normal.x, 1e-4f);
    EXPECT_NEAR(ab.getNormal().getY(), c.normal.y, 1e-4f);
    EXPECT_NEAR(ab.getNormal().getZ(), c.normal.z, 1e-4f);
    EXPECT_NEAR(ab.getDepth(), c.depth, 1e-4f);
    EXPECT_NEAR(ba.getNormal().getX(), -c.normal.x, 1e-4f);
    EXPECT_NEAR(ba.getNormal().getY(), -c.normal.y, 1e-4f);
    EXPECT_NEAR(ba.getNormal().getZ(), -c.normal.z, 1e-4f);
    EXPECT_NEAR(ba.getDepth(), c.depth, 1e-4f);
  }
}

TEST(Collider, BoundingSpheresThatJustTouchReachTheRoutine) {
  kCollider::initialise();
  kContactData contact;
  EXPECT_TRUE(kCollider::collide(makeSphere({0, 0, 0}, 1), makeSphere({2, 0, 0}, 1), contact));
  EXPECT_EQ(kCollider::s_collideCount, 1);
  EXPECT_FALSE(kCollider::collide(makeSphere({0, 0, 0}, 1), makeSphere({2.01f, 0, 0}, 1), contact));
  EXPECT_EQ(kCollider::s_collideCount, 1);
}

TEST(Collider, UnsupportedPairsAndSmallHullsReportNothing) {
  tCube cube;
  kGeom::tTriangles three;
  for (u32 i = 0; i < 3; ++i) three.add(cube.triangles[i]);
  kGeom small;
  small.loadConvexHull({0, 0, 0}, kQuatF4(0, 0, 0, 1), cube.vertices, three, 1.7320508f, 1.0f);
  kContactData contact;
  EXPECT_FALSE(kCollider::collide(makeSphere({0, 0, 0.5f}, 1), small, contact));

  kGeom ellipsoid = makeBox({0, 0, 0}, {2, 1, 1});
  ellipsoid.m_type = kGeom::eEllipsoid;
  ellipsoid.m_radius = 2;
  EXPECT_FALSE(kCollider::collide(makeSphere({0, 0, 0}, 1), ellipsoid, contact));
  kSweepData sweep;
  EXPECT_FALSE(kCollider::sweep(makeSphere({5, 0, 0}, 1), {-10, 0, 0}, ellipsoid, {}, 1.0f, sweep));
  kRaycastData ray;
  EXPECT_TRUE(kCollider::raycast({5, 0, 0}, kUnitVectorF3(kMathUnitNegativeX), 10.0f, ellipsoid, ray));
  EXPECT_NEAR(ray.getDistance(), 3.0f, 1e-4f);
}

TEST(Collider, RaysMeasureWorldDistancesForEveryShape) {
  tCube cube;
  struct tCase {
    const char* name;
    kGeom geom;
    float distance;
  };
  const tCase cases[] = {{"sphere", makeSphere({0, 0, 0}, 1), 9.0f},
                         {"box", makeBox({0, 0, 0}, {1, 1, 1}), 9.0f},
                         {"hull", cube.geom({0, 0, 0}), 9.0f}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    kRaycastData ray;
    ASSERT_TRUE(kCollider::raycast({0, 0, 10}, kUnitVectorF3(kMathUnitNegativeZ), 20.0f, c.geom, ray));
    EXPECT_NEAR(ray.getDistance(), c.distance, 1e-3f);
    EXPECT_NEAR(ray.getNormal().getZ(), 1.0f, 1e-4f);
    EXPECT_FALSE(kCollider::raycast({0, 0, 10}, kUnitVectorF3(kMathUnitNegativeZ), 5.0f, c.geom, ray));
  }
}

TEST(Geom, CoverageFollowsCellBordersAndRefusesNonFiniteInput) {
  kCellRectangle r;
  ASSERT_TRUE(makeSphere({40, 40, 0}, 40).calculateCoverage(80.0f, r));
  EXPECT_EQ(r, (kCellRectangle{-1, -1, 1, 1}));
  ASSERT_TRUE(makeSphere({0, 0, 0}, 40).calculateCoverage(80.0f, r));
  EXPECT_EQ(r, (kCellRectangle{-1, -1, 0, 0}));
  const kCellRectangle before = r;
  EXPECT_FALSE(makeSphere({NAN, 0, 0}, 1).calculateCoverage(80.0f, r));
  EXPECT_FALSE(makeSphere({0, 0, 0}, INFINITY).calculateCoverage(80.0f, r));
  EXPECT_EQ(r, before);
  // Far positions stay within the clamped cell range.
  ASSERT_TRUE(makeSphere({3e38f, -3e38f, 0}, 1).calculateCoverage(80.0f, r));
  EXPECT_EQ(r.minX, kGeom::MAX_CELL);
  EXPECT_EQ(r.maxY, -kGeom::MAX_CELL);
}

TEST(Geom, IntersectsSphereUsesTheNarrowPhase) {
  const kGeom box = makeBox({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(box.intersectsSphere({0, 0, 1.9f}, 1.0f));
  EXPECT_FALSE(box.intersectsSphere({0, 0, 2.1f}, 1.0f));
}

}  // namespace
