#include "engine/core/MemorySystem/kHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/MemorySystem/kSegmentManager.h"
#include "tests/engine/core/MemorySystem/FakeOSMemory.h"

namespace {

// A heap in the normal (segmented) mode over its own segment manager and OS memory.
struct IsolatedHeap : ::testing::Test {
  IsolatedHeap() : heap("Isolated", os, segments, nullptr, true, false) {
    segments.initialise(os);
    heap.setSystemAllocation(false);
  }
  ~IsolatedHeap() override = default;

  kHeap::tBlockHeader* header(void* p) { return kHeap::headerOf(p); }

  FakeOSMemory os;
  kSegmentManager segments;
  kHeap heap;
};

bool alignedTo(const void* p, uintptr_t a) { return (reinterpret_cast<uintptr_t>(p) & (a - 1)) == 0; }

TEST_F(IsolatedHeap, SizeRangesChooseTheAllocator) {
  struct Case {
    u32 size;
    u8 kind;
    s32 counted;  // allocation bytes the block adds
  };
  const Case cases[] = {
      {0, kHeap::KIND_FIXED, 32},       // size 0 counts as 16, plus the 16-byte header
      {1, kHeap::KIND_FIXED, 32},       // 17 bytes: the 32-byte class
      {16, kHeap::KIND_FIXED, 32},
      {17, kHeap::KIND_FIXED, 48},
      {240, kHeap::KIND_FIXED, 256},    // the last fixed class
      {241, kHeap::KIND_BINNED, 288},   // 257 bytes, rounded to 32
      {1000, kHeap::KIND_BINNED, 1024},
      {32751, kHeap::KIND_BINNED, 32768},
      {32752, kHeap::KIND_SEGMENT, 32768},  // request reaches 32768: a segment of its own
      {100000, kHeap::KIND_SEGMENT, 100016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const s32 before = heap.getAllocationBytes();
    void* p = heap.malloc(c.size, 16, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(alignedTo(p, 16));
    EXPECT_EQ(header(p)->m_marker, kHeap::ALLOCATED);
    EXPECT_EQ(header(p)->m_kind, c.kind);
    EXPECT_EQ(heap.getAllocationBytes() - before, c.counted);
    EXPECT_GE(heap.getUsableSize(p), c.size);
    EXPECT_EQ(segments.whatHeap(p), &heap);
    std::memset(p, 0xAB, c.size);
    heap.free(p);
    EXPECT_EQ(heap.getAllocationBytes(), before);
  }
  EXPECT_EQ(heap.getAllocationBytes(), 0);
  EXPECT_GT(heap.getAllocationPeak(), 0);
}

TEST_F(IsolatedHeap, BinIndexFollowsTheLogarithmicRows) {
  const std::pair<u32, u32> cases[] = {{256, 0},   {288, 1},    {480, 7},     {511, 7},      {512, 16},
                                       {1024, 32}, {1536, 36},  {3072, 52},   {32768, 112},  {65520, 119},
                                       {65535, 119}, {1u << 20, 127}};
  for (auto [size, bin] : cases) EXPECT_EQ(kHeap::binOf(size), bin) << size;
}

TEST_F(IsolatedHeap, EmptyBinnedSegmentGoesBackToTheSegmentManager) {
  std::vector<void*> blocks;
  for (u32 size : {300u, 2000u, 5000u, 700u}) blocks.push_back(heap.malloc(size, 16, nullptr, 0));
  EXPECT_EQ(heap.getCommitBytes(), 65536);
  EXPECT_EQ(segments.getCommittedBytes(), kSegmentManager::rawSize(65536));
  for (void* p : blocks) heap.free(p);
  EXPECT_EQ(heap.getCommitBytes(), 0);
  EXPECT_EQ(heap.getCommitPeak(), 65536);
  EXPECT_EQ(segments.getCommittedBytes(), 0u);
  EXPECT_EQ(os.liveBlocks(), 1u);  // only the page table is left
}

TEST_F(IsolatedHeap, FreeingBetweenTwoFreeNeighboursLeavesOneBlock) {
  void* a = heap.malloc(1000, 16, nullptr, 0);  // 1024-byte blocks, one after the other
  void* b = heap.malloc(1000, 16, nullptr, 0);
  void* c = heap.malloc(1000, 16, nullptr, 0);
  void* d = heap.malloc(1000, 16, nullptr, 0);  // keeps the segment alive
  kHeap::tBlockHeader* ha = header(a);
  ASSERT_EQ(reinterpret_cast<u8*>(header(b)), reinterpret_cast<u8*>(ha) + 1024);
  ASSERT_EQ(reinterpret_cast<u8*>(header(c)), reinterpret_cast<u8*>(ha) + 2048);
  heap.free(a);
  heap.free(c);
  heap.free(b);
  EXPECT_EQ(ha->m_size, 3072u);
  EXPECT_TRUE(ha->m_boundary & kHeap::FREE_BIT);
  EXPECT_EQ(ha->m_link, kHeap::TAG_FIRST);
  kHeap::tBlockHeader* hd = header(d);
  EXPECT_TRUE(hd->m_boundary & kHeap::PREV_FREE_BIT);
  EXPECT_EQ(hd->m_boundary & kHeap::PREV_SIZE_MASK, 3072u);
  EXPECT_EQ(heap.getBinHead(kHeap::binOf(3072)), ha);
  EXPECT_EQ(heap.getAllocationBytes(), 1024);
  heap.free(d);
  EXPECT_EQ(heap.getCommitBytes(), 0);
}

TEST_F(IsolatedHeap, SplitsOnlyWhenMoreThan255BytesAreLeft) {
  void* a = heap.malloc(1000, 16, nullptr, 0);  // 1024
  void* b = heap.malloc(1000, 16, nullptr, 0);
  heap.free(a);
  const s32 before = heap.getAllocationBytes();
  // 784 + 16 = 800: the free 1024-byte block leaves 224 bytes, too few to split off.
  void* c = heap.malloc(784, 16, nullptr, 0);
  EXPECT_EQ(c, a);
  EXPECT_EQ(heap.getAllocationBytes() - before, 1024);
  heap.free(c);
  // 752 + 16 = 768: 256 bytes are left, which become a free block of their own.
  void* e = heap.malloc(752, 16, nullptr, 0);
  EXPECT_EQ(e, a);
  EXPECT_EQ(header(e)->m_size, 768u);
  kHeap::tBlockHeader* rest = reinterpret_cast<kHeap::tBlockHeader*>(reinterpret_cast<u8*>(header(e)) + 768);
  EXPECT_EQ(rest->m_link, kHeap::TAG_SPLIT);
  EXPECT_EQ(rest->m_size, 256u);
  EXPECT_TRUE(rest->m_boundary & kHeap::FREE_BIT);
  EXPECT_TRUE(header(b)->m_boundary & kHeap::PREV_FREE_BIT);
  EXPECT_EQ(header(b)->m_boundary & kHeap::PREV_SIZE_MASK, 256u);
  heap.free(e);
  heap.free(b);
  EXPECT_EQ(heap.getCommitBytes(), 0);
  EXPECT_EQ(heap.getAllocationBytes(), 0);
}

TEST_F(IsolatedHeap, FixedSegmentIsCachedOnceThenReturned) {
  // 100 + 16 bytes: the 128-byte class, segments of 4096 bytes.
  const u32 cls = 7;
  void* first = heap.malloc(100, 16, nullptr, 0);
  const kFixedAllocator& fixed = heap.getFixedAllocator(cls);
  ASSERT_NE(fixed.getFreeSegments(), nullptr);
  const u32 capacity = fixed.getFreeSegments()->m_capacity;
  EXPECT_EQ(heap.getCommitBytes(), 4096);
  std::vector<void*> a{first};
  for (u32 i = 1; i < capacity; ++i) a.push_back(heap.malloc(100, 16, nullptr, 0));
  EXPECT_EQ(fixed.getFreeSegments(), nullptr);  // the only segment is full
  EXPECT_NE(fixed.getFullSegments(), nullptr);
  void* b = heap.malloc(100, 16, nullptr, 0);  // a second segment
  EXPECT_EQ(heap.getCommitBytes(), 8192);

  for (void* p : a) heap.free(p);
  EXPECT_NE(fixed.getCachedSegment(), nullptr);  // kept the first time
  EXPECT_EQ(heap.getCommitBytes(), 8192);
  heap.free(b);  // empty while one is cached: returned
  EXPECT_EQ(heap.getCommitBytes(), 4096);

  void* again = heap.malloc(100, 16, nullptr, 0);  // served from the cached segment
  EXPECT_EQ(heap.getCommitBytes(), 4096);
  heap.free(again);
  heap.compactHeap();
  EXPECT_EQ(fixed.getCachedSegment(), nullptr);
  EXPECT_EQ(heap.getCommitBytes(), 0);
  EXPECT_EQ(heap.getCommitPeak(), 8192);
}

TEST_F(IsolatedHeap, FixedItemsAreFreshFirstThenLastReleasedFirst) {
  // 40 + 16 bytes: the 64-byte class.
  const u32 capacity = [this] {
    void* probe = heap.malloc(40, 16, nullptr, 0);
    const u32 c = heap.getFixedAllocator(3).getFreeSegments()->m_capacity;
    heap.free(probe);  // the segment stays cached
    return c;
  }();
  std::vector<u8*> items;
  for (u32 i = 0; i < 3; ++i) items.push_back(static_cast<u8*>(heap.malloc(40, 16, nullptr, 0)));
  heap.free(items[0]);
  heap.free(items[2]);
  // Never-used items are handed out before released ones.
  u8* fresh = static_cast<u8*>(heap.malloc(40, 16, nullptr, 0));
  EXPECT_EQ(fresh, items[2] + 64);
  std::vector<void*> rest;
  for (u32 i = 5; i < capacity; ++i) rest.push_back(heap.malloc(40, 16, nullptr, 0));
  // Then the released list, last released first.
  EXPECT_EQ(heap.malloc(40, 16, nullptr, 0), items[2]);
  EXPECT_EQ(heap.malloc(40, 16, nullptr, 0), items[0]);
  for (void* p : rest) heap.free(p);
  for (u8* p : items) heap.free(p);
  heap.free(fresh);
  EXPECT_EQ(heap.getAllocationBytes(), 0);
}

TEST_F(IsolatedHeap, AlignmentAndTheDistanceBackToTheHeader) {
  const std::pair<u32, u32> cases[] = {{100, 32}, {100, 64}, {5000, 256}, {40000, 4096}, {8, 1}, {8, 8}};
  for (auto [size, align] : cases) {
    SCOPED_TRACE(testing::Message() << size << " aligned " << align);
    void* p = heap.malloc(size, align, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(alignedTo(p, align < 16 ? 16 : align));
    const u16 distance = reinterpret_cast<const u16*>(p)[-1];
    EXPECT_GE(distance, 16u);
    EXPECT_EQ(reinterpret_cast<u8*>(header(p)), static_cast<u8*>(p) - distance);
    EXPECT_GE(heap.getUsableSize(p), size);
    std::memset(p, 1, size);
    heap.free(p);
  }
  EXPECT_EQ(heap.getAllocationBytes(), 0);
}

TEST_F(IsolatedHeap, FailureReturnsNullAndLeavesTheHeapAsItWas) {
  void* keep = heap.malloc(24, 16, nullptr, 0);
  os.failAll(true);
  for (u32 size : {200u, 3000u, 50000u}) EXPECT_EQ(heap.malloc(size, 16, nullptr, 0), nullptr) << size;
  EXPECT_EQ(heap.malloc(0x7FFFFFF0u, 16, nullptr, 0), nullptr);
  EXPECT_EQ(heap.getAllocationBytes(), 48);
  EXPECT_EQ(heap.getCommitBytes(), 4096);
  os.failAll(false);
  void* p = heap.malloc(3000, 16, nullptr, 0);
  EXPECT_NE(p, nullptr);
  heap.free(p);
  heap.free(keep);
  EXPECT_EQ(heap.getAllocationBytes(), 0);
}

TEST_F(IsolatedHeap, ReleasingABlockTwiceLeavesTheListsIntact) {
  void* a = heap.malloc(500, 16, nullptr, 0);
  void* b = heap.malloc(500, 16, nullptr, 0);
  heap.free(a);
  const s32 bytes = heap.getAllocationBytes();
  heap.free(a);
  EXPECT_EQ(heap.getAllocationBytes(), bytes);
  heap.free(b);
  EXPECT_EQ(heap.getCommitBytes(), 0);
}

TEST_F(IsolatedHeap, RandomTrafficKeepsTheBookkeepingConsistent) {
  u32 seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  std::vector<std::pair<u8*, u32>> live;
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || next() % 3 != 0) {
      const u32 pick = next() % 10;
      const u32 size = pick < 6 ? next() % 240 + 1 : pick < 9 ? next() % 8000 + 241 : next() % 60000 + 30000;
      u8* p = static_cast<u8*>(heap.malloc(size, 16, nullptr, 0));
      ASSERT_NE(p, nullptr);
      std::memset(p, static_cast<int>(size & 0xFF), size);
      live.push_back({p, size});
    } else {
      const size_t i = next() % live.size();
      auto [p, size] = live[i];
      for (u32 k = 0; k < size; k += 97) ASSERT_EQ(p[k], static_cast<u8>(size & 0xFF));
      heap.free(p);
      live[i] = live.back();
      live.pop_back();
    }
  }
  for (auto [p, size] : live) heap.free(p);
  heap.compactHeap();
  EXPECT_EQ(heap.getAllocationBytes(), 0);
  EXPECT_EQ(heap.getCommitBytes(), 0);
  EXPECT_EQ(segments.getCommittedBytes(), 0u);
}

TEST(kHeapName, LongNamesAreCut) {
  FakeOSMemory os;
  kSegmentManager segments;
  segments.initialise(os);
  const std::string longName(100, 'n');
  kHeap heap(longName.c_str(), os, segments, nullptr, false, false);
  EXPECT_EQ(std::strlen(heap.getName()), 63u);
  EXPECT_EQ(heap.getHeapPointer(), &heap);
}

// Host allocation mode: every block is a C-library block of its own, counted as the
// segmented mode would count it.
TEST(kHeapSystemAllocation, CountsLikeTheSegmentedMode) {
  FakeOSMemory os;
  kSegmentManager segments;
  segments.initialise(os);
  kHeap heap("System", os, segments, nullptr, false, false);
  ASSERT_TRUE(heap.setSystemAllocation(true));
  const std::pair<u32, s32> cases[] = {{1, 32}, {240, 256}, {241, 288}, {32751, 32768}, {40000, 40016}};
  for (auto [size, counted] : cases) {
    void* p = heap.malloc(size, 16, nullptr, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kHeap::headerOf(p)->m_kind, kHeap::KIND_SYSTEM);
    EXPECT_EQ(heap.getAllocationBytes(), counted);
    EXPECT_EQ(heap.getCommitBytes(), static_cast<s32>(size + 16));
    EXPECT_EQ(segments.whatHeap(static_cast<u8*>(p) + size - 1), &heap);
    EXPECT_EQ(heap.getUsableSize(p), size);  // the block ends where the caller's bytes end
    EXPECT_FALSE(heap.setSystemAllocation(false));  // not while blocks live
    heap.free(p);
    EXPECT_EQ(heap.getAllocationBytes(), 0);
    EXPECT_EQ(heap.getCommitBytes(), 0);
  }
  EXPECT_EQ(os.liveBlocks(), 1u);  // nothing from the arenas but the page table
}

#if defined(QV_SANITIZE)
TEST(kHeapSystemAllocationDeathTest, SanitizerSeesAnOverrun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        FakeOSMemory os;
        kSegmentManager segments;
        segments.initialise(os);
        kHeap heap("Overrun", os, segments, nullptr, false, false);
        heap.setSystemAllocation(true);
        volatile char* p = static_cast<char*>(heap.malloc(40, 16, nullptr, 0));
        p[40] = 1;
      },
      "heap-buffer-overflow");
}

TEST(kHeapSystemAllocationDeathTest, SanitizerSeesAUseAfterFree) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        FakeOSMemory os;
        kSegmentManager segments;
        segments.initialise(os);
        kHeap heap("Stale", os, segments, nullptr, false, false);
        heap.setSystemAllocation(true);
        volatile char* p = static_cast<char*>(heap.malloc(40, 16, nullptr, 0));
        heap.free(const_cast<char*>(p));
        p[0] = 1;
      },
      "heap-use-after-free");
}
#endif

}  // namespace
