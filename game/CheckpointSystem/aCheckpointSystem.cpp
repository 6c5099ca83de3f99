#include "game/CheckpointSystem/aCheckpointSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/CheckpointSystem/aCheckpoint.h"

const char* const aCheckpointSystem::CHECKPOINT_STRING = "Checkpoint";

aCheckpointSystem::aCheckpointSystem() {
  for (tNode*& bucket : m_buckets) bucket = nullptr;
}

aCheckpointSystem::~aCheckpointSystem() {
  for (tNode* node = m_orderHead; node != nullptr;) {
    tNode* next = node->orderNext;
    delete node;
    node = next;
  }
  while (m_free != nullptr) {
    tNode* next = m_free->orderNext;
    delete m_free;
    m_free = next;
  }
}

aCheckpointSystem::tNode* aCheckpointSystem::find(s32 number) const {
  for (tNode* node = m_buckets[bucketOf(number)]; node != nullptr; node = node->bucketNext)
    if (node->number == number) return node;
  return nullptr;
}

aCheckpoint* aCheckpointSystem::getCheckpoint(s32 number) const {
  const tNode* node = find(number);
  return node != nullptr ? node->checkpoint : nullptr;
}

void aCheckpointSystem::disableCheckpointsBeforeID(s32 number) {
  for (tNode* node = m_orderHead; node != nullptr; node = node->orderNext)
    if (node->number < number) node->checkpoint->activateCheckpoint();
}

aCheckpoint* aCheckpointSystem::asCheckpoint(kGameObject& object) {
  if (!object.isObjectType(kToken(CHECKPOINT_STRING))) return nullptr;
  if (!object.typeinfo().isKindOf(aCheckpoint::s_typeinfo)) return nullptr;
  return static_cast<aCheckpoint*>(&object);
}

void aCheckpointSystem::onGameObjectCreate(kGameObject& object) {
  aCheckpoint* checkpoint = asCheckpoint(object);
  if (checkpoint == nullptr) return;
  const s32 number = checkpoint->getCheckpointNumber();
  if (number < m_levelStartNumber) m_levelStartNumber = number;
  if (find(number) != nullptr) return;
  tNode* node = m_free;
  if (node != nullptr) {
    m_free = node->orderNext;
  } else {
    node = new (kMemorySystem::getDefaultHeap()) tNode();
    if (node == nullptr) return;
  }
  const u32 bucket = bucketOf(number);
  node->number = number;
  node->checkpoint = checkpoint;
  node->bucketNext = m_buckets[bucket];
  node->orderPrev = m_orderTail;
  node->orderNext = nullptr;
  m_buckets[bucket] = node;
  if (m_orderTail != nullptr) m_orderTail->orderNext = node;
  else m_orderHead = node;
  m_orderTail = node;
  ++m_count;
}

void aCheckpointSystem::onGameObjectDestroy(kGameObject& object) {
  aCheckpoint* checkpoint = asCheckpoint(object);
  if (checkpoint == nullptr) return;
  const s32 number = checkpoint->getCheckpointNumber();
  tNode** link = &m_buckets[bucketOf(number)];
  while (*link != nullptr && (*link)->number != number) link = &(*link)->bucketNext;
  tNode* node = *link;
  // A duplicate that was never registered must not take the registered one with it.
  if (node == nullptr || node->checkpoint != checkpoint) return;
  *link = node->bucketNext;
  if (node->orderPrev != nullptr) node->orderPrev->orderNext = node->orderNext;
  else m_orderHead = node->orderNext;
  if (node->orderNext != nullptr) node->orderNext->orderPrev = node->orderPrev;
  else m_orderTail = node->orderPrev;
  node->orderNext = m_free;
  m_free = node;
  --m_count;
}

kObjectMask aCheckpointSystem::getObjectsOfInterest() const { return kObjectMask::getMaskFromToken(kToken(CHECKPOINT_STRING)); }
