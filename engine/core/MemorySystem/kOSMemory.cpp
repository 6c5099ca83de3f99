#include "engine/core/MemorySystem/kOSMemory.h"

#include <cstdlib>

#include "engine/core/MemorySystem/kMemorySystem.h"

u32 kOSMemory::getNumMemArenas() const { return 1; }
u32 kOSMemory::getTotalMemory() const { return 0x20000000; }
void* kOSMemory::allocate(u32, u32 size) { return std::malloc(size); }
void kOSMemory::deallocate(u32, void* p) { std::free(p); }
void* kOSMemory::physicalAlloc(u32 size, u32, u32, u32) { return std::malloc(size); }
void kOSMemory::physicalFree(void* p) { std::free(p); }
u32 kOSMemory::physicalSize(void*) { return 0; }
void kOSMemory::initialise() {}
bool kOSMemory::getArenaRange(u32, const u8*&, const u8*&) const { return false; }

extern "C" void* __sys_alloc(unsigned long size) {
  if (size > 0xFFFFFFFFul) return nullptr;
  return kMemorySystem::malloc(static_cast<u32>(size), 16, kMemorySystem::getDefaultHeap());
}

extern "C" void __sys_free(void* p) {
  if (p) kMemorySystem::free(p);
}
