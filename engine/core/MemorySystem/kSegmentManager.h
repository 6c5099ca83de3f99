#pragma once
// Cuts raw OS blocks into segments, records the heap that owns each one and answers which
// heap owns an address through a page table of 8192 buckets (addresses 32 MB apart share a
// bucket; the segment's range settles it).
//
// Host fast path: releasing a block need not take the lock. A live block leads to its heap
// (a fixed chunk through its allocator segment, see kHeap::ownerOfBlock), or to its
// segment's header: a whole-segment block directly, a binned block through a directory of
// the segments of 64 KB or more by the 64 KB chunk of the arena in which they start. Only
// addresses inside the arenas are ever read.
#include <atomic>

#include "engine/core/MemorySystem/kReaderWriterLock.h"
#include "platform/types.h"

class kHeap;
class kOSMemory;

class kSegmentManager {
public:
  static constexpr u32 TAG = 0x54FEBEEF;
  static constexpr u32 PAGE_SIZE = 4096;
  static constexpr u32 PAGE_SHIFT = 12;
  static constexpr u32 ADDRESS_MASK = 0x1FFFFFF;
  static constexpr u32 PAGE_BUCKETS = 8192;
  // Arena index of a segment taken from the C library (the heaps' host allocation mode).
  static constexpr u32 SYSTEM_ARENA = 0xFFFFFFFF;

  struct tSegmentHeader;
  // One per page the usable range can touch, chained in the page's bucket.
  struct tPageEntry {
    tSegmentHeader* m_pSegment;
    tPageEntry* m_pNext;
    tPageEntry** m_ppPrev;
  };
  // At the start of each raw block; the page entries follow it, then padding, then the word
  // that points back here, then the usable range.
  struct tSegmentHeader {
    u32 m_tag;  // TAG while the segment lives, 0 once freed
    kHeap* m_pOwner;
    u32 m_total;  // raw bytes, header included
    u8* m_pFirst;
    u8* m_pEnd;  // first + requested size
    u32 m_arena;
    tPageEntry* entries() { return reinterpret_cast<tPageEntry*>(this + 1); }
  };

  kSegmentManager();
  ~kSegmentManager();
  kSegmentManager(const kSegmentManager&) = delete;
  kSegmentManager& operator=(const kSegmentManager&) = delete;

  // Takes the page table (a zeroed block from arena 0); false when it cannot be had.
  bool initialise(kOSMemory& memory);

  // A segment of size usable bytes owned by owner, from the highest arena that can supply
  // it; size is set to the usable size. Null when no arena can.
  void* allocSegment(s32& size, kHeap* owner);
  // The same from the C library (every block of a heap in host allocation mode).
  void* allocSystemSegment(s32& size, kHeap* owner);
  // Releases the segment whose usable range starts at first; size is set to its usable size.
  void freeSegment(void* first, s32& size);
  // The heap owning the segment that holds p, or null.
  kHeap* whatHeap(const void* p);
  // The header of the segment that holds p, or null (host helper for block bounds).
  tSegmentHeader* whatSegment(const void* p);

  // ---- Lock-free look-ups for the release of live blocks (see above) ----
  // True when [from, to) lies inside one arena's range.
  bool inArena(const void* from, const void* to) const {
    const u8* a = static_cast<const u8*>(from);
    const u8* b = static_cast<const u8*>(to);
    for (u32 i = 0; i < m_spanCount; ++i)
      if (a >= m_aSpans[i].m_pLo && b <= m_aSpans[i].m_pHi && a <= b) return true;
    return false;
  }
  // The live arena segment whose usable range starts at first; null when first is not one.
  tSegmentHeader* segmentStartingAt(const void* first) const;
  // The live arena segment of 64 KB or more whose usable range holds p, when p lies less
  // than 64 KB past the range's start and inside a block that is in use; null otherwise.
  tSegmentHeader* largeSegmentHolding(const void* p) const;

  // Page entries a usable range of size bytes needs, and the raw bytes it takes in all.
  static u32 pageEntryCount(u32 size) { return (size - 1) / PAGE_SIZE + 2; }
  static u64 rawSize(u32 size);
  static u32 bucketOf(const void* p) {
    return static_cast<u32>((reinterpret_cast<uintptr_t>(p) & ADDRESS_MASK) >> PAGE_SHIFT);
  }
  static tSegmentHeader* headerOf(const void* first) { return static_cast<tSegmentHeader* const*>(first)[-1]; }

  u32 getCommittedBytes() const { return m_committed; }
  u32 getCommittedPeak() const { return m_committedPeak; }
  kReaderWriterLock& getLock() { return m_lock; }

  static constexpr u32 CHUNK_SHIFT = 16;
  static constexpr u32 MAX_SPANS = 4;

private:
  // One arena's range and its directory: per 64 KB chunk, the segment of 64 KB or more whose
  // usable range starts in it (no two can).
  struct tSpan {
    const u8* m_pLo;
    const u8* m_pHi;
    std::atomic<tSegmentHeader*>* m_apChunks;
    u64 m_chunkCount;
  };

  void* placeSegment(void* raw, u32 total, u32 size, u32 arena, kHeap* owner);
  void link(tSegmentHeader* header);
  void fileLarge(tSegmentHeader* header, tSegmentHeader* value);

  kReaderWriterLock m_lock;
  kOSMemory* m_pMemory;
  u32 m_committed;
  u32 m_committedPeak;
  tPageEntry** m_apBuckets;
  tSpan m_aSpans[MAX_SPANS];
  u32 m_spanCount;
};
