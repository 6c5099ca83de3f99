#include "engine/framework/QuerySystem/kSphereQuery.h"

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"

namespace {
// The game object that owns a collision listener, or null when the listener's owner is not
// a game object.
kGameObject* kSphereQueryOwnerOf(kABCCollisionListener& listener) {
  if (listener.getThunk("kABCCollisionListener") < 0) return nullptr;
  kGameObject* owner = dynamic_cast<kGameObject*>(&listener);
  if (owner == nullptr || !owner->typeinfo().isKindOf(kGameObject::s_typeinfo)) return nullptr;
  return owner;
}
}  // namespace

kSphereQuery::kSphereQuery(kQuerySystem& system, kCollisionComponent* collision)
    : m_radius(0.0f),
      m_refreshInterval(0.0f),
      m_moveDistanceSq(0.0f),
      m_pCollision(collision),
      m_lastRefresh(RESET_CLOCK),
      m_pSystem(&system),
      m_refreshCount(0u) {}

kSphereQuery::~kSphereQuery() { reset(); }

void kSphereQuery::initialise(float radius, const ktPrimitiveMask<u32>& includeMask,
                              const ktPrimitiveMask<u32>& excludeMask, float refreshInterval, float moveDistance) {
  m_radius = radius;
  m_includeMask = includeMask;
  m_excludeMask = excludeMask;
  m_refreshInterval = refreshInterval;
  m_moveDistanceSq = moveDistance * moveDistance;
  reset();
}

void kSphereQuery::select(const kVectorF3& centre, float radius, kGameObjectSelection& selection) {
  select(centre, radius, m_includeMask, m_excludeMask, selection);
}

void kSphereQuery::select(const kVectorF3& centre, float radius, const ktPrimitiveMask<u32>& includeMask,
                          const ktPrimitiveMask<u32>& excludeMask, kGameObjectSelection& selection) {
  update(centre);
  selection.initialise(centre, radius, includeMask, excludeMask, m_cache.getSelection());
}

void kSphereQuery::update(const kVectorF3& centre) {
  const float now = m_pSystem->getClock();
  const kVectorF3 d = centre - m_cachedCentre;
  if (now - m_lastRefresh >= m_refreshInterval || d.z * d.z + (d.x * d.x + d.y * d.y) >= m_moveDistanceSq)
    refresh(centre, now);
}

void kSphereQuery::refresh(const kVectorF3& centre, float now) {
  reset();
  m_lastRefresh = now;
  m_cachedCentre = centre;
  ++m_refreshCount;
  if (m_pCollision == nullptr) return;
  // Refreshes come with every query made for one use: the system's contact list keeps its
  // storage from one to the next.
  kQuerySystem::tContacts local;
  kQuerySystem::tContacts* scratch = m_pSystem->takeContactScratch();
  kQuerySystem::tContacts& contacts = scratch != nullptr ? *scratch : local;
  gather(centre, contacts);
  if (scratch != nullptr) m_pSystem->returnContactScratch(*scratch);
}

void kSphereQuery::gather(const kVectorF3& centre, kQuerySystem::tContacts& contacts) {
  kGeom sphere;
  sphere.m_centre = centre;
  sphere.m_radius = m_radius * QUERY_RADIUS_SCALE;
  if (m_pCollision->collideGeom(sphere, m_includeMask, m_excludeMask, nullptr, contacts)) return;
  for (const ktCollisionResult<kContactData>& contact : contacts) {
    kABCCollisionListener* listener = contact.instance->getListener();
    if (listener == nullptr) continue;
    kGameObject* owner = kSphereQueryOwnerOf(*listener);
    if (owner == nullptr) continue;
    bool inserted = false;
    if (m_cache.add(owner, contact.instance, inserted) == nullptr) continue;
    if (inserted)
      if (kGameObjectManager* manager = owner->getGameObjectManager()) manager->registerReference(*owner, *this);
  }
}

void kSphereQuery::reset() {
  kGameObjectSelection::tSelectionMap& cache = m_cache.getSelection();
  for (kGameObjectSelection::tSelectionMap::iterator it = cache.begin(); it != cache.end(); ++it)
    if (kGameObjectManager* manager = it->key()->getGameObjectManager()) manager->deregisterReference(*it->key(), *this);
  cache.clear();
  m_lastRefresh = RESET_CLOCK;
  m_cachedCentre = kVectorF3();
}

void kSphereQuery::detachReference(kGameObject& object) {
  kGameObjectSelection::tSelectionMap& cache = m_cache.getSelection();
  kGameObjectSelection::tSelectionMap::iterator it = cache.find(&object);
  if (it != cache.end()) cache.remove(it);
}
