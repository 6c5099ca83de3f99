#include "engine/core/Math/kQuatF4.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/core/Math/kTransform.h"

TEST(kQuatF4, ConstructionAndProduct) {
  EXPECT_EQ(kQuatF4(), kQuatF4(0, 0, 0, 1));
  EXPECT_EQ(kQuatF4::identity(), kQuatF4(0, 0, 0, 1));
  EXPECT_EQ(kQuatF4(kMathIdentity), kQuatF4(0, 0, 0, 1));
  // i j = k, j i = -k: the Hamilton product.
  EXPECT_EQ(kQuatF4(1, 0, 0, 0) * kQuatF4(0, 1, 0, 0), kQuatF4(0, 0, 1, 0));
  EXPECT_EQ(kQuatF4(0, 1, 0, 0) * kQuatF4(1, 0, 0, 0), kQuatF4(0, 0, -1, 0));
  EXPECT_EQ(kQuatF4(1, 0, 0, 0) * kQuatF4(1, 0, 0, 0), kQuatF4(0, 0, 0, -1));
  const kQuatF4 a(1, 2, 3, 4), b(5, 6, 7, 8);
  EXPECT_EQ(a * b, kQuatF4(4 * 5 + 1 * 8 + 2 * 7 - 3 * 6, 4 * 6 + 2 * 8 + 3 * 5 - 1 * 7,
                           4 * 7 + 3 * 8 + 1 * 6 - 2 * 5, 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7));
  EXPECT_EQ(a.inverted(), kQuatF4(-1, -2, -3, 4));
}

TEST(kQuatF4, AxisAngleUsesHalfAngles) {
  const kQuatF4 q = mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI);
  EXPECT_TRUE(quatNear(q, kQuatF4(0, 0, 0.70710678f, 0.70710678f), 1e-7f));
  // The axis is used as given, not normalised.
  const kQuatF4 scaled(kAxisAngle<kMathRight>(kVectorF3(0, 0, 2), kMath::K_PI));
  EXPECT_TRUE(quatNear(scaled, kQuatF4(0, 0, 2, 0), 1e-6f));
}

TEST(kQuatF4, RotationAndComposition) {
  const kQuatF4 z90 = mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI);
  const kQuatF4 x90 = mathRotation(kVectorF3(1, 0, 0), kMath::K_HALF_PI);
  EXPECT_TRUE(vecNear(z90.rotated(kVectorF3(1, 0, 0)), kVectorF3(0, 1, 0)));
  // (x90 * z90) applies z90 first: x -> y -> z.
  EXPECT_TRUE(vecNear((x90 * z90).rotated(kVectorF3(1, 0, 0)), kVectorF3(0, 0, 1)));
  kVectorF3 v(0, 1, 0);
  x90.rotate(v);
  EXPECT_TRUE(vecNear(v, kVectorF3(0, 0, 1)));
  EXPECT_TRUE(quatNear(z90 * z90.inverted(), kQuatF4()));
}

TEST(kQuatF4, NormaliseDegenerateGivesIdentity) {
  EXPECT_EQ(kQuatF4(0, 0, 0.0005f, 0.0005f).normalized(), kQuatF4());
  EXPECT_TRUE(quatNear(kQuatF4(0, 3, 0, 4).normalized(), kQuatF4(0, 0.6f, 0, 0.8f), 1e-7f));
  kQuatF4 q(2, 0, 0, 0);
  q.normalize();
  EXPECT_TRUE(quatNear(q, kQuatF4(1, 0, 0, 0), 1e-7f));
}

TEST(kQuatF4, AlignedTakesEachBranch) {
  const struct {
    kVectorF3 from, to;
    kQuatF4 expected;
  } cases[] = {
      {kVectorF3(1, 0, 0), kVectorF3(-1, 0, 0), kQuatF4(0, 0, 1, 0)},   // opposite, |x| >= |y|
      {kVectorF3(0, 1, 0), kVectorF3(0, -1, 0), kQuatF4(0, 0, -1, 0)},  // opposite, |x| < |y|
      {kVectorF3(0, 0, 1), kVectorF3(0, 0, 1), kQuatF4(0, 0, 0, 1)},    // same vector
      {kVectorF3(1, 0, 0), kVectorF3(0, 1, 0), kQuatF4(0, 0, 0.70710678f, 0.70710678f)},
  };
  for (const auto& c : cases) {
    const kQuatF4 q = kQuatF4::aligned(c.from, c.to);
    EXPECT_TRUE(quatNear(q, c.expected, 1e-6f));
    EXPECT_TRUE(vecNear(q.rotated(c.from), c.to, 1e-6f));
    kQuatF4 stored(1, 2, 3, 4);
    stored.align(c.from, c.to);
    EXPECT_EQ(stored, q);
  }
  // Opposite vectors off the axes still turn half a turn about a perpendicular axis.
  const kVectorF3 from = kVectorF3(0.3f, -0.8f, 0.52f).normalized();
  const kQuatF4 q = kQuatF4::aligned(from, -from);
  EXPECT_EQ(q.w, 0.0f);
  EXPECT_NEAR(kVectorF3(q.x, q.y, q.z).dot(from), 0.0f, 1e-6f);
  EXPECT_TRUE(vecNear(q.rotated(from), -from, 1e-5f));
  EXPECT_EQ(kQuatF4::aligned(kVectorF3(0.6f, 0, 0.8f), kVectorF3(0.6f, 0, 0.8f)).w, 1.0f);
}

TEST(kQuatF4, SlerpClampsAndKeepsEqualInputs) {
  const kQuatF4 p(0, 0, 0, 1);
  const kQuatF4 q = mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI);
  EXPECT_EQ(p.slerped(q, -1.0f), p);
  EXPECT_EQ(p.slerped(q, 0.0f), p);
  EXPECT_EQ(p.slerped(q, 2.0f), q);
  EXPECT_EQ(p.slerped(q, 1.0f), q);
  EXPECT_TRUE(quatNear(p.slerped(q, 0.5f), mathRotation(kVectorF3(0, 0, 1), kMath::K_QUARTER_PI), 1e-6f));
  // Equal inputs of exactly unit norm come back unchanged at every t.
  for (const kQuatF4& r : {kQuatF4(0, 0, 0, 1), kQuatF4(1, 0, 0, 0), kQuatF4(0.5f, 0.5f, 0.5f, 0.5f)})
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) EXPECT_EQ(r.slerped(r, t), r);
}

TEST(kQuatF4, SlerpSmallAnglesBlendWithoutNormalising) {
  const kQuatF4 p(0, 0, 0, 1);
  const kQuatF4 q(0, 0, 0.004f, 0.999992f);  // about 0.46 degrees apart: below 0.01 rad
  const kQuatF4 r = p.slerped(q, 0.25f);
  EXPECT_EQ(r, kQuatF4(0.75f * 0.0f + 0.25f * 0.0f, 0.0f, 0.75f * 0.0f + 0.25f * 0.004f, 0.75f * 1.0f + 0.25f * 0.999992f));
}

TEST(kQuatF4, SlerpAtAHalfTurnBlendsLinearlyAndNormalises) {
  // p and -p are pi apart, where the sine form has nothing to divide by: the linear blend
  // is normalised instead. At the midpoint (moved just below 0.5) it still cancels to
  // almost nothing and gives the identity.
  const kQuatF4 p(0, 1, 0, 0);
  const kQuatF4 minusP(0, -1, 0, 0);
  EXPECT_EQ(p.slerped(minusP, 0.5f), kQuatF4());
  EXPECT_TRUE(quatNear(p.slerped(minusP, 0.25f), p, 1e-6f));
  EXPECT_TRUE(quatNear(p.slerped(minusP, 0.75f), minusP, 1e-6f));
  // Within 4350 units in the last place of pi the same rule holds.
  const float d = 0.0004f;
  const kQuatF4 nearly(0, -kMath::cos(d), kMath::sin(d), 0);
  const float t = 0.3f;
  const kQuatF4 blend(0, 0.7f * 1.0f + t * nearly.y, t * nearly.z, 0);
  EXPECT_TRUE(quatNear(p.slerped(nearly, t), blend.normalized(), 1e-6f));
  // The sign of the dot product is not examined: the long way round is taken.
  const kQuatF4 z90 = mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI);
  const kQuatF4 negZ90(-z90.x, -z90.y, -z90.z, -z90.w);
  const kQuatF4 mid = kQuatF4().slerped(negZ90, 0.5f);
  EXPECT_FALSE(quatNear(mid, mathRotation(kVectorF3(0, 0, 1), kMath::K_QUARTER_PI), 1e-3f));
  EXPECT_TRUE(quatNear(mid, mathRotation(kVectorF3(0, 0, 1), -3.0f * kMath::K_QUARTER_PI), 1e-5f));
}

TEST(kTransform, IdentityAndAccessors) {
  kTransform t;
  EXPECT_EQ(t.getTranslate(), kVectorF3(0, 0, 0));
  EXPECT_EQ(t.getScale(), 1.0f);
  EXPECT_EQ(t.getRotate(), kQuatF4());
  t.setScale(3.0f);
  t.setTranslate(kVectorF3(1, 2, 3));
  EXPECT_EQ(t.getScale(), 3.0f);  // setTranslate keeps the scale
  EXPECT_EQ(t.getTranslate().w, 3.0f);
  t.setRotate(kQuatF4(1, 0, 0, 0));
  EXPECT_EQ(t.getRotate(), kQuatF4(1, 0, 0, 0));
  const kTransform copy = t;
  EXPECT_EQ(copy.getTranslate(), t.getTranslate());
  EXPECT_EQ(copy.getScale(), 3.0f);
  t.makeIdentity();
  EXPECT_EQ(t.getScale(), 1.0f);
  EXPECT_EQ(t.getTranslate(), kVectorF3(0, 0, 0));
}

TEST(kTransform, ProductAppliesTheLeftFirst) {
  const kTransform a(kVectorF3(1, 0, 0), kQuatF4(), 2.0f);
  const kTransform b(kVectorF3(0, 0, 5), mathRotation(kVectorF3(0, 0, 1), kMath::K_HALF_PI), 3.0f);
  const kTransform ab = a * b;
  EXPECT_TRUE(vecNear(ab.getTranslate(), kVectorF3(0, 3, 5)));
  EXPECT_EQ(ab.getScale(), 6.0f);
  EXPECT_TRUE(quatNear(ab.getRotate(), b.getRotate()));
  const kVectorF3 v(0.5f, -2, 7);
  EXPECT_TRUE(vecNear(v * ab, (v * a) * b, 1e-5f));
  kTransform inPlace = a;
  inPlace *= b;
  EXPECT_TRUE(vecNear(inPlace.getTranslate(), ab.getTranslate(), 0.0f));
  EXPECT_EQ(inPlace.getScale(), ab.getScale());
}

TEST(kTransform, InverseUndoesAScaledTransform) {
  const kTransform t(kVectorF3(1, 2, 3), mathRotation(kVectorF3(0.6f, 0, 0.8f), 1.1f), 2.0f);
  const kTransform inv = t.inverted();
  EXPECT_EQ(inv.getScale(), 0.5f);
  for (const kVectorF3& v : {kVectorF3(0, 0, 0), kVectorF3(1, -1, 4), kVectorF3(-10, 3, 0.25f)}) {
    EXPECT_TRUE(vecNear((v * t) * inv, v, 1e-5f));
    EXPECT_TRUE(vecNear((v * inv) * t, v, 1e-5f));
  }
  const kTransform identity = t * inv;
  EXPECT_TRUE(vecNear(identity.getTranslate(), kVectorF3(0, 0, 0), 1e-5f));
  EXPECT_FLOAT_EQ(identity.getScale(), 1.0f);
}
