#include "engine/core/MemorySystem/kOSMemoryWii.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

TEST(kOSMemory, TheConsoleVersionServesTwoArenas) {
  kOSMemory& memory = kOSMemory::get();
  EXPECT_EQ(memory.getNumMemArenas(), 2u);
  auto& wii = static_cast<kOSMemoryWii&>(memory);
  EXPECT_EQ(memory.getTotalMemory(), wii.getHeapSize(0) + wii.getHeapSize(1));
  EXPECT_EQ(s_kOSMemory_MEM1HeapHandle, wii.getHeapHandle(0));
  for (u32 arena = 0; arena < 2; ++arena) {
    void* p = memory.allocate(arena, 1000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    EXPECT_EQ(MEMFindContainHeap(p), wii.getHeapHandle(arena));
    memory.deallocate(arena, p);
  }
  EXPECT_EQ(memory.allocate(5, 16), nullptr);
  EXPECT_EQ(kMemorySystem::getTotalOSMemory(), memory.getTotalMemory());
}

TEST(kOSMemory, GenericVersionUsesTheCLibrary) {
  kOSMemory generic;
  EXPECT_EQ(generic.getNumMemArenas(), 1u);
  EXPECT_EQ(generic.getTotalMemory(), 0x20000000u);
  void* p = generic.allocate(0, 64);
  ASSERT_NE(p, nullptr);
  generic.deallocate(0, p);
  void* q = generic.physicalAlloc(64, 0, 32, 0);
  EXPECT_EQ(generic.physicalSize(q), 0u);
  generic.physicalFree(q);
}

// Two small heaps of our own, so that one can be exhausted.
struct SmallArenas : ::testing::Test {
  SmallArenas()
      : region1(std::aligned_alloc(32, kSize)),
        region2(std::aligned_alloc(32, kSize)),
        mem1(MEMCreateExpHeapEx(region1, kSize, MEM_HEAP_OPT_THREAD_SAFE)),
        mem2(MEMCreateExpHeapEx(region2, kSize, MEM_HEAP_OPT_THREAD_SAFE)),
        memory(mem1, kSize, mem2, kSize) {}
  ~SmallArenas() override {
    MEMDestroyExpHeap(mem1);
    MEMDestroyExpHeap(mem2);
    std::free(region1);
    std::free(region2);
  }
  static constexpr u32 kSize = 64 * 1024;
  void* region1;
  void* region2;
  MEMHeapHandle mem1;
  MEMHeapHandle mem2;
  kOSMemoryWii memory;
};

TEST_F(SmallArenas, PhysicalAllocWrapsRoundTheArenas) {
  // Arena 3 starts at arena 1 ...
  void* p = memory.physicalAlloc(1000, 0, 32, 3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MEMFindContainHeap(p), mem2);
  EXPECT_GE(memory.physicalSize(p), 1000u);
  // ... and goes on to arena 0 when arena 1 is full.
  std::vector<void*> filler;
  for (u32 size : {4096u, 256u, 16u})
    while (void* f = MEMAllocFromExpHeapEx(mem2, size, 32)) filler.push_back(f);
  void* q = memory.physicalAlloc(1000, 0, 64, 3);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(MEMFindContainHeap(q), mem1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 64, 0u);
  // Both full: null.
  for (u32 size : {4096u, 256u, 16u})
    while (void* f = MEMAllocFromExpHeapEx(mem1, size, 32)) filler.push_back(f);
  EXPECT_EQ(memory.physicalAlloc(16, 0, 32, 0), nullptr);
  memory.physicalFree(p);
  memory.physicalFree(q);
  for (void* f : filler) memory.physicalFree(f);
  EXPECT_EQ(memory.physicalSize(nullptr), 0u);
}

TEST_F(SmallArenas, PhysicalFreeIgnoresForeignPointers) {
  const u32 before = MEMGetTotalFreeSizeForExpHeap(mem1) + MEMGetTotalFreeSizeForExpHeap(mem2);
  int local = 0;
  memory.physicalFree(&local);
  memory.physicalFree(nullptr);
  EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(mem1) + MEMGetTotalFreeSizeForExpHeap(mem2), before);
}

TEST(kOSMemory, CLibraryPoolHooksUseTheDefaultHeap) {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  const s32 before = heap.getAllocationBytes();
  void* p = __sys_alloc(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(&kMemorySystem::whatHeap(p), &heap);
  EXPECT_GT(heap.getAllocationBytes(), before);
  __sys_free(p);
  __sys_free(nullptr);
  EXPECT_EQ(heap.getAllocationBytes(), before);
}

}  // namespace
