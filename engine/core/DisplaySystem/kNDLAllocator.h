#pragma once
// The display layer's allocator for the scene-graph kit: kit blocks come from the engine's
// memory system, in the heap of the block's owner when the kit names one, otherwise in the
// default heap of the thread that created the allocator. Arrays carry no header of their own:
// the memory system records their element count.
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/system/NiAllocator.h"

class kNDLAllocator : public NiAllocator {
 public:
  kNDLAllocator();

  void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) override;
  void Deallocate(void* p) override;
  // Null for a negative count or a total beyond 32 bits.
  void* AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner, const char* file,
                      int line) override;
  u32 GetArrayCount(void* p, u32 elementSize) override;
  void DeallocateArray(void* p) override;
  // Graphics-readable memory; the owner hint does not apply.
  void* PhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject* owner, const char* file,
                      int line) override;
  void PhysicalFree(void* p) override;

  kABCHeap& getDefaultHeap() const { return *m_pDefaultHeap; }

 private:
  kABCHeap* m_pDefaultHeap;
};
