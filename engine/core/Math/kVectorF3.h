#pragma once
// Three-component float vector in four float lanes. Copies carry all four lanes; the
// arithmetic works on x, y and z and leaves 0 in the fourth lane of its results. The
// fourth lane belongs to whoever packs a value there (a transform's scale, a plane's
// distance, a sphere's radius).
#include <bit>
#include <cstdint>

#include "engine/core/Math/kMath.h"

class kUnitVectorF3;

class alignas(16) kVectorF3 {
 public:
  float x, y, z, w;

  kVectorF3() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
  kVectorF3(float ax, float ay, float az) : x(ax), y(ay), z(az), w(0.0f) {}
  explicit kVectorF3(float v) : x(v), y(v), z(v), w(0.0f) {}
  // Leaves every lane uninitialised.
  explicit kVectorF3(kMathUndefinedImpl) {}
  explicit kVectorF3(kMathZeroImpl) : kVectorF3() {}
  explicit kVectorF3(kMathUnitYImpl) : x(0.0f), y(1.0f), z(0.0f), w(0.0f) {}

  static kVectorF3 getZero() { return kVectorF3(); }
  static kVectorF3 getUnitX() { return kVectorF3(1.0f, 0.0f, 0.0f); }
  static kVectorF3 getUnitY() { return kVectorF3(0.0f, 1.0f, 0.0f); }
  static kVectorF3 getUnitZ() { return kVectorF3(0.0f, 0.0f, 1.0f); }

  void clear() { x = y = z = w = 0.0f; }
  void set(float ax, float ay, float az) {
    x = ax;
    y = ay;
    z = az;
  }

  float getX() const { return x; }
  float getY() const { return y; }
  float getZ() const { return z; }

  kVectorF3& operator+=(const kVectorF3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  kVectorF3& operator-=(const kVectorF3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  kVectorF3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  kVectorF3& operator*=(const kVectorF3& o) {
    x *= o.x;
    y *= o.y;
    z *= o.z;
    return *this;
  }
  kVectorF3 negated() const { return kVectorF3(-x, -y, -z); }

  float dot(const kVectorF3& o) const { return x * o.x + y * o.y + z * o.z; }
  // Right-handed cross product this x o.
  kVectorF3 crossed(const kVectorF3& o) const {
    return kVectorF3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
  }
  kVectorF3 minimum(const kVectorF3& o) const {
    return kVectorF3(kMath::minimum(x, o.x), kMath::minimum(y, o.y), kMath::minimum(z, o.z));
  }
  kVectorF3 maximum(const kVectorF3& o) const {
    return kVectorF3(kMath::maximum(x, o.x), kMath::maximum(y, o.y), kMath::maximum(z, o.z));
  }
  kVectorF3& abs() {
    x = kMath::fabsf(x);
    y = kMath::fabsf(y);
    z = kMath::fabsf(z);
    return *this;
  }
  kVectorF3 absd() const { return kVectorF3(kMath::fabsf(x), kMath::fabsf(y), kMath::fabsf(z)); }

  float squaredLength() const { return x * x + y * y + z * z; }
  float length() const { return kMath::sqrt(squaredLength()); }

  // Below K_ZERO_MARGIN squared length the vector becomes zero rather than blowing up.
  kVectorF3& normalize() {
    const float sq = squaredLength();
    if (sq < kMath::K_ZERO_MARGIN) {
      x = y = z = 0.0f;
    } else {
      const float r = kMath::rsqrt(sq);
      x *= r;
      y *= r;
      z *= r;
    }
    return *this;
  }
  kVectorF3 normalized() const {
    kVectorF3 v(*this);
    v.normalize();
    return v;
  }
  // Normalises in place and returns the length the vector had (0 when degenerate).
  float normalizeLen() {
    const float sq = squaredLength();
    if (sq < kMath::K_ZERO_MARGIN) {
      x = y = z = 0.0f;
      return 0.0f;
    }
    const float r = kMath::rsqrt(sq);
    x *= r;
    y *= r;
    z *= r;
    return sq * r;
  }
  inline kUnitVectorF3 getNormalizedAsUnitVector() const;
  inline kUnitVectorF3 getDominantAxisUnitVector() const;

  bool equal(const kVectorF3& o, float tolerance) const {
    return kMath::equal(x, o.x, tolerance) && kMath::equal(y, o.y, tolerance) &&
           kMath::equal(z, o.z, tolerance);
  }
  // x and y compare as bit patterns (so 0 and -0 differ there), z numerically: the
  // equality that stored values and variants rely on.
  bool operator==(const kVectorF3& o) const {
    return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(o.x) &&
           std::bit_cast<uint32_t>(y) == std::bit_cast<uint32_t>(o.y) && z == o.z;
  }
  bool operator!=(const kVectorF3& o) const { return !(*this == o); }

  // "vec3(%f %f %f)"; fromString stores x, y, z only when all three numbers were read.
  void toString(char* buffer, uint32_t size) const;
  bool fromString(const char* text);
};

inline kVectorF3 operator+(const kVectorF3& a, const kVectorF3& b) {
  return kVectorF3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline kVectorF3 operator-(const kVectorF3& a, const kVectorF3& b) {
  return kVectorF3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline kVectorF3 operator-(const kVectorF3& a) { return kVectorF3(-a.x, -a.y, -a.z); }
inline kVectorF3 operator*(const kVectorF3& a, float s) { return kVectorF3(a.x * s, a.y * s, a.z * s); }
inline kVectorF3 operator*(float s, const kVectorF3& a) { return kVectorF3(a.x * s, a.y * s, a.z * s); }
inline kVectorF3 operator*(const kVectorF3& a, const kVectorF3& b) {
  return kVectorF3(a.x * b.x, a.y * b.y, a.z * b.z);
}
// Division multiplies by the reciprocal.
inline kVectorF3 operator/(const kVectorF3& a, float s) { return a * (1.0f / s); }

#include "engine/core/Math/kUnitVectorF3.h"
