#pragma once
// A direction meant to have length 1, stored exactly like kVectorF3. Construction from a
// vector copies it unchanged: the caller guarantees the length.
#include "engine/core/Math/kVectorF3.h"

class kUnitVectorF3 {
 public:
  kUnitVectorF3() : m_v(0.0f, 0.0f, 1.0f) {}
  explicit kUnitVectorF3(kMathUndefinedImpl) : m_v(kMathUndefined) {}
  explicit kUnitVectorF3(kMathUnitXImpl) : m_v(1.0f, 0.0f, 0.0f) {}
  explicit kUnitVectorF3(kMathUnitYImpl) : m_v(0.0f, 1.0f, 0.0f) {}
  explicit kUnitVectorF3(kMathUnitZImpl) : m_v(0.0f, 0.0f, 1.0f) {}
  explicit kUnitVectorF3(kMathUnitNegativeXImpl) : m_v(-1.0f, 0.0f, 0.0f) {}
  explicit kUnitVectorF3(kMathUnitNegativeYImpl) : m_v(0.0f, -1.0f, 0.0f) {}
  explicit kUnitVectorF3(kMathUnitNegativeZImpl) : m_v(0.0f, 0.0f, -1.0f) {}
  kUnitVectorF3(const kVectorF3& v) : m_v(v) {}  // NOLINT: implicit by design

  operator const kVectorF3&() const { return m_v; }
  const kVectorF3& getReinterpretedAsVectorF3() const { return m_v; }

  kUnitVectorF3 negated() const { return kUnitVectorF3(m_v.negated()); }
  kUnitVectorF3 operator-() const { return negated(); }

  float getX() const { return m_v.x; }
  float getY() const { return m_v.y; }
  float getZ() const { return m_v.z; }
  float dot(const kVectorF3& o) const { return m_v.dot(o); }
  kVectorF3 crossed(const kVectorF3& o) const { return m_v.crossed(o); }

  kUnitVectorF3 getDominantAxisUnitVector() const { return m_v.getDominantAxisUnitVector(); }

  bool operator==(const kUnitVectorF3& o) const { return m_v == o.m_v; }
  bool operator!=(const kUnitVectorF3& o) const { return m_v != o.m_v; }

 private:
  // Records that keep a float in the direction's fourth lane (a ray's length, a plane's
  // distance) reach it through these.
  friend class kRay;
  friend class kPlane;
  float getLane3() const { return m_v.w; }
  void setLane3(float v) { m_v.w = v; }

  kVectorF3 m_v;
};

// kVectorF3 members that return a unit vector, defined once both classes are complete.
inline kUnitVectorF3 kVectorF3::getNormalizedAsUnitVector() const { return kUnitVectorF3(normalized()); }

// The signed unit axis of the largest-magnitude component; x wins ties over y, y over z;
// a zero component counts as positive.
inline kUnitVectorF3 kVectorF3::getDominantAxisUnitVector() const {
  const float ax = kMath::fabsf(x), ay = kMath::fabsf(y), az = kMath::fabsf(z);
  if (ax >= ay && ax >= az) return x < 0.0f ? kUnitVectorF3(kMathUnitNegativeX) : kUnitVectorF3(kMathUnitX);
  if (ay >= az) return y < 0.0f ? kUnitVectorF3(kMathUnitNegativeY) : kUnitVectorF3(kMathUnitY);
  return z < 0.0f ? kUnitVectorF3(kMathUnitNegativeZ) : kUnitVectorF3(kMathUnitZ);
}
