#include "engine/core/StandardLibrary/kLitePool.h"

#include <cstdint>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/kMutex.h"

namespace {
// Items keep the index of the next free item in their first 16 bits.
inline u16 litePoolNextFree(const void* item) { return *static_cast<const u16*>(item); }
inline void litePoolSetNextFree(void* item, u16 index) { *static_cast<u16*>(item) = index; }
}  // namespace

void* kLitePool::talloc(const void* source, u32 itemsPerBlock, u32 itemSize, u32 headerSize, u32 blockSize, u32 align,
                        kMutex* mutex, void* (*create)(void*, const void*)) {
  if (itemsPerBlock == 0 || itemsPerBlock >= FULL || itemSize < 2) return nullptr;
  if (mutex) mutex->lock();
  tBlock* block = m_pHead;
  while (block && block->m_freeIndex == FULL) block = block->m_pNext;
  if (!block) {
    void* mem = kMemorySystem::malloc(blockSize, align, kMemorySystem::whatHeap(this));
    if (!mem) {
      if (mutex) mutex->unlock();
      return nullptr;
    }
    block = static_cast<tBlock*>(mem);
    block->m_pNext = m_pHead;
    block->m_freeIndex = 0;
    block->m_inUse = 0;
    m_pHead = block;
    u8* items = reinterpret_cast<u8*>(block) + headerSize;
    for (u32 i = 0; i + 1 < itemsPerBlock; ++i) litePoolSetNextFree(items + i * itemSize, static_cast<u16>(i + 1));
    litePoolSetNextFree(items + (itemsPerBlock - 1) * itemSize, FULL);
  }
  void* item = reinterpret_cast<u8*>(block) + headerSize + block->m_freeIndex * itemSize;
  block->m_freeIndex = litePoolNextFree(item);
  ++block->m_inUse;
  if (mutex) mutex->unlock();
  if (source && create) return create(item, source);
  return item;
}

void kLitePool::trelease(void* item, u32 itemSize, u32 headerSize, u32 blockSize, kMutex* mutex,
                         void (*destroy)(void*)) {
  if (!item || itemSize < 2) return;
  if (mutex) mutex->lock();
  const uintptr_t address = reinterpret_cast<uintptr_t>(item);
  tBlock** link = &m_pHead;
  while (*link) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(*link) + headerSize;
    const uintptr_t end = reinterpret_cast<uintptr_t>(*link) + blockSize;
    if (address >= first && address < end) break;
    link = &(*link)->m_pNext;
  }
  tBlock* block = *link;
  if (!block) {
    if (mutex) mutex->unlock();
    return;
  }
  const u32 index = static_cast<u32>((address - (reinterpret_cast<uintptr_t>(block) + headerSize)) / itemSize);
  if (destroy) destroy(item);
  litePoolSetNextFree(item, block->m_freeIndex);
  block->m_freeIndex = static_cast<u16>(index);
  if (--block->m_inUse == 0) {
    *link = block->m_pNext;
    kMemorySystem::free(block);
  }
  if (mutex) mutex->unlock();
}
