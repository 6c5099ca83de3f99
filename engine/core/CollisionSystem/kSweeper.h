#pragma once
// Swept tests: whether two shapes, each moving in a straight line over one step, touch no
// later than the maximum time, and when and with which normal they first do. Displacements
// are per step, times fractions of it; normals point from the second shape toward the
// first. A routine that reports no contact leaves the result untouched.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kScalar01.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/Math/kIntersector.h"

class kSweeper {
 public:
  kSweeper() = delete;

  // Box half-extents are raised to this before every box sweep.
  static constexpr float MIN_SIZE = kIntersector::MIN_SIZE;

  static bool SphereSphere(const kVectorF3& centreA, float radiusA, const kVectorF3& displacementA,
                           const kVectorF3& centreB, float radiusB, const kVectorF3& displacementB, kScalar01 maxTime,
                           kSweepData& data);
  static bool SphereBox(const kVectorF3& sphereCentre, float radius, const kVectorF3& boxCentre,
                        const kVectorF3& halfExtents, const kOrthoBasis3& basis, const kVectorF3& sphereDisplacement,
                        const kVectorF3& boxDisplacement, kScalar01 maxTime, kSweepData& data);
  static bool BoxBox(const kVectorF3& centreA, const kVectorF3& extentsA, const kOrthoBasis3& basisA,
                     const kVectorF3& centreB, const kVectorF3& extentsB, const kOrthoBasis3& basisB,
                     const kVectorF3& displacementA, const kVectorF3& displacementB, kScalar01 maxTime,
                     kSweepData& data);
  // A hull of fewer than four triangles is never met; triangles with an index outside the
  // vertices are skipped.
  static bool SphereConvexHull(const kVectorF3& sphereCentre, float radius, const kVectorF3& sphereDisplacement,
                               const kVectorF3& hullCentre, const kGeom::tVertices& vertices,
                               const kGeom::tTriangles& triangles, const kOrthoBasis3& hullBasis, float hullScale,
                               const kVectorF3& hullDisplacement, kScalar01 maxTime, kSweepData& data);
  // Boxes are not swept against hulls: never reports contact.
  static bool BoxConvexHull(const kVectorF3& boxCentre, const kVectorF3& halfExtents, const kOrthoBasis3& boxBasis,
                            const kVectorF3& boxDisplacement, const kVectorF3& hullCentre,
                            const kGeom::tVertices& vertices, const kGeom::tTriangles& triangles,
                            const kOrthoBasis3& hullBasis, float hullScale, const kVectorF3& hullDisplacement,
                            kScalar01 maxTime, kSweepData& data);
};

// The moving sphere against an oriented box, as the rounded box (the box grown by the
// radius) met by the sphere's centre: the first contact over its faces, edges and corners.
class kSphereBoxSweep {
 public:
  // 0 no contact, 1 contact during the motion, -1 touching or inside at the start. Fills the
  // state on a contact.
  s32 SweepSphereBox(const kVectorF3& sphereCentre, float radius, const kVectorF3& boxCentre,
                     const kVectorF3& halfExtents, const kOrthoBasis3& basis, const kVectorF3& sphereDisplacement,
                     const kVectorF3& boxDisplacement, float maxTime);

  kVectorF3 m_normal;
  kVectorF3 m_contactPoint;
  float m_radius = 0.0f;
  float m_contactTime = 0.0f;
};
