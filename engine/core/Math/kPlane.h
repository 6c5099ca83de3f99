#pragma once
// Plane of the points p with normal . p = d; the distance d rides in the normal's fourth
// lane. Positive distances lie in front (on the normal's side).
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"

class kPlane {
 public:
  kPlane() : m_normal(kMathUnitZ) { m_normal.setLane3(0.0f); }
  explicit kPlane(kMathUndefinedImpl) : m_normal(kMathUndefined) {}
  kPlane(const kUnitVectorF3& n, const kVectorF3& p) : m_normal(kVectorF3()) { initialise(n, p); }
  // The plane stays all zero when the points do not define one.
  kPlane(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c) : m_normal(kVectorF3()) {
    initialiseByPoints(a, b, c);
  }

  void initialise(const kUnitVectorF3& n, const kVectorF3& p) {
    m_normal = n;
    m_normal.setLane3(n.dot(p));
  }
  // Normal (b - a) x (c - a), normalised; accepted only when it came out of unit length,
  // so collinear or coincident points leave the plane untouched and return false.
  bool initialiseByPoints(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c) {
    const kVectorF3 n = (b - a).crossed(c - a).normalized();
    if (!kMath::equal(n.squaredLength(), 1.0f, 0.002f)) return false;
    m_normal = kUnitVectorF3(n);
    m_normal.setLane3(n.dot(a));
    return true;
  }

  float distance(const kVectorF3& p) const { return m_normal.dot(p) - getDistance(); }
  bool pointIsInFront(const kVectorF3& p) const { return distance(p) > 0.0f; }

  // The normal with the distance in its fourth lane.
  const kUnitVectorF3& getNormal() const { return m_normal; }
  float getDistance() const { return m_normal.getLane3(); }
  void setDistance(float d) { m_normal.setLane3(d); }

 private:
  kUnitVectorF3 m_normal;
};
