#include "engine/core/CollisionSystem/kGeom.h"

#include <cmath>

#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/Math/kContactData.h"

namespace {

constexpr float kGeomEpsilon = 1.1920929e-7f;

// floor() of a finite value, kept within the grid's cell range.
s32 kGeomCell(float v) {
  const float f = std::floor(v);
  if (f <= -static_cast<float>(kGeom::MAX_CELL)) return -kGeom::MAX_CELL;
  if (f >= static_cast<float>(kGeom::MAX_CELL)) return kGeom::MAX_CELL;
  return static_cast<s32>(f);
}

bool kGeomFinite(float a, float b, float c, float d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

bool kGeom::intersectsSphere(const kVectorF3& centre, float radius) const {
  kGeom sphere;
  sphere.m_centre = centre;
  sphere.m_radius = radius * 1.0f;
  sphere.m_scale = 1.0f;
  sphere.m_type = eSphere;
  kContactData contact(kMathUndefined);
  return kCollider::collide(*this, sphere, contact);
}

void kGeom::loadConvexHull(const kVectorF3& centre, const kQuatF4& rotation, const tVertices& vertices,
                           const tTriangles& triangles, float radius, float scale) {
  m_centre = centre;
  m_radius = radius * scale;
  m_pVertices = &vertices;
  m_pTriangles = &triangles;
  m_scale = scale;
  m_type = eConvexHull;
  m_orientation.set(rotation);
}

kVectorF3 kGeom::getBoxCoverage() const {
  float hx = 0.0f, hy = 0.0f;
  for (s32 corner = 0; corner < 8; ++corner) {
    const kVectorF3 local((corner & 1) ? m_extents.x : -m_extents.x, (corner & 2) ? m_extents.y : -m_extents.y,
                          (corner & 4) ? m_extents.z : -m_extents.z);
    const kVectorF3 world = m_orientation.transform(local);
    if (world.x > hx) hx = world.x;
    if (world.y > hy) hy = world.y;
  }
  return kVectorF3(hx, hy, 0.0f);
}

bool kGeom::calculateCoverage(float cell, kCellRectangle& rectangle) const {
  float hx, hy;
  switch (m_type) {
    case eSphere:
    case eConvexHull:
      hx = hy = m_radius;
      break;
    case eBox:
    case eEllipsoid: {
      const kVectorF3 half = getBoxCoverage();
      hx = half.x;
      hy = half.y;
      break;
    }
    default:
      return false;
  }
  return getRectangleCoverage(m_centre.x, m_centre.y, hx, hy, cell, rectangle);
}

bool kGeom::getRectangleCoverage(float x, float y, float halfWidth, float halfHeight, float cell,
                                 kCellRectangle& rectangle) {
  if (!kGeomFinite(x, y, halfWidth, halfHeight) || !(cell > 0.0f)) return false;
  const float k = 1.0f / cell;
  rectangle.minX = kGeomCell(k * (x - halfWidth) - kGeomEpsilon);
  rectangle.minY = kGeomCell(k * (y - halfHeight) - kGeomEpsilon);
  rectangle.maxX = kGeomCell(k * (x + halfWidth) + kGeomEpsilon);
  rectangle.maxY = kGeomCell(k * (y + halfHeight) + kGeomEpsilon);
  // A negative extent gives an inverted rectangle: keep the centre's cell.
  if (rectangle.maxX < rectangle.minX) rectangle.minX = rectangle.maxX = kGeomCell(k * x);
  if (rectangle.maxY < rectangle.minY) rectangle.minY = rectangle.maxY = kGeomCell(k * y);
  return true;
}
