#pragma once
// Rotation quaternion (x, y, z vector part, w scalar part). Products are Hamilton
// products: (a * b) applies b first, then a.
#include <bit>
#include <cstdint>

#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kVectorF3.h"

class alignas(16) kQuatF4 {
 public:
  float x, y, z, w;

  kQuatF4() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
  kQuatF4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  explicit kQuatF4(kMathUndefinedImpl) {}
  explicit kQuatF4(kMathIdentityImpl) : kQuatF4() {}
  // (axis * sin(angle/2), cos(angle/2)); the axis is used as given.
  explicit kQuatF4(const kAxisAngle<kMathRight>& aa) {
    float s, c;
    kMath::sinCos(aa.angle / 2.0f, s, c);
    x = aa.x * s;
    y = aa.y * s;
    z = aa.z * s;
    w = c;
  }

  static kQuatF4 identity() { return kQuatF4(); }

  kQuatF4 operator*(const kQuatF4& q) const {
    return kQuatF4(w * q.x + x * q.w + y * q.z - z * q.y,
                   w * q.y + y * q.w + z * q.x - x * q.z,
                   w * q.z + z * q.w + x * q.y - y * q.x,
                   w * q.w - x * q.x - y * q.y - z * q.z);
  }
  kQuatF4& operator*=(const kQuatF4& q) { return *this = *this * q; }
  bool operator==(const kQuatF4& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  bool operator!=(const kQuatF4& q) const { return !(*this == q); }

  // The conjugate, which inverts a unit quaternion.
  kQuatF4 inverted() const { return kQuatF4(-x, -y, -z, w); }

  float dot(const kQuatF4& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

  // Below K_ZERO_MARGIN squared length the quaternion becomes the identity.
  kQuatF4& normalize() {
    const float sq = x * x + y * y + z * z + w * w;
    if (sq < kMath::K_ZERO_MARGIN) {
      *this = kQuatF4();
    } else {
      const float r = kMath::rsqrt(sq);
      x *= r;
      y *= r;
      z *= r;
      w *= r;
    }
    return *this;
  }
  kQuatF4 normalized() const {
    kQuatF4 q(*this);
    q.normalize();
    return q;
  }

  // q v q* with v as a pure quaternion.
  kVectorF3 rotated(const kVectorF3& v) const {
    const kQuatF4 t = *this * kQuatF4(v.x, v.y, v.z, 0.0f);
    const kQuatF4 r = t * inverted();
    return kVectorF3(r.x, r.y, r.z);
  }
  void rotate(kVectorF3& v) const { v = rotated(v); }

  // Shortest rotation taking unit vector from onto unit vector to.
  static kQuatF4 aligned(const kVectorF3& from, const kVectorF3& to) {
    kQuatF4 q;
    kVectorF3 h = from + to;
    const float len = h.normalizeLen();
    if (len > kMath::K_ZERO_MARGIN) {
      const kVectorF3 axis = from.crossed(h);
      q.x = axis.x;
      q.y = axis.y;
      q.z = axis.z;
      q.w = from.dot(h);
      return q;
    }
    // Opposite vectors: half a turn about any axis perpendicular to from.
    kVectorF3 axis(kMathUndefined);
    if (kMath::fabsf(from.x) >= kMath::fabsf(from.y)) {
      const float l = kMath::sqrt(from.x * from.x + from.z * from.z);
      axis = kVectorF3(-from.z, 0.0f, from.x) / l;
    } else {
      const float l = kMath::sqrt(from.y * from.y + from.z * from.z);
      axis = kVectorF3(0.0f, from.z, -from.y) / l;
    }
    q.x = axis.x;
    q.y = axis.y;
    q.z = axis.z;
    q.w = 0.0f;
    return q;
  }
  void align(const kVectorF3& from, const kVectorF3& to) { *this = aligned(from, to); }

  // Spherical interpolation from this to q with t clamped to [0, 1]. The sign of the dot
  // product is not examined, so the path is not forced onto the shorter arc.
  kQuatF4 slerped(const kQuatF4& q, float t) const {
    t = kMath::clamp(t, 0.0f, 1.0f);
    const float d = kMath::clamp(dot(q), -1.0f, 1.0f);
    const float theta = kMath::arcCos(d);
    if (kMath::fabsf(theta) < kMath::K_ZERO_MARGIN) return *this;
    if (ulpsApart(theta, kMath::K_PI) <= 4350) {
      // Near a half turn both weights of the sine form vanish; blend linearly instead and
      // keep t off the exact midpoint, where the blend would cancel to nothing.
      if (ulpsApart(t, 0.5f) <= 4350) t = std::bit_cast<float>(0x3EFFF000u);
      return lerp(q, t).normalized();
    }
    if (theta < 0.01f) return lerp(q, t);
    const float sinTheta = kMath::sin(theta);
    const float a = kMath::sin((1.0f - t) * theta) / sinTheta;
    const float b = kMath::sin(t * theta) / sinTheta;
    return kQuatF4(x * a + q.x * b, y * a + q.y * b, z * a + q.z * b, w * a + q.w * b);
  }

  // "quat(%f %f %f %f)" (x y z w); fromString stores only when all four numbers were read.
  void toString(char* buffer, uint32_t size) const;
  bool fromString(const char* text);

 private:
  kQuatF4 lerp(const kQuatF4& q, float t) const {
    const float s = 1.0f - t;
    return kQuatF4(s * x + t * q.x, s * y + t * q.y, s * z + t * q.z, s * w + t * q.w);
  }
  // Distance in units of the last place, the bit patterns read as signed-magnitude numbers.
  static int64_t ulpsApart(float a, float b) {
    const int64_t ia = signMagnitude(a), ib = signMagnitude(b);
    return ia > ib ? ia - ib : ib - ia;
  }
  static int64_t signMagnitude(float f) {
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    const int64_t magnitude = static_cast<int64_t>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) ? -magnitude : magnitude;
  }
};
