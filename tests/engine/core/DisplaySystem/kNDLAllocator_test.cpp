#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "kit/main/NiFixedString.h"
#include "kit/main/NiMainSDM.h"
#include "kit/main/NiTArray.h"
#include "kit/main/NiTPointerList.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"

namespace {

struct Owner : NiMemObject {
  char bytes[64];
};

// A heap that allocates for real (not through the C library, as sanitizer builds default to).
kABCHeap& RealHeap() {
  static kABCHeap* heap = [] {
    kHeap* h = static_cast<kHeap*>(kMemorySystem::createHeap("KitRealHeap", false, false));
    h->setSystemAllocation(false);
    return static_cast<kABCHeap*>(h);
  }();
  return *heap;
}

kABCHeap& SystemHeap() {
  static kABCHeap* heap = kMemorySystem::createHeap("KitOwnerHeap", false, false);
  return *heap;
}

TEST(kNDLAllocator, PlacesBlocksInTheOwnersHeapOrTheDefaultHeap) {
  kNDLAllocator allocator;
  EXPECT_EQ(&allocator.getDefaultHeap(), &kMemorySystem::getDefaultHeap());
  for (kABCHeap* heap : {&RealHeap(), &SystemHeap()}) {
    void* ownerBlock = kMemorySystem::malloc(sizeof(Owner), 32, *heap);
    const Owner* owner = static_cast<const Owner*>(ownerBlock);
    for (const NiMemObject* hint : {static_cast<const NiMemObject*>(owner),
                                    reinterpret_cast<const NiMemObject*>(owner->bytes + 40)}) {
      void* p = allocator.Allocate(100, 32, hint, nullptr, 0);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(&kMemorySystem::whatHeap(p), heap);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
      allocator.Deallocate(p);
    }
    kMemorySystem::free(ownerBlock);
  }
  void* p = allocator.Allocate(24, 32, nullptr, nullptr, 0);
  EXPECT_EQ(&kMemorySystem::whatHeap(p), &kMemorySystem::getDefaultHeap());
  allocator.Deallocate(p);
  allocator.Deallocate(nullptr);
}

TEST(kNDLAllocator, ArraysReportTheirExactCount) {
  kNDLAllocator allocator;
  Owner* owner = static_cast<Owner*>(kMemorySystem::malloc(sizeof(Owner), 32, RealHeap()));
  const s32 counts[] = {0, 1, 3, 17, 100, 1000, 8192};
  const u32 sizes[] = {1, 4, 12, 24, 36};
  for (const NiMemObject* hint : {static_cast<const NiMemObject*>(nullptr), static_cast<const NiMemObject*>(owner)}) {
    for (s32 count : counts) {
      for (u32 size : sizes) {
        u8* p = static_cast<u8*>(allocator.AllocateArray(count, size, 32, hint, nullptr, 0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(allocator.GetArrayCount(p, size), u32(count)) << count << " x " << size;
        std::memset(p, 0x11, size_t(count) * size);
        allocator.DeallocateArray(p);
      }
    }
  }
  kMemorySystem::free(owner);
  EXPECT_EQ(allocator.AllocateArray(-1, 4, 32, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(allocator.AllocateArray(0x40000000, 8, 32, nullptr, nullptr, 0), nullptr);
}

TEST(kNDLAllocator, HandsOutGraphicsMemory) {
  kNDLAllocator allocator;
  void* p = allocator.PhysicalAlloc(4096, 0, 32, 0, nullptr, nullptr, 0);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0, 4096);
  allocator.PhysicalFree(p);
  allocator.PhysicalFree(nullptr);
}

TEST(kNDLAllocator, RunsTheKitFromStartUpToShutdown) {
  kNDLAllocator* allocator = new kNDLAllocator;
  NiInitOptions* options = new NiInitOptions(allocator);
  for (int round = 0; round < 2; ++round) {
    NiStaticDataManager::Init(options);
    ASSERT_TRUE(NiMainSDM::IsInitialized());
    {
      NiFixedString name = "kNDLAllocator";
      NiTPointerList<int*> list;
      int x = 0;
      list.AddTail(&x);
      ASSERT_NE(NiTNodePool::ms_pkBlockHeader, nullptr);
      EXPECT_EQ(allocator->GetArrayCount(NiTNodePool::ms_pkBlockHeader, NiTNodePool::NODE_SIZE), 8192u);
      NiTObjectArray<NiFixedString> names(5, 1);
      names.SetAt(4, name);
      EXPECT_EQ(allocator->GetArrayCount(names.GetBase(), sizeof(NiFixedString)), 5u);
    }
    NiStaticDataManager::Shutdown();  // the sanitizer checks nothing of the kit stays behind
  }
  delete options;
  delete allocator;
}

}  // namespace
