#include "engine/core/Common/kHalfFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
uint16_t halfBits(float f) { return kHalfFloat(f).getBits(); }
}  // namespace

TEST(kHalfFloatTest, ExponentTableMatchesItsRule) {
  for (int i = 0; i < 512; ++i) {
    const int e = (i & 0xFF) - 112;
    const uint16_t expected =
        (e <= 0 || e >= 30) ? 0 : static_cast<uint16_t>((e << 10) | ((i & 0x100) ? 0x8000 : 0));
    ASSERT_EQ(kHalfFloat::s_eLut[i], expected) << "index " << i;
  }
  // Spot checks by hand: 1.0f has exponent field 127 (e = 15), -2.0f has 0x180 (e = 16).
  EXPECT_EQ(kHalfFloat::s_eLut[127], 0x3C00);
  EXPECT_EQ(kHalfFloat::s_eLut[0x180], 0xC000);
  EXPECT_EQ(kHalfFloat::s_eLut[112], 0);      // e = 0: denormal range, general path
  EXPECT_EQ(kHalfFloat::s_eLut[142], 0);      // e = 30: may overflow, general path
  EXPECT_EQ(kHalfFloat::s_eLut[141], 0x7400);  // e = 29
}

TEST(kHalfFloatTest, FloatToHalfTable) {
  struct Case {
    float value;
    uint16_t bits;
  };
  const Case cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {0.5f, 0x3800},
      {65504.0f, 0x7BFF},                     // largest half
      {65520.0f, 0x7C00},                     // rounds up to infinity
      {1.0e6f, 0x7C00},                       // overflow
      {-1.0e6f, 0xFC00},
      {std::ldexp(1.0f, -25), 0x0001},        // rounds up to the smallest denormal
      {-std::ldexp(1.0f, -25), 0x8001},
      {std::ldexp(1.0f, -26), 0x0000},        // below 2^-25: zero
      {-std::ldexp(1.5f, -26), 0x0000},       // positive zero whatever the sign
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -14), 0x0400},        // smallest normal
      {std::ldexp(1023.0f, -24), 0x03FF},     // largest denormal
      {0.0f, 0x0000},
      {-0.0f, 0x0000},                        // negative zero becomes positive zero
      {std::numeric_limits<float>::infinity(), 0x7C00},
      {-std::numeric_limits<float>::infinity(), 0xFC00},
      {1.0f + std::ldexp(1.0f, -11), 0x3C01},  // a tie rounds away from zero
      {1.0f + std::ldexp(1.0f, -12), 0x3C00},  // below the tie rounds down
      {2.0f - std::ldexp(1.0f, -12), 0x4000},  // mantissa carry moves into the exponent
      {std::ldexp(1.0f, 15) * (2.0f - std::ldexp(1.0f, -12)), 0x7C00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halfBits(c.value), c.bits) << "value " << c.value;
    // The general conversion agrees with the table path for every value but zero.
    if (c.value != 0.0f) {
      EXPECT_EQ(kHalfFloat::convert(std::bit_cast<int32_t>(c.value)), c.bits) << c.value;
    }
  }
}

TEST(kHalfFloatTest, NaNStaysNaN) {
  EXPECT_EQ(halfBits(std::numeric_limits<float>::quiet_NaN()) & 0x7C00, 0x7C00);
  EXPECT_NE(halfBits(std::numeric_limits<float>::quiet_NaN()) & 0x03FF, 0);
  // A payload held only in the low bits that are dropped still gives a NaN.
  const uint16_t lowPayload = kHalfFloat::convert(0x7F800001);
  EXPECT_EQ(lowPayload, 0x7C01);
  EXPECT_TRUE(std::isnan(kHalfFloat::fromBits(lowPayload).tof32()));
  EXPECT_EQ(kHalfFloat::convert(static_cast<int32_t>(0xFFC00000u)), 0xFE00);
}

TEST(kHalfFloatTest, HalfToFloatTable) {
  struct Case {
    uint16_t bits;
    float value;
  };
  const Case cases[] = {
      {0x0001, std::ldexp(1.0f, -24)},
      {0x03FF, std::ldexp(1023.0f, -24)},
      {0x0400, std::ldexp(1.0f, -14)},
      {0x3C00, 1.0f},
      {0xC000, -2.0f},
      {0x7BFF, 65504.0f},
      {0x7C00, std::numeric_limits<float>::infinity()},
      {0xFC00, -std::numeric_limits<float>::infinity()},
      {0x0000, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(kHalfFloat::fromBits(c.bits).tof32(), c.value) << std::hex << c.bits;

  const float negativeZero = kHalfFloat::fromBits(0x8000).tof32();
  EXPECT_EQ(negativeZero, 0.0f);
  EXPECT_TRUE(std::signbit(negativeZero));
  EXPECT_TRUE(std::isnan(kHalfFloat::fromBits(0x7E00).tof32()));
}

TEST(kHalfFloatTest, EveryFiniteHalfSurvivesARoundTrip) {
  for (uint32_t bits = 0; bits < 0x10000; ++bits) {
    const kHalfFloat h = kHalfFloat::fromBits(static_cast<uint16_t>(bits));
    const float f = h.tof32();
    if (std::isnan(f)) continue;
    const uint16_t expected = bits == 0x8000 ? 0 : static_cast<uint16_t>(bits);  // -0 folds to +0
    ASSERT_EQ(kHalfFloat(f).getBits(), expected) << std::hex << bits;
  }
}
