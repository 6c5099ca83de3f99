#include "engine/framework/ProximitySystem/kProximitySystem.h"

#include <cstdint>
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"

kProximitySystem::kProximitySystem()
    : m_pBlocks(nullptr), m_pFreeHead(nullptr), m_pUsedHead(nullptr), m_usedCount(0), m_pListener(nullptr) {}

kProximitySystem::~kProximitySystem() {
  while (m_pBlocks != nullptr) {
    tBlock* next = m_pBlocks->m_pNext;
    m_pBlocks->~tBlock();
    kMemorySystem::free(m_pBlocks);
    m_pBlocks = next;
  }
}

bool kProximitySystem::addBlock() {
  void* memory = kMemorySystem::malloc(sizeof(tBlock), 16, kMemorySystem::whatHeap(this));
  if (memory == nullptr) return false;
  tBlock* block = ::new (memory) tBlock();
  block->m_pNext = m_pBlocks;
  m_pBlocks = block;
  for (s32 i = ENTRIES_PER_BLOCK - 1; i >= 0; --i) {
    block->m_entries[i].m_pUsedNext = m_pFreeHead;
    m_pFreeHead = &block->m_entries[i];
  }
  return true;
}

kProximityObject* kProximitySystem::createProximityObject(const kVectorF3& position, float radius,
                                                          kGameObject* object) {
  if (m_pFreeHead == nullptr && !addBlock()) return nullptr;
  kProximityObject* entry = m_pFreeHead;
  m_pFreeHead = entry->m_pUsedNext;
  entry->m_pUsedPrev = nullptr;
  entry->m_pUsedNext = m_pUsedHead;
  if (m_pUsedHead != nullptr) m_pUsedHead->m_pUsedPrev = entry;
  m_pUsedHead = entry;
  ++m_usedCount;
  entry->initialise(position, radius, object);
  return entry;
}

void kProximitySystem::releaseProximityObject(kProximityObject& entry) {
  if (entry.m_pUsedPrev != nullptr) {
    entry.m_pUsedPrev->m_pUsedNext = entry.m_pUsedNext;
  } else if (m_pUsedHead == &entry) {
    m_pUsedHead = entry.m_pUsedNext;
  } else {
    return;  // not in use
  }
  if (entry.m_pUsedNext != nullptr) entry.m_pUsedNext->m_pUsedPrev = entry.m_pUsedPrev;
  entry.m_pGameObject = nullptr;
  entry.m_active = false;
  entry.m_pUsedPrev = nullptr;
  entry.m_pUsedNext = m_pFreeHead;
  m_pFreeHead = &entry;
  --m_usedCount;
}

void kProximitySystem::update(const ktArray<kVectorF3>& positions) {
  if (positions.isEmpty()) return;
  ktArray<kProximityObject*> changed;
  ktArray<kProximityObject*> toActivate;
  ktArray<kProximityObject*> toDeactivate;
  const kVectorF3* const players = &positions[0];
  const s32 playerCount = positions.getCount();
  // Entries are handed out from their block in rising address order and the used list runs
  // newest first, so the entries a few steps further down the list usually sit just below
  // this one: hinting them hides the wait that chasing the links would otherwise expose. A
  // prefetch never faults and changes nothing but timing.
  for (kProximityObject* entry = m_pUsedHead; entry != nullptr; entry = entry->m_pUsedNext) {
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(entry) - 8 * sizeof(kProximityObject);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    const kVectorF3 at = entry->m_position;
    const float radiusSq = entry->m_radiusSq;
    bool inside = false;
    for (s32 i = 0; i < playerCount; ++i) {
      const kVectorF3 d = players[i] - at;
      const float distanceSq = (d.x * d.x + d.y * d.y) + d.z * d.z;
      inside = inside | (distanceSq <= radiusSq);
    }
    if (inside != entry->m_active) {
      changed.add(entry);
      (inside ? toActivate : toDeactivate).add(entry);
    }
  }
  for (s32 i = 0; i < toActivate.getCount(); ++i) toActivate[i]->m_active = true;
  for (s32 i = 0; i < toDeactivate.getCount(); ++i) toDeactivate[i]->m_active = false;
  if (m_pListener == nullptr) return;
  // The listener may create or release entries; it works from the list collected here. An
  // entry released by an earlier call in this loop is skipped.
  for (s32 i = 0; i < changed.getCount(); ++i) {
    kProximityObject* entry = changed[i];
    if (entry->m_pGameObject == nullptr) continue;
    m_pListener->onProximityChange(*entry);
  }
}
