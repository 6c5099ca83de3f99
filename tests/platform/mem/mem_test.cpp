#include "platform/mem/mem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

struct ExpHeap : ::testing::Test {
  ExpHeap() : region(std::aligned_alloc(64, kSize)), heap(MEMCreateExpHeapEx(region, kSize, MEM_HEAP_OPT_THREAD_SAFE)) {}
  ~ExpHeap() override {
    MEMDestroyExpHeap(heap);
    std::free(region);
  }
  static constexpr u32 kSize = 1 << 20;
  void* region;
  MEMHeapHandle heap;
};

TEST_F(ExpHeap, AllocatesAlignedBlocksInsideItsRange) {
  ASSERT_NE(heap, nullptr);
  const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap);
  for (s32 align : {4, 16, 32, 64, 256, 4096, -32}) {
    void* p = MEMAllocFromExpHeapEx(heap, 1000, align);
    ASSERT_NE(p, nullptr) << align;
    const u32 a = static_cast<u32>(align < 0 ? -align : align);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % a, 0u) << align;
    EXPECT_GE(MEMGetSizeForMBlockExpHeap(p), 1000u);
    EXPECT_EQ(MEMFindContainHeap(p), heap);
    std::memset(p, 0x5A, 1000);
    MEMFreeToExpHeap(heap, p);
  }
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeAtStart);  // all merged back
}

TEST_F(ExpHeap, FreeBlocksMergeWithTheirNeighbours) {
  const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap);
  std::vector<void*> blocks;
  for (int i = 0; i < 50; ++i) blocks.push_back(MEMAllocFromExpHeapEx(heap, 5000, 32));
  for (int i = 0; i < 50; i += 2) MEMFreeToExpHeap(heap, blocks[i]);
  for (int i = 1; i < 50; i += 2) MEMFreeToExpHeap(heap, blocks[i]);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeAtStart);
  // The whole range is one block again.
  void* big = MEMAllocFromExpHeapEx(heap, freeAtStart, 16);
  EXPECT_NE(big, nullptr);
  MEMFreeToExpHeap(heap, big);
}

TEST_F(ExpHeap, LowestFittingBlockIsUsedFirst) {
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(MEMAllocFromExpHeapEx(heap, 4000, 32));
  MEMFreeToExpHeap(heap, blocks[3]);
  MEMFreeToExpHeap(heap, blocks[1]);  // released last, but lower
  EXPECT_EQ(MEMAllocFromExpHeapEx(heap, 4000, 32), blocks[1]);
  EXPECT_EQ(MEMAllocFromExpHeapEx(heap, 4000, 32), blocks[3]);
  // Repeated traffic with a block kept in between never drifts upwards.
  char* highest = nullptr;
  for (int round = 0; round < 50; ++round) {
    std::vector<void*> temp;
    for (int i = 0; i < 20; ++i) temp.push_back(MEMAllocFromExpHeapEx(heap, 3000 + 500 * (i % 3), 32));
    for (void* p : temp) highest = std::max(highest, static_cast<char*>(p));
    for (int i = 19; i >= 0; i -= 2) MEMFreeToExpHeap(heap, temp[static_cast<size_t>(i)]);
    for (int i = 0; i < 20; i += 2) MEMFreeToExpHeap(heap, temp[static_cast<size_t>(i)]);
    if (round == 0) blocks.push_back(highest);
  }
  EXPECT_EQ(highest, static_cast<char*>(blocks.back()));
  blocks.pop_back();
  for (void* p : blocks) MEMFreeToExpHeap(heap, p);
}

TEST_F(ExpHeap, ManyHolesAreTakenLowestFirst) {
  // 120 blocks in a row, then every other one freed in a scrambled order: 60 holes of one
  // size below the rest of the heap.
  std::vector<char*> blocks;
  for (int i = 0; i < 120; ++i) blocks.push_back(static_cast<char*>(MEMAllocFromExpHeapEx(heap, 4000, 32)));
  std::vector<int> holes;
  for (int i = 0; i < 120; i += 2) holes.push_back(i);
  u32 seed = 9;
  for (size_t i = holes.size() - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(holes[i], holes[(seed >> 16) % (i + 1)]);
  }
  for (int i : holes) MEMFreeToExpHeap(heap, blocks[static_cast<size_t>(i)]);
  EXPECT_TRUE(MEMHostCheckExpHeap(heap));
  // Two neighbours high up make one double hole: a request too big for a single hole goes
  // there, not to the untouched top of the heap.
  MEMFreeToExpHeap(heap, blocks[101]);
  EXPECT_EQ(MEMAllocFromExpHeapEx(heap, 8000, 32), blocks[100]);
  // Requests that fit one hole fill the holes from the bottom up.
  for (int i = 0; i < 100; i += 2) EXPECT_EQ(MEMAllocFromExpHeapEx(heap, 4000, 32), blocks[static_cast<size_t>(i)]) << i;
  // An aligned request skips holes whose payload cannot be aligned inside them.
  void* aligned = MEMAllocFromExpHeapEx(heap, 3000, 4096);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 4096, 0u);
  MEMFreeToExpHeap(heap, aligned);
}

TEST_F(ExpHeap, RandomTrafficKeepsEveryBlockIntactAndMergesBack) {
  const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap);
  struct Live {
    unsigned char* p;
    u32 size;
  };
  std::vector<Live> live;
  u32 seed = 31;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || next() % 5 < 3) {
      const u32 size = next() % 3 == 0 ? next() % 9000 + 1 : next() % 300 + 1;
      const s32 align = next() % 8 == 0 ? 256 : 32;
      auto* p = static_cast<unsigned char*>(MEMAllocFromExpHeapEx(heap, size, align));
      if (!p) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<u32>(align), 0u);
      ASSERT_GE(MEMGetSizeForMBlockExpHeap(p), size);
      std::memset(p, static_cast<int>(size & 0xFF), size);
      live.push_back({p, size});
    } else {
      const size_t i = next() % live.size();
      for (u32 k = 0; k < live[i].size; k += 61) ASSERT_EQ(live[i].p[k], static_cast<unsigned char>(live[i].size & 0xFF));
      MEMFreeToExpHeap(heap, live[i].p);
      live[i] = live.back();
      live.pop_back();
    }
    if (step % 500 == 0) {
      ASSERT_TRUE(MEMHostCheckExpHeap(heap)) << step;
    }
  }
  ASSERT_TRUE(MEMHostCheckExpHeap(heap));
  for (const Live& l : live) MEMFreeToExpHeap(heap, l.p);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeAtStart);
  void* whole = MEMAllocFromExpHeapEx(heap, freeAtStart, 32);  // one block again
  EXPECT_NE(whole, nullptr);
  MEMFreeToExpHeap(heap, whole);
}

TEST_F(ExpHeap, ExhaustionGivesNull) {
  EXPECT_EQ(MEMAllocFromExpHeapEx(heap, kSize, 32), nullptr);
  std::vector<void*> blocks;
  while (void* p = MEMAllocFromExpHeapEx(heap, 10000, 32)) blocks.push_back(p);
  EXPECT_GT(blocks.size(), 90u);
  for (void* p : blocks) MEMFreeToExpHeap(heap, p);
}

TEST_F(ExpHeap, ForeignAndRepeatedFreesAreIgnored) {
  int local = 0;
  EXPECT_EQ(MEMFindContainHeap(&local), nullptr);
  const u32 before = MEMGetTotalFreeSizeForExpHeap(heap);
  void* p = MEMAllocFromExpHeapEx(heap, 100, 32);
  MEMFreeToExpHeap(heap, p);
  MEMFreeToExpHeap(heap, p);
  MEMFreeToExpHeap(heap, nullptr);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), before);
}

TEST(ExpHeapCreation, TooSmallARangeHoldsNoHeap) {
  alignas(16) char tiny[64];
  EXPECT_EQ(MEMCreateExpHeapEx(tiny, sizeof(tiny), 0), nullptr);
  EXPECT_EQ(MEMCreateExpHeapEx(nullptr, 4096, 0), nullptr);
}

TEST(ExpHeapCreation, ZeroClearOption) {
  std::vector<char> region(65536, 0x77);
  MEMHeapHandle heap = MEMCreateExpHeapEx(region.data(), 65536, MEM_HEAP_OPT_0_CLEAR);
  char* p = static_cast<char*>(MEMAllocFromExpHeapEx(heap, 500, 16));
  for (int i = 0; i < 500; ++i) ASSERT_EQ(p[i], 0);
  MEMDestroyExpHeap(heap);
}

TEST_F(ExpHeap, ThreadSafeHeapSurvivesConcurrentUse) {
  const u32 freeAtStart = MEMGetTotalFreeSizeForExpHeap(heap);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([this, t] {
      std::vector<void*> mine;
      for (int i = 0; i < 2000; ++i) {
        if (void* p = MEMAllocFromExpHeapEx(heap, static_cast<u32>((i * 13 + t) % 900 + 16), 32)) mine.push_back(p);
        if (mine.size() > 20) {
          MEMFreeToExpHeap(heap, mine.front());
          mine.erase(mine.begin());
        }
      }
      for (void* p : mine) MEMFreeToExpHeap(heap, p);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(MEMHostCheckExpHeap(heap));
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(heap), freeAtStart);
}

}  // namespace
