#include "engine/framework/ProximitySystem/kProximitySystem.h"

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
  ++m_usedChanges;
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
  ++m_usedChanges;
}

bool kProximitySystem::refreshWalkOrder() {
  if (m_walkOrderChanges == m_usedChanges) return true;
  m_walkOrder.expandCount(0);
  for (kProximityObject* entry = m_pUsedHead; entry != nullptr; entry = entry->m_pUsedNext)
    if (m_walkOrder.add(entry) == nullptr) return false;
  m_walkOrderChanges = m_usedChanges;
  return true;
}

void kProximitySystem::update(const ktArray<kVectorF3>& positions) {
  if (positions.isEmpty()) return;
  ktArray<kProximityObject*> changed;
  ktArray<kProximityObject*> toActivate;
  ktArray<kProximityObject*> toDeactivate;
  const kVectorF3* const players = &positions[0];
  const s32 playerCount = positions.getCount();
  auto isInside = [&](const kProximityObject* entry) {
    const kVectorF3 at = entry->m_position;
    const float radiusSq = entry->m_radiusSq;
    bool inside = false;
    for (s32 i = 0; i < playerCount; ++i) {
      const kVectorF3 d = players[i] - at;
      const float distanceSq = (d.x * d.x + d.y * d.y) + d.z * d.z;
      inside = inside | (distanceSq <= radiusSq);
    }
    return inside;
  };
  auto note = [&](kProximityObject* entry, bool inside) {
    changed.add(entry);
    (inside ? toActivate : toDeactivate).add(entry);
  };
  if (refreshWalkOrder()) {
    kProximityObject* const* const entries = m_walkOrder.begin();
    const s32 count = m_walkOrder.getCount();
    if (playerCount == 1) {
      // One player, the usual case: the same sums without the loop over players.
      const kVectorF3 player = players[0];
      for (s32 i = 0; i < count; ++i) {
        kProximityObject* entry = entries[i];
        const kVectorF3 d = player - entry->m_position;
        const bool inside = (d.x * d.x + d.y * d.y) + d.z * d.z <= entry->m_radiusSq;
        if (inside != entry->m_active) [[unlikely]] note(entry, inside);
      }
    } else {
      for (s32 i = 0; i < count; ++i)
        if (const bool inside = isInside(entries[i]); inside != entries[i]->m_active) note(entries[i], inside);
    }
  } else {
    for (kProximityObject* entry = m_pUsedHead; entry != nullptr; entry = entry->m_pUsedNext)
      if (const bool inside = isInside(entry); inside != entry->m_active) note(entry, inside);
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
