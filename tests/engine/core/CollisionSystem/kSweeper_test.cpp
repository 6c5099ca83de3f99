#include "engine/core/CollisionSystem/kSweeper.h"

#include <gtest/gtest.h>

namespace {

const kOrthoBasis3 kIdentity(kMathIdentity);

TEST(Sweeper, SpheresMeetWithinTheStepOnly) {
  struct tCase {
    float speed;
    bool hit;
    float time;
  };
  const tCase cases[] = {{2.0f, false, 0}, {5.0f, true, 0.8f}};
  for (const tCase& c : cases) {
    kSweepData data;
    data.setTime(-1.0f);
    ASSERT_EQ(kSweeper::SphereSphere({0, 0, 0}, 1, {c.speed, 0, 0}, {10, 0, 0}, 1, {-c.speed, 0, 0}, 1.0f, data),
              c.hit);
    if (!c.hit) {
      EXPECT_EQ(data.getTime(), -1.0f);
      continue;
    }
    EXPECT_NEAR(data.getTime(), c.time, 1e-5f);
    EXPECT_NEAR(data.getNormal().getX(), -1.0f, 1e-5f);
  }
  kSweepData data;
  EXPECT_FALSE(kSweeper::SphereSphere({0, 0, 0}, 1, {}, {10, 0, 0}, 1, {}, 1.0f, data));
}

TEST(Sweeper, SphereAgainstBoxFacesEdgesAndCorners) {
  struct tCase {
    const char* name;
    kVectorF3 start, motion;
    bool hit;
    float time;
    kVectorF3 normal;
  };
  const float d = 0.70710678f;
  const tCase cases[] = {
      {"face", {0, 0, 10}, {0, 0, -10}, true, 0.8f, {0, 0, 1}},
      {"edge", {5, 5, 0}, {-5, -5, 0}, true, (5.0f - 1.0f - d) / 5.0f, {d, d, 0}},
      {"miss", {0, 5, 10}, {0, 0, -20}, false, 0, {}},
      {"too short", {0, 0, 10}, {0, 0, -5}, false, 0, {}},
      {"touching", {0, 0, 2}, {0, 0, -1}, true, 0.0f, {0, 0, 1}},
      {"inside", {0.2f, 0, 0}, {0, 0, 1}, true, 0.0f, {0, 0, 1}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    kSweepData data;
    ASSERT_EQ(kSweeper::SphereBox(c.start, 1, {0, 0, 0}, {1, 1, 1}, kIdentity, c.motion, {}, 1.0f, data), c.hit);
    if (!c.hit) continue;
    EXPECT_NEAR(data.getTime(), c.time, 1e-4f);
    EXPECT_NEAR(data.getNormal().getX(), c.normal.x, 1e-4f);
    EXPECT_NEAR(data.getNormal().getY(), c.normal.y, 1e-4f);
    EXPECT_NEAR(data.getNormal().getZ(), c.normal.z, 1e-4f);
  }
}

TEST(Sweeper, BoxesMeetAlongTheSeparatingAxis) {
  kSweepData data;
  ASSERT_TRUE(kSweeper::BoxBox({0, 0, 10}, {1, 1, 1}, kIdentity, {0, 0, 0}, {1, 1, 1}, kIdentity, {0, 0, -10}, {},
                               1.0f, data));
  EXPECT_NEAR(data.getTime(), 0.8f, 1e-5f);
  EXPECT_NEAR(data.getNormal().getZ(), 1.0f, 1e-5f);
  // Separated in x and not moving in x: never, whatever happens along z.
  EXPECT_FALSE(kSweeper::BoxBox({5, 0, 10}, {1, 1, 1}, kIdentity, {0, 0, 0}, {1, 1, 1}, kIdentity, {0, 0, -20}, {},
                                1.0f, data));
  ASSERT_TRUE(kSweeper::BoxBox({0, 0, 0.5f}, {1, 1, 1}, kIdentity, {0, 0, 0}, {1, 1, 1}, kIdentity, {0, 0, 1}, {},
                               1.0f, data));
  EXPECT_EQ(data.getTime(), 0.0f);
}

TEST(Sweeper, SphereAgainstHull) {
  kGeom::tVertices v;
  for (int i = 0; i < 8; ++i) v.add(kVectorPF3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f));
  kGeom::tTriangles t;
  const u16 faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const kVectorPF3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    t.add(kTriangleI3NormalF3(faces[f][0], faces[f][1], faces[f][2], normals[f]));
    t.add(kTriangleI3NormalF3(faces[f][0], faces[f][2], faces[f][3], normals[f]));
  }
  kSweepData data;
  ASSERT_TRUE(kSweeper::SphereConvexHull({0, 0, 10}, 1, {0, 0, -10}, {0, 0, 0}, v, t, kIdentity, 1.0f, {}, 1.0f, data));
  EXPECT_NEAR(data.getTime(), 0.8f, 1e-4f);
  EXPECT_NEAR(data.getNormal().getZ(), 1.0f, 1e-5f);
  EXPECT_FALSE(kSweeper::SphereConvexHull({0, 5, 10}, 1, {0, 0, -10}, {0, 0, 0}, v, t, kIdentity, 1.0f, {}, 1.0f, data));
  // A tiny motion is tested where it stands.
  ASSERT_TRUE(kSweeper::SphereConvexHull({0, 0, 1.5f}, 1, {0, 0, -0.005f}, {0, 0, 0}, v, t, kIdentity, 1.0f, {}, 1.0f,
                                         data));
  EXPECT_EQ(data.getTime(), 0.0f);
  // Three triangles are no hull.
  kGeom::tTriangles three;
  for (u32 i = 0; i < 3; ++i) three.add(t[i]);
  EXPECT_FALSE(
      kSweeper::SphereConvexHull({0, 0, 10}, 1, {0, 0, -10}, {0, 0, 0}, v, three, kIdentity, 1.0f, {}, 1.0f, data));
}

}  // namespace
