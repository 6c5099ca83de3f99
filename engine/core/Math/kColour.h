#pragma once
// RGBA colour of four floats, nominally 0 to 1. Values outside that range are kept; only
// clamp() and the byte getters bring them into range.
#include <bit>
#include <cstdint>

#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorF4.h"
#include "platform/floatcast.h"

class kColour {
 public:
  static const kColour WHITE;
  static const kColour BLACK;
  static const kColour RED;
  static const kColour GREEN;
  static const kColour BLUE;
  static const kColour YELLOW;
  static const kColour CYAN;
  static const kColour MAGENTA;
  static const kColour GRAY;

  // Opaque black.
  constexpr kColour() : m_c{0.0f, 0.0f, 0.0f, 1.0f} {}
  constexpr kColour(float r, float g, float b, float a) : m_c{r, g, b, a} {}
  explicit kColour(const kVectorF4& v) : m_c{v.x, v.y, v.z, v.w} {}
  explicit kColour(const kVectorF3& v) : m_c{v.x, v.y, v.z, 1.0f} {}

  void setF(float r, float g, float b, float a) {
    m_c[0] = r;
    m_c[1] = g;
    m_c[2] = b;
    m_c[3] = a;
  }
  float getRedF() const { return m_c[0]; }
  float getGreenF() const { return m_c[1]; }
  float getBlueF() const { return m_c[2]; }
  float getAlphaF() const { return m_c[3]; }
  void setRedF(float v) { m_c[0] = v; }
  void setGreenF(float v) { m_c[1] = v; }
  void setBlueF(float v) { m_c[2] = v; }
  void setAlphaF(float v) { m_c[3] = v; }

  // Below 0 or NaN gives 0, above 1 gives 255, else × 255 truncated: 1.0 -> 255, 0.999 -> 254.
  uint8_t getRedB() const { return FloatToColorByte(m_c[0]); }
  uint8_t getGreenB() const { return FloatToColorByte(m_c[1]); }
  uint8_t getBlueB() const { return FloatToColorByte(m_c[2]); }
  uint8_t getAlphaB() const { return FloatToColorByte(m_c[3]); }

  // Channel 0 red, 1 green, 2 blue, 3 alpha; the caller keeps i within 0 to 3.
  float& operator[](int32_t i) { return m_c[i]; }
  const float& operator[](int32_t i) const { return m_c[i]; }

  // Bit-pattern comparison: 0 and -0 differ, a NaN equals an identical NaN.
  bool operator!=(const kColour& o) const {
    return bits(m_c[0]) != bits(o.m_c[0]) || bits(m_c[1]) != bits(o.m_c[1]) || bits(m_c[2]) != bits(o.m_c[2]) ||
           bits(m_c[3]) != bits(o.m_c[3]);
  }
  bool operator==(const kColour& o) const { return !(*this != o); }

  kColour operator+(const kColour& o) const { return kColour(m_c[0] + o.m_c[0], m_c[1] + o.m_c[1], m_c[2] + o.m_c[2], m_c[3] + o.m_c[3]); }
  kColour operator-(const kColour& o) const { return kColour(m_c[0] - o.m_c[0], m_c[1] - o.m_c[1], m_c[2] - o.m_c[2], m_c[3] - o.m_c[3]); }
  kColour operator*(const kColour& o) const { return kColour(m_c[0] * o.m_c[0], m_c[1] * o.m_c[1], m_c[2] * o.m_c[2], m_c[3] * o.m_c[3]); }
  kColour operator*(float s) const { return kColour(m_c[0] * s, m_c[1] * s, m_c[2] * s, m_c[3] * s); }

  // Each channel limited to at most 1, then to at least 0; a NaN channel stays NaN.
  kColour& clamp() {
    for (int32_t i = 0; i < 4; ++i) {
      float& c = (*this)[i];
      if (c > 1.0f) c = 1.0f;
      if (c < 0.0f) c = 0.0f;
    }
    return *this;
  }

  // "colour(%f %f %f %f)"; fromString stores only when all four numbers were read.
  void toString(char* buffer, uint32_t size) const;
  bool fromString(const char* text);

 private:
  static uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

  float m_c[4];  // red, green, blue, alpha
};

inline constexpr kColour kColour::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr kColour kColour::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr kColour kColour::RED{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr kColour kColour::GREEN{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr kColour kColour::BLUE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr kColour kColour::YELLOW{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr kColour kColour::CYAN{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr kColour kColour::MAGENTA{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr kColour kColour::GRAY{0.5f, 0.5f, 0.5f, 1.0f};
