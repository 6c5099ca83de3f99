#pragma once
// A 16-bit IEEE 754 half-precision float, for compact per-instance values such as fade
// levels. Conversion from float rounds to nearest, ties away from zero in magnitude.
#include <array>
#include <cstdint>

class kHalfFloat {
 public:
  kHalfFloat() = default;
  kHalfFloat(float value);  // NOLINT(google-explicit-constructor): a float converts freely

  // The general conversion of a 32-bit float's bits to half bits (denormals, overflow,
  // infinity and NaN included).
  static uint16_t convert(int32_t floatBits);

  float tof32() const;

  uint16_t getBits() const { return m_bits; }
  static kHalfFloat fromBits(uint16_t bits) {
    kHalfFloat h;
    h.m_bits = bits;
    return h;
  }

  // Indexed by a float's top 9 bits (sign and exponent): the half's sign and exponent when
  // the float converts to a normal half without overflow, else 0.
  static const std::array<uint16_t, 512> s_eLut;

 private:
  uint16_t m_bits = 0;
};
