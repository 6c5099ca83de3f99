#pragma once
// A cached query of the game objects whose collision shapes touch a sphere. The cache is
// refreshed when the refresh interval has passed or the centre has moved the move distance;
// selections are then filtered from it by masks and a (usually smaller) sphere. Cached
// objects are referenced through their object manager, so an object that goes away leaves
// the cache at once.
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"

class kCollisionComponent;

class kSphereQuery : public kObject, public kiGameObjectReferent {
 public:
  static constexpr float RESET_CLOCK = -10000.0f;
  static constexpr float QUERY_RADIUS_SCALE = 1.0f;

  kSphereQuery(kQuerySystem& system, kCollisionComponent* collision);
  virtual ~kSphereQuery();
  kSphereQuery(const kSphereQuery&) = delete;
  kSphereQuery& operator=(const kSphereQuery&) = delete;

  // Stores the settings (the move distance as its square) and resets the query.
  void initialise(float radius, const ktPrimitiveMask<u32>& includeMask, const ktPrimitiveMask<u32>& excludeMask,
                  float refreshInterval, float moveDistance);
  // Updates the cache around the centre, then fills the selection with the query's masks or
  // the given ones.
  void select(const kVectorF3& centre, float radius, kGameObjectSelection& selection);
  void select(const kVectorF3& centre, float radius, const ktPrimitiveMask<u32>& includeMask,
              const ktPrimitiveMask<u32>& excludeMask, kGameObjectSelection& selection);
  // Refreshes the cache when the interval has passed or the centre moved far enough.
  void update(const kVectorF3& centre);
  // Empties the cache, withdrawing its references; the next update refreshes.
  void reset();
  // The object is going away: its entry leaves the cache (the caller drops the reference).
  void detachReference(kGameObject& object) override;

  const kGameObjectSelection& getCache() const { return m_cache; }
  float getLastRefresh() const { return m_lastRefresh; }
  const kVectorF3& getCachedCentre() const { return m_cachedCentre; }
  u32 getRefreshCount() const { return m_refreshCount; }

 private:
  void refresh(const kVectorF3& centre, float now);
  // Fills the cache from the shapes touching the query sphere around the centre.
  void gather(const kVectorF3& centre, kQuerySystem::tContacts& contacts);

  kVectorF3 m_cachedCentre;
  float m_radius;
  ktPrimitiveMask<u32> m_includeMask;
  ktPrimitiveMask<u32> m_excludeMask;
  float m_refreshInterval;
  float m_moveDistanceSq;
  kCollisionComponent* m_pCollision;
  float m_lastRefresh;
  kQuerySystem* m_pSystem;
  kGameObjectSelection m_cache;
  u32 m_refreshCount;
};
