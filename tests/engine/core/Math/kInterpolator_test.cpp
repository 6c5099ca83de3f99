#include "engine/core/Math/kInterpolator.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

TEST(kInterpolator, FloatRunsToTheEndAndReportsIt) {
  kInterpolator i(10.0f, 5.0f, 2.0f);
  float v = 0;
  EXPECT_FALSE(i.interpolate(0.5f, v));
  EXPECT_FLOAT_EQ(v, 11.25f);
  EXPECT_FALSE(i.interpolate(1.0f, v));
  EXPECT_TRUE(i.interpolate(1.0f, v));  // 2.5 s in total
  EXPECT_EQ(v, 15.0f);
  EXPECT_TRUE(i.interpolate(0.0f, v));  // once finished it stays finished
  EXPECT_EQ(v, 15.0f);
}

TEST(kInterpolator, WeightCurvesAtKeyTimes) {
  const struct {
    const char* name;
    kInterpolator::keInterpolationType type;
    float p1, p2;  // negative: keep the default
    float u, expected;
  } cases[] = {
      {"linear default, first piece", kInterpolator::INTERPOLATION_LINEAR, -1, -1, 0.25f, 0.25f},
      {"linear default, middle piece", kInterpolator::INTERPOLATION_LINEAR, -1, -1, 0.5f, 0.5f},
      {"linear default, last piece", kInterpolator::INTERPOLATION_LINEAR, -1, -1, 0.9f, 0.9f},
      {"linear flat middle", kInterpolator::INTERPOLATION_LINEAR, 0.5f, 0.5f, 0.5f, 0.5f},
      {"linear flat middle, first piece", kInterpolator::INTERPOLATION_LINEAR, 0.5f, 0.5f, 0.2f, 0.3f},
      {"linear flat middle, last piece", kInterpolator::INTERPOLATION_LINEAR, 0.5f, 0.5f, 0.8f, 0.7f},
      {"bezier default", kInterpolator::INTERPOLATION_BEZIER, -1, -1, 0.3f, 0.3f},
      {"bezier ease", kInterpolator::INTERPOLATION_BEZIER, 0, 1, 0.5f, 0.5f},
      {"bezier ease, early", kInterpolator::INTERPOLATION_BEZIER, 0, 1, 0.25f, 3 * 0.0625f * 0.75f + 0.015625f},
      {"any other type is bezier", static_cast<kInterpolator::keInterpolationType>(7), 0, 1, 0.25f,
       3 * 0.0625f * 0.75f + 0.015625f},
      {"start", kInterpolator::INTERPOLATION_BEZIER, 0.9f, 0.9f, 0.0f, 0.0f},
      {"end", kInterpolator::INTERPOLATION_LINEAR, 0.9f, 0.1f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    kInterpolator i(0.0f, 1.0f, 1.0f);
    i.setInterpolationType(c.type);
    if (c.p1 >= 0) i.setP1(c.p1);
    if (c.p2 >= 0) i.setP2(c.p2);
    float v;
    i.interpolate(c.u, v);
    EXPECT_NEAR(i.computeWeight(), c.expected, 1e-6f) << c.name;
    EXPECT_NEAR(v, c.expected, 1e-6f) << c.name;
  }
}

TEST(kInterpolator, ZeroDurationJumpsToTheEndOnceTimePasses) {
  kInterpolator i(1.0f, 2.0f, 0.0f);
  float v = -1;
  EXPECT_FALSE(i.interpolate(0.0f, v));  // 0 / 0 counts as the start
  EXPECT_EQ(v, 1.0f);
  EXPECT_TRUE(i.interpolate(0.01f, v));
  EXPECT_EQ(v, 3.0f);
}

TEST(kInterpolator, VectorWritesZeroInTheFourthLane) {
  kVectorF3 start(1, 2, 3), change(2, -4, 6);
  start.w = 5;
  change.w = 5;
  kInterpolator i(start, change, 4.0f);
  kVectorF3 out(9, 9, 9);
  out.w = 7;
  EXPECT_FALSE(i.interpolate(2.0f, out));
  EXPECT_TRUE(vecNear(out, kVectorF3(2, 0, 6), 1e-6f));
  EXPECT_EQ(out.w, 0.0f);
  EXPECT_TRUE(i.interpolate(2.0f, out));
  EXPECT_EQ(out, kVectorF3(3, -2, 9));
}

TEST(kInterpolator, ColourRunsOnAllFourChannels) {
  kInterpolator i(kColour(0, 0, 0, 1), kColour(1, 0.5f, -1, -1), 1.0f);
  kColour c;
  EXPECT_FALSE(i.interpolate(0.5f, c));
  EXPECT_NEAR(c.getRedF(), 0.5f, 1e-6f);
  EXPECT_NEAR(c.getGreenF(), 0.25f, 1e-6f);
  EXPECT_NEAR(c.getBlueF(), -0.5f, 1e-6f);
  EXPECT_NEAR(c.getAlphaF(), 0.5f, 1e-6f);
  EXPECT_TRUE(i.interpolate(0.5f, c));
  EXPECT_EQ(c, kColour(1, 0.5f, -1, 0));
}

TEST(kInterpolator, AxisAngleTurnsTheStart) {
  const kQuatF4 start = mathRotation(kVectorF3(1, 0, 0), kMath::K_HALF_PI);
  kInterpolator i(start, kVectorF4(0, 1, 0, kMath::K_PI), 1.0f);
  kQuatF4 q;
  EXPECT_FALSE(i.interpolate(0.5f, q));
  EXPECT_TRUE(quatNear(q, mathRotation(kVectorF3(0, 1, 0), kMath::K_HALF_PI) * start, 1e-6f));
  EXPECT_TRUE(i.interpolate(0.5f, q));
  EXPECT_TRUE(quatNear(q, kQuatF4(0, 1, 0, 0) * start, 1e-6f));
  // The start is applied first: start's x turn, then half a turn about y.
  EXPECT_TRUE(vecNear(q.rotated(kVectorF3(0, 1, 0)), kVectorF3(0, 0, -1), 1e-6f));
}

TEST(kInterpolator, QuaternionPairFollowsTheSlerp) {
  const kQuatF4 start(0, 0, 0, 1), end = mathRotation(kVectorF3(0, 0, 1), 2.0f);
  kInterpolator i(start, end, 2.0f);
  kQuatF4 q;
  EXPECT_FALSE(i.interpolate(0.5f, q));
  EXPECT_EQ(q, start.slerped(end, 0.25f));
  EXPECT_TRUE(i.interpolate(1.5f, q));
  EXPECT_EQ(q, start.slerped(end, 1.0f));

  const kQuatF4 same(0.5f, -0.5f, 0.5f, 0.5f);
  kInterpolator still(same, same, 1.0f);
  for (int step = 0; step < 5; ++step) {
    still.interpolate(0.25f, q);
    EXPECT_EQ(q, same);
  }
}
