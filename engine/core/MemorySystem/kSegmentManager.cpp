#include "engine/core/MemorySystem/kSegmentManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/MemorySystem/kOSMemory.h"

namespace {
// Offset of the usable range from a 16-aligned raw block: header, page entries and the back
// pointer, rounded up to 16.
u64 segmentLeadBytes(u32 entries) {
  const u64 raw = sizeof(kSegmentManager::tSegmentHeader) + u64(entries) * sizeof(kSegmentManager::tPageEntry) +
                  sizeof(void*);
  return (raw + 15) & ~u64(15);
}
}  // namespace

kSegmentManager::kSegmentManager()
    : m_lock(6), m_pMemory(nullptr), m_committed(0), m_committedPeak(0), m_apBuckets(nullptr), m_aSpans{}, m_spanCount(0) {}

kSegmentManager::~kSegmentManager() {
  if (!m_pMemory) return;
  for (u32 i = 0; i < m_spanCount; ++i) m_pMemory->deallocate(0, m_aSpans[i].m_apChunks);
  if (m_apBuckets) m_pMemory->deallocate(0, m_apBuckets);
}

bool kSegmentManager::initialise(kOSMemory& memory) {
  m_pMemory = &memory;
  const u32 bytes = PAGE_BUCKETS * sizeof(tPageEntry*);
  m_apBuckets = static_cast<tPageEntry**>(memory.allocate(0, bytes));
  if (!m_apBuckets) return false;
  std::memset(m_apBuckets, 0, bytes);
  // The directories of the arenas that are single ranges; without one, every release asks
  // the page table.
  const u32 arenas = memory.getNumMemArenas();
  for (u32 arena = 0; arena < arenas && m_spanCount < MAX_SPANS; ++arena) {
    const u8* lo = nullptr;
    const u8* hi = nullptr;
    if (!memory.getArenaRange(arena, lo, hi) || hi <= lo) continue;
    const u64 chunks = (u64(hi - lo) >> CHUNK_SHIFT) + 1;
    if (chunks * sizeof(void*) > 0x7FFFFFFFu) continue;
    void* table = memory.allocate(0, static_cast<u32>(chunks * sizeof(void*)));
    if (!table) continue;
    auto* entries = static_cast<std::atomic<tSegmentHeader*>*>(table);
    for (u64 i = 0; i < chunks; ++i) ::new (&entries[i]) std::atomic<tSegmentHeader*>(nullptr);
    m_aSpans[m_spanCount++] = tSpan{lo, hi, entries, chunks};
  }
  return true;
}

void kSegmentManager::fileLarge(tSegmentHeader* header, tSegmentHeader* value) {
  if (header->m_pEnd - header->m_pFirst < (1 << CHUNK_SHIFT)) return;
  for (u32 i = 0; i < m_spanCount; ++i) {
    const tSpan& span = m_aSpans[i];
    if (header->m_pFirst >= span.m_pLo && header->m_pFirst < span.m_pHi) {
      span.m_apChunks[u64(header->m_pFirst - span.m_pLo) >> CHUNK_SHIFT].store(value, std::memory_order_release);
      return;
    }
  }
}

u64 kSegmentManager::rawSize(u32 size) { return segmentLeadBytes(pageEntryCount(size)) + size; }

void* kSegmentManager::placeSegment(void* raw, u32 total, u32 size, u32 arena, kHeap* owner) {
  tSegmentHeader* header = static_cast<tSegmentHeader*>(raw);
  const u32 entries = pageEntryCount(size);
  header->m_tag = TAG;
  header->m_pOwner = owner;
  header->m_total = total;
  header->m_pFirst = static_cast<u8*>(raw) + segmentLeadBytes(entries);
  header->m_pEnd = header->m_pFirst + size;
  header->m_arena = arena;
  reinterpret_cast<tSegmentHeader**>(header->m_pFirst)[-1] = header;
  link(header);
  return header->m_pFirst;
}

void kSegmentManager::link(tSegmentHeader* header) {
  const u32 entries = pageEntryCount(static_cast<u32>(header->m_pEnd - header->m_pFirst));
  tPageEntry* entry = header->entries();
  kWriteLock hold(m_lock);
  for (u32 i = 0; i < entries; ++i, ++entry) {
    tPageEntry** bucket = &m_apBuckets[bucketOf(header->m_pFirst + u64(i) * PAGE_SIZE)];
    entry->m_pSegment = header;
    entry->m_pNext = *bucket;
    entry->m_ppPrev = bucket;
    if (*bucket) (*bucket)->m_ppPrev = &entry->m_pNext;
    *bucket = entry;
  }
  m_committed += header->m_total;
  if (m_committed > m_committedPeak) m_committedPeak = m_committed;
  fileLarge(header, header);
}

void* kSegmentManager::allocSegment(s32& size, kHeap* owner) {
  if (size <= 0 || !m_pMemory) return nullptr;
  const u64 total = rawSize(static_cast<u32>(size));
  if (total > 0xFFFFFFE0u) return nullptr;
  for (u32 arena = m_pMemory->getNumMemArenas(); arena-- > 0;) {
    void* raw = m_pMemory->allocate(arena, static_cast<u32>(total));
    if (!raw) continue;
    if (reinterpret_cast<uintptr_t>(raw) & 15) {  // the layout needs 16-byte aligned raw blocks
      m_pMemory->deallocate(arena, raw);
      continue;
    }
    return placeSegment(raw, static_cast<u32>(total), static_cast<u32>(size), arena, owner);
  }
  return nullptr;
}

void* kSegmentManager::allocSystemSegment(s32& size, kHeap* owner) {
  if (size <= 0 || !m_pMemory) return nullptr;
  const u64 total = rawSize(static_cast<u32>(size));
  if (total > 0xFFFFFFE0u) return nullptr;
  // Exactly the raw size, so that the usable range ends where the C block ends and the
  // sanitizers see any overrun.
  void* raw = std::malloc(static_cast<size_t>(total));
  if (!raw) return nullptr;
  if (reinterpret_cast<uintptr_t>(raw) & 15) {
    std::free(raw);
    return nullptr;
  }
  return placeSegment(raw, static_cast<u32>(total), static_cast<u32>(size), SYSTEM_ARENA, owner);
}

void kSegmentManager::freeSegment(void* first, s32& size) {
  tSegmentHeader* header = headerOf(first);
  header->m_tag = 0;
  size = static_cast<s32>(header->m_pEnd - header->m_pFirst);
  const u32 entries = pageEntryCount(static_cast<u32>(size));
  {
    kWriteLock hold(m_lock);
    fileLarge(header, nullptr);
    tPageEntry* entry = header->entries();
    for (u32 i = 0; i < entries; ++i, ++entry) {
      *entry->m_ppPrev = entry->m_pNext;
      if (entry->m_pNext) entry->m_pNext->m_ppPrev = entry->m_ppPrev;
    }
    m_committed -= header->m_total;
  }
  if (header->m_arena == SYSTEM_ARENA)
    std::free(header);
  else
    m_pMemory->deallocate(header->m_arena, header);
}

kSegmentManager::tSegmentHeader* kSegmentManager::whatSegment(const void* p) {
  if (!m_apBuckets) return nullptr;
  const u8* address = static_cast<const u8*>(p);
  kReadLock hold(m_lock);
  for (tPageEntry* entry = m_apBuckets[bucketOf(p)]; entry; entry = entry->m_pNext) {
    tSegmentHeader* header = entry->m_pSegment;
    if (address >= header->m_pFirst && address < header->m_pEnd) return header;
  }
  return nullptr;
}

kSegmentManager::tSegmentHeader* kSegmentManager::segmentStartingAt(const void* first) const {
  const u8* start = static_cast<const u8*>(first);
  if ((reinterpret_cast<uintptr_t>(start) & 15) != 0 || !inArena(start - sizeof(void*), start)) return nullptr;
  tSegmentHeader* header = headerOf(start);
  if (!inArena(header, header + 1) || reinterpret_cast<const u8*>(header + 1) > start) return nullptr;
  if (header->m_tag != TAG || header->m_pFirst != start) return nullptr;
  return header;
}

kSegmentManager::tSegmentHeader* kSegmentManager::largeSegmentHolding(const void* p) const {
  const u8* address = static_cast<const u8*>(p);
  for (u32 i = 0; i < m_spanCount; ++i) {
    const tSpan& span = m_aSpans[i];
    if (address < span.m_pLo || address >= span.m_pHi) continue;
    // The segment holding p starts in p's chunk or the one before. A segment filed under
    // p's chunk whose header lies above p starts after p's own segment has ended, so it is
    // not the one.
    const u64 chunk = u64(address - span.m_pLo) >> CHUNK_SHIFT;
    tSegmentHeader* header = span.m_apChunks[chunk].load(std::memory_order_acquire);
    if ((!header || reinterpret_cast<const u8*>(header) >= address) && chunk > 0)
      header = span.m_apChunks[chunk - 1].load(std::memory_order_acquire);
    if (!header || reinterpret_cast<const u8*>(header) >= address) return nullptr;
    if (header->m_tag != TAG || address < header->m_pFirst || address >= header->m_pEnd) return nullptr;
    return header;
  }
  return nullptr;
}

kHeap* kSegmentManager::whatHeap(const void* p) {
  tSegmentHeader* header = whatSegment(p);
  return header ? header->m_pOwner : nullptr;
}
