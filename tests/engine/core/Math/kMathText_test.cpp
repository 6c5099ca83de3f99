#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MathTestUtil.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kColour.h"
#include "engine/core/Math/kMathStringConverter.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorF4.h"

TEST(kMathText, Vector3WritesAndReadsBack) {
  char buffer[128];
  kVectorF3(1.0f, -2.5f, 3.25f).toString(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "vec3(1.000000 -2.500000 3.250000)");

  const kVectorF3 values[] = {kVectorF3(0, 0, 0), kVectorF3(0.1f, -0.333333f, 7.123457f),
                              kVectorF3(123456.7f, -9876.5f, 0.000001f), kVectorF3(-1e-7f, 2e6f, -0.5f)};
  for (const kVectorF3& v : values) {
    v.toString(buffer, sizeof(buffer));
    kVectorF3 back(9, 9, 9);
    ASSERT_TRUE(back.fromString(buffer)) << buffer;
    // "%f" keeps six decimals: the value comes back within half of the last one.
    for (int i = 0; i < 3; ++i) {
      const float a = i == 0 ? v.x : i == 1 ? v.y : v.z, b = i == 0 ? back.x : i == 1 ? back.y : back.z;
      EXPECT_NEAR(b, a, 5e-7f + 1.2e-7f * std::fabs(a)) << buffer;
    }
    // Text read and written again is the same text.
    char again[128];
    back.toString(again, sizeof(again));
    EXPECT_STREQ(again, buffer);
  }
}

TEST(kMathText, IncompleteTextLeavesTheValueUnchanged) {
  const char* bad[] = {"vec3(1 2)", "vec3(1, 2, 3)", "vec4(1 2 3 4)", "(1 2 3)", "", "vec3(a b c)"};
  for (const char* text : bad) {
    kVectorF3 v(4, 5, 6);
    EXPECT_FALSE(v.fromString(text)) << text;
    EXPECT_EQ(v, kVectorF3(4, 5, 6)) << text;
  }
  kVectorF3 v(4, 5, 6);
  EXPECT_FALSE(v.fromString(nullptr));
  // Blanks between the numbers are free.
  EXPECT_TRUE(v.fromString("vec3(  1   2\t3)"));
  EXPECT_EQ(v, kVectorF3(1, 2, 3));
}

TEST(kMathText, FourComponentForms) {
  char buffer[128];
  kVectorF4(1, 2, 3, 4).toString(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "vec4(1.000000 2.000000 3.000000 4.000000)");
  kQuatF4(0.5f, -0.5f, 0.5f, 0.5f).toString(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "quat(0.500000 -0.500000 0.500000 0.500000)");
  kColour(1, 0.5f, 0.25f, 0).toString(buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, "colour(1.000000 0.500000 0.250000 0.000000)");

  const kQuatF4 q = mathRotation(kVectorF3(0.48f, 0.6f, 0.64f), 1.3f);
  q.toString(buffer, sizeof(buffer));
  kQuatF4 qBack;
  ASSERT_TRUE(qBack.fromString(buffer));
  EXPECT_TRUE(quatNear(qBack, q, 5e-7f));
  const kColour c(0.123456f, 0.654321f, 1.5f, -0.25f);
  c.toString(buffer, sizeof(buffer));
  kColour cBack;
  ASSERT_TRUE(cBack.fromString(buffer));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cBack[i], c[i], 5e-7f);
  kVectorF4 f;
  ASSERT_TRUE(f.fromString("vec4(1 2 3 4)"));
  EXPECT_EQ(f.w, 4.0f);

  const struct {
    const char* text;
  } threeNumbers[] = {{"vec4(1 2 3)"}, {"quat(1 2 3)"}, {"colour(1 2 3)"}};
  kVectorF4 v4(9, 9, 9, 9);
  kQuatF4 q4(9, 9, 9, 9);
  kColour c4(9, 9, 9, 9);
  EXPECT_FALSE(v4.fromString(threeNumbers[0].text));
  EXPECT_FALSE(q4.fromString(threeNumbers[1].text));
  EXPECT_FALSE(c4.fromString(threeNumbers[2].text));
  EXPECT_FALSE(c4.fromString("color(1 2 3 4)"));
  EXPECT_FALSE(q4.fromString(nullptr));
  EXPECT_EQ(v4.x, 9.0f);
  EXPECT_EQ(q4, kQuatF4(9, 9, 9, 9));
  EXPECT_EQ(c4, kColour(9, 9, 9, 9));
}

TEST(kMathText, StringConverterUsesTheValuesOwnText) {
  EXPECT_STREQ(kStringConverter::toString<kVectorF3>(kVectorF3(1, 2, 3)).str(), "vec3(1.000000 2.000000 3.000000)");
  EXPECT_STREQ(kStringConverter::toString<kQuatF4>(kQuatF4()).str(), "quat(0.000000 0.000000 0.000000 1.000000)");
  EXPECT_STREQ(kStringConverter::toString<kColour>(kColour::GRAY).str(), "colour(0.500000 0.500000 0.500000 1.000000)");
  // Huge values still fit the 512-byte buffer.
  const kVectorF3 huge(kMath::K_FLOAT_MAX, -kMath::K_FLOAT_MAX, kMath::K_FLOAT_MAX);
  const kString text = kStringConverter::toString<kVectorF3>(huge);
  kVectorF3 back;
  ASSERT_TRUE(back.fromString(text.str()));
  EXPECT_EQ(back, huge);
  // A short buffer truncates the text as snprintf does.
  char small[8];
  EXPECT_STREQ(kStringConverter::intoBuffer<kVectorF3>(kVectorF3(1, 2, 3), small, sizeof(small)).str(), "vec3(1.");
  EXPECT_TRUE(kStringConverter::intoBuffer<kColour>(kColour(), small, 0).isEmpty());
}

TEST(kMathRandom, UsesTheEngineGenerator) {
  kSystem::srand(12345);
  int32_t expected[8];
  for (int32_t& e : expected) e = kSystem::rand();
  kSystem::srand(12345);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kMath::randS32(), expected[i]);
  for (int i = 4; i < 8; ++i) {
    const float r = kMath::rand();
    EXPECT_EQ(r, static_cast<float>(expected[i] / 32767.0));
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
  }
}
