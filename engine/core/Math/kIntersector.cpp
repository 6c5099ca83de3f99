#include "engine/core/Math/kIntersector.h"

#include "engine/core/Math/kPlane.h"
#include "engine/core/Math/kSphere.h"

namespace {

// Thin boxes are thickened so that flat shapes still collide.
kVectorF3 intersectorThicken(const kVectorF3& e) {
  const float m = kIntersector::MIN_SIZE;
  return kVectorF3(e.x <= m ? m : e.x, e.y <= m ? m : e.y, e.z <= m ? m : e.z);
}

float intersectorLane(const kVectorF3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Hull data comes from disc: a triangle naming a point past the array is not used.
bool intersectorTriangleValid(const kTriangleI3NormalF3& t, uint32_t pointCount) {
  return t.i1 < pointCount && t.i2 < pointCount && t.i3 < pointCount;
}

// Box centred at the origin with half extents e against triangle q0 q1 q2.
bool OriginAABBTriangle(const kVectorF3& e, const kVectorF3& q0, const kVectorF3& q1, const kVectorF3& q2,
                        kContactData& contact) {
  for (int k = 0; k < 3; ++k) {
    const float a = intersectorLane(q0, k), b = intersectorLane(q1, k), c = intersectorLane(q2, k);
    const float ek = intersectorLane(e, k);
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

bool kIntersector::SphereSphere(const kVectorF3& centre1, float radius1, const kVectorF3& centre2, float radius2,
                                kContactData& contact) {
  const kVectorF3 d = centre1 - centre2;
  const float length = d.length();
  const float depth = radius1 + radius2 - length;
  if (depth < 0.0f) return false;
  contact.setNormal(length < kMath::K_EPSILON ? kUnitVectorF3(kMathUnitX) : kUnitVectorF3(d / length));
  contact.setDepth(depth);
  return true;
}

bool kIntersector::BoxSphere(const kVectorF3& boxCentre, const kVectorF3& halfExtents, const kOrthoBasis3& basis,
                             const kVectorF3& sphereCentre, float radius, kContactData& contact) {
  const kVectorF3 p = sphereCentre - boxCentre;
  const kVectorF3 e = intersectorThicken(halfExtents);
  float q[3];
  bool limited = false;
  for (int i = 0; i < 3; ++i) {
    const float ei = intersectorLane(e, i);
    const float v = p.dot(basis[i]);
    if (v < -ei) {
      q[i] = -ei;
      limited = true;
    } else if (v > ei) {
      q[i] = ei;
      limited = true;
    } else {
      q[i] = v;
    }
  }

  if (!limited) {
    // Centre inside: push out through the face of least penetration.
    int best = 0;
    float bestDepth = e.x - kMath::fabsf(q[0]);
    for (int i = 1; i < 3; ++i) {
      const float d = intersectorLane(e, i) - kMath::fabsf(q[i]);
      if (d < bestDepth) {
        bestDepth = d;
        best = i;
      }
    }
    const kVectorF3& axis = basis[best];
    contact.setNormal(q[best] > 0.0f ? kUnitVectorF3(axis.negated()) : kUnitVectorF3(axis));
    contact.setDepth(bestDepth + radius);
    return true;
  }

  const kVectorF3 closest = basis.transform(kVectorF3(q[0], q[1], q[2]));
  const kVectorF3 toBox = closest - p;
  const float depth = radius - toBox.length();
  if (depth < 0.0f) return false;
  contact.setNormal(toBox.getNormalizedAsUnitVector());
  contact.setDepth(depth);
  return true;
}

bool kIntersector::BoxBox(const kVectorF3& centreA, const kVectorF3& halfExtentsA, const kOrthoBasis3& basisA,
                          const kVectorF3& centreB, const kVectorF3& halfExtentsB, const kOrthoBasis3& basisB,
                          kContactData& contact) {
  const kVectorF3 ea = intersectorThicken(halfExtentsA);
  const kVectorF3 eb = intersectorThicken(halfExtentsB);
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

  const kVectorF3 e = intersectorThicken(halfExtents);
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

bool kIntersector::RaySphere(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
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

bool kIntersector::RayBox(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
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
