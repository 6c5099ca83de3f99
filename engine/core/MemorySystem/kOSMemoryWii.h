#pragma once
// The console's OS memory: both arenas (MEM1, MEM2) are claimed at start-up and each gets a
// thread-safe expanded heap. Segments are asked for from the highest arena down; the memory
// system's own records come from arena 0.
#include "engine/core/MemorySystem/kOSMemory.h"
#include "platform/mem/mem.h"

class kOSMemoryWii : public kOSMemory {
public:
  kOSMemoryWii();
  // Host-only: serve two heaps the caller made (tests); initialise() is then not called.
  kOSMemoryWii(MEMHeapHandle mem1, u32 size1, MEMHeapHandle mem2, u32 size2);

  u32 getNumMemArenas() const override;
  u32 getTotalMemory() const override;
  void* allocate(u32 arena, u32 size) override;
  void deallocate(u32 arena, void* p) override;
  // Tries the arenas from arena modulo 2, wrapping round, at most twice.
  void* physicalAlloc(u32 size, u32 unused, u32 align, u32 arena) override;
  void physicalFree(void* p) override;
  u32 physicalSize(void* p) override;
  ~kOSMemoryWii() override = default;
  void initialise() override;
  bool getArenaRange(u32 arena, const u8*& lo, const u8*& hi) const override;

  MEMHeapHandle getHeapHandle(u32 arena) const { return arena < 2 ? m_aHeaps[arena] : nullptr; }
  u32 getHeapSize(u32 arena) const { return arena < 2 ? m_aHeapSizes[arena] : 0; }

private:
  MEMHeapHandle m_aHeaps[2];
  u32 m_aHeapSizes[2];
};
