#include "engine/core/CollisionSystem/kSweeper.h"

#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kRay.h"
#include "engine/core/Math/kSphere.h"

namespace {

constexpr float kSweeperEpsilon = 1.1920929e-7f;

// The smaller root t >= 0 of |p + v t - c|^2 = r^2 over the lanes in use; false without one.
bool kSweeperFirstRoot(const float* p, const float* v, const float* c, const s32* lanes, s32 count, float r,
                       float& t) {
  float a = 0.0f, b = 0.0f, k = -r * r;
  for (s32 i = 0; i < count; ++i) {
    const float d = p[lanes[i]] - c[lanes[i]];
    a += v[lanes[i]] * v[lanes[i]];
    b += d * v[lanes[i]];
    k += d * d;
  }
  if (a <= 0.0f || b >= 0.0f) return false;
  const float disc = b * b - a * k;
  if (disc < 0.0f) return false;
  const float root = (-b - kMath::sqrt(disc)) / a;
  if (root < 0.0f) return false;
  t = root;
  return true;
}

}  // namespace

bool kSweeper::SphereSphere(const kVectorF3& centreA, float radiusA, const kVectorF3& displacementA,
                            const kVectorF3& centreB, float radiusB, const kVectorF3& displacementB, kScalar01 maxTime,
                            kSweepData& data) {
  const float limit = maxTime;
  const kVectorF3 dA = displacementA * limit;
  const kVectorF3 dB = displacementB * limit;
  const kVectorF3 s = centreB - centreA;
  const kVectorF3 v = dB - dA;
  const float reach = radiusA + radiusB;
  const float c = s.dot(s) - reach * reach;
  if (c <= 0.0f) {
    data.setTime(0.0f);
    data.setNormal((centreA - centreB).getNormalizedAsUnitVector());
    return true;
  }
  const float a = v.dot(v);
  if (a <= 0.0f) return false;
  const float b = 2.0f * v.dot(s);
  const float d = b * b - 4.0f * a * c;
  if (d < 0.0f) return false;
  const float root = kMath::sqrt(d);
  const float t1 = (-b + root) / (2.0f * a);
  const float t2 = (-b - root) / (2.0f * a);
  // The roots are fractions of the scaled step: the time of contact is t times the limit.
  const float t = (t1 < t2 ? t1 : t2) * limit;
  if (!(t > 0.0f && t < limit)) return false;
  data.setTime(t);
  data.setNormal(((centreA + displacementA * t) - (centreB + displacementB * t)).getNormalizedAsUnitVector());
  return true;
}

s32 kSphereBoxSweep::SweepSphereBox(const kVectorF3& sphereCentre, float radius, const kVectorF3& boxCentre,
                                    const kVectorF3& halfExtents, const kOrthoBasis3& basis,
                                    const kVectorF3& sphereDisplacement, const kVectorF3& boxDisplacement,
                                    float maxTime) {
  m_contactTime = kMath::K_FLOAT_MAX;
  m_radius = radius;
  const kVectorF3 local = basis.invTransform(sphereCentre - boxCentre);
  const kVectorF3 motion = basis.invTransform(sphereDisplacement - boxDisplacement);
  const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float p[3] = {local.x, local.y, local.z};
  float v[3] = {motion.x, motion.y, motion.z};
  // Mirror into the positive octant; only the far faces, edges and corners can then be met.
  float sign[3];
  for (s32 i = 0; i < 3; ++i) {
    sign[i] = p[i] < 0.0f ? -1.0f : 1.0f;
    p[i] *= sign[i];
    v[i] *= sign[i];
  }

  float q[3];
  float outside = 0.0f;
  for (s32 i = 0; i < 3; ++i) {
    q[i] = p[i] > e[i] ? e[i] : p[i];
    outside += (p[i] - q[i]) * (p[i] - q[i]);
  }
  s32 result = 0;
  float t = 0.0f;
  if (outside <= radius * radius) {
    // Inside or touching at the start.
    result = -1;
  } else {
    float best = kMath::K_FLOAT_MAX;
    // Faces: the plane at e + r, met within the face's rectangle.
    for (s32 i = 0; i < 3; ++i) {
      if (v[i] >= 0.0f) continue;
      const float tf = (e[i] + radius - p[i]) / v[i];
      if (tf < 0.0f || tf >= best) continue;
      bool within = true;
      for (s32 j = 0; j < 3 && within; ++j)
        if (j != i) within = kMath::fabsf(p[j] + v[j] * tf) <= e[j];
      if (within) best = tf;
    }
    // Edges: the cylinders around the three edges through the near corner, and the edges of
    // the faces the motion can still reach (the mirrored far corner along one axis).
    for (s32 axis = 0; axis < 3; ++axis) {
      const s32 j = (axis + 1) % 3, k = (axis + 2) % 3;
      for (s32 sj = -1; sj <= 1; sj += 2)
        for (s32 sk = -1; sk <= 1; sk += 2) {
          const float c[3] = {0.0f, 0.0f, 0.0f};
          float corner[3] = {c[0], c[1], c[2]};
          corner[j] = e[j] * static_cast<float>(sj);
          corner[k] = e[k] * static_cast<float>(sk);
          const s32 lanes[2] = {j, k};
          float te = 0.0f;
          if (!kSweeperFirstRoot(p, v, corner, lanes, 2, radius, te) || te >= best) continue;
          if (kMath::fabsf(p[axis] + v[axis] * te) <= e[axis]) best = te;
        }
    }
    // Corners.
    for (s32 n = 0; n < 8; ++n) {
      const float corner[3] = {(n & 1) ? e[0] : -e[0], (n & 2) ? e[1] : -e[1], (n & 4) ? e[2] : -e[2]};
      const s32 lanes[3] = {0, 1, 2};
      float tc = 0.0f;
      if (kSweeperFirstRoot(p, v, corner, lanes, 3, radius, tc) && tc < best) best = tc;
    }
    if (best <= maxTime) {
      result = 1;
      t = best;
    }
  }
  if (result == 0 || t < 0.0f || t > maxTime) return 0;

  m_contactTime = t;
  float at[3];
  for (s32 i = 0; i < 3; ++i) {
    const float pi = p[i] + v[i] * t;
    at[i] = pi > e[i] ? e[i] : (pi < -e[i] ? -e[i] : pi);
  }
  m_contactPoint = boxCentre + boxDisplacement * t +
                   basis.transform(kVectorF3(at[0] * sign[0], at[1] * sign[1], at[2] * sign[2]));
  if (result == -1) {
    if (outside <= 0.0f) {
      // The centre is inside the box: no direction to push along.
      m_contactPoint = sphereCentre;
      m_normal = kVectorF3(0.0f, 0.0f, 1.0f);
      return -1;
    }
  }
  m_normal = (sphereCentre + sphereDisplacement * t - m_contactPoint).normalized();
  return result;
}

bool kSweeper::SphereBox(const kVectorF3& sphereCentre, float radius, const kVectorF3& boxCentre,
                         const kVectorF3& halfExtents, const kOrthoBasis3& basis, const kVectorF3& sphereDisplacement,
                         const kVectorF3& boxDisplacement, kScalar01 maxTime, kSweepData& data) {
  const kVectorF3 extents = kIntersectorDetail::thicken(halfExtents);
  kSphereBoxSweep sweep;
  if (sweep.SweepSphereBox(sphereCentre, radius, boxCentre, extents, basis, sphereDisplacement, boxDisplacement,
                           maxTime) == 0)
    return false;
  data.setNormal(kUnitVectorF3(sweep.m_normal));
  data.setTime(sweep.m_contactTime);
  return true;
}

bool kSweeper::BoxBox(const kVectorF3& centreA, const kVectorF3& extentsA, const kOrthoBasis3& basisA,
                      const kVectorF3& centreB, const kVectorF3& extentsB, const kOrthoBasis3& basisB,
                      const kVectorF3& displacementA, const kVectorF3& displacementB, kScalar01 maxTime,
                      kSweepData& data) {
  const kVectorF3 ea = kIntersectorDetail::thicken(extentsA);
  const kVectorF3 eb = kIntersectorDetail::thicken(extentsB);
  const kVectorF3 v = basisA.invTransform(displacementB - displacementA);
  const kVectorF3 d = basisA.invTransform(centreB - centreA);
  // c[i][j]: axis i of A against axis j of B; in A's frame B's axis j is (c[0][j], c[1][j], c[2][j]).
  float c[3][3], ac[3][3];
  for (s32 i = 0; i < 3; ++i)
    for (s32 j = 0; j < 3; ++j) {
      c[i][j] = basisA[i].dot(basisB[j]);
      ac[i][j] = kMath::fabsf(c[i][j]);
    }
  const float a[3] = {ea.x, ea.y, ea.z};
  const float b[3] = {eb.x, eb.y, eb.z};
  const float D[3] = {d.x, d.y, d.z};
  const float V[3] = {v.x, v.y, v.z};

  float tFirst = 0.0f, tLast = maxTime;
  s32 chosen = 0;
  float chosenSign = 0.0f;
  for (s32 index = 0; index < 15; ++index) {
    float rA, rB, p, w;
    if (index < 3) {
      const s32 i = index;
      rA = a[i];
      rB = b[0] * ac[i][0] + b[1] * ac[i][1] + b[2] * ac[i][2];
      p = D[i];
      w = V[i];
    } else if (index < 6) {
      const s32 j = index - 3;
      rA = a[0] * ac[0][j] + a[1] * ac[1][j] + a[2] * ac[2][j];
      rB = b[j];
      p = D[0] * c[0][j] + D[1] * c[1][j] + D[2] * c[2][j];
      w = V[0] * c[0][j] + V[1] * c[1][j] + V[2] * c[2][j];
    } else {
      // A's axis i cross B's axis j, in A's frame.
      const s32 i = (index - 6) / 3, j = (index - 6) % 3;
      const s32 i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      const s32 j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      rA = a[i1] * ac[i2][j] + a[i2] * ac[i1][j];
      rB = b[j1] * ac[i][j2] + b[j2] * ac[i][j1];
      p = D[i2] * c[i1][j] - D[i1] * c[i2][j];
      w = V[i2] * c[i1][j] - V[i1] * c[i2][j];
    }
    const float wasSign = p >= 0.0f ? 1.0f : -1.0f;
    if (p < 0.0f) {
      p = -p;
      w = -w;
    }
    const float gap = rA + rB - p;
    if (kMath::fabsf(w) <= kSweeperEpsilon) {
      if (gap < 0.0f) return false;
    } else if (w > 0.0f) {
      if (gap < 0.0f) return false;
      if (tFirst == 0.0f) {
        chosen = index;
        chosenSign = wasSign;
      }
      const float t = gap / w;
      if (t < tLast) tLast = t;
    } else {
      const float t = gap / w;
      if (t > tFirst) {
        tFirst = t;
        chosen = index;
        chosenSign = wasSign;
      }
      const float t2 = -(rA + rB + p) / w;
      if (t2 < tLast) tLast = t2;
    }
  }
  if (tFirst > tLast) return false;
  kVectorF3 normal;
  if (chosen < 3)
    normal = basisA[chosen];
  else if (chosen < 6)
    normal = basisB[chosen - 3];
  else
    normal = basisA[(chosen - 6) / 3].crossed(basisB[(chosen - 6) % 3]);
  if (chosenSign > 0.0f) normal = normal.negated();
  data.setNormal(kUnitVectorF3(normal));
  data.setTime(tFirst);
  return true;
}

bool kSweeper::SphereConvexHull(const kVectorF3& sphereCentre, float radius, const kVectorF3& sphereDisplacement,
                                const kVectorF3& hullCentre, const kGeom::tVertices& vertices,
                                const kGeom::tTriangles& triangles, const kOrthoBasis3& hullBasis, float hullScale,
                                const kVectorF3& hullDisplacement, kScalar01 maxTime, kSweepData& data) {
  const u32 count = triangles.getCount();
  if (count < 4) return false;
  const kVectorF3 motion = hullBasis.invTransform(sphereDisplacement - hullDisplacement);
  const float length = motion.length();
  if (kMath::equal(length, 0.0f, 0.01f)) {
    kContactData contact(kMathUndefined);
    if (!kIntersector::SphereConvexHull(sphereCentre, radius, hullCentre, vertices.getRaw(), vertices.getCount(),
                                        triangles.getRaw(), count, hullBasis, hullScale, contact))
      return false;
    data.setNormal(contact.getNormal());
    data.setTime(0.0f);
    return true;
  }
  const kUnitVectorF3 direction(motion / length);
  const kVectorF3 centre = hullBasis.invTransform(sphereCentre - hullCentre);
  const kRay path(centre, direction, length);
  const float rSq = radius * radius;
  const kSphere sphere(centre, radius);
  const float limit = maxTime;

  bool allInside = true, any = false;
  float leastDepth = kMath::K_FLOAT_MAX, firstTime = kMath::K_FLOAT_MAX;
  kVectorF3 depthNormal, timeNormal;
  for (u32 n = 0; n < count; ++n) {
    const kTriangleI3NormalF3& triangle = triangles[n];
    if (triangle.i1 >= vertices.getCount() || triangle.i2 >= vertices.getCount() || triangle.i3 >= vertices.getCount())
      continue;
    const kVectorF3 p0 = static_cast<kVectorF3>(vertices[triangle.i1]) * hullScale;
    const kVectorF3 p1 = static_cast<kVectorF3>(vertices[triangle.i2]) * hullScale;
    const kVectorF3 p2 = static_cast<kVectorF3>(vertices[triangle.i3]) * hullScale;
    const kUnitVectorF3 faceNormal(triangle.getNormal());
    const kPlane plane(faceNormal, p0);
    float entry = 0.0f, depth = 0.0f;
    if (!sphere.intersectsNegativeHalfSpace(plane, motion, entry, depth) || entry > limit) return false;
    // The line through the centre meets the triangle, or the path passes within the radius
    // of one of its edges.
    bool candidate = false;
    const float facing = direction.dot(faceNormal);
    if (kMath::fabsf(facing) > kSweeperEpsilon) {
      const kVectorF3 hit = centre + static_cast<const kVectorF3&>(direction) *
                                         ((plane.getDistance() - centre.dot(faceNormal)) / facing);
      const kVectorF3 corners[3] = {p0, p1, p2};
      candidate = true;
      for (s32 i = 0; i < 3 && candidate; ++i) {
        const kVectorF3 edge = corners[(i + 1) % 3] - corners[i];
        candidate = edge.crossed(hit - corners[i]).dot(faceNormal) >= 0.0f;
      }
    }
    if (!candidate) {
      const kVectorF3 corners[3] = {p0, p1, p2};
      for (s32 i = 0; i < 3 && !candidate; ++i) {
        const kVectorF3 edge = corners[(i + 1) % 3] - corners[i];
        const float edgeLength = edge.length();
        if (edgeLength <= 0.0f) continue;
        const kRay side(corners[i], kUnitVectorF3(edge / edgeLength), edgeLength);
        candidate = path.squaredDistance(side) <= rSq;
      }
    }
    if (!candidate) continue;
    any = true;
    const bool startedInside = entry == 0.0f;
    if (!startedInside) allInside = false;
    if (startedInside) {
      if (depth < leastDepth) {
        leastDepth = depth;
        depthNormal = faceNormal;
      }
    } else if (entry < firstTime) {
      firstTime = entry;
      timeNormal = faceNormal;
    }
  }
  if (!any) return false;
  if (allInside) {
    data.setNormal(kUnitVectorF3(hullBasis.transform(depthNormal)));
    data.setTime(0.0f);
  } else {
    data.setNormal(kUnitVectorF3(hullBasis.transform(timeNormal)));
    data.setTime(firstTime);
  }
  return true;
}

bool kSweeper::BoxConvexHull(const kVectorF3&, const kVectorF3&, const kOrthoBasis3&, const kVectorF3&,
                             const kVectorF3&, const kGeom::tVertices&, const kGeom::tTriangles&, const kOrthoBasis3&,
                             float, const kVectorF3&, kScalar01, kSweepData&) {
  return false;
}
