#include "engine/core/CollisionSystem/kCollider.h"

#include "engine/core/CollisionSystem/kSweeper.h"
#include "engine/core/Math/kIntersector.h"

// Filled from the start as well, so that no test meets an empty table before the system exists.
kCollider::tCollideFunction kCollider::s_collideFunction[4][4] = {
    {SphereSphere, SphereBox, SphereEllipsoid, SphereConvexHull},
    {nullptr, BoxBox, BoxEllipsoid, BoxConvexHull},
    {nullptr, nullptr, EllipsoidEllipsoid, EllipsoidConvexHull},
    {nullptr, nullptr, nullptr, ConvexHullConvexHull}};
kCollider::tSweepFunction kCollider::s_sweepFunction[4][4] = {
    {SphereSphereSweep, SphereBoxSweep, nullptr, SphereConvexHullSweep},
    {nullptr, BoxBoxSweep, nullptr, BoxConvexHullSweep},
    {nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};
s32 kCollider::s_collideCount = 0;
s32 kCollider::s_sweepCount = 0;
s32 kCollider::s_raycastCount = 0;

namespace {

bool kColliderKnownKind(s32 kind) { return kind >= kGeom::eSphere && kind <= kGeom::eConvexHull; }

u32 kColliderCount(const kGeom::tVertices* vertices) { return vertices != nullptr ? vertices->getCount() : 0u; }
u32 kColliderCount(const kGeom::tTriangles* triangles) { return triangles != nullptr ? triangles->getCount() : 0u; }
const kVectorPF3* kColliderItems(const kGeom::tVertices* vertices) {
  return vertices != nullptr ? vertices->getRaw() : nullptr;
}
const kTriangleI3NormalF3* kColliderItems(const kGeom::tTriangles* triangles) {
  return triangles != nullptr ? triangles->getRaw() : nullptr;
}

const kGeom::tVertices& kColliderVertices(const kGeom& geom) {
  static const kGeom::tVertices s_none;
  return geom.m_pVertices != nullptr ? *geom.m_pVertices : s_none;
}
const kGeom::tTriangles& kColliderTriangles(const kGeom& geom) {
  static const kGeom::tTriangles s_none;
  return geom.m_pTriangles != nullptr ? *geom.m_pTriangles : s_none;
}

}  // namespace

void kCollider::initialise() {
  for (s32 i = 0; i < 4; ++i)
    for (s32 j = 0; j < 4; ++j) {
      s_collideFunction[i][j] = nullptr;
      s_sweepFunction[i][j] = nullptr;
    }
  s_collideFunction[0][0] = SphereSphere;
  s_collideFunction[0][1] = SphereBox;
  s_collideFunction[0][2] = SphereEllipsoid;
  s_collideFunction[0][3] = SphereConvexHull;
  s_collideFunction[1][1] = BoxBox;
  s_collideFunction[1][2] = BoxEllipsoid;
  s_collideFunction[1][3] = BoxConvexHull;
  s_collideFunction[2][2] = EllipsoidEllipsoid;
  s_collideFunction[2][3] = EllipsoidConvexHull;
  s_collideFunction[3][3] = ConvexHullConvexHull;
  s_sweepFunction[0][0] = SphereSphereSweep;
  s_sweepFunction[0][1] = SphereBoxSweep;
  s_sweepFunction[0][3] = SphereConvexHullSweep;
  s_sweepFunction[1][1] = BoxBoxSweep;
  s_sweepFunction[1][3] = BoxConvexHullSweep;
  s_collideCount = s_sweepCount = s_raycastCount = 0;
}

bool kCollider::collide(const kGeom& a, const kGeom& b, kContactData& contact) {
  if ((a.m_centre - b.m_centre).length() > a.m_radius + b.m_radius) return false;
  if (!kColliderKnownKind(a.m_type) || !kColliderKnownKind(b.m_type)) return false;
  if (a.m_type > b.m_type) {
    const bool hit = collide(b, a, contact);
    if (hit) contact.negateNormal();
    return hit;
  }
  ++s_collideCount;
  tCollideFunction function = s_collideFunction[a.m_type][b.m_type];
  return function != nullptr && function(a, b, contact);
}

bool kCollider::sweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db, kScalar01 maxTime,
                      kSweepData& data) {
  if (!kColliderKnownKind(a.m_type) || !kColliderKnownKind(b.m_type)) return false;
  if (a.m_type > b.m_type) {
    const bool hit = sweep(b, db, a, da, maxTime, data);
    if (hit) data.setNormal(data.getNormal().negated());
    return hit;
  }
  ++s_sweepCount;
  tSweepFunction function = s_sweepFunction[a.m_type][b.m_type];
  return function != nullptr && function(a, da, b, db, maxTime, data);
}

bool kCollider::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, const kGeom& geom,
                        kRaycastData& data) {
  ++s_raycastCount;
  switch (geom.m_type) {
    case kGeom::eSphere:
      return kIntersector::RaySphere(origin, direction, length, geom.m_centre, geom.m_radius, data);
    case kGeom::eBox:
      return kIntersector::RayBox(origin, direction, length, geom.m_centre, geom.m_extents, geom.m_orientation, data);
    case kGeom::eEllipsoid:
      return kIntersector::RayEllipsoid(origin, direction, length, geom.m_centre, geom.m_extents, geom.m_orientation,
                                        data);
    case kGeom::eConvexHull: {
      // The intersector measures hull hits as a fraction of the length; results are world units.
      if (!kIntersector::RayConvexHull(origin, direction, length, geom.m_centre, kColliderItems(geom.m_pVertices),
                                       kColliderCount(geom.m_pVertices), kColliderItems(geom.m_pTriangles),
                                       kColliderCount(geom.m_pTriangles), geom.m_orientation, geom.m_scale, data))
        return false;
      data.setDistance(data.getDistance() * length);
      return true;
    }
    default:
      return false;
  }
}

bool kCollider::SphereSphere(const kGeom& a, const kGeom& b, kContactData& contact) {
  return kIntersector::SphereSphere(a.m_centre, a.m_radius, b.m_centre, b.m_radius, contact);
}

bool kCollider::SphereBox(const kGeom& a, const kGeom& b, kContactData& contact) {
  if (!kIntersector::BoxSphere(b.m_centre, b.m_extents, b.m_orientation, a.m_centre, a.m_radius, contact))
    return false;
  contact.negateNormal();
  return true;
}

bool kCollider::SphereEllipsoid(const kGeom& a, const kGeom& b, kContactData& contact) {
  if (!kIntersector::EllipsoidSphere(b.m_centre, b.m_extents, b.m_orientation, a.m_centre, a.m_radius, contact))
    return false;
  contact.negateNormal();
  return true;
}

bool kCollider::SphereConvexHull(const kGeom& a, const kGeom& b, kContactData& contact) {
  return kIntersector::SphereConvexHull(a.m_centre, a.m_radius, b.m_centre, kColliderItems(b.m_pVertices),
                                        kColliderCount(b.m_pVertices), kColliderItems(b.m_pTriangles),
                                        kColliderCount(b.m_pTriangles), b.m_orientation, b.m_scale, contact);
}

bool kCollider::BoxBox(const kGeom& a, const kGeom& b, kContactData& contact) {
  return kIntersector::BoxBox(a.m_centre, a.m_extents, a.m_orientation, b.m_centre, b.m_extents, b.m_orientation,
                              contact);
}

bool kCollider::BoxConvexHull(const kGeom& a, const kGeom& b, kContactData& contact) {
  return kIntersector::BoxConvexHull(a.m_centre, a.m_extents, a.m_orientation, b.m_centre,
                                     kColliderItems(b.m_pVertices), kColliderCount(b.m_pVertices),
                                     kColliderItems(b.m_pTriangles), kColliderCount(b.m_pTriangles), b.m_orientation,
                                     b.m_scale, contact);
}

bool kCollider::BoxEllipsoid(const kGeom&, const kGeom&, kContactData&) { return false; }
bool kCollider::EllipsoidEllipsoid(const kGeom&, const kGeom&, kContactData&) { return false; }
bool kCollider::EllipsoidConvexHull(const kGeom&, const kGeom&, kContactData&) { return false; }
bool kCollider::ConvexHullConvexHull(const kGeom&, const kGeom&, kContactData&) { return false; }

bool kCollider::SphereSphereSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                  kScalar01 maxTime, kSweepData& data) {
  return kSweeper::SphereSphere(a.m_centre, a.m_radius, da, b.m_centre, b.m_radius, db, maxTime, data);
}

bool kCollider::SphereBoxSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                               kScalar01 maxTime, kSweepData& data) {
  return kSweeper::SphereBox(a.m_centre, a.m_radius, b.m_centre, b.m_extents, b.m_orientation, da, db, maxTime, data);
}

bool kCollider::BoxBoxSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                            kScalar01 maxTime, kSweepData& data) {
  return kSweeper::BoxBox(a.m_centre, a.m_extents, a.m_orientation, b.m_centre, b.m_extents, b.m_orientation, da, db,
                          maxTime, data);
}

bool kCollider::SphereConvexHullSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                      kScalar01 maxTime, kSweepData& data) {
  return kSweeper::SphereConvexHull(a.m_centre, a.m_radius, da, b.m_centre, kColliderVertices(b),
                                    kColliderTriangles(b), b.m_orientation, b.m_scale, db, maxTime, data);
}

bool kCollider::BoxConvexHullSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                   kScalar01 maxTime, kSweepData& data) {
  return kSweeper::BoxConvexHull(a.m_centre, a.m_extents, a.m_orientation, da, b.m_centre, kColliderVertices(b),
                                 kColliderTriangles(b), b.m_orientation, b.m_scale, db, maxTime, data);
}
