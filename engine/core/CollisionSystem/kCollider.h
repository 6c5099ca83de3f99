#pragma once
// The narrow phase: overlap, sweep and ray tests between placed geoms, dispatched by the two
// shape kinds through tables filled once at start-up. Contact and sweep normals point from
// the second geom toward the first. The counters count the tests made since the collision
// component's last tick.
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kScalar01.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kUnitVectorF3.h"

class kCollider {
 public:
  typedef bool (*tCollideFunction)(const kGeom&, const kGeom&, kContactData&);
  typedef bool (*tSweepFunction)(const kGeom&, const kVectorF3&, const kGeom&, const kVectorF3&, kScalar01,
                                 kSweepData&);

  kCollider() = delete;

  static void initialise();

  static bool collide(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool sweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db, kScalar01 maxTime,
                    kSweepData& data);
  static bool raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length, const kGeom& geom,
                      kRaycastData& data);

  // Overlaps (the first geom's kind is never above the second's).
  static bool SphereSphere(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool SphereBox(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool SphereEllipsoid(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool SphereConvexHull(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool BoxBox(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool BoxEllipsoid(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool BoxConvexHull(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool EllipsoidEllipsoid(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool EllipsoidConvexHull(const kGeom& a, const kGeom& b, kContactData& contact);
  static bool ConvexHullConvexHull(const kGeom& a, const kGeom& b, kContactData& contact);

  // Sweeps.
  static bool SphereSphereSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                kScalar01 maxTime, kSweepData& data);
  static bool SphereBoxSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                             kScalar01 maxTime, kSweepData& data);
  static bool BoxBoxSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                          kScalar01 maxTime, kSweepData& data);
  static bool SphereConvexHullSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                    kScalar01 maxTime, kSweepData& data);
  static bool BoxConvexHullSweep(const kGeom& a, const kVectorF3& da, const kGeom& b, const kVectorF3& db,
                                 kScalar01 maxTime, kSweepData& data);

  static tCollideFunction s_collideFunction[4][4];
  static tSweepFunction s_sweepFunction[4][4];
  static s32 s_collideCount;
  static s32 s_sweepCount;
  static s32 s_raycastCount;
};
