#include "engine/core/MemorySystem/kHeap.h"

#include <cstdint>
#include <cstring>

#include "engine/core/MemorySystem/kSegmentManager.h"

#if defined(QV_SANITIZE)
bool kHeap::s_systemAllocationDefault = true;
#else
bool kHeap::s_systemAllocationDefault = false;
#endif

namespace {

inline u8* heapBytes(void* p) { return static_cast<u8*>(p); }
inline kHeap::tBlockHeader* heapBlockAt(void* p, u32 offset) {
  return reinterpret_cast<kHeap::tBlockHeader*>(heapBytes(p) + offset);
}
inline kHeap::tBlockHeader* heapNextBlock(kHeap::tBlockHeader* b) { return heapBlockAt(b, b->m_size); }
inline kHeap::tFreeLinks* heapLinksOf(kHeap::tBlockHeader* b) { return reinterpret_cast<kHeap::tFreeLinks*>(b + 1); }
inline u32 heapRoundUp(u32 v, u32 step) { return (v + step - 1) / step * step; }

u32 heapFloorLog2(u32 v) { return 31u - static_cast<u32>(__builtin_clz(v)); }

}  // namespace

kHeap::kHeap(const char* name, kOSMemory& memory, kSegmentManager& segments, kDebugManager* debug, bool flag0, bool)
    : m_flag(flag0),
      m_pSegmentManager(&segments),
      m_pMemory(&memory),
      m_pDebugManager(debug),
      m_allocationBytes(0),
      m_allocationPeak(0),
      m_commitBytes(0),
      m_commitPeak(0),
      m_firstBinLevel(FIRST_BIN_LEVEL),
      m_subBinShift(SUB_BIN_SHIFT),
      m_binMask{0, 0},
      m_systemAllocation(s_systemAllocationDefault),
      m_liveBlocks(0),
      m_mallocCount(0) {
  std::memset(m_szName, 0, sizeof(m_szName));
  if (name) std::strncpy(m_szName, name, MAX_NAME);
  for (u32 i = 0; i < FIXED_ALLOCATORS; ++i) m_aFixed[i].initialise((i + 1) * 16, 16, this);
  for (u32 i = 0; i < BINS; ++i) m_apBins[i] = nullptr;
}

bool kHeap::setSystemAllocation(bool on) {
  const bool held = m_lock.lock();
  const bool idle = m_liveBlocks == 0 && m_commitBytes == 0;
  if (idle) m_systemAllocation = on;
  m_lock.unlock(held);
  return idle;
}

void kHeap::addCommit(s32 bytes) {
  m_commitBytes += bytes;
  if (m_commitBytes > m_commitPeak) m_commitPeak = m_commitBytes;
}

void kHeap::addAllocation(s32 bytes) {
  m_allocationBytes += bytes;
  if (m_allocationBytes > m_allocationPeak) m_allocationPeak = m_allocationBytes;
}

u32 kHeap::binOf(u32 size) {
  if (size < (1u << FIRST_BIN_LEVEL)) return 0;
  const u32 n = heapFloorLog2(size);
  const u32 bin = 16 * (n - FIRST_BIN_LEVEL) + ((size - (1u << n)) >> (n - 3));
  return bin < BINS ? bin : BINS - 1;
}

kHeap* kHeap::ownerOfBlock(const void* p, const kSegmentManager& segments) {
  // Blocks and their headers are 16-byte aligned; anything else is no block start.
  const u8* user = static_cast<const u8*>(p);
  if ((reinterpret_cast<uintptr_t>(user) & 15) != 0 || !segments.inArena(user - sizeof(tBlockHeader), user)) return nullptr;
  const u32 back = reinterpret_cast<const u16*>(user)[-1];
  const tBlockHeader* header = reinterpret_cast<const tBlockHeader*>(user - back);
  if (back < sizeof(tBlockHeader) || (back & 15) != 0 || !segments.inArena(header, user)) return nullptr;
  if (header->m_marker != ALLOCATED) return nullptr;
  const kSegmentManager::tSegmentHeader* segment;
  switch (header->m_kind) {
    case KIND_FIXED: {
      // The chunk's link leads to its allocator segment, which names the heap; the heap's
      // allocator of that size must name the heap back.
      const u8* base = reinterpret_cast<const u8*>(header) - header->m_link;
      const auto* fixed = reinterpret_cast<const kFixedAllocator::tSegment*>(base);
      if ((reinterpret_cast<uintptr_t>(base) & 15) != 0 || !segments.inArena(base, fixed + 1) ||
          header->m_link < sizeof(kFixedAllocator::tSegment) || fixed->m_itemSize != header->m_size ||
          header->m_size < 16 || header->m_size > FIXED_LIMIT || (header->m_size & 15) != 0)
        return nullptr;
      kHeap* heap = fixed->m_pHeap;
      if ((reinterpret_cast<uintptr_t>(heap) & 15) != 0 || !segments.inArena(heap, heap + 1) ||
          heap->m_aFixed[header->m_size / 16 - 1].getHeap() != heap)
        return nullptr;
      return heap;
    }
    case KIND_BINNED:  // somewhere in a 64 KB segment
      segment = segments.largeSegmentHolding(header);
      break;
    case KIND_SEGMENT:
      segment = segments.segmentStartingAt(header);
      break;
    default:
      return nullptr;
  }
  if (!segment || user >= segment->m_pEnd) return nullptr;
  return segment->m_pOwner;
}

void* kHeap::malloc(u32 size, u32 align, const char*, u32) {
  if (size == 0) size = 16;
  if (align == 0) align = 1;
  const u64 pad = heapRoundUp(align > 0xFFF0u ? 0xFFF0u : align, 16);
  const u64 wide = u64(size) + pad;
  if (wide > 0x7FFFFF00u) return nullptr;  // beyond what a segment's 32-bit sizes describe
  const u32 request = static_cast<u32>(wide);

  const bool held = m_lock.lock();
  tBlockHeader* header;
  if (m_systemAllocation) {
    const u32 counted = request <= FIXED_LIMIT ? heapRoundUp(request, 16)
                        : request < SEGMENT_LIMIT ? heapRoundUp(request, 32)
                                                  : request;
    header = static_cast<tBlockHeader*>(mallocSystem(request, counted));
  } else if (request <= FIXED_LIMIT) {
    header = static_cast<tBlockHeader*>(mallocFixed(request));
  } else if (request >= SEGMENT_LIMIT) {
    header = static_cast<tBlockHeader*>(mallocSegment(request));
  } else {
    header = static_cast<tBlockHeader*>(mallocBinned(request));
  }
  if (!header) {
    m_lock.unlock(held);
    return nullptr;
  }
  header->m_marker = ALLOCATED;
  header->m_slack = 0;
  const uintptr_t h = reinterpret_cast<uintptr_t>(header);
  const uintptr_t p = (pad & (pad - 1)) == 0 ? (h + pad) & ~uintptr_t(pad - 1) : (h + pad) / pad * pad;
  reinterpret_cast<u16*>(p)[-1] = static_cast<u16>(p - h);
  addAllocation(static_cast<s32>(header->m_kind == KIND_SYSTEM ? header->m_boundary : header->m_size));
  ++m_liveBlocks;
  ++m_mallocCount;
  m_lock.unlock(held);
  return reinterpret_cast<void*>(p);
}

void* kHeap::mallocFixed(u32 request) {
  const u32 index = (heapRoundUp(request, 16) - 16) / 16;
  kFixedAllocator& fixed = m_aFixed[index];
  void* item = fixed.malloc();
  if (!item) {
    s32 size = static_cast<s32>(kFixedAllocator::segmentSizeFor(fixed.getItemSize()));
    void* segment = m_pSegmentManager->allocSegment(size, this);
    if (!segment) return nullptr;
    addCommit(size);
    fixed.addSegment(segment, static_cast<u32>(size));
    item = fixed.malloc();
    if (!item) return nullptr;
  }
  tBlockHeader* header = static_cast<tBlockHeader*>(item);
  header->m_kind = KIND_FIXED;
  header->m_boundary = 0;
  return header;
}

void* kHeap::mallocSegment(u32 request) {
  s32 size = static_cast<s32>(request);
  void* first = m_pSegmentManager->allocSegment(size, this);
  if (!first) return nullptr;
  addCommit(size);
  tBlockHeader* header = static_cast<tBlockHeader*>(first);
  header->m_kind = KIND_SEGMENT;
  header->m_link = 0;
  header->m_size = static_cast<u32>(size);
  header->m_boundary = 0;
  return header;
}

void* kHeap::mallocSystem(u32 request, u32 counted) {
  s32 size = static_cast<s32>(request);
  void* first = m_pSegmentManager->allocSystemSegment(size, this);
  if (!first) return nullptr;
  addCommit(size);
  tBlockHeader* header = static_cast<tBlockHeader*>(first);
  header->m_kind = KIND_SYSTEM;
  header->m_link = 0;
  header->m_size = static_cast<u32>(size);
  header->m_boundary = counted;
  return header;
}

void kHeap::binInsert(tBlockHeader* block) {
  const u32 bin = binOf(block->m_size);
  tFreeLinks* links = heapLinksOf(block);
  links->m_pNext = m_apBins[bin];
  links->m_ppPrev = &m_apBins[bin];
  links->m_size = block->m_size;
  if (m_apBins[bin]) heapLinksOf(m_apBins[bin])->m_ppPrev = &links->m_pNext;
  m_apBins[bin] = block;
  m_binMask[bin >> 6] |= u64(1) << (bin & 63);
}

void kHeap::binUnlink(tBlockHeader* block) {
  tFreeLinks* links = heapLinksOf(block);
  *links->m_ppPrev = links->m_pNext;
  if (links->m_pNext) heapLinksOf(links->m_pNext)->m_ppPrev = links->m_ppPrev;
  const u32 bin = binOf(block->m_size);
  if (!m_apBins[bin]) m_binMask[bin >> 6] &= ~(u64(1) << (bin & 63));
}

kHeap::tBlockHeader* kHeap::takeBinned(u32 g) {
  const u32 bin = binOf(g);
  for (int attempt = 0; attempt < 2; ++attempt) {
    tBlockHeader* found = nullptr;
    for (tBlockHeader* b = m_apBins[bin]; b; b = heapLinksOf(b)->m_pNext)
      if (b->m_size >= g) {
        found = b;
        break;
      }
    if (!found) {
      // The head of the first non-empty bin above.
      for (u32 word = (bin + 1) >> 6; word < 2 && !found; ++word) {
        u64 bits = m_binMask[word];
        if (word == (bin + 1) >> 6) bits &= ~u64(0) << ((bin + 1) & 63);
        if ((bin + 1) >= BINS) bits = 0;
        if (bits) found = m_apBins[word * 64 + static_cast<u32>(__builtin_ctzll(bits))];
      }
    }
    if (found) {
      binUnlink(found);
      return found;
    }
    if (attempt == 1) break;
    // A fresh 64 KB segment: one free block and an end sentinel.
    s32 size = BIN_SEGMENT_SIZE;
    void* first = m_pSegmentManager->allocSegment(size, this);
    if (!first) return nullptr;
    addCommit(size);
    tBlockHeader* block = static_cast<tBlockHeader*>(first);
    block->m_marker = 0;
    block->m_kind = KIND_BINNED;
    block->m_link = TAG_FIRST;
    block->m_size = BIN_SEGMENT_SIZE - sizeof(tBlockHeader);
    block->m_boundary = FREE_BIT;
    tBlockHeader* end = heapNextBlock(block);
    end->m_marker = 0;
    end->m_kind = KIND_BINNED;
    end->m_link = TAG_END;
    end->m_size = 0;
    end->m_boundary = PREV_FREE_BIT | block->m_size;
    end->m_slack = 0;
    end->m_spare = 0;
    binInsert(block);
  }
  return nullptr;
}

void* kHeap::mallocBinned(u32 request) {
  const u32 g = heapRoundUp(request, 32);
  tBlockHeader* block = takeBinned(g);
  if (!block) return nullptr;
  if (block->m_size - g > 255) {
    tBlockHeader* rest = heapBlockAt(block, g);
    rest->m_marker = 0;
    rest->m_kind = KIND_BINNED;
    rest->m_link = TAG_SPLIT;
    rest->m_size = block->m_size - g;
    rest->m_boundary = FREE_BIT | g;
    rest->m_slack = 0;
    rest->m_spare = 0;
    tBlockHeader* after = heapNextBlock(rest);
    after->m_boundary = (after->m_boundary & FREE_BIT) | PREV_FREE_BIT | rest->m_size;
    block->m_size = g;
    binInsert(rest);
  }
  block->m_boundary &= ~FREE_BIT;
  tBlockHeader* next = heapNextBlock(block);
  next->m_boundary &= ~PREV_FREE_BIT;
  return block;
}

void kHeap::freeBinned(tBlockHeader* block) {
  block->m_boundary |= FREE_BIT;
  heapNextBlock(block)->m_boundary |= PREV_FREE_BIT;
  if (block->m_boundary & PREV_FREE_BIT) {
    tBlockHeader* prev = reinterpret_cast<tBlockHeader*>(heapBytes(block) - (block->m_boundary & PREV_SIZE_MASK));
    binUnlink(prev);
    prev->m_size += block->m_size;
    block = prev;
  }
  tBlockHeader* next = heapNextBlock(block);
  if (next->m_boundary & FREE_BIT) {
    binUnlink(next);
    block->m_size += next->m_size;
    next = heapNextBlock(block);
  }
  next->m_boundary = (next->m_boundary & FREE_BIT) | PREV_FREE_BIT | block->m_size;
  if (block->m_link == TAG_FIRST && next->m_link == TAG_END) {
    releaseSegment(block);
    return;
  }
  binInsert(block);
}

void kHeap::releaseSegment(void* first) {
  s32 size = 0;
  m_pSegmentManager->freeSegment(first, size);
  m_commitBytes -= size;
}

void kHeap::free(void* p) {
  if (!p) return;
  tBlockHeader* header = headerOf(p);
  const bool held = m_lock.lock();
  if (header->m_marker != ALLOCATED) {  // released twice or never ours: leave the lists intact
    m_lock.unlock(held);
    return;
  }
  header->m_marker = 0;
  --m_liveBlocks;
  switch (header->m_kind) {
    case KIND_FIXED: {
      m_allocationBytes -= static_cast<s32>(header->m_size);
      const u32 index = (header->m_size - 16) / 16;
      if (kFixedAllocator::tSegment* segment = m_aFixed[index].free(header)) releaseSegment(segment);
      break;
    }
    case KIND_BINNED:
      m_allocationBytes -= static_cast<s32>(header->m_size);
      freeBinned(header);
      break;
    case KIND_SEGMENT:
      m_allocationBytes -= static_cast<s32>(header->m_size);
      releaseSegment(header);
      break;
    case KIND_SYSTEM:
      m_allocationBytes -= static_cast<s32>(header->m_boundary);
      releaseSegment(header);
      break;
    default:
      break;
  }
  m_lock.unlock(held);
}

void kHeap::compactHeap() {
  const bool held = m_lock.lock();
  for (u32 i = 0; i < FIXED_ALLOCATORS; ++i)
    if (kFixedAllocator::tSegment* segment = m_aFixed[i].takeCachedSegment()) releaseSegment(segment);
  m_lock.unlock(held);
}

u32 kHeap::getUsableSize(const void* p) const {
  const tBlockHeader* header = headerOf(p);
  return static_cast<u32>(reinterpret_cast<const u8*>(header) + header->m_size - static_cast<const u8*>(p));
}
