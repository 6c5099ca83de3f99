#include "engine/core/CollisionSystem/kCollisionComponent.h"

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

bool kCollisionIsFinite(const kVectorF3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The contact of a sphere with a shape: the normal points from the shape toward the sphere
// and moving the sphere by normal * depth separates them. Touching counts.
bool kCollisionSphereContact(const kGeom& shape, const kVectorF3& centre, float radius, kContactData& contact) {
  const kVectorF3 closest = shape.closestPoint(centre);
  const kVectorF3 d = centre - closest;
  const float sq = d.squaredLength();
  if (sq > radius * radius) return false;
  if (sq > kMath::K_ZERO_MARGIN * kMath::K_ZERO_MARGIN) {
    const float distance = kMath::sqrt(sq);
    contact.setNormal(kUnitVectorF3(d / distance));
    contact.setDepth(radius - distance);
    return true;
  }
  // The centre lies on or inside the shape.
  switch (shape.getType()) {
    case kGeom::eGeomSphere: {
      kVectorF3 out = centre - shape.getCentre();
      const float length = out.normalizeLen();
      contact.setNormal(length > 0.0f ? kUnitVectorF3(out) : kUnitVectorF3(kMathUnitZ));
      contact.setDepth(radius + shape.getRadius() - length);
      return true;
    }
    case kGeom::eGeomBox: {
      // Out through the face of least penetration.
      const kVectorF3& lo = shape.getPoint(1);
      const kVectorF3& hi = shape.getPoint(2);
      const float depths[6] = {centre.x - lo.x, hi.x - centre.x, centre.y - lo.y,
                               hi.y - centre.y, centre.z - lo.z, hi.z - centre.z};
      const kVectorF3 normals[6] = {kVectorF3(-1, 0, 0), kVectorF3(1, 0, 0), kVectorF3(0, -1, 0),
                                    kVectorF3(0, 1, 0),  kVectorF3(0, 0, -1), kVectorF3(0, 0, 1)};
      s32 best = 5;
      for (s32 i = 0; i < 6; ++i)
        if (depths[i] < depths[best]) best = i;
      contact.setNormal(kUnitVectorF3(normals[best]));
      contact.setDepth(radius + depths[best]);
      return true;
    }
    case kGeom::eGeomTriangle:
      break;
  }
  const kVectorF3& normal = shape.getNormal();
  contact.setNormal(normal.squaredLength() > 0.0f ? kUnitVectorF3(normal) : kUnitVectorF3(kMathUnitZ));
  contact.setDepth(radius);
  return true;
}

bool kCollisionBoundsOverlap(const kAABB& a, const kAABB& b) {
  return a.getMin().x <= b.getMax().x && a.getMax().x >= b.getMin().x && a.getMin().y <= b.getMax().y &&
         a.getMax().y >= b.getMin().y && a.getMin().z <= b.getMax().z && a.getMax().z >= b.getMin().z;
}

// The earliest time in [0, 1] at which a sphere moving from start to end touches the shape,
// for a sphere not touching it at the start. The distance from a point moving along a line
// to a convex shape is convex in time, so the first touch is found by narrowing in on the
// smallest distance and then bisecting between the start and the first point found inside.
bool kCollisionSweepShape(const kGeom& shape, const kVectorF3& start, const kVectorF3& end, float radius, float& time,
                          kVectorF3& normal) {
  const kVectorF3 move = end - start;
  kAABB swept(start.minimum(end) - kVectorF3(radius), start.maximum(end) + kVectorF3(radius));
  if (!kCollisionBoundsOverlap(swept, shape.getBounds())) return false;

  if (shape.getType() == kGeom::eGeomSphere) {
    const kVectorF3 m = start - shape.getCentre();
    const float reach = radius + shape.getRadius();
    const float a = move.dot(move);
    const float b = m.dot(move);
    const float c = m.dot(m) - reach * reach;
    if (a <= 0.0f || b >= 0.0f) return false;
    const float disc = b * b - a * c;
    if (disc < 0.0f) return false;
    const float t = (-b - kMath::sqrt(disc)) / a;
    if (t < 0.0f || t > 1.0f) return false;
    time = t;
    normal = (start + move * t - shape.getCentre()).normalized();
    return true;
  }

  auto gap = [&](float t) {
    const kVectorF3 p = start + move * t;
    return (p - shape.closestPoint(p)).length() - radius;
  };
  float inside = -1.0f;
  if (gap(1.0f) <= 0.0f) {
    inside = 1.0f;
  } else {
    float lo = 0.0f, hi = 1.0f;
    for (s32 i = 0; i < 40 && inside < 0.0f; ++i) {
      const float m1 = lo + (hi - lo) * 0.381966f;
      const float m2 = lo + (hi - lo) * 0.618034f;
      const float g1 = gap(m1);
      const float g2 = gap(m2);
      if (g1 <= 0.0f)
        inside = m1;
      else if (g2 <= 0.0f)
        inside = m2;
      else if (g1 <= g2)
        hi = m2;
      else
        lo = m1;
    }
    if (inside < 0.0f) return false;
  }
  float outside = 0.0f;
  for (s32 i = 0; i < 40; ++i) {
    const float mid = (outside + inside) * 0.5f;
    if (gap(mid) <= 0.0f)
      inside = mid;
    else
      outside = mid;
  }
  const kVectorF3 p = start + move * outside;
  kVectorF3 out = p - shape.closestPoint(p);
  if (out.normalizeLen() <= 0.0f) out = move.negated().normalized();
  time = outside;
  normal = out;
  return true;
}

bool kCollisionRayShape(const kGeom& shape, const kVectorF3& origin, const kVectorF3& direction, float length,
                        float& distance, kVectorF3& normal) {
  switch (shape.getType()) {
    case kGeom::eGeomSphere: {
      const kVectorF3 m = origin - shape.getCentre();
      const float b = m.dot(direction);
      const float c = m.dot(m) - shape.getRadius() * shape.getRadius();
      if (c > 0.0f && b > 0.0f) return false;
      const float disc = b * b - c;
      if (disc < 0.0f) return false;
      float t = -b - kMath::sqrt(disc);
      if (t < 0.0f) t = 0.0f;
      if (t > length) return false;
      distance = t;
      normal = (origin + direction * t - shape.getCentre()).normalized();
      if (normal.squaredLength() == 0.0f) normal = direction.negated();
      return true;
    }
    case kGeom::eGeomBox: {
      float tMin = 0.0f, tMax = length;
      kVectorF3 hitNormal = direction.negated();
      const float o[3] = {origin.x, origin.y, origin.z};
      const float d[3] = {direction.x, direction.y, direction.z};
      const float lo[3] = {shape.getPoint(1).x, shape.getPoint(1).y, shape.getPoint(1).z};
      const float hi[3] = {shape.getPoint(2).x, shape.getPoint(2).y, shape.getPoint(2).z};
      for (s32 axis = 0; axis < 3; ++axis) {
        if (kMath::fabsf(d[axis]) < 1e-12f) {
          if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
          continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        float side = -1.0f;
        if (t1 > t2) {
          const float swap = t1;
          t1 = t2;
          t2 = swap;
          side = 1.0f;
        }
        if (t1 > tMin) {
          tMin = t1;
          hitNormal = kVectorF3(axis == 0 ? side : 0.0f, axis == 1 ? side : 0.0f, axis == 2 ? side : 0.0f);
        }
        if (t2 < tMax) tMax = t2;
        if (tMin > tMax) return false;
      }
      distance = tMin;
      normal = hitNormal;
      return true;
    }
    case kGeom::eGeomTriangle:
      break;
  }
  const kVectorF3 e1 = shape.getPoint(1) - shape.getPoint(0);
  const kVectorF3 e2 = shape.getPoint(2) - shape.getPoint(0);
  const kVectorF3 p = direction.crossed(e2);
  const float det = e1.dot(p);
  if (kMath::fabsf(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const kVectorF3 s = origin - shape.getPoint(0);
  const float u = s.dot(p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const kVectorF3 q = s.crossed(e1);
  const float v = direction.dot(q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float t = e2.dot(q) * inv;
  if (t < 0.0f || t > length) return false;
  distance = t;
  normal = shape.getNormal().dot(direction) > 0.0f ? shape.getNormal().negated() : shape.getNormal();
  return true;
}

}  // namespace

kCollisionComponent::~kCollisionComponent() {
  for (tOwned& owned : m_owned) {
    delete owned.instance;
    delete owned.geom;
  }
}

kCollisionInstance* kCollisionComponent::createInstance(const kGeom& geom, u32 colliderMask,
                                                        kABCCollisionListener* listener) {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  kGeom* copy = new (heap) kGeom(geom);
  kCollisionInstance* instance = copy != nullptr ? new (heap) kCollisionInstance(copy, listener, colliderMask) : nullptr;
  if (instance == nullptr || m_owned.add(tOwned{instance, copy}) == nullptr) {
    delete instance;
    delete copy;
    return nullptr;
  }
  if (m_instances.add(instance) == nullptr) {
    m_owned.removeAt(m_owned.getCount() - 1);
    delete instance;
    delete copy;
    return nullptr;
  }
  return instance;
}

void kCollisionComponent::addInstance(kCollisionInstance& instance) {
  if (m_instances.find(&instance) == m_instances.end()) m_instances.add(&instance);
}

void kCollisionComponent::releaseInstance(kCollisionInstance& instance) {
  kCollisionInstance** at = m_instances.find(&instance);
  if (at != m_instances.end()) m_instances.remove(at);
  for (s32 i = 0; i < m_owned.getCount(); ++i) {
    if (m_owned[i].instance != &instance) continue;
    delete m_owned[i].instance;
    delete m_owned[i].geom;
    m_owned.removeAt(i);
    return;
  }
}

void kCollisionComponent::beginCollide() { m_inPass = true; }

// The shapes of this component are static: a pass has nothing to resolve between them.
void kCollisionComponent::collideWorld() {}

void kCollisionComponent::endCollide() {
  if (m_inPass) ++m_passCount;
  m_inPass = false;
}

bool kCollisionComponent::passes(const kCollisionInstance& instance, u32 includeMask, u32 excludeMask,
                                 const kABCCollisionListener* listener) const {
  if (instance.getGeom() == nullptr) return false;
  if (listener != nullptr && instance.getCollisionListener() == listener) return false;
  const u32 mask = instance.getColliderMask();
  return (mask & includeMask) != 0u && (mask & excludeMask) == 0u;
}

s32 kCollisionComponent::collideGeom(const kGeom& geom, u32 includeMask, u32 excludeMask,
                                     const kABCCollisionListener* listener,
                                     ktArray<ktCollisionResult<kContactData>>& results) const {
  if (geom.getType() != kGeom::eGeomSphere) return eQueryUnsupportedGeom;
  if (!kCollisionIsFinite(geom.getCentre()) || !std::isfinite(geom.getRadius())) return eQueryNotFinite;
  for (kCollisionInstance* instance : m_instances) {
    if (!passes(*instance, includeMask, excludeMask, listener)) continue;
    ktCollisionResult<kContactData> result;
    if (!kCollisionSphereContact(*instance->getGeom(), geom.getCentre(), geom.getRadius(), result.data)) continue;
    result.instance = instance;
    results.add(result);
  }
  return eQueryRan;
}

s32 kCollisionComponent::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                                 u32 includeMask, u32 excludeMask, const kABCCollisionListener* listener,
                                 kRaycastData& data, kCollisionInstance*& instance) const {
  instance = nullptr;
  const kVectorF3& dir = direction;
  if (!kCollisionIsFinite(origin) || !kCollisionIsFinite(dir) || !std::isfinite(length)) return eQueryNotFinite;
  float nearest = length;
  kVectorF3 nearestNormal;
  for (kCollisionInstance* candidate : m_instances) {
    if (!passes(*candidate, includeMask, excludeMask, listener)) continue;
    float distance = 0.0f;
    kVectorF3 normal;
    if (!kCollisionRayShape(*candidate->getGeom(), origin, dir, nearest, distance, normal)) continue;
    if (instance != nullptr && distance >= nearest) continue;
    nearest = distance;
    nearestNormal = normal;
    instance = candidate;
  }
  if (instance != nullptr) {
    data.setNormal(kUnitVectorF3(nearestNormal));
    data.setDistance(nearest);
  }
  return eQueryRan;
}

bool kCollisionComponent::sweepSphere(const kVectorF3& start, const kVectorF3& end, float radius, u32 includeMask,
                                      u32 excludeMask, const kABCCollisionListener* listener, float& time,
                                      kVectorF3& normal, kCollisionInstance*& instance) const {
  instance = nullptr;
  time = 2.0f;
  for (kCollisionInstance* candidate : m_instances) {
    if (!passes(*candidate, includeMask, excludeMask, listener)) continue;
    kContactData contact;
    if (kCollisionSphereContact(*candidate->getGeom(), start, radius, contact)) {
      // The first overlap at the start wins.
      time = 0.0f;
      normal = contact.getNormal();
      instance = candidate;
      return true;
    }
    float t = 0.0f;
    kVectorF3 n;
    if (kCollisionSweepShape(*candidate->getGeom(), start, end, radius, t, n) && t < time) {
      time = t;
      normal = n;
      instance = candidate;
    }
  }
  return instance != nullptr;
}

s32 kCollisionComponent::sweepGeom(const kGeom& geom, const kVectorF3& end, u32 includeMask, u32 excludeMask,
                                   const kABCCollisionListener* listener, kSweepData& data,
                                   kCollisionInstance*& instance) const {
  instance = nullptr;
  if (geom.getType() != kGeom::eGeomSphere) return eQueryUnsupportedGeom;
  if (!kCollisionIsFinite(geom.getCentre()) || !kCollisionIsFinite(end)) return eQueryNotFinite;
  float time = 0.0f;
  kVectorF3 normal;
  if (sweepSphere(geom.getCentre(), end, geom.getRadius(), includeMask, excludeMask, listener, time, normal,
                  instance)) {
    data.setNormal(kUnitVectorF3(normal));
    data.setTime(time);
  }
  return eQueryRan;
}

s32 kCollisionComponent::moveGeom(kGeom& geom, kVectorF3& destination, const kVectorF3& displacement, u32 mask,
                                  const kVectorF3& slideDamping, const kABCCollisionListener* listener,
                                  bool& collided) const {
  if (geom.getType() != kGeom::eGeomSphere) return eQueryUnsupportedGeom;
  const kVectorF3 start = geom.getCentre();
  if (!kCollisionIsFinite(start) || !kCollisionIsFinite(destination) || !kCollisionIsFinite(displacement))
    return eQueryNotFinite;
  const float radius = geom.getRadius();
  collided = false;

  // Overlapping at the start: pushed out of every contact; the destination stays.
  kVectorF3 push;
  bool overlapped = false;
  for (kCollisionInstance* instance : m_instances) {
    if (!passes(*instance, mask, 0u, listener)) continue;
    kContactData contact;
    if (!kCollisionSphereContact(*instance->getGeom(), start, radius, contact) || contact.getDepth() <= 0.0f) continue;
    push += static_cast<const kVectorF3&>(contact.getNormal()) * (contact.getDepth() + SKIN);
    overlapped = true;
  }
  if (overlapped) {
    geom.setCentre(start + push);
    collided = true;
    return eQueryRan;
  }

  float time = 0.0f;
  kVectorF3 normal;
  kCollisionInstance* hit = nullptr;
  if (!sweepSphere(start, destination, radius, mask, 0u, listener, time, normal, hit)) {
    geom.setCentre(destination);
    return eQueryRan;
  }
  const kVectorF3 contactPoint = start + (destination - start) * time;
  const kVectorF3 stop = contactPoint + normal * SKIN;
  collided = true;
  const kVectorF3 remaining = destination - contactPoint;
  const kVectorF3 slide = remaining - normal * remaining.dot(normal);
  if (slide.dot(displacement) < 0.0f) {
    destination = stop;
  } else {
    const float damping = slide.normalized().dot(slideDamping);
    destination = stop + slide * (1.0f - (damping > 0.0f ? damping : 0.0f));
  }
  geom.setCentre(stop);
  return eQueryRan;
}
