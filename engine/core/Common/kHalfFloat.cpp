#include "engine/core/Common/kHalfFloat.h"

#include <bit>

namespace {
constexpr std::array<uint16_t, 512> kHalfFloatBuildExponentTable() {
  std::array<uint16_t, 512> table{};
  for (int i = 0; i < 512; ++i) {
    const int e = (i & 0xFF) - 112;
    if (e <= 0 || e >= 30) {
      table[i] = 0;
    } else {
      table[i] = static_cast<uint16_t>((e << 10) | ((i & 0x100) ? 0x8000 : 0));
    }
  }
  return table;
}
}  // namespace

const std::array<uint16_t, 512> kHalfFloat::s_eLut = kHalfFloatBuildExponentTable();

kHalfFloat::kHalfFloat(float value) {
  // Both zeros become positive zero.
  if (value == 0.0f) {
    m_bits = 0;
    return;
  }
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint16_t entry = s_eLut[bits >> 23];
  if (entry != 0) {
    // A mantissa carry moves into the exponent, which the table leaves room for.
    m_bits = static_cast<uint16_t>(entry + (((bits & 0x007FFFFFu) + 0x1000u) >> 13));
    return;
  }
  m_bits = convert(static_cast<int32_t>(bits));
}

uint16_t kHalfFloat::convert(int32_t floatBits) {
  const uint32_t bits = static_cast<uint32_t>(floatBits);
  const uint32_t s = (bits >> 16) & 0x8000u;
  int32_t e = static_cast<int32_t>((bits >> 23) & 0xFFu) - 112;
  uint32_t m = bits & 0x007FFFFFu;

  if (e <= 0) {
    if (e < -10) return 0;  // too small even for a denormal: positive zero, whatever the sign
    m = (m | 0x00800000u) >> (1 - e);
    if (m & 0x00001000u) m += 0x00002000u;
    return static_cast<uint16_t>(s | (m >> 13));
  }
  if (e == 0xFF - 112) {
    if (m == 0) return static_cast<uint16_t>(s | 0x7C00u);
    m >>= 13;
    // A NaN whose payload sits in the dropped bits keeps a set bit so it stays a NaN.
    return static_cast<uint16_t>(s | 0x7C00u | m | (m == 0 ? 1u : 0u));
  }
  if (m & 0x00001000u) {
    m += 0x00002000u;
    if (m & 0x00800000u) {
      m = 0;
      e += 1;
    }
  }
  if (e > 30) return static_cast<uint16_t>(s | 0x7C00u);
  return static_cast<uint16_t>(s | (static_cast<uint32_t>(e) << 10) | (m >> 13));
}

float kHalfFloat::tof32() const {
  const uint32_t s = static_cast<uint32_t>(m_bits & 0x8000u) << 16;
  int32_t e = (m_bits >> 10) & 0x1F;
  uint32_t m = m_bits & 0x03FFu;

  if (e == 0) {
    if (m == 0) return std::bit_cast<float>(s);
    while (!(m & 0x0400u)) {
      m <<= 1;
      e -= 1;
    }
    e += 1;
    m &= ~0x0400u;
  } else if (e == 31) {
    return std::bit_cast<float>(s | 0x7F800000u | (m << 13));
  }
  return std::bit_cast<float>(s | (static_cast<uint32_t>(e + 112) << 23) | (m << 13));
}
