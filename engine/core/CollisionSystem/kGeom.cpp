#include "engine/core/CollisionSystem/kGeom.h"

#include "engine/core/Math/kSphere.h"

kGeom kGeom::sphere(const kVectorF3& centre, float radius) {
  kGeom geom;
  geom.m_type = eGeomSphere;
  geom.m_points[0] = centre;
  geom.m_radius = radius;
  return geom;
}

kGeom kGeom::box(const kVectorF3& minimum, const kVectorF3& maximum) {
  kGeom geom;
  geom.m_type = eGeomBox;
  geom.m_points[1] = minimum.minimum(maximum);
  geom.m_points[2] = minimum.maximum(maximum);
  geom.m_points[0] = (geom.m_points[1] + geom.m_points[2]) * 0.5f;
  return geom;
}

kGeom kGeom::triangle(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c) {
  kGeom geom;
  geom.m_type = eGeomTriangle;
  geom.m_points[0] = a;
  geom.m_points[1] = b;
  geom.m_points[2] = c;
  geom.m_normal = (b - a).crossed(c - a).normalized();
  return geom;
}

void kGeom::setCentre(const kVectorF3& centre) {
  const kVectorF3 offset = centre - m_points[0];
  if (m_type == eGeomSphere) {
    m_points[0] = centre;
    return;
  }
  for (kVectorF3& point : m_points) point += offset;
}

kAABB kGeom::getBounds() const {
  switch (m_type) {
    case eGeomSphere:
      return kAABB(m_points[0] - kVectorF3(m_radius), m_points[0] + kVectorF3(m_radius));
    case eGeomBox:
      return kAABB(m_points[1], m_points[2]);
    case eGeomTriangle:
      break;
  }
  kAABB bounds = kAABB::getInverted();
  for (const kVectorF3& point : m_points) bounds.expandByPoint(point);
  return bounds;
}

kVectorF3 kGeom::closestPoint(const kVectorF3& p) const {
  switch (m_type) {
    case eGeomSphere: {
      const kVectorF3 d = p - m_points[0];
      const float sq = d.squaredLength();
      if (sq <= m_radius * m_radius) return p;
      return m_points[0] + d * (m_radius / kMath::sqrt(sq));
    }
    case eGeomBox:
      return p.maximum(m_points[1]).minimum(m_points[2]);
    case eGeomTriangle:
      break;
  }
  if (m_normal.squaredLength() == 0.0f) {
    // A triangle without area is the longest of its edges.
    const kVectorF3* ends[3][2] = {{&m_points[0], &m_points[1]}, {&m_points[1], &m_points[2]}, {&m_points[2], &m_points[0]}};
    kVectorF3 best = m_points[0];
    float bestSq = (p - best).squaredLength();
    for (const auto& edge : ends) {
      const kVectorF3 d = *edge[1] - *edge[0];
      const float len = d.squaredLength();
      const float t = len > 0.0f ? kMath::clamp((p - *edge[0]).dot(d) / len, 0.0f, 1.0f) : 0.0f;
      const kVectorF3 q = *edge[0] + d * t;
      const float sq = (p - q).squaredLength();
      if (sq < bestSq) {
        best = q;
        bestSq = sq;
      }
    }
    return best;
  }
  return kSphere(p, 0.0f).getClosestPointOnTriangle(m_points[0], m_points[1], m_points[2]);
}

bool kGeom::intersectsSphere(const kVectorF3& centre, float radius) const {
  if (radius < 0.0f) return false;
  return (centre - closestPoint(centre)).squaredLength() <= radius * radius;
}
