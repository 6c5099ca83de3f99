#include "engine/framework/QuerySystem/kQuerySystem.h"

#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/QuerySystem/kSphereQuery.h"

kQuerySystem::~kQuerySystem() {
  for (s32 i = m_queries.getCount() - 1; i >= 0; --i) delete m_queries[i];
  m_queries.clear();
}

kSphereQuery* kQuerySystem::createSphereQuery() {
  kCollisionComponent* collision = m_pWorld != nullptr ? m_pWorld->getWorldComponent<kCollisionSystem>() : nullptr;
  kSphereQuery* query = new (kMemorySystem::whatHeap(this)) kSphereQuery(*this, collision);
  if (query == nullptr) return nullptr;
  if (m_queries.add(query) == nullptr) {
    delete query;
    return nullptr;
  }
  return query;
}

void kQuerySystem::releaseSphereQuery(kSphereQuery& query) {
  bool listed = false;
  for (s32 i = m_queries.getCount() - 1; i >= 0; --i) {
    if (m_queries[i] != &query) continue;
    m_queries.removeAt(i);
    listed = true;
  }
  // Only a query of this system is deleted here.
  if (listed) delete &query;
}

kQuerySystem::tContacts* kQuerySystem::takeContactScratch() {
  if (m_contactScratchTaken) return nullptr;
  m_contactScratchTaken = true;
  m_contactScratch.expandCount(0);
  return &m_contactScratch;
}

void kQuerySystem::returnContactScratch(tContacts& contacts) {
  if (&contacts != &m_contactScratch) return;
  m_contactScratch.expandCount(0);
  m_contactScratchTaken = false;
}
