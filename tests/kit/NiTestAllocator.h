#pragma once
// A kit allocator for tests: the standard allocator's blocks, with every call recorded and the
// live blocks counted, so tests see what reached the allocator and that everything came back.
#include <gtest/gtest.h>

#include "kit/system/NiAllocator.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"

class NiTestAllocator : public NiStandardAllocator {
 public:
  struct Call {
    u32 size = 0;
    u32 alignment = 0;
    const NiMemObject* owner = nullptr;
    s32 count = 0;
    u32 reserved = 0;
    u32 flags = 0;
  };

  ~NiTestAllocator() override { ++*destroyed; }

  void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) override {
    last = Call{size, alignment, owner, 0, 0, 0};
    ++allocations;
    void* p = failNext ? nullptr : NiStandardAllocator::Allocate(size, alignment, owner, file, line);
    failNext = false;
    if (p) ++live;
    return p;
  }
  void Deallocate(void* p) override {
    ++deallocations;
    if (p) --live;
    NiStandardAllocator::Deallocate(p);
  }
  void* AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner, const char* file,
                      int line) override {
    ++arrays;
    void* p = NiStandardAllocator::AllocateArray(count, elementSize, alignment, owner, file, line);
    last.count = count;
    return p;
  }
  void* PhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject* owner, const char*,
                      int) override {
    last = Call{size, alignment, owner, 0, reserved, flags};
    ++physical;
    if (!physicalMemory) return nullptr;
    void* p = NiStandardAllocator::Allocate(size, alignment, owner, nullptr, 0);
    if (p) ++live, ++livePhysical;
    return p;
  }
  void PhysicalFree(void* p) override {
    ++physicalFrees;
    if (!physicalMemory || !p) return;
    --live, --livePhysical;
    NiStandardAllocator::Deallocate(p);
  }

  Call last;
  bool failNext = false;
  // Physical allocations come from ordinary memory when set (texture blocks); else they fail.
  bool physicalMemory = false;
  int livePhysical = 0;
  int allocations = 0, deallocations = 0, arrays = 0, physical = 0, physicalFrees = 0, live = 0;
  int ownDestroyed = 0;
  int* destroyed = &ownDestroyed;
};

// Starts the kit with a test allocator for one test and checks that every block came back.
class NiKitTest : public ::testing::Test {
 protected:
  void SetUp() override { NiStaticDataManager::Init(&m_kOptions); }
  void TearDown() override {
    NiStaticDataManager::Shutdown();
    EXPECT_EQ(m_kAllocator.live, 0) << "kit blocks still allocated after shutdown";
  }

  NiTestAllocator m_kAllocator;
  NiInitOptions m_kOptions{&m_kAllocator};
};
