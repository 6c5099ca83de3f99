#pragma once
// Result of a ray test: the surface normal at the hit and the distance along the ray.
#include "engine/core/Math/kUnitVectorF3.h"

class kRaycastData {
 public:
  // Normal (0, 0, 1); the distance is left undefined until a test writes it.
  kRaycastData() : m_distance(0.0f) {}
  explicit kRaycastData(kMathUndefinedImpl) : m_normal(kMathUndefined) {}

  const kUnitVectorF3& getNormal() const { return m_normal; }
  float getDistance() const { return m_distance; }
  void setNormal(const kUnitVectorF3& n) { m_normal = n; }
  void setDistance(float d) { m_distance = d; }

 private:
  kUnitVectorF3 m_normal;
  float m_distance;
};
