#include "engine/core/MemorySystem/kFixedAllocator.h"

#include <cstdint>

#include "engine/core/MemorySystem/kHeap.h"

kFixedAllocator::kFixedAllocator()
    : m_pFreeSegments(nullptr), m_pFullSegments(nullptr), m_pCached(nullptr), m_itemSize(16), m_itemAlign(16), m_pHeap(nullptr) {}

void kFixedAllocator::initialise(u32 itemSize, u32 align, kHeap* heap) {
  m_itemSize = itemSize;
  m_itemAlign = align;
  m_pHeap = heap;
}

void kFixedAllocator::unlinkSegment(tSegment* segment) {
  if (!segment->m_ppPrev) return;
  *segment->m_ppPrev = segment->m_pNext;
  if (segment->m_pNext) segment->m_pNext->m_ppPrev = segment->m_ppPrev;
  segment->m_pNext = nullptr;
  segment->m_ppPrev = nullptr;
}

void kFixedAllocator::pushSegment(tSegment** list, tSegment* segment) {
  segment->m_pNext = *list;
  segment->m_ppPrev = list;
  if (*list) (*list)->m_ppPrev = &segment->m_pNext;
  *list = segment;
}

void kFixedAllocator::addSegment(void* block, u32 size) {
  tSegment* segment = static_cast<tSegment*>(block);
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + sizeof(tSegment) + m_itemAlign - 1) & ~uintptr_t(m_itemAlign - 1);
  segment->m_pNext = nullptr;
  segment->m_ppPrev = nullptr;
  segment->m_itemSize = static_cast<u16>(m_itemSize);
  segment->m_capacity = static_cast<u16>((start + size - first) / m_itemSize);
  segment->m_freeCount = segment->m_capacity;
  segment->m_fresh = 0;
  segment->m_pFirstItem = reinterpret_cast<u8*>(first);
  segment->m_pReleased = nullptr;
  segment->m_pHeap = m_pHeap;
  pushSegment(&m_pFreeSegments, segment);
}

void* kFixedAllocator::malloc() {
  tSegment* segment = m_pFreeSegments;
  if (!segment) {
    if (!m_pCached) return nullptr;
    segment = m_pCached;
    m_pCached = nullptr;
    pushSegment(&m_pFreeSegments, segment);
  }
  u8* item;
  if (segment->m_fresh < segment->m_capacity) {
    item = segment->m_pFirstItem + u32(segment->m_fresh) * m_itemSize;
    ++segment->m_fresh;
  } else {
    item = segment->m_pReleased;
    segment->m_pReleased = *reinterpret_cast<u8**>(item + 8);
  }
  if (--segment->m_freeCount == 0) {
    unlinkSegment(segment);
    pushSegment(&m_pFullSegments, segment);
  }
  kHeap::tBlockHeader* header = reinterpret_cast<kHeap::tBlockHeader*>(item);
  header->m_link = static_cast<u16>(item - reinterpret_cast<u8*>(segment));
  header->m_size = m_itemSize;
  return item;
}

kFixedAllocator::tSegment* kFixedAllocator::free(void* item) {
  u8* chunk = static_cast<u8*>(item);
  tSegment* segment = reinterpret_cast<tSegment*>(chunk - reinterpret_cast<kHeap::tBlockHeader*>(chunk)->m_link);
  if (segment->m_freeCount == 0) {
    unlinkSegment(segment);
    pushSegment(&m_pFreeSegments, segment);
  }
  *reinterpret_cast<u8**>(chunk + 8) = segment->m_pReleased;
  segment->m_pReleased = chunk;
  if (++segment->m_freeCount < segment->m_capacity) return nullptr;
  unlinkSegment(segment);
  if (!m_pCached) {
    m_pCached = segment;
    return nullptr;
  }
  return segment;
}

kFixedAllocator::tSegment* kFixedAllocator::takeCachedSegment() {
  tSegment* segment = m_pCached;
  m_pCached = nullptr;
  return segment;
}
