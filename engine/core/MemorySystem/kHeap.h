#pragma once
// The one heap implementation. Small requests come from 16 fixed-size allocators (16 to 256
// bytes), medium ones from 128 binned free lists over 64 KB segments with boundary tags and
// coalescing, large ones get a segment of their own. Every block starts with a 16-byte
// header, and the 16 bits before the caller's pointer hold the distance back to it.
//
// Host allocation mode (on by default in sanitizer builds): every block is its own segment
// taken from the C allocator, so address sanitizers see overruns and stale pointers; the
// statistics count the same block sizes as the normal mode.
#include "engine/core/MemorySystem/kABCHeap.h"
#include "engine/core/MemorySystem/kBiasedLock.h"
#include "engine/core/MemorySystem/kFixedAllocator.h"
#include "platform/types.h"

class kOSMemory;
class kSegmentManager;
class kDebugManager;

class kHeap : public kABCHeap {
public:
  // Block header.
  struct tBlockHeader {
    u8 m_marker;  // ALLOCATED while the block is in use, 0 after release
    u8 m_kind;    // KIND_*
    u16 m_link;   // fixed chunk: distance back to its segment; binned block: TAG_*
    u32 m_size;   // the block's size, header included (fixed chunk: item size; segment: usable size)
    u32 m_boundary;  // binned: FREE_BIT, PREV_FREE_BIT, size of the block before; host block: counted size
    u16 m_slack;     // array slack (setArrayCount)
    u16 m_spare;
  };
  // A free binned block keeps these after its header.
  struct tFreeLinks {
    tBlockHeader* m_pNext;
    tBlockHeader** m_ppPrev;
    u32 m_size;
  };

  static constexpr u8 ALLOCATED = 0x3D;
  static constexpr u8 KIND_FIXED = 0;
  static constexpr u8 KIND_BINNED = 1;
  static constexpr u8 KIND_SEGMENT = 2;
  static constexpr u8 KIND_SYSTEM = 3;  // host allocation mode
  static constexpr u16 TAG_FIRST = 0x1111;
  static constexpr u16 TAG_SPLIT = 0x2222;
  static constexpr u16 TAG_END = 0x6666;
  static constexpr u32 FREE_BIT = 0x80000000u;
  static constexpr u32 PREV_FREE_BIT = 0x40000000u;
  static constexpr u32 PREV_SIZE_MASK = 0x3FFFFFFFu;

  static constexpr u32 FIXED_ALLOCATORS = 16;
  static constexpr u32 FIXED_LIMIT = 256;      // requests up to this use the fixed allocators
  static constexpr u32 SEGMENT_LIMIT = 32768;  // requests from this get a segment of their own
  static constexpr u32 BIN_SEGMENT_SIZE = 65536;
  static constexpr u32 BINS = 128;
  static constexpr u32 FIRST_BIN_LEVEL = 8;
  static constexpr u32 SUB_BIN_SHIFT = 5;
  static constexpr u32 MAX_NAME = 63;

  kHeap(const char* name, kOSMemory& memory, kSegmentManager& segments, kDebugManager* debug, bool flag0, bool flag1);

  // size bytes aligned to align (at least 1); null when no segment can be had. file and
  // line are ignored.
  void* malloc(u32 size, u32 align, const char* file, u32 line);
  void free(void* p);

  const char* getName() const override { return m_szName; }
  s32 getAllocationBytes() const override { return m_allocationBytes; }
  s32 getAllocationPeak() const override { return m_allocationPeak; }
  s32 getCommitBytes() const override { return m_commitBytes; }
  s32 getCommitPeak() const override { return m_commitPeak; }
  // Gives every fixed allocator's reserve segment back.
  void compactHeap() override;
  void* getHeapPointer() override { return this; }

  // Bytes usable from p to the end of its block.
  u32 getUsableSize(const void* p) const;
  static tBlockHeader* headerOf(const void* p) {
    const u8* q = static_cast<const u8*>(p);
    return reinterpret_cast<tBlockHeader*>(const_cast<u8*>(q) - reinterpret_cast<const u16*>(q)[-1]);
  }
  // The bin of a binned block or request of size bytes.
  static u32 binOf(u32 size);
  // The heap that handed out p, read from the block's header and its segment's header
  // without taking the segment manager's lock; null when p is not the start of a live block
  // in an arena segment (then the page table decides).
  static kHeap* ownerOfBlock(const void* p, const kSegmentManager& segments);

  // Host-only: take every block from the C allocator (only while the heap holds no block).
  bool setSystemAllocation(bool on);
  bool getSystemAllocation() const { return m_systemAllocation; }
  static void setSystemAllocationDefault(bool on) { s_systemAllocationDefault = on; }
  static bool getSystemAllocationDefault() { return s_systemAllocationDefault; }

  bool getFlag() const { return m_flag; }
  // Blocks handed out since the heap was made (benchmarks count allocations with it).
  u64 getMallocCount() const { return m_mallocCount; }
  const kFixedAllocator& getFixedAllocator(u32 i) const { return m_aFixed[i]; }
  tBlockHeader* getBinHead(u32 bin) const { return m_apBins[bin]; }

private:
  void* mallocFixed(u32 request);
  void* mallocBinned(u32 request);
  void* mallocSegment(u32 request);
  void* mallocSystem(u32 request, u32 counted);
  tBlockHeader* takeBinned(u32 g);
  void freeBinned(tBlockHeader* header);
  void binInsert(tBlockHeader* block);
  void binUnlink(tBlockHeader* block);
  void addCommit(s32 bytes);
  void addAllocation(s32 bytes);
  void releaseSegment(void* first);

  char m_szName[MAX_NAME + 1];
  bool m_flag;
  kSegmentManager* m_pSegmentManager;
  [[maybe_unused]] kOSMemory* m_pMemory;
  [[maybe_unused]] kDebugManager* m_pDebugManager;
  s32 m_allocationBytes;
  s32 m_allocationPeak;
  s32 m_commitBytes;
  s32 m_commitPeak;
  kFixedAllocator m_aFixed[FIXED_ALLOCATORS];
  [[maybe_unused]] u32 m_firstBinLevel;
  [[maybe_unused]] u32 m_subBinShift;
  tBlockHeader* m_apBins[BINS];
  u64 m_binMask[2];  // bit b set while bin b is not empty
  // Host threads (the C++ runtime, test runners) allocate through the global operators, so
  // a lock keeps a heap consistent when two of them meet; the thread that uses the heap
  // pays no atomic operation for it.
  kBiasedLock m_lock;
  bool m_systemAllocation;
  u32 m_liveBlocks;
  u64 m_mallocCount;

  static bool s_systemAllocationDefault;
};
