#pragma once
// Segment origin + t * direction for 0 <= t <= length; the length rides in the
// direction's fourth lane.
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"

class kRay {
 public:
  kRay() { m_direction.setLane3(0.0f); }
  explicit kRay(kMathUndefinedImpl) : m_origin(kMathUndefined), m_direction(kMathUndefined) {}
  kRay(const kVectorF3& origin, const kUnitVectorF3& direction, float length)
      : m_origin(origin), m_direction(direction) {
    m_direction.setLane3(length);
  }

  const kVectorF3& getOrigin() const { return m_origin; }
  const kUnitVectorF3& getDirection() const { return m_direction; }
  float getLength() const { return m_direction.getLane3(); }

  // Slab test against the box. t is the entry parameter, or 0 when the origin is inside.
  bool getIntersectionPoint(const kAABB& box, float& t) const;
  // Parameters of the closest points of the two infinite lines.
  void nearestPointsUnclamped(const kRay& other, float& s, float& t) const;
  // The same, then s limited to [0, length] and t to [0, other's length].
  void nearestPoints(const kRay& other, float& s, float& t) const;
  float squaredDistance(const kRay& other) const;

 private:
  kVectorF3 m_origin;
  kUnitVectorF3 m_direction;
};

inline bool kRay::getIntersectionPoint(const kAABB& box, float& t) const {
  const float origin[3] = {m_origin.x, m_origin.y, m_origin.z};
  const float dir[3] = {m_direction.getX(), m_direction.getY(), m_direction.getZ()};
  const float lo[3] = {box.getMin().x, box.getMin().y, box.getMin().z};
  const float hi[3] = {box.getMax().x, box.getMax().y, box.getMax().z};
  bool any = false;
  float entry = 0.0f, exit = 0.0f;
  for (int i = 0; i < 3; ++i) {
    if (kMath::fabsf(dir[i]) >= kMath::K_ZERO_MARGIN) {
      const float t1 = (lo[i] - origin[i]) / dir[i];
      const float t2 = (hi[i] - origin[i]) / dir[i];
      const float tIn = kMath::minimum(t1, t2);
      const float tOut = kMath::maximum(t1, t2);
      if (!any) {
        entry = tIn;
        exit = tOut;
        any = true;
      } else {
        entry = kMath::maximum(entry, tIn);
        exit = kMath::minimum(exit, tOut);
      }
    } else if (origin[i] < lo[i] || origin[i] > hi[i]) {
      return false;
    }
  }
  if (entry > exit || exit < 0.0f) return false;
  t = entry > 0.0f ? entry : 0.0f;
  return t <= getLength();
}

inline void kRay::nearestPointsUnclamped(const kRay& other, float& s, float& t) const {
  const kVectorF3& d1 = m_direction;
  const kVectorF3& d2 = other.m_direction;
  const kVectorF3 w = m_origin - other.m_origin;
  const float a = d1.dot(d1), e = d2.dot(d2), b = d1.dot(d2), c = d1.dot(w), f = d2.dot(w);
  const float denominator = a * e - b * b;
  if (kMath::fabsf(denominator) <= kMath::K_EPSILON) {
    s = 0.0f;
    t = f;
  } else {
    s = (b * f - e * c) / denominator;
    t = (a * f - b * c) / denominator;
  }
}

inline void kRay::nearestPoints(const kRay& other, float& s, float& t) const {
  nearestPointsUnclamped(other, s, t);
  s = kMath::clamp(s, 0.0f, getLength());
  t = kMath::clamp(t, 0.0f, other.getLength());
}

inline float kRay::squaredDistance(const kRay& other) const {
  float s, t;
  nearestPoints(other, s, t);
  const kVectorF3 p = m_origin + static_cast<const kVectorF3&>(m_direction) * s;
  const kVectorF3 q = other.m_origin + static_cast<const kVectorF3&>(other.m_direction) * t;
  return (p - q).squaredLength();
}
