#include "engine/core/Math/kIntersector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MathTestUtil.h"

namespace {

const kOrthoBasis3 kIdentityBasis(kMathIdentity);

// A contact record that no test result can look like, to show it was left alone.
kContactData sentinelContact() {
  kContactData c;
  c.setNormal(kUnitVectorF3(kVectorF3(7, 7, 7)));
  c.setDepth(-99.0f);
  return c;
}
kRaycastData sentinelRay() {
  kRaycastData r;
  r.setNormal(kUnitVectorF3(kVectorF3(7, 7, 7)));
  r.setDistance(-99.0f);
  return r;
}

const kVectorF3& vec(const kUnitVectorF3& u) { return u; }

struct ContactCase {
  const char* name;
  bool hit;
  kVectorF3 normal;
  float depth;
};

void expectContact(bool got, const kContactData& c, const ContactCase& expected, float tol = 1e-5f) {
  ASSERT_EQ(got, expected.hit) << expected.name;
  if (!expected.hit) {
    EXPECT_EQ(c.getDepth(), -99.0f) << expected.name << ": the record must stay untouched";
    return;
  }
  EXPECT_TRUE(vecNear(vec(c.getNormal()), expected.normal, tol)) << expected.name;
  EXPECT_NEAR(c.getDepth(), expected.depth, tol) << expected.name;
}

// Overlap of two oriented boxes along a unit axis, measured from their projected corners.
float projectedOverlap(const kVectorF3& ca, const kVectorF3& ea, const kOrthoBasis3& ba, const kVectorF3& cb,
                       const kVectorF3& eb, const kOrthoBasis3& bb, const kVectorF3& axis) {
  auto range = [&](const kVectorF3& c, const kVectorF3& e, const kOrthoBasis3& b, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    for (int i = 0; i < 8; ++i) {
      const kVectorF3 corner = c + b.transform(kVectorF3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z));
      lo = std::min(lo, corner.dot(axis));
      hi = std::max(hi, corner.dot(axis));
    }
  };
  float loA, hiA, loB, hiB;
  range(ca, ea, ba, loA, hiA);
  range(cb, eb, bb, loB, hiB);
  return std::min(hiA - loB, hiB - loA);
}

}  // namespace

TEST(kIntersectorSphereSphere, Contacts) {
  const struct {
    kVectorF3 c1;
    float r1;
    kVectorF3 c2;
    float r2;
    ContactCase expected;
  } cases[] = {
      {kVectorF3(0, 0, 0), 1, kVectorF3(2, 0, 0), 1, {"touching", true, kVectorF3(-1, 0, 0), 0}},
      {kVectorF3(0, 0, 0), 1, kVectorF3(0, 0, 0), 1, {"coincident", true, kVectorF3(1, 0, 0), 2}},
      {kVectorF3(0, 0, 0), 2, kVectorF3(0, 3, 0), 2, {"overlapping", true, kVectorF3(0, -1, 0), 1}},
      {kVectorF3(1, 1, 1), 0.5f, kVectorF3(1, 1, 2.5f), 0.5f, {"apart", false, {}, 0}},
  };
  for (const auto& c : cases) {
    kContactData contact = sentinelContact();
    expectContact(kIntersector::SphereSphere(c.c1, c.r1, c.c2, c.r2, contact), contact, c.expected);
  }
}

TEST(kIntersectorSphereSphere, PairsAtTheBoundaryAgreeWithTheSquareRoot) {
  // Misses are told from the squared distance before the square root; right at the
  // boundary the answer must still be the square root's, bit for bit.
  uint32_t state = 777u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return float((state >> 8) & 0xFFFF) / 65535.0f;
  };
  int hits = 0, misses = 0;
  for (int i = 0; i < 400; ++i) {
    const float r1 = 0.01f + next() * 50.0f, r2 = next() * 20.0f;
    const kVectorF3 axis = kVectorF3(next() - 0.5f, next() - 0.5f, next() - 0.5f).normalized();
    const kVectorF3 c2(next() * 10.0f, next() * 10.0f, next() * 10.0f);
    for (int k = -40; k <= 40; ++k) {
      const kVectorF3 c1 = c2 + axis * ((r1 + r2) * (1.0f + static_cast<float>(k) * 3e-7f));
      const float length = (c1 - c2).length();
      const float depth = r1 + r2 - length;
      kContactData contact = sentinelContact();
      const bool hit = kIntersector::SphereSphere(c1, r1, c2, r2, contact);
      ASSERT_EQ(hit, !(depth < 0.0f)) << i << " " << k;
      if (!hit) {
        ++misses;
        EXPECT_EQ(contact.getDepth(), -99.0f);
        continue;
      }
      ++hits;
      EXPECT_EQ(mathBits(contact.getDepth()), mathBits(depth));
    }
  }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 1000);
}

TEST(kIntersectorBoxSphere, Contacts) {
  const kOrthoBasis3 z90(mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  const struct {
    kVectorF3 boxCentre, half;
    const kOrthoBasis3* basis;
    kVectorF3 sphere;
    float radius;
    ContactCase expected;
  } cases[] = {
      {kVectorF3(0, 0, 0), kVectorF3(2, 1, 3), &kIdentityBasis, kVectorF3(0, 0.5f, 0), 1,
       {"inside, y nearest", true, kVectorF3(0, -1, 0), 1.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(2, 1, 3), &kIdentityBasis, kVectorF3(0, -0.5f, 0), 1,
       {"inside, below centre", true, kVectorF3(0, 1, 0), 1.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(0, 0, 0), 0.5f,
       {"inside, tie goes to x", true, kVectorF3(1, 0, 0), 1.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(1, 0.25f, 0), 0.5f,
       {"centre on a face counts as inside", true, kVectorF3(-1, 0, 0), 0.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(-0.5f, -1, 0), 0.5f,
       {"centre on the lower face", true, kVectorF3(0, 1, 0), 0.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(2.5f, 0, 0), 1,
       {"outside, apart", false, {}, 0}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(2.5f, 0, 0), 2,
       {"outside, face", true, kVectorF3(-1, 0, 0), 0.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), &kIdentityBasis, kVectorF3(2, 2, 0), 2,
       {"outside, edge", true, kVectorF3(-0.70710678f, -0.70710678f, 0), 2.0f - 1.41421356f}},
      {kVectorF3(10, 0, 0), kVectorF3(2, 1, 1), &z90, kVectorF3(10, 2.5f, 0), 1,
       {"rotated box", true, kVectorF3(0, -1, 0), 0.5f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 0), &kIdentityBasis, kVectorF3(0, 0, 1.05f), 1,
       {"flat box is 0.1 thick", true, kVectorF3(0, 0, -1), 0.05f}},
      {kVectorF3(0, 0, 0), kVectorF3(1, 1, 0.1f), &kIdentityBasis, kVectorF3(0, 0, 1.15f), 1,
       {"0.1 stays 0.1", false, {}, 0}},
  };
  for (const auto& c : cases) {
    kContactData contact = sentinelContact();
    expectContact(kIntersector::BoxSphere(c.boxCentre, c.half, *c.basis, c.sphere, c.radius, contact), contact,
                  c.expected);
  }
}

TEST(kIntersectorBoxSphere, OutsideContactsMatchTheVectorFormulas) {
  // The outside case shares one reciprocal square root between length and normal: the
  // result must be bit for bit that of length() and getNormalizedAsUnitVector().
  const kOrthoBasis3 basis(mathRotation(kVectorF3(0.36f, 0.48f, 0.8f), 0.9f));
  const kVectorF3 half(0.7f, 1.3f, 0.05f);
  uint32_t state = 12345u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return float((state >> 8) & 0xFFFF) / 65535.0f * 6.0f - 3.0f;
  };
  int contacts = 0;
  for (int i = 0; i < 2000; ++i) {
    const kVectorF3 centre(next(), next(), next());
    const float radius = 0.5f + 0.5f * (next() + 3.0f);
    kContactData contact = sentinelContact();
    if (!kIntersector::BoxSphere(kVectorF3(0, 0, 0), half, basis, centre, radius, contact)) continue;
    const kVectorF3 e(0.7f, 1.3f, 0.1f);
    const kVectorF3 local = basis.invTransform(centre);
    const kVectorF3 q(kMath::clamp(local.x, -e.x, e.x), kMath::clamp(local.y, -e.y, e.y), kMath::clamp(local.z, -e.z, e.z));
    if (q == local) continue;  // centre inside: the face case
    const kVectorF3 toBox = basis.transform(q) - centre;
    EXPECT_EQ(mathBits(contact.getDepth()), mathBits(radius - toBox.length()));
    const kVectorF3 n = toBox.getNormalizedAsUnitVector();
    EXPECT_EQ(mathBits(contact.getNormal().getX()), mathBits(n.x));
    EXPECT_EQ(mathBits(contact.getNormal().getY()), mathBits(n.y));
    EXPECT_EQ(mathBits(contact.getNormal().getZ()), mathBits(n.z));
    ++contacts;
  }
  EXPECT_GT(contacts, 100);
}

TEST(kIntersectorBoxBox, FaceContacts) {
  const kOrthoBasis3 z45(mathRotation(kVectorF3(0, 0, 1), kMath::K_QUARTER_PI));
  const kVectorF3 unit(1, 1, 1);
  const struct {
    kVectorF3 centreB, halfB;
    const kOrthoBasis3* basisB;
    kVectorF3 halfA;
    ContactCase expected;
  } cases[] = {
      {kVectorF3(1.5f, 0, 0), unit, &kIdentityBasis, unit, {"B to the right", true, kVectorF3(-1, 0, 0), 0.5f}},
      {kVectorF3(-1.5f, 0, 0), unit, &kIdentityBasis, unit, {"B to the left", true, kVectorF3(1, 0, 0), 0.5f}},
      {kVectorF3(0, 0, -1.75f), unit, &kIdentityBasis, unit, {"B below", true, kVectorF3(0, 0, 1), 0.25f}},
      {kVectorF3(2.5f, 0, 0), unit, &kIdentityBasis, unit, {"apart", false, {}, 0}},
      {kVectorF3(0, 0, 0), unit, &kIdentityBasis, unit, {"coincident: zero offset counts as +", true,
                                                             kVectorF3(-1, 0, 0), 2}},
      {kVectorF3(2.2f, 0, 0), unit, &z45, unit, {"B turned 45 degrees", true, kVectorF3(-1, 0, 0), 1.41421356f - 1.2f}},
      {kVectorF3(0, 0, 0.15f), kVectorF3(1, 1, 0), &kIdentityBasis, kVectorF3(1, 1, 0),
       {"two flat boxes", true, kVectorF3(0, 0, -1), 0.05f}},
  };
  for (const auto& c : cases) {
    kContactData contact = sentinelContact();
    expectContact(kIntersector::BoxBox(kVectorF3(0, 0, 0), c.halfA, kIdentityBasis, c.centreB, c.halfB, *c.basisB,
                                       contact),
                  contact, c.expected);
  }
}

TEST(kIntersectorBoxBox, EdgeEdgeAxisKeepsTheCrossProductLength) {
  // A rests on one edge along x; B, turned 45 degrees about x and then about the world z,
  // leans an edge across it, so an edge-edge axis separates least.
  const kOrthoBasis3 basisA(mathRotation(kVectorF3(1, 0, 0), kMath::K_QUARTER_PI));
  const kQuatF4 qb = mathRotation(kVectorF3(0, 0, 1), 1.0f) * mathRotation(kVectorF3(0, 1, 0), kMath::K_QUARTER_PI);
  const kOrthoBasis3 basisB(qb);
  const kVectorF3 half(1, 1, 1);
  const kVectorF3 centreB(0.1f, 0.05f, 2.75f);
  kContactData contact = sentinelContact();
  ASSERT_TRUE(kIntersector::BoxBox(kVectorF3(0, 0, 0), half, basisA, centreB, half, basisB, contact));
  const kVectorF3& n = contact.getNormal();
  // The normal is A.axis_i x B.axis_j for some pair, at that length (below 1).
  bool matched = false;
  for (int i = 0; i < 3 && !matched; ++i)
    for (int j = 0; j < 3 && !matched; ++j) {
      const kVectorF3 cross = basisA[i].crossed(basisB[j]);
      if (vecNear(n, cross, 1e-6f) || vecNear(n, -cross, 1e-6f)) matched = true;
    }
  ASSERT_TRUE(matched);
  EXPECT_LT(n.length(), 0.999f);
  // Its depth is the true overlap along the unit axis, and the normal points from B to A.
  const kVectorF3 unitAxis = n.normalized();
  EXPECT_NEAR(contact.getDepth(),
              projectedOverlap(kVectorF3(0, 0, 0), half, basisA, centreB, half, basisB, unitAxis), 1e-4f);
  EXPECT_LT(centreB.dot(n), 0.0f);
}

TEST(kIntersectorEllipsoidSphere, NeverTouches) {
  kContactData contact = sentinelContact();
  EXPECT_FALSE(kIntersector::EllipsoidSphere(kVectorF3(0, 0, 0), kVectorF3(2, 1, 1), kIdentityBasis,
                                             kVectorF3(0, 0, 0), 5, contact));
  EXPECT_EQ(contact.getDepth(), -99.0f);
}

namespace {

struct HullCall {
  kVectorF3 position = kVectorF3(0, 0, 0);
  kOrthoBasis3 basis = kOrthoBasis3(kMathIdentity);
  float scale = 1.0f;
};

bool sphereHull(const MathCubeHull& h, const kVectorF3& centre, float radius, kContactData& c, HullCall call = {}) {
  return kIntersector::SphereConvexHull(centre, radius, call.position, h.points.data(), uint32_t(h.points.size()),
                                        h.triangles.data(), uint32_t(h.triangles.size()), call.basis, call.scale, c);
}
bool boxHull(const MathCubeHull& h, const kVectorF3& centre, const kVectorF3& half, kContactData& c,
             HullCall call = {}) {
  return kIntersector::BoxConvexHull(centre, half, kIdentityBasis, call.position, h.points.data(),
                                     uint32_t(h.points.size()), h.triangles.data(), uint32_t(h.triangles.size()),
                                     call.basis, call.scale, c);
}
bool rayHull(const MathCubeHull& h, const kVectorF3& origin, const kVectorF3& dir, float length, kRaycastData& r,
             HullCall call = {}) {
  return kIntersector::RayConvexHull(origin, kUnitVectorF3(dir), length, call.position, h.points.data(),
                                     uint32_t(h.points.size()), h.triangles.data(), uint32_t(h.triangles.size()),
                                     call.basis, call.scale, r);
}

HullCall turnedHull() {
  HullCall call;
  call.position = kVectorF3(10, 0, 0);
  call.basis = kOrthoBasis3(mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  call.scale = 2.0f;
  return call;
}

}  // namespace

TEST(kIntersectorSphereConvexHull, Contacts) {
  const MathCubeHull cube;
  const struct {
    kVectorF3 centre;
    float radius;
    bool turned;
    ContactCase expected;
  } cases[] = {
      {kVectorF3(0, 0, 0), 0.5f, false, {"wholly inside", true, kVectorF3(1, 0, 0) /* first face */, 1.5f}},
      {kVectorF3(1.5f, 0, 0), 1, false, {"through the +x face", true, kVectorF3(1, 0, 0), 0.5f}},
      {kVectorF3(0, -1.25f, 0.2f), 0.5f, false, {"through the -y face", true, kVectorF3(0, -1, 0), 0.25f}},
      {kVectorF3(3, 0, 0), 1, false, {"in front of a face", false, {}, 0}},
      {kVectorF3(1.8f, 1.8f, 0), 1, false, {"past an edge, within both planes", false, {}, 0}},
      {kVectorF3(12.5f, 0, 0), 1, true, {"moved, turned and scaled hull", true, kVectorF3(1, 0, 0), 0.5f}},
  };
  // The cube's first face is -x... find its stored normal for the inside case.
  const kVectorF3 firstNormal = cube.triangles[0].getNormal();
  for (const auto& c : cases) {
    ContactCase expected = c.expected;
    if (std::string(expected.name) == "wholly inside") expected.normal = firstNormal;
    kContactData contact = sentinelContact();
    const bool hit = c.turned ? sphereHull(cube, c.centre, c.radius, contact, turnedHull())
                              : sphereHull(cube, c.centre, c.radius, contact);
    expectContact(hit, contact, expected);
  }
}

TEST(kIntersectorBoxConvexHull, Contacts) {
  const MathCubeHull cube;
  const struct {
    kVectorF3 centre, half;
    bool turned;
    ContactCase expected;
  } cases[] = {
      {kVectorF3(1.5f, 0, 0), kVectorF3(1, 1, 1), false, {"half inside", true, kVectorF3(1, 0, 0), 0.5f}},
      {kVectorF3(1.2f, 0, 0), kVectorF3(0.3f, 0.3f, 0.3f), false, {"small box", true, kVectorF3(1, 0, 0), 0.1f}},
      {kVectorF3(2.5f, 0, 0), kVectorF3(1, 1, 1), false, {"in front of +x", false, {}, 0}},
      {kVectorF3(0, 0, 1.05f), kVectorF3(0.5f, 0.5f, 0), false, {"flat box thickened", true, kVectorF3(0, 0, 1), 0.05f}},
      {kVectorF3(10, 2.2f, 0), kVectorF3(0.3f, 0.3f, 0.3f), true, {"turned hull", true, kVectorF3(0, 1, 0), 0.1f}},
  };
  for (const auto& c : cases) {
    kContactData contact = sentinelContact();
    const bool hit = c.turned ? boxHull(cube, c.centre, c.half, contact, turnedHull())
                              : boxHull(cube, c.centre, c.half, contact);
    expectContact(hit, contact, c.expected);
  }
}

TEST(kIntersectorConvexHull, FewerThanFourTrianglesNeverTouch) {
  MathCubeHull cube;
  cube.triangles.resize(3);
  kContactData contact = sentinelContact();
  EXPECT_FALSE(sphereHull(cube, kVectorF3(0, 0, 0), 5, contact));
  EXPECT_FALSE(boxHull(cube, kVectorF3(0, 0, 0), kVectorF3(1, 1, 1), contact));
  kRaycastData ray = sentinelRay();
  EXPECT_FALSE(rayHull(cube, kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, ray));
  EXPECT_EQ(contact.getDepth(), -99.0f);
  EXPECT_EQ(ray.getDistance(), -99.0f);
}

TEST(kIntersectorConvexHull, TrianglesWithOutOfRangeIndicesAreSkipped) {
  const MathCubeHull clean;
  MathCubeHull bad = clean;
  // Corrupt data: indices past the eight points, first and last in the list.
  bad.triangles.insert(bad.triangles.begin(), kTriangleI3NormalF3(0, 1, 900, kVectorPF3(0, 0, 1)));
  bad.triangles.emplace_back(65535, 2, 3, kVectorPF3(0, 1, 0));
  bad.triangles.emplace_back(8, 8, 8, kVectorPF3(1, 0, 0));

  const kVectorF3 centres[] = {kVectorF3(1.5f, 0, 0), kVectorF3(0, 0, 0), kVectorF3(3, 0, 0)};
  for (const kVectorF3& c : centres) {
    kContactData a = sentinelContact(), b = sentinelContact();
    const bool hitClean = sphereHull(clean, c, 1, a);
    EXPECT_EQ(sphereHull(bad, c, 1, b), hitClean);
    if (hitClean && c.x != 0.0f) {
      EXPECT_EQ(vec(a.getNormal()), vec(b.getNormal()));
    }
    EXPECT_EQ(a.getDepth(), b.getDepth());
    kContactData d = sentinelContact(), e = sentinelContact();
    EXPECT_EQ(boxHull(bad, c, kVectorF3(1, 1, 1), e), boxHull(clean, c, kVectorF3(1, 1, 1), d));
    EXPECT_EQ(d.getDepth(), e.getDepth());
  }
  kRaycastData r1 = sentinelRay(), r2 = sentinelRay();
  EXPECT_EQ(rayHull(bad, kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, r2),
            rayHull(clean, kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, r1));
  EXPECT_EQ(r1.getDistance(), r2.getDistance());

  // A hull whose every triangle is bad has nothing to touch.
  MathCubeHull allBad = clean;
  for (auto& t : allBad.triangles) t.i2 = 8;
  kContactData none = sentinelContact();
  EXPECT_FALSE(sphereHull(allBad, kVectorF3(0, 0, 0), 0.5f, none));
  EXPECT_FALSE(boxHull(allBad, kVectorF3(0, 0, 0), kVectorF3(0.5f, 0.5f, 0.5f), none));
  EXPECT_EQ(none.getDepth(), -99.0f);
  // Null arrays are treated as empty rather than read.
  EXPECT_FALSE(kIntersector::SphereConvexHull(kVectorF3(0, 0, 0), 1, kVectorF3(0, 0, 0), nullptr, 8,
                                              clean.triangles.data(), 12, kIdentityBasis, 1, none));
  EXPECT_FALSE(kIntersector::RayConvexHull(kVectorF3(-5, 0, 0), kUnitVectorF3(kMathUnitX), 10, kVectorF3(0, 0, 0),
                                           clean.points.data(), 8, nullptr, 12, kIdentityBasis, 1, r1));
}

struct RayCase {
  const char* name;
  kVectorF3 origin, direction;
  float length;
  bool hit;
  float distance;
  kVectorF3 normal;
};

void expectRay(bool got, const kRaycastData& r, const RayCase& c, float tol = 1e-5f) {
  ASSERT_EQ(got, c.hit) << c.name;
  if (!c.hit) return;
  EXPECT_NEAR(r.getDistance(), c.distance, tol) << c.name;
  EXPECT_TRUE(vecNear(vec(r.getNormal()), c.normal, tol)) << c.name;
}

TEST(kIntersectorRaySphere, Hits) {
  const RayCase cases[] = {
      {"origin inside", kVectorF3(0.5f, 0, 0), kVectorF3(0, 1, 0), 1, true, 0, kVectorF3(0, -1, 0)},
      {"origin on the surface", kVectorF3(-1, 0, 0), kVectorF3(1, 0, 0), 1, true, 0, kVectorF3(-1, 0, 0)},
      {"straight hit", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, true, 4, kVectorF3(-1, 0, 0)},
      {"glancing hit", kVectorF3(-5, 0.6f, 0), kVectorF3(1, 0, 0), 10, true, 4.2f, kVectorF3(-0.8f, 0.6f, 0)},
      {"sphere behind", kVectorF3(5, 0, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"passes beside", kVectorF3(-5, 2, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
  };
  for (const auto& c : cases) {
    kRaycastData r = sentinelRay();
    expectRay(kIntersector::RaySphere(c.origin, kUnitVectorF3(c.direction), c.length, kVectorF3(0, 0, 0), 1, r), r, c);
    if (!c.hit) {
      EXPECT_EQ(r.getDistance(), -99.0f) << c.name;
    }
  }
  // Beyond the length: the distance is stored all the same, the normal is not.
  kRaycastData r = sentinelRay();
  EXPECT_FALSE(kIntersector::RaySphere(kVectorF3(-5, 0, 0), kUnitVectorF3(kMathUnitX), 3, kVectorF3(0, 0, 0), 1, r));
  EXPECT_FLOAT_EQ(r.getDistance(), 4.0f);
  EXPECT_EQ(vec(r.getNormal()), kVectorF3(7, 7, 7));
}

TEST(kIntersectorRayBox, Hits) {
  const kVectorF3 half(1, 1, 1);
  const RayCase cases[] = {
      {"origin inside", kVectorF3(0.5f, 0.5f, 0), kVectorF3(0, 0, 1), 1, true, 0, kVectorF3(0, 0, -1)},
      {"from -x", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, true, 4, kVectorF3(-1, 0, 0)},
      {"from +x", kVectorF3(5, 0.5f, 0.5f), kVectorF3(-1, 0, 0), 10, true, 4, kVectorF3(1, 0, 0)},
      {"from +y", kVectorF3(0, 5, 0), kVectorF3(0, -1, 0), 10, true, 4, kVectorF3(0, 1, 0)},
      {"diagonal onto -y", kVectorF3(-1.5f, -3, 0), kVectorF3(0.6f, 0.8f, 0), 10, true, 2.5f, kVectorF3(0, -1, 0)},
      {"beside", kVectorF3(-5, 2, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"pointing away", kVectorF3(5, 0, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"too short", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 3.9f, false, 0, {}},
      {"diagonal miss", kVectorF3(-4, -1.5f, 0), kVectorF3(0.6f, 0.8f, 0), 10, false, 0, {}},
  };
  for (const auto& c : cases) {
    kRaycastData r = sentinelRay();
    expectRay(kIntersector::RayBox(c.origin, kUnitVectorF3(c.direction), c.length, kVectorF3(0, 0, 0), half,
                                   kIdentityBasis, r),
              r, c);
    if (!c.hit) {
      EXPECT_EQ(r.getDistance(), -99.0f) << c.name;
    }
  }
}

TEST(kIntersectorRayBox, FlatBoxesAreNotThickenedAndTurnedBoxesWork) {
  kRaycastData r = sentinelRay();
  EXPECT_FALSE(kIntersector::RayBox(kVectorF3(-5, 0, 0.05f), kUnitVectorF3(kMathUnitX), 10, kVectorF3(0, 0, 0),
                                    kVectorF3(1, 1, 0), kIdentityBasis, r));
  ASSERT_TRUE(kIntersector::RayBox(kVectorF3(0.5f, 0, 5), kUnitVectorF3(kMathUnitNegativeZ), 10, kVectorF3(0, 0, 0),
                                   kVectorF3(1, 1, 0), kIdentityBasis, r));
  EXPECT_EQ(r.getDistance(), 5.0f);
  EXPECT_EQ(vec(r.getNormal()), kVectorF3(0, 0, 1));

  const kOrthoBasis3 z90(mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  ASSERT_TRUE(kIntersector::RayBox(kVectorF3(10, -5, 0), kUnitVectorF3(kMathUnitY), 10, kVectorF3(10, 0, 0),
                                   kVectorF3(2, 1, 1), z90, r));
  EXPECT_NEAR(r.getDistance(), 3.0f, 1e-5f);
  EXPECT_TRUE(vecNear(vec(r.getNormal()), kVectorF3(0, -1, 0), 1e-6f));
}

TEST(kIntersectorRayEllipsoid, Hits) {
  const kVectorF3 radii(2, 1, 1);
  const float s2 = 1.41421356f;
  const RayCase cases[] = {
      {"along the long axis", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, true, 3, kVectorF3(-1, 0, 0)},
      {"along a short axis", kVectorF3(0, -5, 0), kVectorF3(0, 1, 0), 10, true, 4, kVectorF3(0, -1, 0)},
      // Hit point (sqrt 2, -sqrt 0.5, 0): gradient (sqrt 2 / 4, -sqrt 0.5, 0).
      {"off axis", kVectorF3(s2, -5, 0), kVectorF3(0, 1, 0), 10, true, 5 - 0.70710678f,
       kVectorF3(0.35355339f, -0.70710678f, 0).normalized()},
      {"origin inside gives a negative distance", kVectorF3(0, 0, 0), kVectorF3(1, 0, 0), 10, true, -2,
       kVectorF3(-1, 0, 0)},
      {"miss", kVectorF3(-5, 1.5f, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"behind", kVectorF3(5, 0, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"too short", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 2, false, 0, {}},
  };
  for (const auto& c : cases) {
    kRaycastData r = sentinelRay();
    expectRay(kIntersector::RayEllipsoid(c.origin, kUnitVectorF3(c.direction), c.length, kVectorF3(0, 0, 0), radii,
                                         kIdentityBasis, r),
              r, c, 1e-5f);
  }
  // Turned a quarter about z, the long axis lies along y.
  kRaycastData r = sentinelRay();
  const kOrthoBasis3 z90(mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  ASSERT_TRUE(kIntersector::RayEllipsoid(kVectorF3(1, -5, 0), kUnitVectorF3(kMathUnitY), 10, kVectorF3(1, 0, 0), radii,
                                         z90, r));
  EXPECT_NEAR(r.getDistance(), 3.0f, 1e-5f);
  EXPECT_TRUE(vecNear(vec(r.getNormal()), kVectorF3(0, -1, 0), 1e-5f));
}

TEST(kIntersectorRayConvexHull, DistancesAreFractionsOfTheLength) {
  const MathCubeHull cube;
  const RayCase cases[] = {
      {"enters -x", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 10, true, 0.4f, kVectorF3(-1, 0, 0)},
      {"halfway", kVectorF3(-6, 0.2f, 0.3f), kVectorF3(1, 0, 0), 10, true, 0.5f, kVectorF3(-1, 0, 0)},
      {"enters +z", kVectorF3(0.5f, 0.5f, 3), kVectorF3(0, 0, -1), 4, true, 0.5f, kVectorF3(0, 0, 1)},
      {"parallel outside a face", kVectorF3(-5, 3, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
      {"parallel inside a face's half-space", kVectorF3(-5, 0.5f, 0), kVectorF3(1, 0, 0), 10, true, 0.4f,
       kVectorF3(-1, 0, 0)},
      {"too short", kVectorF3(-5, 0, 0), kVectorF3(1, 0, 0), 3, false, 0, {}},
      {"behind", kVectorF3(5, 0, 0), kVectorF3(1, 0, 0), 10, false, 0, {}},
  };
  for (const auto& c : cases) {
    kRaycastData r = sentinelRay();
    expectRay(rayHull(cube, c.origin, c.direction, c.length, r), r, c);
  }
  // From inside: entry 0 and the first triangle's normal.
  kRaycastData r = sentinelRay();
  ASSERT_TRUE(rayHull(cube, kVectorF3(0, 0, 0), kVectorF3(0, 1, 0), 10, r));
  EXPECT_EQ(r.getDistance(), 0.0f);
  EXPECT_EQ(vec(r.getNormal()), cube.triangles[0].getNormal());
  // Moved, turned and scaled: the world face at x = 8 is reached at 0.8 of the ray, and the
  // local -y face's normal turns to world -x.
  ASSERT_TRUE(rayHull(cube, kVectorF3(0, 0, 0), kVectorF3(1, 0, 0), 10, r, turnedHull()));
  EXPECT_NEAR(r.getDistance(), 0.8f, 1e-6f);
  EXPECT_TRUE(vecNear(vec(r.getNormal()), kVectorF3(-1, 0, 0), 1e-6f));
}
