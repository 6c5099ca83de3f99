#pragma once
// Sphere: centre with the radius in its fourth lane.
#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kVectorF3.h"

class kSphere {
 public:
  kSphere() {}
  explicit kSphere(kMathUndefinedImpl) : m_centre(kMathUndefined) {}
  kSphere(const kVectorF3& centre, float radius) : m_centre(centre) { m_centre.w = radius; }

  // The centre with the radius in its fourth lane.
  const kVectorF3& getCentre() const { return m_centre; }
  float getRadius() const { return m_centre.w; }
  void setCentre(const kVectorF3& c) {
    m_centre.x = c.x;
    m_centre.y = c.y;
    m_centre.z = c.z;
  }
  void setRadius(float r) { m_centre.w = r; }

  // The point of triangle abc nearest the centre, by Voronoi regions (vertices a and b,
  // edge ab, vertex c, edge ac, edge bc, then the face).
  kVectorF3 getClosestPointOnTriangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c) const;

  // Whether the sphere, moved by motion over one unit of time, reaches the plane's back
  // half-space. depth = radius - distance of the centre; t = 0 when it already does.
  bool intersectsNegativeHalfSpace(const kPlane& plane, const kVectorF3& motion, float& t, float& depth) const {
    depth = getRadius() - plane.distance(m_centre);
    if (depth >= 0.0f) {
      t = 0.0f;
      return true;
    }
    const float m = motion.dot(plane.getNormal());
    if (m >= 0.0f) return false;
    t = depth / m;
    return t <= 1.0f;
  }

 private:
  kVectorF3 m_centre;
};

inline kVectorF3 kSphere::getClosestPointOnTriangle(const kVectorF3& a, const kVectorF3& b,
                                                    const kVectorF3& c) const {
  const kVectorF3& p = m_centre;
  const kVectorF3 ab = b - a;
  const kVectorF3 ac = c - a;
  const kVectorF3 ap = p - a;
  const float d1 = ab.dot(ap);
  const float d2 = ac.dot(ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;

  const kVectorF3 bp = p - b;
  const float d3 = ab.dot(bp);
  const float d4 = ac.dot(bp);
  if (d3 >= 0.0f && d4 <= d3) return b;

  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));

  const kVectorF3 cp = p - c;
  const float d5 = ab.dot(cp);
  const float d6 = ac.dot(cp);
  if (d6 >= 0.0f && d5 <= d6) return c;

  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));

  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));

  const float sum = va + vb + vc;
  return a + ab * (vb / sum) + ac * (vc / sum);
}
