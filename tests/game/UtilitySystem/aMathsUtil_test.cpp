#include "game/UtilitySystem/aMathsUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float TOLERANCE = 1e-5f;
const float S45 = std::sqrt(0.5f);

void expectQuat(const kQuatF4& q, float x, float y, float z, float w, const char* what) {
  EXPECT_NEAR(q.x, x, TOLERANCE) << what;
  EXPECT_NEAR(q.y, y, TOLERANCE) << what;
  EXPECT_NEAR(q.z, z, TOLERANCE) << what;
  EXPECT_NEAR(q.w, w, TOLERANCE) << what;
}

TEST(MathsUtil, AlignTakesTheShortestTurn) {
  struct {
    kVectorF3 from, to;
    float x, y, z, w;
    const char* what;
  } const cases[] = {
      {{1, 0, 0}, {1, 0, 0}, 0, 0, 0, 1, "itself"},
      {{1, 0, 0}, {0, 1, 0}, 0, 0, S45, S45, "a quarter turn about z"},
      {{1, 0, 0}, {-1, 0, 0}, 0, 0, 1, 0, "opposite, x largest"},
      {{0, 1, 0}, {0, -1, 0}, 0, 0, -1, 0, "opposite, y largest"},
      {{0, 0, 1}, {0, 0, -1}, -1, 0, 0, 0, "opposite along z"},
  };
  for (const auto& c : cases) expectQuat(aMathsUtil::alignQuaternion(c.from, c.to), c.x, c.y, c.z, c.w, c.what);
  // The result turns from onto to.
  const kVectorF3 from(0.0f, -1.0f, 0.0f);
  const kVectorF3 to(0.6f, 0.0f, 0.8f);
  const kVectorF3 turned = aMathsUtil::alignQuaternion(from, to).rotated(from);
  EXPECT_NEAR(turned.x, 0.6f, TOLERANCE);
  EXPECT_NEAR(turned.z, 0.8f, TOLERANCE);
}

kQuatF4 aboutZ(float degrees) {
  const float half = degrees * 3.14159265f / 360.0f;
  return kQuatF4(0.0f, 0.0f, std::sin(half), std::cos(half));
}

TEST(MathsUtil, TurningIsBoundedByRateAndSnapsWhenClose) {
  const kQuatF4 from = aboutZ(0.0f);
  struct {
    kQuatF4 to;
    float rate, dt;
    float expectedDegrees;
    const char* what;
  } const cases[] = {
      {aboutZ(90.0f), 100.0f, 1.0f, 90.0f, "the step reaches past the target"},
      {aboutZ(3.0f), 0.0f, 1.0f, 3.0f, "within the snap angle whatever the rate"},
      {aboutZ(90.0f), 3.14159265f / 4.0f, 0.5f, 22.5f, "a quarter of the way"},
      {aboutZ(90.0f), 0.0f, 1.0f, 0.0f, "no rate, no turn"},
  };
  for (const auto& c : cases) {
    const kQuatF4 q = aMathsUtil::turnQuaternion(from, c.to, c.rate, c.dt);
    const kQuatF4 e = aboutZ(c.expectedDegrees);
    expectQuat(q, e.x, e.y, e.z, e.w, c.what);
  }
  // q to -q is the same orientation: it is reached at once, on q's side.
  const kQuatF4 q = aboutZ(40.0f);
  expectQuat(aMathsUtil::turnQuaternion(q, kQuatF4(-q.x, -q.y, -q.z, -q.w), 0.0f, 1.0f), q.x, q.y, q.z, q.w, "-q");
}

TEST(MathsUtil, NodeFacingAngleTakesTheRootThatFacesTheTarget) {
  struct {
    float ux, uy, px, py, fx, fy;
    bool found;
    float degrees;
    const char* what;
  } const cases[] = {
      {5, 0, 0, 0, 0, -1, true, 90.0f, "target to the side: the second root"},
      {0, -5, 0, 0, 0, -1, false, 0.0f, "target straight ahead: A is 0"},
      {0, 0.5f, 0, -2, 1, 0, false, 0.0f, "target inside the node's circle: no real root"},
  };
  for (const auto& c : cases) {
    float alpha = 123.0f;
    EXPECT_EQ(aMathsUtil::computeNodeFacingAngle(c.ux, c.uy, c.px, c.py, c.fx, c.fy, alpha), c.found) << c.what;
    if (c.found) {
      EXPECT_NEAR(alpha * 180.0f / 3.14159265f, c.degrees, 1e-3f) << c.what;
    }
  }
}

TEST(MathsUtil, NodeFacingRotationIsATurnAboutZOrNothing) {
  const kTransform node(kVectorF3(0, 0, 0), kQuatF4(), 1.0f);
  kQuatF4 rotation(1.0f, 2.0f, 3.0f, 4.0f);
  ASSERT_TRUE(aMathsUtil::computeNodeFacingRotation(kVectorF3(15, 10, 3), kVectorF3(10, 10, 0), node, rotation));
  expectQuat(rotation, 0, 0, S45, S45, "a quarter turn");
  // Turned by it, the node's facing points at the target.
  const kVectorF3 facing = rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  EXPECT_NEAR(facing.x, 1.0f, TOLERANCE);
  kQuatF4 untouched(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_FALSE(aMathsUtil::computeNodeFacingRotation(kVectorF3(0, -5, 0), kVectorF3(0, 0, 0), node, untouched));
  expectQuat(untouched, 1, 2, 3, 4, "unchanged on failure");
}

}  // namespace
