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
    kProximityQuad& quad = block->m_quads[i / kProximityQuad::LANES];
    const s32 lane = i % kProximityQuad::LANES;
    for (s32 n = 0; n < kProximityQuad::RADIUS_SQ; n += kProximityQuad::LANES) quad.numbers[n + lane] = 0.0f;
    quad.numbers[kProximityQuad::RADIUS_SQ + lane] = -1.0f;
    quad.active[lane] = 0;
    block->m_entries[i].m_pQuad = &quad;
    block->m_entries[i].m_lane = lane;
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
  entry.m_pQuad->active[entry.m_lane] = 0;
  entry.m_pQuad->numbers[kProximityQuad::RADIUS_SQ + entry.m_lane] = -1.0f;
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

namespace {

typedef float tProximityF4 __attribute__((vector_size(16)));
typedef s32 tProximityI4 __attribute__((vector_size(16)));

inline tProximityF4 loadProximityF4(const float* at) {
  tProximityF4 v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace

bool kProximitySystem::anyChange(const ktArray<kVectorF3>& positions) const {
  // Lane by lane the same sums as the pass below, so the same answers.
  static_assert(kProximityQuad::LANES == 4);
  const s32 playerCount = positions.getCount();
  tProximityI4 differ = {0, 0, 0, 0};
  auto scan = [&](auto&& inside) {
    for (const tBlock* block = m_pBlocks; block != nullptr; block = block->m_pNext) {
      for (const kProximityQuad& quad : block->m_quads) {
        tProximityI4 active;
        __builtin_memcpy(&active, quad.active, sizeof active);
        differ |= inside(quad) ^ active;
      }
    }
  };
  auto insideOf = [](const kProximityQuad& quad, const kVectorF3& player) {
    const tProximityF4 dx = player.x - loadProximityF4(quad.numbers + kProximityQuad::X);
    const tProximityF4 dy = player.y - loadProximityF4(quad.numbers + kProximityQuad::Y);
    const tProximityF4 dz = player.z - loadProximityF4(quad.numbers + kProximityQuad::Z);
    return (dx * dx + dy * dy) + dz * dz <= loadProximityF4(quad.numbers + kProximityQuad::RADIUS_SQ);
  };
  if (playerCount == 1) {
    // One player, the usual case: the loop over players goes.
    const kVectorF3 player = positions[0];
    scan([&](const kProximityQuad& quad) { return insideOf(quad, player); });
  } else {
    scan([&](const kProximityQuad& quad) {
      tProximityI4 inside = {0, 0, 0, 0};
      for (s32 i = 0; i < playerCount; ++i) inside |= insideOf(quad, positions[i]);
      return inside;
    });
  }
  return (differ[0] | differ[1] | differ[2] | differ[3]) != 0;
}

void kProximitySystem::update(const ktArray<kVectorF3>& positions) {
  if (positions.isEmpty()) return;
  // Most passes change nothing: a scan of the quads says so before the walk in list order.
  if (!anyChange(positions)) return;
  ktArray<kProximityObject*> changed;
  ktArray<kProximityObject*> toActivate;
  ktArray<kProximityObject*> toDeactivate;
  const kVectorF3* const players = &positions[0];
  const s32 playerCount = positions.getCount();
  auto isInside = [&](const kProximityObject* entry) {
    const float* slot = entry->m_pQuad->numbers + entry->m_lane;
    const float radiusSq = slot[kProximityQuad::RADIUS_SQ];
    bool inside = false;
    for (s32 i = 0; i < playerCount; ++i) {
      const float dx = players[i].x - slot[kProximityQuad::X];
      const float dy = players[i].y - slot[kProximityQuad::Y];
      const float dz = players[i].z - slot[kProximityQuad::Z];
      const float distanceSq = (dx * dx + dy * dy) + dz * dz;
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
    for (s32 i = 0; i < count; ++i)
      if (const bool inside = isInside(entries[i]); inside != entries[i]->isActive()) note(entries[i], inside);
  } else {
    for (kProximityObject* entry = m_pUsedHead; entry != nullptr; entry = entry->m_pUsedNext)
      if (const bool inside = isInside(entry); inside != entry->isActive()) note(entry, inside);
  }
  for (s32 i = 0; i < toActivate.getCount(); ++i) toActivate[i]->m_pQuad->active[toActivate[i]->m_lane] = -1;
  for (s32 i = 0; i < toDeactivate.getCount(); ++i) toDeactivate[i]->m_pQuad->active[toDeactivate[i]->m_lane] = 0;
  if (m_pListener == nullptr) return;
  // The listener may create or release entries; it works from the list collected here. An
  // entry released by an earlier call in this loop is skipped.
  for (s32 i = 0; i < changed.getCount(); ++i) {
    kProximityObject* entry = changed[i];
    if (entry->m_pGameObject == nullptr) continue;
    m_pListener->onProximityChange(*entry);
  }
}
