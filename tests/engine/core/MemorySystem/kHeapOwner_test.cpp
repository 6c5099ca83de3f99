// Finding a block's heap on release without the page table: from the block's header to its
// segment's header, over arenas that are single ranges (the console's OS memory on MEM heaps).
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemoryWii.h"
#include "engine/core/MemorySystem/kSegmentManager.h"
#include "tests/engine/core/MemorySystem/FakeOSMemory.h"

namespace {

// Two MEM heaps on one mapping, served by the console's OS memory, with two segmented heaps.
// Members go in reverse order: heaps, segment manager, then the MEM heaps, then the mapping.
struct ArenaMapping {
  static constexpr u32 kArena0 = 1u << 20;
  static constexpr u32 kArena1 = 63u << 20;
  ArenaMapping()
      : region(static_cast<u8*>(mmap(nullptr, kArena0 + kArena1, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))),
        mem1(MEMCreateExpHeapEx(region, kArena0, MEM_HEAP_OPT_THREAD_SAFE)),
        mem2(MEMCreateExpHeapEx(region + kArena0, kArena1, MEM_HEAP_OPT_THREAD_SAFE)) {}
  ~ArenaMapping() {
    MEMDestroyExpHeap(mem1);
    MEMDestroyExpHeap(mem2);
    munmap(region, kArena0 + kArena1);
  }
  u8* region;
  MEMHeapHandle mem1;
  MEMHeapHandle mem2;
};

// The heap objects live in arena 0, as the heap manager puts them.
struct ArenaHeaps : ::testing::Test {
  ArenaHeaps()
      : memory(arena.mem1, ArenaMapping::kArena0, arena.mem2, ArenaMapping::kArena1),
        heapA(makeHeap("A")),
        heapB(makeHeap("B")) {
    EXPECT_TRUE(segments.initialise(memory));
    heapA.setSystemAllocation(false);
    heapB.setSystemAllocation(false);
  }
  ~ArenaHeaps() override {
    for (kHeap* heap : {&heapA, &heapB}) {
      heap->~kHeap();
      memory.deallocate(0, heap);
    }
  }
  kHeap& makeHeap(const char* name) {
    return *::new (memory.allocate(0, sizeof(kHeap))) kHeap(name, memory, segments, nullptr, false, false);
  }

  ArenaMapping arena;
  u8* const region = arena.region;
  kOSMemoryWii memory;
  kSegmentManager segments;
  kHeap& heapA;
  kHeap& heapB;
};

TEST_F(ArenaHeaps, EveryKindOfBlockNamesItsHeap) {
  struct Block {
    void* p;
    kHeap* heap;
  };
  std::vector<Block> blocks;
  u32 seed = 77;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  u32 binnedPastFirstChunk = 0;
  for (int i = 0; i < 3000; ++i) {
    const u32 pick = next() % 20;
    const u32 size = pick < 10 ? next() % 240 + 1 : pick < 19 ? next() % 8000 + 241 : next() % 60000 + 32752;
    const u32 align = (i % 7 == 0) ? 64u : 16u;
    kHeap* heap = (i & 1) ? &heapA : &heapB;
    void* p = heap->malloc(size, align, nullptr, 0);
    ASSERT_NE(p, nullptr);
    blocks.push_back({p, heap});
    const kHeap::tBlockHeader* header = kHeap::headerOf(p);
    if (header->m_kind == kHeap::KIND_BINNED) {
      kSegmentManager::tSegmentHeader* segment = segments.whatSegment(p);
      ASSERT_NE(segment, nullptr);
      EXPECT_EQ(segments.largeSegmentHolding(header), segment);
      const auto chunkOf = [this](const void* q) {
        return (static_cast<const u8*>(q) - region) >> kSegmentManager::CHUNK_SHIFT;
      };
      if (chunkOf(header) != chunkOf(segment->m_pFirst)) ++binnedPastFirstChunk;
    }
  }
  EXPECT_GT(binnedPastFirstChunk, 0u);  // both directory slots were looked at
  for (const Block& b : blocks) {
    ASSERT_EQ(kHeap::ownerOfBlock(b.p, segments), b.heap);
    ASSERT_EQ(segments.whatHeap(b.p), b.heap);
  }
  for (const Block& b : blocks) b.heap->free(b.p);
  EXPECT_EQ(heapA.getAllocationBytes(), 0);
  EXPECT_EQ(heapB.getAllocationBytes(), 0);
}

TEST_F(ArenaHeaps, AnythingButALiveBlockStartIsLeftToThePageTable) {
  void* fixed = heapA.malloc(100, 16, nullptr, 0);
  void* binned = heapA.malloc(3000, 16, nullptr, 0);
  void* whole = heapA.malloc(50000, 16, nullptr, 0);
  for (void* p : {fixed, binned, whole}) {
    EXPECT_EQ(kHeap::ownerOfBlock(p, segments), &heapA);
    EXPECT_EQ(kHeap::ownerOfBlock(static_cast<u8*>(p) + 32, segments), nullptr);  // inside the block
  }
  int onStack = 0;
  EXPECT_EQ(kHeap::ownerOfBlock(&onStack, segments), nullptr);
  void* cBlock = std::malloc(64);
  EXPECT_EQ(kHeap::ownerOfBlock(cBlock, segments), nullptr);  // never read: outside the arenas
  std::free(cBlock);
  // A raw arena block that is no segment.
  void* raw = memory.allocate(1, 4096);
  std::memset(raw, 0x3D, 4096);
  EXPECT_EQ(kHeap::ownerOfBlock(static_cast<u8*>(raw) + 2048, segments), nullptr);
  memory.deallocate(1, raw);

  heapA.free(binned);
  EXPECT_EQ(kHeap::ownerOfBlock(binned, segments), nullptr);  // released: marker cleared
  heapA.free(fixed);
  heapA.free(whole);
}

TEST_F(ArenaHeaps, AReleasedSegmentLeavesTheDirectory) {
  u8* p = static_cast<u8*>(heapA.malloc(3000, 16, nullptr, 0));
  kHeap::tBlockHeader* header = kHeap::headerOf(p);
  kSegmentManager::tSegmentHeader* segment = segments.whatSegment(p);
  ASSERT_EQ(segments.largeSegmentHolding(header), segment);
  heapA.free(p);  // the segment's only block: the segment goes back
  EXPECT_EQ(heapA.getCommitBytes(), 0);
  EXPECT_EQ(segments.largeSegmentHolding(header), nullptr);
  // The same place serves the other heap next; the directory names the new owner.
  u8* q = static_cast<u8*>(heapB.malloc(3000, 16, nullptr, 0));
  EXPECT_EQ(q, p);
  EXPECT_EQ(kHeap::ownerOfBlock(q, segments), &heapB);
  heapB.free(q);
}

TEST_F(ArenaHeaps, AHeapOutsideTheArenasIsLeftToThePageTable) {
  kHeap outside("Outside", memory, segments, nullptr, false, false);
  outside.setSystemAllocation(false);
  void* fixed = outside.malloc(100, 16, nullptr, 0);
  void* binned = outside.malloc(3000, 16, nullptr, 0);
  EXPECT_EQ(kHeap::ownerOfBlock(fixed, segments), nullptr);  // its allocators are not in an arena
  EXPECT_EQ(kHeap::ownerOfBlock(binned, segments), &outside);  // found through the segment
  EXPECT_EQ(segments.whatHeap(fixed), &outside);
  outside.free(fixed);
  outside.free(binned);
  outside.compactHeap();
}

TEST(kHeapOwner, ScatteredArenasAlwaysAskThePageTable) {
  FakeOSMemory os;  // C-library blocks: no arena range to trust
  kSegmentManager segments;
  ASSERT_TRUE(segments.initialise(os));
  kHeap heap("Scattered", os, segments, nullptr, false, false);
  heap.setSystemAllocation(false);
  void* p = heap.malloc(100, 16, nullptr, 0);
  EXPECT_EQ(kHeap::ownerOfBlock(p, segments), nullptr);
  EXPECT_EQ(segments.whatHeap(p), &heap);
  heap.free(p);
}

TEST(kHeapOwner, TheMemorySystemReleasesSegmentedBlocksWithoutTheTable) {
  static kHeap* const heap = [] {  // heaps live for good: one for every run of this test
    kHeap* h = static_cast<kHeap*>(kMemorySystem::createHeap("OwnerSegmented", false, false));
    if (h) h->setSystemAllocation(false);
    return h;
  }();
  ASSERT_NE(heap, nullptr);
  ASSERT_FALSE(heap->getSystemAllocation());
  kSegmentManager& segments = kMemorySystem::get().getSegmentManager();
  std::vector<void*> blocks;
  for (u32 size : {8u, 200u, 300u, 5000u, 30000u, 40000u, 200000u}) {
    void* p = kMemorySystem::malloc(size, 16, *heap);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kHeap::ownerOfBlock(p, segments), heap) << size;
    EXPECT_GE(kMemorySystem::getBlockSize(p), size);
    kMemorySystem::setArrayCount(p, 2, size / 2);
    EXPECT_EQ(kMemorySystem::getArrayCount(p, size / 2), 2u);
    blocks.push_back(p);
  }
  // Released from another thread, whose default heap is not this one.
  std::thread other([&blocks] {
    for (void* p : blocks) kMemorySystem::free(p);
  });
  other.join();
  EXPECT_EQ(heap->getAllocationBytes(), 0);
}

}  // namespace
