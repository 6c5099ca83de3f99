#pragma once
// The allocator interface through which every kit allocation passes, and the kit's own
// fallback for applications that install none.
#include "kit/system/NiMemObject.h"

class NiAllocator {
 public:
  virtual ~NiAllocator() = default;
  // size, alignment, owner hint, file, line.
  virtual void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) = 0;
  virtual void Deallocate(void* p) = 0;
  // element count, element size, alignment, owner hint, file, line: the address of element 0,
  // or null when the count is negative or the size does not fit the allocator's sizes.
  virtual void* AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner,
                              const char* file, int line) = 0;
  // The count AllocateArray recorded for the block.
  virtual u32 GetArrayCount(void* p, u32 elementSize) = 0;
  virtual void DeallocateArray(void* p) = 0;
  // size, reserved word, alignment, flags, owner hint, file, line: memory the graphics
  // processor reads.
  virtual void* PhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject* owner,
                              const char* file, int line) = 0;
  virtual void PhysicalFree(void* p) = 0;
};

// Blocks from the C library, aligned as asked (never below 16 bytes). Arrays carry a header
// of at least 16 bytes: the count at its start and the block's own address in the 8 bytes
// just before element 0. It has no graphics memory: PhysicalAlloc answers null.
class NiStandardAllocator : public NiAllocator {
 public:
  void* Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) override;
  void Deallocate(void* p) override;
  void* AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner, const char* file,
                      int line) override;
  u32 GetArrayCount(void* p, u32 elementSize) override;
  void DeallocateArray(void* p) override;
  void* PhysicalAlloc(u32, u32, u32, u32, const NiMemObject*, const char*, int) override { return nullptr; }
  void PhysicalFree(void*) override {}

  // The header AllocateArray puts before element 0 for an alignment.
  static u32 ArrayHeaderSize(u32 alignment) { return alignment > 16 ? alignment : 16; }
};
