#include "engine/core/Math/kIntersector.h"

#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kSphere.h"

namespace {

// Hull data comes from disc: a triangle naming a point past the array is not used.
bool intersectorTriangleValid(const kTriangleI3NormalF3& t, uint32_t pointCount) {
  return t.i1 < pointCount && t.i2 < pointCount && t.i3 < pointCount;
}

// Box centred at the origin with half extents e against triangle q0 q1 q2.
bool OriginAABBTriangle(const kVectorF3& e, const kVectorF3& q0, const kVectorF3& q1, const kVectorF3& q2,
                        kContactData& contact) {
  for (int k = 0; k < 3; ++k) {
    const float a = kIntersectorDetail::lane(q0, k), b = kIntersectorDetail::lane(q1, k), c = kIntersectorDetail::lane(q2, k);
    const float ek = kIntersectorDetail::lane(e, k);
    if (kMath::maximum(a, b, c) < -ek || kMath::minimum(a, b, c) > ek) return false;
  }

  const kVectorF3 edges[3] = {q1 - q0, q2 - q1, q0 - q2};
  const kVectorF3 units[3] = {kVectorF3::getUnitX(), kVectorF3::getUnitY(), kVectorF3::getUnitZ()};
  for (int k = 0; k < 3; ++k) {
    for (int m = 0; m < 3; ++m) {
      const kVectorF3 axis = units[k].crossed(edges[m]).normalized();
      const float p0 = axis.dot(q0), p1 = axis.dot(q1), p2 = axis.dot(q2);
      const float r = e.x * kMath::fabsf(axis.x) + e.y * kMath::fabsf(axis.y) + e.z * kMath::fabsf(axis.z);
      if (kMath::maximum(-kMath::maximum(p0, p1, p2), kMath::minimum(p0, p1, p2)) > r) return false;
    }
  }

  const kPlane plane(q0, q1, q2);
  const kVectorF3& n = plane.getNormal();
  const float r = e.x * kMath::fabsf(n.x) + e.y * kMath::fabsf(n.y) + e.z * kMath::fabsf(n.z);
  const float dist = r - plane.getDistance();
  if (!kMath::inRange(dist, 0.0f, 2.0f * r)) return false;

  contact.setNormal(n.getDominantAxisUnitVector().negated());
  contact.setDepth(dist);
  return true;
}

}  // namespace

bool kIntersector::BoxBox(const kVectorF3& centreA, const kVectorF3& halfExtentsA, const kOrthoBasis3& basisA,
                          const kVectorF3& centreB, const kVectorF3& halfExtentsB, const kOrthoBasis3& basisB,
                          kContactData& contact) {
  const kVectorF3 ea = kIntersectorDetail::thicken(halfExtentsA);
  const kVectorF3 eb = kIntersectorDetail::thicken(halfExtentsB);
  const float hA[3] = {ea.x, ea.y, ea.z};
  const float hB[3] = {eb.x, eb.y, eb.z};
  const kVectorF3 tv = basisA.invTransform(centreB - centreA);
  const float T[3] = {tv.x, tv.y, tv.z};
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = basisA[i].dot(basisB[j]);
      absR[i][j] = kMath::fabsf(R[i][j]);
    }

  int bestAxis = -1;
  float bestOverlap = 0.0f;
  float bestOffset = 0.0f;
  auto consider = [&](int axis, float overlap, float offset) {
    if (bestAxis < 0 || overlap < bestOverlap) {
      bestAxis = axis;
      bestOverlap = overlap;
      bestOffset = offset;
    }
  };

  for (int i = 0; i < 3; ++i) {
    const float rb = hB[0] * absR[i][0] + hB[1] * absR[i][1] + hB[2] * absR[i][2];
    const float overlap = hA[i] + rb - kMath::fabsf(T[i]);
    if (overlap < 0.0f) return false;
    consider(i, overlap, T[i]);
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = hA[0] * absR[0][j] + hA[1] * absR[1][j] + hA[2] * absR[2][j];
    const float t = T[0] * R[0][j] + T[1] * R[1][j] + T[2] * R[2][j];
    const float overlap = ra + hB[j] - kMath::fabsf(t);
    if (overlap < 0.0f) return false;
    consider(3 + j, overlap, t);
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = hA[i1] * absR[i2][j] + hA[i2] * absR[i1][j];
      const float rb = hB[j1] * absR[i][j2] + hB[j2] * absR[i][j1];
      const float t = T[i2] * R[i1][j] - T[i1] * R[i2][j];
      const float lengthSq = R[i1][j] * R[i1][j] + R[i2][j] * R[i2][j];
      // Parallel edges give no axis; nearly parallel ones get no tolerance either.
      if (lengthSq <= 0.0f) continue;
      const float overlap = ra + rb - kMath::fabsf(t);
      if (overlap < 0.0f) return false;
      consider(6 + 3 * i + j, overlap / kMath::sqrt(lengthSq), t);
    }
  }

  kVectorF3 normal(kMathUndefined);
  if (bestAxis < 3) {
    normal = basisA[bestAxis];
  } else if (bestAxis < 6) {
    normal = basisB[bestAxis - 3];
  } else {
    // The edge-edge axis is left at the length of the cross product.
    const int k = bestAxis - 6;
    normal = basisA[k / 3].crossed(basisB[k % 3]);
  }
  if (bestOffset >= 0.0f) normal = normal.negated();
  contact.setNormal(kUnitVectorF3(normal));
  contact.setDepth(bestOverlap);
  return true;
}

bool kIntersector::EllipsoidSphere(const kVectorF3&, const kVectorF3&, const kOrthoBasis3&, const kVectorF3&, float,
                                   kContactData&) {
  return false;
}

bool kIntersector::SphereConvexHull(const kVectorF3& sphereCentre, float radius, const kVectorF3& hullPosition,
                                    const kVectorPF3* points, uint32_t pointCount,
                                    const kTriangleI3NormalF3* triangles, uint32_t triangleCount,
                                    const kOrthoBasis3& hullBasis, float hullScale, kContactData& contact) {
  if (triangleCount < 4 || triangles == nullptr) return false;
  if (points == nullptr) pointCount = 0;

  const kVectorF3 c = hullBasis.invTransform(sphereCentre - hullPosition);
  const kSphere sphere(c, radius);
  const float radiusSq = radius * radius;
  bool inside = true;
  bool touched = false;
  int32_t bestFace = -1;
  float bestH = 0.0f;
  for (uint32_t f = 0; f < triangleCount; ++f) {
    const kTriangleI3NormalF3& tri = triangles[f];
    if (!intersectorTriangleValid(tri, pointCount)) continue;
    const kVectorF3 q0 = kVectorF3(points[tri.i1]) * hullScale;
    const kPlane plane(kUnitVectorF3(tri.getNormal()), q0);
    const float h = radius - plane.distance(c);
    if (h < 0.0f) return false;  // wholly in front of this face
    if (h <= 2.0f * radius) {
      inside = false;
      const kVectorF3 q1 = kVectorF3(points[tri.i2]) * hullScale;
      const kVectorF3 q2 = kVectorF3(points[tri.i3]) * hullScale;
      const kVectorF3 closest = sphere.getClosestPointOnTriangle(q0, q1, q2);
      if ((closest - c).squaredLength() <= radiusSq) touched = true;
    }
    if (bestFace < 0 || h < bestH) {
      bestFace = static_cast<int32_t>(f);
      bestH = h;
    }
  }
  if (bestFace < 0 || !(inside || touched)) return false;
  contact.setNormal(kUnitVectorF3(hullBasis.transform(triangles[bestFace].getNormal())));
  contact.setDepth(bestH);
  return true;
}

bool kIntersector::BoxConvexHull(const kVectorF3& boxCentre, const kVectorF3& halfExtents,
                                 const kOrthoBasis3& boxBasis, const kVectorF3& hullPosition,
                                 const kVectorPF3* points, uint32_t pointCount, const kTriangleI3NormalF3* triangles,
                                 uint32_t triangleCount, const kOrthoBasis3& hullBasis, float hullScale,
                                 kContactData& contact) {
  if (triangleCount < 4 || triangles == nullptr) return false;
  if (points == nullptr) pointCount = 0;

  const kVectorF3 e = kIntersectorDetail::thicken(halfExtents);
  const kVectorF3 offset = hullPosition - boxCentre;
  auto toBoxFrame = [&](const kVectorPF3& p) {
    return boxBasis.invTransform(hullBasis.transform(kVectorF3(p) * hullScale) + offset);
  };

  int32_t bestFace = -1;
  float bestDepth = 0.0f;
  for (uint32_t f = 0; f < triangleCount; ++f) {
    const kTriangleI3NormalF3& tri = triangles[f];
    if (!intersectorTriangleValid(tri, pointCount)) continue;
    const kVectorF3 q0 = toBoxFrame(points[tri.i1]);
    const kVectorF3 n = boxBasis.invTransform(hullBasis.transform(tri.getNormal()));
    const kPlane plane(kUnitVectorF3(n), q0);
    const float reach = kMath::fabsf(n.x * e.x) + kMath::fabsf(n.y * e.y) + kMath::fabsf(n.z * e.z);
    if (reach + plane.getDistance() < 0.0f) return false;  // box wholly in front of this face

    const kVectorF3 q1 = toBoxFrame(points[tri.i2]);
    const kVectorF3 q2 = toBoxFrame(points[tri.i3]);
    kContactData faceContact(kMathUndefined);
    if (OriginAABBTriangle(e, q0, q1, q2, faceContact) && (bestFace < 0 || faceContact.getDepth() < bestDepth)) {
      bestFace = static_cast<int32_t>(f);
      bestDepth = faceContact.getDepth();
    }
  }
  if (bestFace < 0) return false;
  contact.setNormal(kUnitVectorF3(hullBasis.transform(triangles[bestFace].getNormal())));
  contact.setDepth(bestDepth);
  return true;
}

bool kIntersector::RayEllipsoid(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                                const kVectorF3& centre, const kVectorF3& radii, const kOrthoBasis3& basis,
                                kRaycastData& result) {
  const kVectorF3 o = basis.invTransform(origin - centre);
  const kVectorF3 d = basis.invTransform(direction);
  const float a = radii.x, b = radii.y, c = radii.z;
  const float k1 = (a / b) * (a / b);
  const float k2 = (a / c) * (a / c);
  const float qa = d.x * d.x + k1 * d.y * d.y + k2 * d.z * d.z;
  const float qb = 2.0f * (o.x * d.x + k1 * o.y * d.y + k2 * o.z * d.z);
  const float qc = o.x * o.x + k1 * o.y * o.y + k2 * o.z * o.z - a * a;
  const float disc = qb * qb - 4.0f * qa * qc;
  if (disc < 0.0f) return false;
  const float root = kMath::sqrt(disc);
  const float t1 = (-qb - root) / (2.0f * qa);
  const float t2 = (-qb + root) / (2.0f * qa);
  if ((t1 > length && t2 > length) || (t1 < 0.0f && t2 < 0.0f)) return false;

  // The outward normal is the gradient of x²/a² + y²/b² + z²/c² at the hit point.
  const kVectorF3 hit = o + d * t1;
  const kVectorF3 gradient(hit.x / (a * a), hit.y / (b * b), hit.z / (c * c));
  result.setDistance(t1);
  result.setNormal(basis.transform(gradient).getNormalizedAsUnitVector());
  return true;
}

bool kIntersector::RayConvexHull(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                                 const kVectorF3& hullPosition, const kVectorPF3* points, uint32_t pointCount,
                                 const kTriangleI3NormalF3* triangles, uint32_t triangleCount,
                                 const kOrthoBasis3& hullBasis, float hullScale, kRaycastData& result) {
  if (triangleCount < 4 || triangles == nullptr) return false;
  if (points == nullptr) pointCount = 0;

  const kVectorF3 o = hullBasis.invTransform(origin - hullPosition);
  const kVectorF3 s = hullBasis.invTransform(static_cast<const kVectorF3&>(direction) * length);
  float entry = 0.0f, exit = 1.0f;
  uint32_t entryFace = 0;
  for (uint32_t f = 0; f < triangleCount; ++f) {
    const kTriangleI3NormalF3& tri = triangles[f];
    if (!intersectorTriangleValid(tri, pointCount)) continue;
    const kVectorF3 n = tri.getNormal();
    const float planeD = hullScale * n.dot(points[tri.i1]);
    const float num = planeD - n.dot(o);
    const float den = n.dot(s);
    if (kMath::fabsf(den) <= kMath::K_EPSILON) {
      // Parallel to the face: only the side the origin lies on matters.
      if (num < 0.0f) return false;
      continue;
    }
    const float t = num / den;
    if (den < 0.0f) {
      if (t >= entry) {
        entry = t;
        entryFace = f;
      }
    } else if (t <= exit) {
      exit = t;
    }
    if (entry > exit) return false;
  }
  result.setDistance(entry);
  result.setNormal(kUnitVectorF3(hullBasis.transform(triangles[entryFace].getNormal())));
  return true;
}
