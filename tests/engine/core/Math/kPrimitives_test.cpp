#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kRay.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kSphere.h"

TEST(kPlane, ConstructionAndDistance) {
  const kPlane def;
  EXPECT_EQ(static_cast<const kVectorF3&>(def.getNormal()), kVectorF3(0, 0, 1));
  EXPECT_EQ(def.getDistance(), 0.0f);

  const kPlane p(kUnitVectorF3(kMathUnitY), kVectorF3(5, 3, -2));
  EXPECT_EQ(p.getDistance(), 3.0f);
  EXPECT_EQ(p.distance(kVectorF3(0, 5, 0)), 2.0f);
  EXPECT_TRUE(p.pointIsInFront(kVectorF3(0, 3.5f, 0)));
  EXPECT_FALSE(p.pointIsInFront(kVectorF3(9, 3, 9)));  // on the plane is not in front
  EXPECT_FALSE(p.pointIsInFront(kVectorF3(0, 2, 0)));

  kPlane q;
  q.setDistance(4.0f);
  EXPECT_EQ(q.distance(kVectorF3(0, 0, 4)), 0.0f);
}

TEST(kPlane, ThreePointPlanes) {
  kPlane p;
  ASSERT_TRUE(p.initialiseByPoints(kVectorF3(0, 0, 2), kVectorF3(1, 0, 2), kVectorF3(0, 1, 2)));
  EXPECT_TRUE(vecNear(p.getNormal(), kVectorF3(0, 0, 1), 1e-7f));
  EXPECT_FLOAT_EQ(p.getDistance(), 2.0f);

  const struct {
    kVectorF3 a, b, c;
  } degenerate[] = {
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), kVectorF3(2, 2, 2)},  // collinear
      {kVectorF3(3, 3, 3), kVectorF3(3, 3, 3), kVectorF3(3, 3, 3)},  // coincident
      {kVectorF3(0, 0, 0), kVectorF3(0.0005f, 0, 0), kVectorF3(0, 0.0005f, 0)},  // too small to normalise
  };
  for (const auto& d : degenerate) {
    kPlane kept(kUnitVectorF3(kMathUnitX), kVectorF3(7, 0, 0));
    EXPECT_FALSE(kept.initialiseByPoints(d.a, d.b, d.c));
    EXPECT_EQ(static_cast<const kVectorF3&>(kept.getNormal()), kVectorF3(1, 0, 0));
    EXPECT_EQ(kept.getDistance(), 7.0f);
    const kPlane constructed(d.a, d.b, d.c);
    EXPECT_EQ(static_cast<const kVectorF3&>(constructed.getNormal()), kVectorF3(0, 0, 0));
    EXPECT_EQ(constructed.getDistance(), 0.0f);
  }
}

TEST(kRay, BoxSlabTest) {
  const kAABB box(kVectorF3(-1, -1, -1), kVectorF3(1, 1, 1));
  const kVectorF3 diagonal = kVectorF3(1, 1, 0).normalized();
  const struct {
    const char* name;
    kVectorF3 origin, direction;
    float length;
    bool hit;
    float t;
  } cases[] = {
      {"inside", kVectorF3(0, 0, 0), kVectorF3(1, 0, 0), 1, true, 0},
      {"away", kVectorF3(5, 0, 0), kVectorF3(1, 0, 0), 100, false, -1},
      {"above in y", kVectorF3(-5, 2, 0), kVectorF3(1, 0, 0), 20, false, -1},
      {"within y and z", kVectorF3(-5, 0.5f, 0.5f), kVectorF3(1, 0, 0), 20, true, 4},
      {"on the face plane", kVectorF3(-5, 1, 0), kVectorF3(1, 0, 0), 20, true, 4},
      {"negative direction", kVectorF3(0, 0, 9), kVectorF3(0, 0, -1), 20, true, 8},
      {"diagonal", kVectorF3(-5, -5, 0), diagonal, 20, true, 4.0f / diagonal.x},
      {"diagonal past a corner", kVectorF3(-5, -2.5f, 0), diagonal, 20, false, -1},
  };
  for (const auto& c : cases) {
    float t = -1.0f;
    EXPECT_EQ(kRay(c.origin, c.direction, c.length).getIntersectionPoint(box, t), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
    }
  }
  // Too short: the entry is still reported, but the result is a miss.
  float t = -1.0f;
  EXPECT_FALSE(kRay(kVectorF3(-5, 0, 0), kUnitVectorF3(kMathUnitX), 3).getIntersectionPoint(box, t));
  EXPECT_EQ(t, 4.0f);
}

TEST(kRay, AccessorsAndLengthLane) {
  const kRay r(kVectorF3(1, 2, 3), kUnitVectorF3(kMathUnitNegativeY), 7.5f);
  EXPECT_EQ(r.getOrigin(), kVectorF3(1, 2, 3));
  EXPECT_EQ(static_cast<const kVectorF3&>(r.getDirection()), kVectorF3(0, -1, 0));
  EXPECT_EQ(r.getLength(), 7.5f);
  EXPECT_EQ(r.getDirection().getReinterpretedAsVectorF3().w, 7.5f);
}

TEST(kRay, NearestPoints) {
  const kRay a(kVectorF3(0, 0, 0), kUnitVectorF3(kMathUnitX), 10);
  // Parallel: s = 0 and t = the projection of the origin difference, then limited.
  float s = -1, t = -1;
  kRay parallel(kVectorF3(-3, 1, 0), kUnitVectorF3(kMathUnitX), 10);
  a.nearestPoints(parallel, s, t);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(t, 3.0f);
  a.nearestPoints(kRay(kVectorF3(-3, 1, 0), kUnitVectorF3(kMathUnitX), 2), s, t);
  EXPECT_EQ(t, 2.0f);
  a.nearestPointsUnclamped(kRay(kVectorF3(3, 1, 0), kUnitVectorF3(kMathUnitX), 2), s, t);
  EXPECT_EQ(t, -3.0f);
  a.nearestPoints(kRay(kVectorF3(3, 1, 0), kUnitVectorF3(kMathUnitX), 2), s, t);
  EXPECT_EQ(t, 0.0f);

  // Crossing lines one unit apart.
  const kRay b(kVectorF3(5, -5, 1), kUnitVectorF3(kMathUnitY), 10);
  a.nearestPoints(b, s, t);
  EXPECT_FLOAT_EQ(s, 5.0f);
  EXPECT_FLOAT_EQ(t, 5.0f);
  EXPECT_FLOAT_EQ(a.squaredDistance(b), 1.0f);
  // Beyond the segment ends, each parameter is limited on its own.
  const kRay c(kVectorF3(15, -5, 2), kUnitVectorF3(kMathUnitY), 3);
  a.nearestPointsUnclamped(c, s, t);
  EXPECT_FLOAT_EQ(s, 15.0f);
  EXPECT_FLOAT_EQ(t, 5.0f);
  a.nearestPoints(c, s, t);
  EXPECT_EQ(s, 10.0f);
  EXPECT_EQ(t, 3.0f);
  EXPECT_FLOAT_EQ(a.squaredDistance(c), 25.0f + 4.0f + 4.0f);
}

TEST(kSphere, ClosestPointOnTriangleByRegion) {
  const kVectorF3 a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
  const struct {
    const char* region;
    kVectorF3 centre, expected;
  } cases[] = {
      {"face", kVectorF3(1, 1, 5), kVectorF3(1, 1, 0)},     {"vertex a", kVectorF3(-1, -1, 0), a},
      {"vertex b", kVectorF3(6, -1, 3), b},                 {"edge ab", kVectorF3(2, -3, 0), kVectorF3(2, 0, 0)},
      {"vertex c", kVectorF3(-1, 6, 1), c},                 {"edge ac", kVectorF3(-2, 2, 0), kVectorF3(0, 2, 0)},
      {"edge bc", kVectorF3(3, 3, -2), kVectorF3(2, 2, 0)},
  };
  for (const auto& k : cases) {
    const kVectorF3 p = kSphere(k.centre, 1).getClosestPointOnTriangle(a, b, c);
    EXPECT_TRUE(vecNear(p, k.expected, 1e-6f)) << k.region;
  }
  // Beyond vertex b the result is b exactly.
  EXPECT_EQ(kSphere(kVectorF3(6, -1, 3), 1).getClosestPointOnTriangle(a, b, c), b);
}

TEST(kSphere, NegativeHalfSpace) {
  const kPlane ground(kUnitVectorF3(kMathUnitZ), kVectorF3(0, 0, 0));
  const struct {
    const char* name;
    kVectorF3 centre, motion;
    bool hit;
    float t, depth;
  } cases[] = {
      {"touching, moving away", kVectorF3(0, 0, 1), kVectorF3(0, 0, 5), true, 0, 0},
      {"sunk in", kVectorF3(0, 0, 0.5f), kVectorF3(0, 0, 0), true, 0, 0.5f},
      {"reaches halfway", kVectorF3(0, 0, 3), kVectorF3(0, 0, -4), true, 0.5f, -2},
      {"falls short", kVectorF3(0, 0, 3), kVectorF3(0, 0, -1), false, -1, -2},
      {"parallel", kVectorF3(0, 0, 3), kVectorF3(1, 0, 0), false, -1, -2},
  };
  for (const auto& c : cases) {
    float t = -1, depth = 99;
    EXPECT_EQ(kSphere(c.centre, 1).intersectsNegativeHalfSpace(ground, c.motion, t, depth), c.hit) << c.name;
    if (c.hit) {
      EXPECT_EQ(t, c.t) << c.name;
    }
    EXPECT_EQ(depth, c.depth) << c.name;
  }
  const kSphere s(kVectorF3(1, 2, 3), 4);
  EXPECT_EQ(s.getRadius(), 4.0f);
  EXPECT_EQ(s.getCentre(), kVectorF3(1, 2, 3));
}

TEST(kAABB, CornersAndExpansion) {
  const kAABB box(kVectorF3(-1, -2, -3), kVectorF3(1, 2, 3));
  EXPECT_EQ(box.getCornerPoint(0), kVectorF3(1, 2, 3));
  EXPECT_EQ(box.getCornerPoint(7), kVectorF3(-1, -2, -3));
  EXPECT_EQ(box.getCornerPoint(1), kVectorF3(-1, 2, 3));
  EXPECT_EQ(box.getCornerPoint(2), kVectorF3(1, -2, 3));
  EXPECT_EQ(box.getCornerPoint(4), kVectorF3(1, 2, -3));

  kAABB grown = kAABB::getInverted();
  EXPECT_EQ(grown.getMin(), kVectorF3(kMath::K_FLOAT_MAX));
  EXPECT_EQ(grown.getMax(), kVectorF3(-kMath::K_FLOAT_MAX));
  grown.expandByPoint(kVectorF3(1, -5, 2));
  EXPECT_EQ(grown.getMin(), kVectorF3(1, -5, 2));
  EXPECT_EQ(grown.getMax(), kVectorF3(1, -5, 2));
  grown.expandByPoint(kVectorF3(-1, 0, 7));
  EXPECT_EQ(grown.getMin(), kVectorF3(-1, -5, 2));
  EXPECT_EQ(grown.getMax(), kVectorF3(1, 0, 7));
  EXPECT_EQ(kAABB::getZero().getMin(), kVectorF3(0, 0, 0));
  EXPECT_EQ(kAABB::getZero().getMax(), kVectorF3(0, 0, 0));
}

TEST(kFrustum, InitialiseLimitsTheNearFace) {
  const struct {
    const char* name;
    float nearD, farD, v, aspect;
    bool ortho;
    float fov, hhNear, hhFar, hwNear, hwFar;
  } cases[] = {
      {"near 0", 0, 100, kMath::K_HALF_PI, 2, false, kMath::K_HALF_PI, 0.01f, 100, 0.02f, 200},
      {"near 0 narrow", 0, 100, kMath::K_HALF_PI, 0.5f, false, kMath::K_HALF_PI, 0.01f, 100, 0.01f, 50},
      {"perspective", 1, 10, kMath::K_HALF_PI, 1.5f, false, kMath::K_HALF_PI, 1, 10, 1.5f, 15},
      {"orthographic", 1, 50, 20, 2, true, 0, 10, 10, 20, 20},
  };
  for (const auto& c : cases) {
    kFrustum f;
    f.initialise(c.nearD, c.farD, c.v, c.aspect, c.ortho);
    EXPECT_EQ(f.getNear(), c.nearD) << c.name;
    EXPECT_EQ(f.getFar(), c.farD) << c.name;
    EXPECT_EQ(f.getAspect(), c.aspect) << c.name;
    EXPECT_EQ(f.getFieldOfView(), c.fov) << c.name;
    EXPECT_NEAR(f.getHalfHeightNear(), c.hhNear, 1e-5f) << c.name;
    EXPECT_NEAR(f.getHalfHeightFar(), c.hhFar, 1e-4f) << c.name;
    EXPECT_NEAR(f.getHalfWidthNear(), c.hwNear, 1e-5f) << c.name;
    EXPECT_NEAR(f.getHalfWidthFar(), c.hwFar, 1e-4f) << c.name;
  }
}

TEST(kFrustum, LookAtBuildsOutwardPlanesAndABoundingSphere) {
  kFrustum f;
  EXPECT_EQ(f.getBoundingSphere().getRadius(), 0.0f);
  f.initialise(1, 10, kMath::K_HALF_PI, 1, false);
  const kVectorF3 eye(5, -2, 1);
  f.lookAt(eye, kUnitVectorF3(kMathUnitY), kUnitVectorF3(kMathUnitZ));
  EXPECT_TRUE(vecNear(f.getStrafeVector(), kVectorF3(1, 0, 0), 1e-7f));
  EXPECT_EQ(f.getViewPoint(), eye);
  EXPECT_EQ(f.getFlags() & 0x80, 0);

  kVectorF3 local[8], world[8];
  f.getDefiningPoints(local, false);
  f.getDefiningPoints(world, true);
  EXPECT_TRUE(vecNear(local[0], kVectorF3(-1, 1, 1)));   // near, left, top
  EXPECT_TRUE(vecNear(local[2], kVectorF3(1, 1, -1)));   // near, right, bottom
  EXPECT_TRUE(vecNear(local[7], kVectorF3(10, 10, 10)));  // far, right, top
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(vecNear(world[i], local[i] + eye));

  // A point on the view axis is inside every plane; a point beyond each face is in front
  // of that plane only.
  const kVectorF3 inside = eye + kVectorF3(0, 5, 0);
  const struct {
    kFrustum::keFrustumPlane plane;
    kVectorF3 outside;
  } faces[] = {
      {kFrustum::PLANE_LEFT, kVectorF3(-6, 5, 0)},  {kFrustum::PLANE_RIGHT, kVectorF3(6, 5, 0)},
      {kFrustum::PLANE_TOP, kVectorF3(0, 5, 6)},    {kFrustum::PLANE_BOTTOM, kVectorF3(0, 5, -6)},
      {kFrustum::PLANE_NEAR, kVectorF3(0, 0.5f, 0)}, {kFrustum::PLANE_FAR, kVectorF3(0, 11, 0)},
  };
  for (const auto& face : faces) {
    const kPlane& p = f.getPlane(face.plane);
    EXPECT_NEAR(p.getNormal().getReinterpretedAsVectorF3().length(), 1.0f, 1e-6f);
    EXPECT_LT(p.distance(inside), 0.0f) << face.plane;
    for (const auto& other : faces)
      EXPECT_EQ(f.getPlane(other.plane).pointIsInFront(eye + face.outside), other.plane == face.plane)
          << face.plane << " " << other.plane;
  }

  const kSphere& bounds = f.getBoundingSphere();
  kVectorF3 mean;
  for (const kVectorF3& p : world) mean += p;
  EXPECT_TRUE(vecNear(bounds.getCentre(), mean * 0.125f, 1e-5f));
  float farthest = 0;
  for (const kVectorF3& p : world) farthest = std::max(farthest, (p - bounds.getCentre()).length());
  EXPECT_EQ(bounds.getRadius(), farthest);
}

TEST(kResultRecords, Defaults) {
  EXPECT_EQ(static_cast<const kVectorF3&>(kRaycastData().getNormal()), kVectorF3(0, 0, 1));
  kContactData c;
  c.setNormal(kUnitVectorF3(kMathUnitX));
  c.setDepth(2);
  c.negateNormal();
  EXPECT_TRUE(vecNear(c.getNormal(), kVectorF3(-1, 0, 0), 0.0f));
  EXPECT_EQ(c.getDepth(), 2.0f);
}
