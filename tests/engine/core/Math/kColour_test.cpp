#include "engine/core/Math/kColour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MathTestUtil.h"

namespace {
void expectColour(const kColour& c, float r, float g, float b, float a) {
  EXPECT_EQ(c.getRedF(), r);
  EXPECT_EQ(c.getGreenF(), g);
  EXPECT_EQ(c.getBlueF(), b);
  EXPECT_EQ(c.getAlphaF(), a);
}
}  // namespace

TEST(kColour, NamedColours) {
  const struct {
    const kColour& colour;
    float r, g, b;
  } cases[] = {
      {kColour::WHITE, 1, 1, 1}, {kColour::BLACK, 0, 0, 0},   {kColour::RED, 1, 0, 0},
      {kColour::GREEN, 0, 1, 0}, {kColour::BLUE, 0, 0, 1},    {kColour::YELLOW, 1, 1, 0},
      {kColour::CYAN, 0, 1, 1},  {kColour::MAGENTA, 1, 0, 1}, {kColour::GRAY, 0.5f, 0.5f, 0.5f},
  };
  for (const auto& c : cases) expectColour(c.colour, c.r, c.g, c.b, 1.0f);
}

TEST(kColour, Construction) {
  expectColour(kColour(), 0, 0, 0, 1);
  EXPECT_EQ(kColour(), kColour::BLACK);
  expectColour(kColour(0.1f, 0.2f, 0.3f, 0.4f), 0.1f, 0.2f, 0.3f, 0.4f);
  expectColour(kColour(kVectorF4(1, 2, 3, 4)), 1, 2, 3, 4);
  expectColour(kColour(kVectorF3(0.5f, 0.25f, 2)), 0.5f, 0.25f, 2, 1);
  kColour c;
  c.setF(0.1f, 0.2f, 0.3f, 0.4f);
  c.setRedF(0.9f);
  c.setGreenF(0.8f);
  c.setBlueF(0.7f);
  c.setAlphaF(0.6f);
  expectColour(c, 0.9f, 0.8f, 0.7f, 0.6f);
  c[2] = 5.0f;
  EXPECT_EQ(c.getBlueF(), 5.0f);
  EXPECT_EQ(c[3], 0.6f);
}

TEST(kColour, ByteConversionClampsAndTruncates) {
  const struct {
    float channel;
    uint8_t expected;
  } cases[] = {{1.5f, 255}, {-0.2f, 0}, {0.5f, 127}, {1.0f, 255}, {0.999f, 254},
               {0.0f, 0},   {NAN, 0},   {-NAN, 0},  {INFINITY, 255}, {-INFINITY, 0}};
  for (const auto& c : cases) {
    const kColour col(c.channel, c.channel, c.channel, c.channel);
    EXPECT_EQ(col.getRedB(), c.expected) << c.channel;
    EXPECT_EQ(col.getGreenB(), c.expected) << c.channel;
    EXPECT_EQ(col.getBlueB(), c.expected) << c.channel;
    EXPECT_EQ(col.getAlphaB(), c.expected) << c.channel;
  }
}

TEST(kColour, ClampLimitsEachChannelAndKeepsNaN) {
  kColour c(1.2f, -0.5f, 0.3f, 2.0f);
  c.clamp();
  expectColour(c, 1, 0, 0.3f, 1);
  kColour n(NAN, -INFINITY, INFINITY, 0.5f);
  n.clamp();
  EXPECT_TRUE(std::isnan(n.getRedF()));
  EXPECT_EQ(n.getGreenF(), 0.0f);
  EXPECT_EQ(n.getBlueF(), 1.0f);
  EXPECT_EQ(n.getAlphaF(), 0.5f);
}

TEST(kColour, ArithmeticIncludesAlpha) {
  expectColour(kColour::WHITE * 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
  const kColour a(0.1f, 0.2f, 0.3f, 0.4f), b(0.5f, 0.5f, 0.5f, 0.5f);
  expectColour(a + b, 0.1f + 0.5f, 0.2f + 0.5f, 0.3f + 0.5f, 0.4f + 0.5f);
  expectColour(a - b, 0.1f - 0.5f, 0.2f - 0.5f, 0.3f - 0.5f, 0.4f - 0.5f);
  expectColour(a * b, 0.05f, 0.1f, 0.15f, 0.2f);
}

TEST(kColour, InequalityComparesBitPatterns) {
  EXPECT_TRUE(kColour(0.0f, 0, 0, 1) != kColour(-0.0f, 0, 0, 1));
  EXPECT_FALSE(kColour(0.25f, 0.5f, 0.75f, 1) != kColour(0.25f, 0.5f, 0.75f, 1));
  EXPECT_TRUE(kColour(0.25f, 0.5f, 0.75f, 1) != kColour(0.25f, 0.5f, 0.75f, 0.999f));
  const kColour nan(NAN, 0, 0, 1);
  EXPECT_FALSE(nan != nan);
  kColour assigned;
  assigned = kColour::CYAN;
  EXPECT_EQ(assigned, kColour::CYAN);
}
