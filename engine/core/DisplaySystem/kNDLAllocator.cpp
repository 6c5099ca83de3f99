#include "engine/core/DisplaySystem/kNDLAllocator.h"

kNDLAllocator::kNDLAllocator() : m_pDefaultHeap(&kMemorySystem::getDefaultHeap()) {}

void* kNDLAllocator::Allocate(u32 size, u32 alignment, const NiMemObject* owner, const char* file, int line) {
  kABCHeap& heap = owner ? kMemorySystem::whatHeap(owner) : *m_pDefaultHeap;
  return kMemorySystem::malloc(size, alignment, heap, file, line);
}

void kNDLAllocator::Deallocate(void* p) {
  if (p) kMemorySystem::free(p);
}

void* kNDLAllocator::AllocateArray(s32 count, u32 elementSize, u32 alignment, const NiMemObject* owner,
                                   const char* file, int line) {
  if (count < 0) return nullptr;
  const u64 total = u64(u32(count)) * elementSize;
  if (total > 0xFFFFFFFFu) return nullptr;
  void* p = Allocate(static_cast<u32>(total), alignment, owner, file, line);
  if (p) kMemorySystem::setArrayCount(p, static_cast<u32>(count), elementSize);
  return p;
}

u32 kNDLAllocator::GetArrayCount(void* p, u32 elementSize) { return kMemorySystem::getArrayCount(p, elementSize); }

void kNDLAllocator::DeallocateArray(void* p) { Deallocate(p); }

void* kNDLAllocator::PhysicalAlloc(u32 size, u32 reserved, u32 alignment, u32 flags, const NiMemObject*,
                                   const char* file, int line) {
  return kMemorySystem::physicalAlloc(size, reserved, alignment, flags, file, line);
}

void kNDLAllocator::PhysicalFree(void* p) {
  if (p) kMemorySystem::physicalFree(p);
}
