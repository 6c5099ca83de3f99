#include "engine/core/Math/kMatrixF44.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/core/Math/kOrthoBasis3.h"

namespace {

void expectMatrixEq(const kMatrixF44& a, const kMatrixF44& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(a.m[i][j], b.m[i][j]) << i << "," << j;
}

kMatrixF44 rowsMatrix(const float (&v)[4][4]) {
  kMatrixF44 r;
  for (int i = 0; i < 4; ++i) r.setRow(i, kVectorF4(v[i][0], v[i][1], v[i][2], v[i][3]));
  return r;
}

kMatrixF44 eulerMatrix(float x, float y, float z, int32_t order) {
  kMatrixF44 m;
  m.fromEuler(kEuler<kMathLeft>(x, y, z, order));
  return m;
}

}  // namespace

TEST(kMatrixF44, DefaultIsIdentity) {
  const kMatrixF44 m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
}

TEST(kMatrixF44, ThreeVectorsAsRowsOrColumns) {
  kVectorF3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
  a.w = b.w = c.w = 99.0f;  // the fourth lane never reaches the fourth column
  expectMatrixEq(kMatrixF44(a, b, c, kMatrixRows),
                 rowsMatrix({{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 1}}));
  expectMatrixEq(kMatrixF44(a, b, c, kMatrixColumns),
                 rowsMatrix({{1, 4, 7, 0}, {2, 5, 8, 0}, {3, 6, 9, 0}, {0, 0, 0, 1}}));
  expectMatrixEq(kMatrixF44(a, b, c, static_cast<keMatrixOrder>(5)), kMatrixF44(a, b, c, kMatrixColumns));
}

TEST(kMatrixF44, ApplyAndTranslation) {
  kMatrixF44 m;
  m.setTranslation(kVectorF3(10, 20, 30));
  EXPECT_EQ(m.apply34(kVectorF3(1, 2, 3)), kVectorF3(11, 22, 33));
  m.m[0][3] = 5.0f;  // the fourth column is ignored
  EXPECT_EQ(m.apply34(kVectorF3(1, 2, 3)), kVectorF3(11, 22, 33));
}

TEST(kMatrixF44, ProductAppliesTheLeftFirst) {
  kMatrixF44 rotate(kAxisAngle<kMathLeft>(kVectorF3(0, 0, 1), 0.7f));
  kMatrixF44 move;
  move.setTranslation(kVectorF3(1, -2, 3));
  const kVectorF3 p(0.5f, 4, -1);
  EXPECT_TRUE(vecNear((rotate * move).apply34(p), move.apply34(rotate.apply34(p)), 1e-5f));
  EXPECT_TRUE(vecNear((move * rotate).apply34(p), rotate.apply34(move.apply34(p)), 1e-5f));
  const kMatrixF44 a = rowsMatrix({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
  const kMatrixF44 sq = a * a;
  EXPECT_EQ(sq.m[0][0], 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
  EXPECT_EQ(sq.m[3][2], 13 * 3 + 14 * 7 + 15 * 11 + 16 * 15);
}

TEST(kMatrixF44, AxisAngleTurnsClockwiseSeenFromTheAxisTip) {
  const kMatrixF44 m(kAxisAngle<kMathLeft>(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  EXPECT_TRUE(vecNear(m.apply34(kVectorF3(1, 0, 0)), kVectorF3(0, -1, 0), 1e-6f));
  EXPECT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[0][3], 0.0f);
  kMatrixF44 n;
  n.fromAxisAngle(kAxisAngle<kMathLeft>(kVectorF3(0, 0, 1), kMath::K_HALF_PI));
  expectMatrixEq(m, n);
}

TEST(kMatrixF44, EulerSingleAxisAndUnknownOrder) {
  const float a = 0.4f;
  const float s = kMath::sin(a), c = kMath::cos(a);
  expectMatrixEq(eulerMatrix(a, 0, 0, 0), rowsMatrix({{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}));
  expectMatrixEq(eulerMatrix(0, a, 0, 0), rowsMatrix({{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}));
  expectMatrixEq(eulerMatrix(0, 0, a, 0), rowsMatrix({{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  // Each single-axis rotation turns counter-clockwise seen from the tip: x -> y about z.
  EXPECT_TRUE(vecNear(eulerMatrix(0, 0, kMath::K_HALF_PI, 0).apply34(kVectorF3(1, 0, 0)), kVectorF3(0, 1, 0), 1e-6f));

  kMatrixF44 target = rowsMatrix({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}});
  const kMatrixF44 before = target;
  target.fromEuler(kEuler<kMathLeft>(0.1f, 0.2f, 0.3f, 9));
  expectMatrixEq(target, before);
  target.fromEuler(kEuler<kMathLeft>(0.1f, 0.2f, 0.3f, -1));
  expectMatrixEq(target, before);
}

TEST(kMatrixF44, EulerOrdersApplyTheirAxesInTurn) {
  const float ax = 0.3f, ay = -0.8f, az = 1.2f;
  const kMatrixF44 x = eulerMatrix(ax, 0, 0, 0), y = eulerMatrix(0, ay, 0, 0), z = eulerMatrix(0, 0, az, 0);
  const struct {
    int32_t order;
    const kMatrixF44 *first, *second, *third;
  } cases[] = {{0, &x, &y, &z}, {1, &x, &z, &y}, {2, &y, &x, &z}, {3, &y, &z, &x}, {4, &z, &x, &y}, {5, &z, &y, &x}};
  const kVectorF3 p(1, 2, 3);
  for (const auto& c : cases) {
    const kMatrixF44 m = eulerMatrix(ax, ay, az, c.order);
    expectMatrixEq(m, (*c.first) * (*c.second) * (*c.third));
    EXPECT_TRUE(vecNear(m.apply34(p), c.third->apply34(c.second->apply34(c.first->apply34(p))), 1e-5f)) << c.order;
  }
}

TEST(kMatrixF44, ToQuaternionTakesEachBranch) {
  const struct {
    float m[3][3];
    kQuatF4 expected;
  } cases[] = {
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, kQuatF4(0, 0, 0, 1)},     // trace branch
      {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, kQuatF4(1, 0, 0, 0)},   // x largest
      {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, kQuatF4(0, 1, 0, 0)},   // y largest
      {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, kQuatF4(0, 0, 1, 0)},   // z largest
      {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, kQuatF4(0, 0, 0.70710678f, 0)},  // ties fall to the last branch
  };
  for (const auto& c : cases) {
    kMatrixF44 m;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m.m[i][j] = c.m[i][j];
    EXPECT_TRUE(quatNear(m.toQuaternion(), c.expected, 1e-7f));
  }
}

TEST(kMatrixF44, ToQuaternionMatchesTheMatrixRotation) {
  const kVectorF3 p(0.3f, -1.7f, 2.2f);
  for (int order = 0; order < 6; ++order) {
    const kMatrixF44 m = eulerMatrix(2.9f, -0.4f, 1.3f, order);
    // Not renormalised: a small trace costs some of the norm, not the direction.
    const kQuatF4 q = m.toQuaternion();
    EXPECT_NEAR(q.dot(q), 1.0f, 1e-4f);
    EXPECT_TRUE(vecNear(q.normalized().rotated(p), m.apply34(p), 1e-5f)) << order;
  }
  const kMatrixF44 aa(kAxisAngle<kMathLeft>(kVectorF3(0.48f, 0.6f, 0.64f), 3.0f));
  EXPECT_TRUE(vecNear(aa.toQuaternion().rotated(p), aa.apply34(p), 1e-5f));
}

TEST(kOrthoBasis3, SetTransformAndInverse) {
  const kOrthoBasis3 identity(kMathIdentity);
  EXPECT_EQ(identity[0], kVectorF3(1, 0, 0));
  EXPECT_EQ(identity[1], kVectorF3(0, 1, 0));
  EXPECT_EQ(identity[2], kVectorF3(0, 0, 1));

  const kQuatF4 q = mathRotation(kVectorF3(0.48f, 0.6f, 0.64f), 2.1f);
  const kOrthoBasis3 basis(q);
  EXPECT_TRUE(vecNear(basis[0], q.rotated(kVectorF3(1, 0, 0))));
  EXPECT_TRUE(vecNear(basis[1], q.rotated(kVectorF3(0, 1, 0))));
  EXPECT_TRUE(vecNear(basis[2], q.rotated(kVectorF3(0, 0, 1))));
  for (const kVectorF3& v : {kVectorF3(1, 2, 3), kVectorF3(-4, 0.5f, 0), kVectorF3(0, 0, 0)}) {
    EXPECT_TRUE(vecNear(basis.invTransform(basis.transform(v)), v, 1e-5f));
    EXPECT_TRUE(vecNear(basis.transform(v), q.rotated(v), 1e-5f));
  }
  // Any index other than 1 or 2 reads axis 0.
  EXPECT_EQ(basis[7], basis[0]);
  EXPECT_EQ(basis[-1], basis[0]);
  kOrthoBasis3 reset(kMathIdentity);
  reset.set(q);
  EXPECT_EQ(reset[2], basis[2]);
}
