#pragma once
// Stateless narrow-phase tests between collision shapes: spheres, oriented boxes,
// ellipsoids, convex hulls and ray segments. A result record is written only on a hit
// unless a test says otherwise; contact normals point from the second shape toward the
// first. Box half extents in the shape-pair tests are raised to at least MIN_SIZE.
#include <bit>
#include <cstdint>

#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kTriangleI3NormalF3.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorPF3.h"

class kIntersector {
 public:
  kIntersector() = delete;

  static constexpr float MIN_SIZE = std::bit_cast<float>(0x3DCCCCCDu);  // 0.1

  static bool SphereSphere(const kVectorF3& centre1, float radius1, const kVectorF3& centre2, float radius2,
                           kContactData& contact);
  static bool BoxSphere(const kVectorF3& boxCentre, const kVectorF3& halfExtents, const kOrthoBasis3& basis,
                        const kVectorF3& sphereCentre, float radius, kContactData& contact);
  static bool BoxBox(const kVectorF3& centreA, const kVectorF3& halfExtentsA, const kOrthoBasis3& basisA,
                     const kVectorF3& centreB, const kVectorF3& halfExtentsB, const kOrthoBasis3& basisB,
                     kContactData& contact);
  // Never reports contact.
  static bool EllipsoidSphere(const kVectorF3& centre, const kVectorF3& radii, const kOrthoBasis3& basis,
                              const kVectorF3& sphereCentre, float radius, kContactData& contact);
  // Hulls: points are scaled by hullScale; triangles whose point indices fall outside
  // pointCount are skipped. A hull of fewer than four triangles never touches anything.
  static bool SphereConvexHull(const kVectorF3& sphereCentre, float radius, const kVectorF3& hullPosition,
                               const kVectorPF3* points, uint32_t pointCount, const kTriangleI3NormalF3* triangles,
                               uint32_t triangleCount, const kOrthoBasis3& hullBasis, float hullScale,
                               kContactData& contact);
  static bool BoxConvexHull(const kVectorF3& boxCentre, const kVectorF3& halfExtents, const kOrthoBasis3& boxBasis,
                            const kVectorF3& hullPosition, const kVectorPF3* points, uint32_t pointCount,
                            const kTriangleI3NormalF3* triangles, uint32_t triangleCount,
                            const kOrthoBasis3& hullBasis, float hullScale, kContactData& contact);

  // RaySphere stores the entry distance even when it lies beyond the length (a miss).
  static bool RaySphere(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                        const kVectorF3& centre, float radius, kRaycastData& result);
  // Half extents are used as given (no thickening).
  static bool RayBox(const kVectorF3& origin, const kUnitVectorF3& direction, float length, const kVectorF3& centre,
                     const kVectorF3& halfExtents, const kOrthoBasis3& basis, kRaycastData& result);
  static bool RayEllipsoid(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                           const kVectorF3& centre, const kVectorF3& radii, const kOrthoBasis3& basis,
                           kRaycastData& result);
  // The distance is a fraction of the length (0 to 1), not world units.
  static bool RayConvexHull(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                            const kVectorF3& hullPosition, const kVectorPF3* points, uint32_t pointCount,
                            const kTriangleI3NormalF3* triangles, uint32_t triangleCount,
                            const kOrthoBasis3& hullBasis, float hullScale, kRaycastData& result);
};
