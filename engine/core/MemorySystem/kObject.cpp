#include "engine/core/MemorySystem/kObject.h"

void* kObject::operator new(std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept {
  return kMemorySystem::malloc(static_cast<u32>(size), 16, heap, file, line);
}
void* kObject::operator new(std::size_t size, kABCHeap& heap) noexcept {
  return kMemorySystem::malloc(static_cast<u32>(size), 16, heap);
}
void* kObject::operator new(std::size_t size, u32 align, kABCHeap& heap, const char* file, s32 line) noexcept {
  return kMemorySystem::malloc(static_cast<u32>(size), align, heap, file, line);
}
void kObject::operator delete(void* p) noexcept { kMemorySystem::free(p); }
void kObject::operator delete(void* p, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
void kObject::operator delete(void* p, kABCHeap&) noexcept { kMemorySystem::free(p); }
void kObject::operator delete(void* p, u32, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
