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

// The hot pairs are inline so that the collision system's dispatch can fold them in.
namespace kIntersectorDetail {
// Thin boxes are thickened so that flat shapes still collide.
inline kVectorF3 thicken(const kVectorF3& e) {
  const float m = kIntersector::MIN_SIZE;
  return kVectorF3(e.x <= m ? m : e.x, e.y <= m ? m : e.y, e.z <= m ? m : e.z);
}
inline float lane(const kVectorF3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
// True when a distance whose square is sq certainly exceeds reach, so that reach - sqrt(sq)
// is negative. The engine's square root is within 3e-7 of the true one, far inside the
// margin, so the answer is the one the square root would give; it is known before the long
// square root chain, which keeps a mispredicted miss cheap. NaN, infinite or negative input
// is left to the full test.
inline bool clearlyBeyond(float sq, float reach) {
  const double r = static_cast<double>(reach);
  return reach >= 0.0f && static_cast<double>(sq) > r * r * 1.00001 && sq <= kMath::K_FLOAT_MAX;
}
}  // namespace kIntersectorDetail

inline bool kIntersector::SphereSphere(const kVectorF3& centre1, float radius1, const kVectorF3& centre2, float radius2,
                                kContactData& contact) {
  const kVectorF3 d = centre1 - centre2;
  const float sq = d.squaredLength();
  const float reach = radius1 + radius2;
  if (kIntersectorDetail::clearlyBeyond(sq, reach)) return false;
  const float length = kMath::sqrt(sq);
  const float depth = reach - length;
  if (depth < 0.0f) return false;
  contact.setNormal(length < kMath::K_EPSILON ? kUnitVectorF3(kMathUnitX) : kUnitVectorF3(d / length));
  contact.setDepth(depth);
  return true;
}

inline bool kIntersector::BoxSphere(const kVectorF3& boxCentre, const kVectorF3& halfExtents, const kOrthoBasis3& basis,
                             const kVectorF3& sphereCentre, float radius, kContactData& contact) {
  const kVectorF3 p = sphereCentre - boxCentre;
  const kVectorF3 e = kIntersectorDetail::thicken(halfExtents);
  // The centre in the box frame, clamped to the box. Named values, not an array: the array
  // went through the stack and stalled the wide load that rebuilt the vector. The clamp is
  // a min and a max (a NaN coordinate passes through as before) rather than branches:
  // which side a random sphere lies on is unpredictable.
  const float v0 = p.dot(basis[0]), v1 = p.dot(basis[1]), v2 = p.dot(basis[2]);
  const bool limited = (v0 < -e.x) | (v0 > e.x) | (v1 < -e.y) | (v1 > e.y) | (v2 < -e.z) | (v2 > e.z);
  const float q0 = kMath::maximum(-e.x, kMath::minimum(e.x, v0));
  const float q1 = kMath::maximum(-e.y, kMath::minimum(e.y, v1));
  const float q2 = kMath::maximum(-e.z, kMath::minimum(e.z, v2));

  if (!limited) {
    // Centre inside: push out through the face of least penetration.
    int best = 0;
    float bestQ = q0;
    float bestDepth = e.x - kMath::fabsf(q0);
    const float d1 = e.y - kMath::fabsf(q1);
    if (d1 < bestDepth) {
      bestDepth = d1;
      best = 1;
      bestQ = q1;
    }
    const float d2 = e.z - kMath::fabsf(q2);
    if (d2 < bestDepth) {
      bestDepth = d2;
      best = 2;
      bestQ = q2;
    }
    const kVectorF3& axis = basis[best];
    contact.setNormal(bestQ > 0.0f ? kUnitVectorF3(axis.negated()) : kUnitVectorF3(axis));
    contact.setDepth(bestDepth + radius);
    return true;
  }

  const kVectorF3 closest = basis.transform(kVectorF3(q0, q1, q2));
  const kVectorF3 toBox = closest - p;
  // The length and the normalisation share one reciprocal square root; the results are
  // those of length() and getNormalizedAsUnitVector().
  const float sq = toBox.squaredLength();
  if (kIntersectorDetail::clearlyBeyond(sq, radius)) return false;
  const float r = kMath::rsqrt(sq);
  const float length = (sq > 0.0f && sq != INFINITY) ? sq * r : kMath::sqrt(sq);
  const float depth = radius - length;
  if (depth < 0.0f) return false;
  contact.setNormal(sq < kMath::K_ZERO_MARGIN ? kUnitVectorF3(kVectorF3()) : kUnitVectorF3(toBox * r));
  contact.setDepth(depth);
  return true;
}

inline bool kIntersector::RaySphere(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                             const kVectorF3& centre, float radius, kRaycastData& result) {
  const kVectorF3 m = centre - origin;
  const float mSq = m.squaredLength();
  const float rSq = radius * radius;
  if (mSq <= rSq) {
    result.setDistance(0.0f);
    result.setNormal(direction.negated());
    return true;
  }
  const float b = m.dot(direction);
  if (b < 0.0f) return false;
  const float q = rSq - (mSq - b * b);
  if (q < 0.0f) return false;
  const float t = b - kMath::sqrt(q);
  result.setDistance(t);
  if (t > length) return false;
  result.setNormal((origin + static_cast<const kVectorF3&>(direction) * t - centre).getNormalizedAsUnitVector());
  return true;
}

inline bool kIntersector::RayBox(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                          const kVectorF3& centre, const kVectorF3& halfExtents, const kOrthoBasis3& basis,
                          kRaycastData& result) {
  const kVectorF3 ov = basis.invTransform(origin - centre);
  const kVectorF3 dv = basis.invTransform(direction);
  float o[3] = {ov.x, ov.y, ov.z};
  float d[3] = {dv.x, dv.y, dv.z};
  const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};

  if (-e[0] <= o[0] && o[0] <= e[0] && -e[1] <= o[1] && o[1] <= e[1] && -e[2] <= o[2] && o[2] <= e[2]) {
    result.setDistance(0.0f);
    result.setNormal(direction.negated());
    return true;
  }

  // Mirror each axis so the ray runs toward +; the face it can enter then faces -, which
  // the sign turns back into the face that looks at the ray.
  float sign[3];
  for (int i = 0; i < 3; ++i) {
    if (d[i] < 0.0f) {
      o[i] = -o[i];
      d[i] = -d[i];
      sign[i] = 1.0f;
    } else {
      sign[i] = -1.0f;
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (o[i] > e[i] || (o[i] < -e[i] && d[i] <= 0.0f)) return false;
  }
  if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) return false;

  float entry = -kMath::K_FLOAT_MAX, exit = kMath::K_FLOAT_MAX;
  int entryAxis = 0, exitAxis = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    const float tIn = (-e[i] - o[i]) / d[i];
    const float tOut = (e[i] - o[i]) / d[i];
    if (tIn > entry) {
      entry = tIn;
      entryAxis = i;
    }
    if (tOut < exit) {
      exit = tOut;
      exitAxis = i;
    }
  }
  if (entry > exit) return false;
  float t = entry;
  int axis = entryAxis;
  if (entry < 0.0f) {
    t = exit;
    axis = exitAxis;
  }
  if (t < 0.0f || t > length) return false;
  result.setDistance(t);
  result.setNormal(kUnitVectorF3(basis[axis] * sign[axis]));
  return true;
}
