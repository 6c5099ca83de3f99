#include "engine/core/Math/kMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestUtil.h"

TEST(kMath, ConstantsHaveTheirExactBitPatterns) {
  const struct {
    float value;
    uint32_t bits;
  } cases[] = {
      {kMath::K_PI, 0x40490FDBu},         {kMath::K_TWO_PI, 0x40C90FDBu},     {kMath::K_HALF_PI, 0x3FC90FDBu},
      {kMath::K_QUARTER_PI, 0x3F490FDBu}, {kMath::K_DEG_TO_RAD, 0x3C8EFA35u}, {kMath::K_RAD_TO_DEG, 0x42652EE0u},
      {kMath::K_FLOAT_MAX, 0x7F7FFFFFu},  {kMath::K_EPSILON, 0x34000000u},    {kMath::K_ZERO_MARGIN, 0x358637BDu},
  };
  for (const auto& c : cases) EXPECT_EQ(mathBits(c.value), c.bits);
  EXPECT_EQ(kMath::K_FLOAT_MAX, std::numeric_limits<float>::max());
  EXPECT_EQ(kMath::K_EPSILON, std::numeric_limits<float>::epsilon());
}

TEST(kMath, SquareRootSpecialInputs) {
  EXPECT_EQ(kMath::sqrt(0.0f), 0.0f);
  EXPECT_TRUE(std::isnan(kMath::sqrt(-1.0f)));
  EXPECT_TRUE(std::isnan(kMath::sqrt(NAN)));
  EXPECT_EQ(kMath::sqrt(INFINITY), INFINITY);
}

TEST(kMath, SquareRootReachesSinglePrecisionOverTheRange) {
  // The refined estimate must agree with a correctly rounded root to within two units in
  // the last place from tiny to huge inputs.
  for (float x = 1e-44f; x < 3e38f; x *= 1.37f) {
    const float expected = std::sqrt(x);
    const float got = kMath::sqrt(x);
    const int64_t ulps = std::llabs(int64_t(mathBits(expected)) - int64_t(mathBits(got)));
    ASSERT_LE(ulps, 2) << "x = " << x;
    const float r = kMath::rsqrt(x);
    ASSERT_NEAR(r, 1.0f / expected, 3e-7f * (1.0f / expected)) << "x = " << x;
  }
  EXPECT_FLOAT_EQ(kMath::sqrt(4.0f), 2.0f);
  EXPECT_FLOAT_EQ(kMath::sqrt(25.0f), 5.0f);
}

TEST(kMath, ClampMinimumMaximumAndRange) {
  const struct {
    float x, lo, hi, expected;
  } clamps[] = {{5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 0, 3, 2}, {0, 0, 3, 0}, {3, 0, 3, 3}};
  for (const auto& c : clamps) EXPECT_EQ(kMath::clamp(c.x, c.lo, c.hi), c.expected) << c.x;

  // On equality the later argument wins, which shows in the sign of zero.
  EXPECT_TRUE(std::signbit(kMath::minimum(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(kMath::minimum(-0.0f, 0.0f)));
  EXPECT_TRUE(std::signbit(kMath::maximum(0.0f, -0.0f)));
  EXPECT_FALSE(std::signbit(kMath::maximum(0.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(std::signbit(kMath::minimum(0.0f, 0.0f, -0.0f)));
  EXPECT_EQ(kMath::minimum(3.0f, 1.0f, 2.0f), 1.0f);
  EXPECT_EQ(kMath::maximum(3.0f, 1.0f, 2.0f), 3.0f);

  EXPECT_TRUE(kMath::inRange(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(kMath::inRange(1.0f, 0.0f, 1.0f));
  EXPECT_FALSE(kMath::inRange(1.0001f, 0.0f, 1.0f));
  EXPECT_FALSE(kMath::inRange(NAN, 0.0f, 1.0f));
}

TEST(kMath, Comparisons) {
  const struct {
    float a, b, tolerance;
    bool expected;
  } cases[] = {
      {1000.0f, 1000.5f, 0.001f, true},  // relative to the larger magnitude
      {0.0f, 0.5f, 0.001f, false},       // never relative to less than 1
      {0.0f, 0.0009f, 0.001f, true},
      {2.0f, 2.0f, 0.0f, true},
      {-1000.0f, -1001.5f, 0.001f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(kMath::equal(c.a, c.b, c.tolerance), c.expected) << c.a << " " << c.b;

  EXPECT_TRUE(kMath::epsilonEqual(1.0f, 1.0f + kMath::K_EPSILON));
  EXPECT_FALSE(kMath::epsilonEqual(1.0f, 1.0f + 2.0f * kMath::K_EPSILON));
  EXPECT_TRUE(kMath::notEpsilonEqual(0.0f, 1e-6f));
  EXPECT_TRUE(kMath::epsilonZero(-kMath::K_EPSILON));
  EXPECT_FALSE(kMath::epsilonZero(2e-7f));
}

TEST(kMath, TrigonometryRoundsTheLibraryResult) {
  float s, c;
  kMath::sinCos(kMath::K_HALF_PI, s, c);
  EXPECT_EQ(s, static_cast<float>(std::sin(double(kMath::K_HALF_PI))));
  EXPECT_EQ(c, static_cast<float>(std::cos(double(kMath::K_HALF_PI))));
  EXPECT_EQ(kMath::arcCos(1.5f), 0.0f);
  EXPECT_EQ(kMath::arcCos(-2.0f), kMath::K_PI);
  EXPECT_EQ(kMath::square(-3.0f), 9.0f);
  EXPECT_EQ(kMath::fabsf(-0.0f), 0.0f);
}
