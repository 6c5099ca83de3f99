#include "engine/core/CollisionSystem/kCollisionView.h"

#include <cmath>

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kTransaction.h"

namespace {

struct tContactQuery : kABCGeomAction {
  tContactQuery(const kGeom& g, ktArray<ktCollisionResult<kContactData>>& r) : geom(g), results(r) {}
  void operator()(kPlacedGeom& other) override {
    if (failed) return;
    if (!other.hasShape()) {
      failed = true;
      return;
    }
    ktCollisionResult<kContactData> result;
    if (kCollider::collide(geom, other, result.data)) {
      result.instance = &other.getOwner();
      results.add(result);
    }
  }
  const kGeom& geom;
  ktArray<ktCollisionResult<kContactData>>& results;
  bool failed = false;
};

struct tSweepQuery : kABCGeomAction {
  tSweepQuery(const kGeom& g, const kVectorF3& d, ktArray<ktCollisionResult<kSweepData>>& h,
              ktArray<ktCollisionResult<kContactData>>& o)
      : geom(g), displacement(d), hits(h), overlaps(o) {}
  void operator()(kPlacedGeom& other) override {
    if (failed || &other == &geom) return;
    if (!other.hasShape()) {
      failed = true;
      return;
    }
    ktCollisionResult<kSweepData> hit;
    if (!kCollider::sweep(geom, displacement, other, kVectorF3(), kScalar01(1.0f), hit.data)) return;
    hit.instance = &other.getOwner();
    if (hit.data.getTime() == 0.0f) {
      ktCollisionResult<kContactData> overlap;
      if (kCollider::collide(geom, other, overlap.data)) {
        overlap.instance = hit.instance;
        overlaps.add(overlap);
        return;
      }
    }
    hits.add(hit);
  }
  const kGeom& geom;
  kVectorF3 displacement;
  ktArray<ktCollisionResult<kSweepData>>& hits;
  ktArray<ktCollisionResult<kContactData>>& overlaps;
  bool failed = false;
};

struct tRayQuery : kABCGeomAction {
  tRayQuery(const kVectorF3& o, const kUnitVectorF3& d, float l, ktArray<ktCollisionResult<kRaycastData>>& r)
      : origin(o), direction(d), length(l), results(r) {}
  void operator()(kPlacedGeom& other) override {
    if (failed) return;
    if (!other.hasShape()) {
      failed = true;
      return;
    }
    ktCollisionResult<kRaycastData> result;
    if (kCollider::raycast(origin, direction, length, other, result.data)) {
      result.instance = &other.getOwner();
      results.add(result);
    }
  }
  kVectorF3 origin;
  kUnitVectorF3 direction;
  float length;
  ktArray<ktCollisionResult<kRaycastData>>& results;
  bool failed = false;
};

// Keeps only the nearest hit (the first met on a tie), so a nearest-hit ray needs no list.
struct tNearestRayQuery : kABCGeomAction {
  tNearestRayQuery(const kVectorF3& o, const kUnitVectorF3& d, float l) : origin(o), direction(d), length(l) {}
  void operator()(kPlacedGeom& other) override {
    if (failed) return;
    if (!other.hasShape()) {
      failed = true;
      return;
    }
    kRaycastData candidate;
    if (!kCollider::raycast(origin, direction, length, other, candidate)) return;
    if (nearest != nullptr && !(candidate.getDistance() < data.getDistance())) return;
    data = candidate;
    nearest = &other.getOwner();
  }
  kVectorF3 origin;
  kUnitVectorF3 direction;
  float length;
  kRaycastData data;
  kCollisionInstance* nearest = nullptr;
  bool failed = false;
};

bool kCollisionViewFinite(const kVectorF3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Positions and sizes that are not finite cannot be searched for: such a query cannot complete.
bool kCollisionViewUsable(const kGeom& geom) {
  return geom.hasShape() && kCollisionViewFinite(geom.m_centre) && std::isfinite(geom.m_radius);
}

}  // namespace

kCollisionView::~kCollisionView() { delete m_pSpace; }

bool kCollisionView::initialise(kWorld& world, float) {
  m_pWorld = &world;
  return true;
}

void kCollisionView::onTransaction(const kTransaction& transaction) {
  kInstance& base = transaction.getInstance();
  if (!base.isKindOf(kCollisionInstance::s_typeinfo)) return;
  kCollisionInstance& instance = static_cast<kCollisionInstance&>(base);
  if (m_pSpace == nullptr) {
    m_pSpace = new (kMemorySystem::whatHeap(this)) kHashSpace();
    if (m_pSpace == nullptr) return;
  }
  const u32 changed = transaction.getChanged();
  const bool enabled = instance.getPropertyMask().testFlag(kInstance::ePropertyCollisionEnabled);
  const bool enabledChanged =
      (static_cast<u32>(transaction.getPropertyDifference()) & kInstance::ePropertyCollisionEnabled) != 0u;
  const auto drop = [&]() {
    if (instance.getGeom() == nullptr) return;
    m_pSpace->remove(*instance.getGeom());
    instance.destroyGeom();
  };
  if ((enabledChanged && !enabled) || ((changed & kTransaction::eRemoved) != 0u && enabled)) {
    drop();
    return;
  }
  if (!enabled) return;
  const bool active = instance.isActive();
  if ((changed & kTransaction::eActivation) != 0u && !active) {
    drop();
    return;
  }
  if (!active) return;
  if (((changed & kTransaction::eActivation) != 0u || enabledChanged) && instance.getGeom() == nullptr) {
    instance.createGeom();
    if (instance.getGeom() != nullptr) m_pSpace->insert(*instance.getGeom());
    return;
  }
  kPlacedGeom* geom = instance.getGeom();
  if (geom == nullptr) return;
  kElement* element = instance.getElement();
  if (!geom->hasShape() && element != nullptr && (element->getLoadState() & kElement::eAssetsLoaded) != 0u) {
    // A hull whose data has arrived since: its shape, and so its cells, are known now.
    instance.loadGeom();
    m_pSpace->reinsert(*geom);
  }
  if ((changed & (kTransaction::eTransform | kTransaction::eRadius)) != 0u) m_pSpace->reinsert(*geom);
}

bool kCollisionView::collideGeom(const kGeom& geom, ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                                 kABCCollisionListener* listener,
                                 ktArray<ktCollisionResult<kContactData>>& results) {
  if (!kCollisionViewUsable(geom)) return true;
  if (m_pSpace == nullptr) return false;
  tContactQuery query(geom, results);
  m_pSpace->queryGeom(geom, include, exclude, listener, query);
  return query.failed;
}

bool kCollisionView::sweepGeom(const kGeom& geom, const kVectorF3& target, ktPrimitiveMask<u32> include,
                               ktPrimitiveMask<u32> exclude, kABCCollisionListener* listener,
                               ktArray<ktCollisionResult<kSweepData>>& hits,
                               ktArray<ktCollisionResult<kContactData>>& overlaps) {
  if (!kCollisionViewUsable(geom) || !kCollisionViewFinite(target)) return true;
  if (m_pSpace == nullptr) return false;
  kVectorF3 d = target - geom.m_centre;
  d.w = 0.0f;
  const kVectorF3 middle = (geom.m_centre + target) * 0.5f;
  const float r = geom.m_radius;
  tSweepQuery query(geom, d, hits, overlaps);
  m_pSpace->queryRectangle(middle.x, middle.y, r + kMath::fabsf(d.x) * 0.5f, r + kMath::fabsf(d.y) * 0.5f, include,
                           exclude, listener, query);
  return query.failed;
}

bool kCollisionView::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                             ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                             kABCCollisionListener* listener, ktArray<ktCollisionResult<kRaycastData>>& results) {
  if (!kCollisionViewFinite(origin) || !kCollisionViewFinite(direction) || !std::isfinite(length)) return true;
  if (m_pSpace == nullptr) return false;
  const kVectorF3 end = origin + static_cast<const kVectorF3&>(direction) * length;
  tRayQuery query(origin, direction, length, results);
  m_pSpace->raycast(origin.x, origin.y, end.x, end.y, include, exclude, listener, query);
  return query.failed;
}

bool kCollisionView::raycast(const kVectorF3& origin, const kUnitVectorF3& direction, float length,
                             ktPrimitiveMask<u32> include, ktPrimitiveMask<u32> exclude,
                             kABCCollisionListener* listener, kRaycastData& data, kCollisionInstance*& instance) {
  if (!kCollisionViewFinite(origin) || !kCollisionViewFinite(direction) || !std::isfinite(length)) return true;
  if (m_pSpace == nullptr) {
    instance = nullptr;
    return false;
  }
  const kVectorF3 end = origin + static_cast<const kVectorF3&>(direction) * length;
  tNearestRayQuery query(origin, direction, length);
  m_pSpace->raycast(origin.x, origin.y, end.x, end.y, include, exclude, listener, query);
  if (query.failed) return true;
  instance = query.nearest;
  if (query.nearest != nullptr) data = query.data;
  return false;
}

bool kCollisionView::moveGeom(kGeom& geom, kVectorF3& target, const kVectorF3& motion, ktPrimitiveMask<u32> mask,
                              const kVectorF3& damping, kABCCollisionListener* listener, bool& obstructed) {
  if (!kCollisionViewUsable(geom) || !kCollisionViewFinite(motion)) return true;
  kVectorF3 p = geom.m_centre;
  ktArray<ktCollisionResult<kSweepData>> hits;
  ktArray<ktCollisionResult<kContactData>> overlaps;
  if (sweepGeom(geom, target, mask, 0u, listener, hits, overlaps)) return true;
  obstructed = false;
  if (overlaps.getCount() > 0) {
    for (const ktCollisionResult<kContactData>& overlap : overlaps)
      p += static_cast<const kVectorF3&>(overlap.data.getNormal()) * (overlap.data.getDepth() + SKIN);
    obstructed = true;
  } else {
    const ktCollisionResult<kSweepData>* first = nullptr;
    for (const ktCollisionResult<kSweepData>& hit : hits)
      if (first == nullptr || hit.data.getTime() < first->data.getTime()) first = &hit;
    if (first == nullptr) {
      p = target;
    } else {
      obstructed = true;
      const kVectorF3 n = first->data.getNormal();
      const kVectorF3 q = p + (target - p) * first->data.getTime();
      const kVectorF3 stop = q + n * SKIN;
      const kVectorF3 rest = target - stop;
      const kVectorF3 slide = rest - n * rest.dot(n);
      if (slide.dot(motion) <= 0.0f) {
        target = stop;
      } else {
        const kVectorF3 u = slide.squaredLength() < 1e-6f ? kVectorF3() : slide.normalized();
        const float along = u.dot(damping);
        target = stop + slide * (1.0f - (along > 0.0f ? along : 0.0f));
      }
      p = stop;
    }
  }
  geom.m_centre = p;
  return false;
}

bool kCollisionView::collideWorld() {
  if (m_pSpace == nullptr) return true;
  struct tRecord {
    kPlacedGeom* a;
    kPlacedGeom* b;
    kContactData contact;
  };
  ktArray<tRecord> records;
  for (const kHashSpace::tPair& pair : m_pSpace->getPairs()) {
    if (!pair.first->hasShape() || !pair.second->hasShape()) continue;
    tRecord record{pair.first, pair.second, kContactData()};
    if (kCollider::collide(*pair.first, *pair.second, record.contact)) records.add(record);
  }
  for (const tRecord& record : records) {
    kCollisionInstance& a = record.a->getOwner();
    kCollisionInstance& b = record.b->getOwner();
    kABCCollisionListener* la = a.getListener();
    kABCCollisionListener* lb = b.getListener();
    if (la != nullptr && (static_cast<u32>(record.b->getColliderMask()) & record.a->getCollidesWithMask()) != 0u)
      la->onCollide(a, b, lb, record.contact);
    if (lb != nullptr && (static_cast<u32>(record.a->getColliderMask()) & record.b->getCollidesWithMask()) != 0u) {
      kContactData flipped = record.contact;
      flipped.negateNormal();
      lb->onCollide(b, a, la, flipped);
    }
  }
  return records.getCount() == 0;
}
