#include "platform/floatcast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// Every conversion is defined (the sanitizer build checks float casts): NaN gives 0 and
// values beyond the range take its nearer bound, including the 32-bit tops a float rounds up.
TEST(FloatCast, NaNGivesZeroAndValuesOutsideTakeTheBound) {
  const f32 nan = std::nanf("");
  EXPECT_EQ(FloatToInt<u8>(nan), 0);
  EXPECT_EQ(FloatToInt<s32>(nan), 0);
  EXPECT_EQ(FloatToInt<u32>(nan, 0, 0xFFFFFF), 0u);
  EXPECT_EQ(FloatToInt<u8>(nan, 10, 20), 10) << "NaN is 0, then clamped";

  struct Case {
    f32 v;
    s64 u8Value, u16Value, s32Value, u32Value;
  };
  const Case cases[] = {
      {-kInf, 0, 0, INT32_MIN, 0},
      {-3e9f, 0, 0, INT32_MIN, 0},
      {-1.5f, 0, 0, -1, 0},
      {0.0f, 0, 0, 0, 0},
      {0.99f, 0, 0, 0, 0},
      {254.9f, 254, 254, 254, 254},
      {255.0f, 255, 255, 255, 255},
      {300.7f, 255, 300, 300, 300},
      {70000.0f, 255, 65535, 70000, 70000},
      {2147483520.0f, 255, 65535, 2147483520, 2147483520u},  // the largest float below 2^31
      {2147483648.0f, 255, 65535, INT32_MAX, 2147483648u},
      {4294967296.0f, 255, 65535, INT32_MAX, UINT32_MAX},
      {kInf, 255, 65535, INT32_MAX, UINT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(FloatToInt<u8>(c.v), c.u8Value);
    EXPECT_EQ(FloatToInt<u16>(c.v), c.u16Value);
    EXPECT_EQ(FloatToInt<s32>(c.v), c.s32Value);
    EXPECT_EQ(FloatToInt<u32>(c.v), c.u32Value);
  }
  EXPECT_EQ(FloatToInt<u32>(1e9f, 0, 0xFFFFFF), 0xFFFFFFu);
}

TEST(FloatCast, ColourBytesClampAndLowBytesWrap) {
  EXPECT_EQ(FloatToColorByte(1.0f), 255);
  EXPECT_EQ(FloatToColorByte(0.999f), 254);
  EXPECT_EQ(FloatToColorByte(0.5f), 127);
  EXPECT_EQ(FloatToColorByte(2.0f), 255);
  EXPECT_EQ(FloatToColorByte(-0.5f), 0);
  EXPECT_EQ(FloatToColorByte(std::nanf("")), 0);
  // Truncated toward zero, then the low 8 bits, as the console converts.
  EXPECT_EQ(FloatToLowByte(127.9f), 127);
  EXPECT_EQ(FloatToLowByte(382.5f), 126);
  EXPECT_EQ(FloatToLowByte(-127.5f), 129);
  EXPECT_EQ(FloatToLowByte(std::nanf("")), 0);
  EXPECT_EQ(FloatToLowByte(kInf), 255) << "past the 32-bit range: its top, 0x7FFFFFFF";
}

}  // namespace
