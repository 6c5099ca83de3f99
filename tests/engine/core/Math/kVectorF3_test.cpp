#include "engine/core/Math/kVectorF3.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/core/Math/kUVCoordF2.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF2.h"
#include "engine/core/Math/kVectorF4.h"
#include "engine/core/Math/kVectorPF3.h"

TEST(kVectorF3, NormaliseBelowTheZeroMarginGivesZero) {
  const struct {
    kVectorF3 in;
    kVectorF3 expected;
  } cases[] = {
      {kVectorF3(0, 0, 0.0009f), kVectorF3(0, 0, 0)},  // 8.1e-7 < 1e-6
      {kVectorF3(0, 0, 0.002f), kVectorF3(0, 0, 1)},
      {kVectorF3(0, 0, 0), kVectorF3(0, 0, 0)},
      {kVectorF3(-3, 0, 4), kVectorF3(-0.6f, 0, 0.8f)},
      {kVectorF3(1e6f, 1e6f, 0), kVectorF3(0.70710678f, 0.70710678f, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(vecNear(c.in.normalized(), c.expected, 1e-6f));
    kVectorF3 v = c.in;
    v.normalize();
    EXPECT_TRUE(vecNear(v, c.expected, 1e-6f));
    EXPECT_TRUE(vecNear(c.in.getNormalizedAsUnitVector(), c.expected, 1e-6f));
  }
}

TEST(kVectorF3, NormalizeLenReturnsTheOldLength) {
  kVectorF3 v(3, 4, 0);
  EXPECT_FLOAT_EQ(v.normalizeLen(), 5.0f);
  EXPECT_TRUE(vecNear(v, kVectorF3(0.6f, 0.8f, 0), 1e-7f));
  kVectorF3 tiny(0.0005f, 0, 0);
  EXPECT_EQ(tiny.normalizeLen(), 0.0f);
  EXPECT_EQ(tiny, kVectorF3(0, 0, 0));
  EXPECT_FLOAT_EQ(kVectorF3(3, 4, 12).length(), 13.0f);
}

TEST(kVectorF3, DominantAxis) {
  const struct {
    kVectorF3 in;
    kVectorF3 expected;
  } cases[] = {
      {kVectorF3(-2, 2, 1), kVectorF3(-1, 0, 0)},  // x wins a tie with y
      {kVectorF3(0, 0, 0), kVectorF3(1, 0, 0)},    // zero counts as positive
      {kVectorF3(1, -3, 3), kVectorF3(0, -1, 0)},  // y wins a tie with z
      {kVectorF3(0.1f, 0.2f, -0.3f), kVectorF3(0, 0, -1)},
      {kVectorF3(0, 5, 0), kVectorF3(0, 1, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<const kVectorF3&>(c.in.getDominantAxisUnitVector()), c.expected);
    EXPECT_EQ(static_cast<const kVectorF3&>(kUnitVectorF3(c.in).getDominantAxisUnitVector()), c.expected);
  }
}

TEST(kVectorF3, Arithmetic) {
  const kVectorF3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(a + b, kVectorF3(5, -3, 9));
  EXPECT_EQ(a - b, kVectorF3(-3, 7, -3));
  EXPECT_EQ(-a, kVectorF3(-1, -2, -3));
  EXPECT_EQ(a.negated(), kVectorF3(-1, -2, -3));
  EXPECT_EQ(a * 2.0f, kVectorF3(2, 4, 6));
  EXPECT_EQ(a * b, kVectorF3(4, -10, 18));
  EXPECT_EQ(a.dot(b), 4.0f - 10.0f + 18.0f);
  EXPECT_EQ(kVectorF3::getUnitX().crossed(kVectorF3::getUnitY()), kVectorF3::getUnitZ());
  EXPECT_EQ(a.crossed(b), kVectorF3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
  EXPECT_EQ(a.minimum(b), kVectorF3(1, -5, 3));
  EXPECT_EQ(a.maximum(b), kVectorF3(4, 2, 6));
  EXPECT_EQ(b.absd(), kVectorF3(4, 5, 6));
  // Division multiplies by the reciprocal.
  EXPECT_EQ(a / 3.0f, a * (1.0f / 3.0f));

  kVectorF3 c = a;
  c += b;
  EXPECT_EQ(c, kVectorF3(5, -3, 9));
  c *= 2.0f;
  EXPECT_EQ(c, kVectorF3(10, -6, 18));
  c *= kVectorF3(0.5f, 1, -1);
  EXPECT_EQ(c, kVectorF3(5, -6, -18));
  c.abs();
  EXPECT_EQ(c, kVectorF3(5, 6, 18));
  c.clear();
  EXPECT_EQ(c, kVectorF3::getZero());
  EXPECT_EQ(kVectorF3(2.5f), kVectorF3(2.5f, 2.5f, 2.5f));
  EXPECT_EQ(kVectorF3(kMathUnitY), kVectorF3::getUnitY());
}

TEST(kVectorF3, FourthLaneIsCopiedButNotComputed) {
  kVectorF3 a(1, 2, 3);
  a.w = 7.0f;
  const kVectorF3 copy = a;
  EXPECT_EQ(copy.w, 7.0f);
  EXPECT_EQ((a + a).w, 0.0f);
  EXPECT_EQ((a * 2.0f).w, 0.0f);
  // The lane plays no part in lengths or comparisons.
  kVectorF3 b(1, 2, 3);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.squaredLength(), 14.0f);
}

TEST(kVectorF3, EqualityComparesXAndYByBitsAndZByValue) {
  EXPECT_NE(kVectorF3(0.0f, 1, 1), kVectorF3(-0.0f, 1, 1));
  EXPECT_NE(kVectorF3(1, 0.0f, 1), kVectorF3(1, -0.0f, 1));
  EXPECT_EQ(kVectorF3(1, 1, 0.0f), kVectorF3(1, 1, -0.0f));
  EXPECT_NE(kVectorF3(1, 1, 2), kVectorF3(1, 1, 2.0001f));
  EXPECT_TRUE(kVectorF3(1000, 0, 1).equal(kVectorF3(1000.5f, 0.0005f, 1), 0.001f));
  EXPECT_FALSE(kVectorF3(0, 0, 0).equal(kVectorF3(0, 0, 0.5f), 0.001f));
}

TEST(kUnitVectorF3, ConstructorsAndViews) {
  EXPECT_EQ(kUnitVectorF3().getReinterpretedAsVectorF3(), kVectorF3(0, 0, 1));
  const struct {
    kUnitVectorF3 u;
    kVectorF3 expected;
  } axes[] = {
      {kUnitVectorF3(kMathUnitX), kVectorF3(1, 0, 0)},          {kUnitVectorF3(kMathUnitY), kVectorF3(0, 1, 0)},
      {kUnitVectorF3(kMathUnitZ), kVectorF3(0, 0, 1)},          {kUnitVectorF3(kMathUnitNegativeX), kVectorF3(-1, 0, 0)},
      {kUnitVectorF3(kMathUnitNegativeY), kVectorF3(0, -1, 0)}, {kUnitVectorF3(kMathUnitNegativeZ), kVectorF3(0, 0, -1)},
  };
  for (const auto& a : axes) {
    EXPECT_EQ(static_cast<const kVectorF3&>(a.u), a.expected);
    EXPECT_EQ(a.u.getX(), a.expected.x);
    EXPECT_EQ(a.u.getY(), a.expected.y);
    EXPECT_EQ(a.u.getZ(), a.expected.z);
    EXPECT_EQ(static_cast<const kVectorF3&>(-a.u), -a.expected);
  }
  // Built from a vector it keeps the vector unchanged, whatever its length.
  EXPECT_EQ(kUnitVectorF3(kVectorF3(3, 0, 0)).getX(), 3.0f);
}

TEST(kSmallVectors, TwoAndFourComponentForms) {
  kVectorF2 v(1, 2);
  EXPECT_EQ((v * 3.0f).y, 6.0f);
  v *= 0.5f;
  EXPECT_EQ(v.x, 0.5f);
  EXPECT_EQ(kVectorF2(kMathZero).x, 0.0f);
  kUVCoordF2 uv(0.25f, 0.5f);
  uv *= 2.0f;
  EXPECT_EQ((uv + kUVCoordF2(1, 1)).u, 1.5f);
  EXPECT_EQ((uv * 2.0f).v, 2.0f);
  const kVectorF4 f(kVectorF3(1, 2, 3), 4);
  EXPECT_EQ(f.w, 4.0f);
  EXPECT_EQ(f.z, 3.0f);
  const kVectorPF3 p(1, 2, 3);
  const kVectorF3 asVector = p;
  EXPECT_EQ(asVector, kVectorF3(1, 2, 3));
  EXPECT_EQ(sizeof(kVectorPF3), 12u);
  EXPECT_EQ(sizeof(kVectorF3), 16u);
  EXPECT_EQ(alignof(kVectorF3), 16u);
}
