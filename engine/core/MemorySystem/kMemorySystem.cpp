// Interim implementation: named heaps over the C allocator with statistics; replaced by the
// segmented heaps.
#include "engine/core/MemorySystem/kMemorySystem.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

const char g_kMemorySystemLinkAnchor = 0;

namespace {
struct InterimHeap final : kABCHeap {
  char name[64] = {};
  s32 alloc = 0, peak = 0;
  const char* getName() const override { return name; }
  s32 getAllocationBytes() const override { return alloc; }
  s32 getAllocationPeak() const override { return peak; }
  s32 getCommitBytes() const override { return alloc; }
  s32 getCommitPeak() const override { return peak; }
  void compactHeap() override {}
  void* getHeapPointer() override { return this; }
};
struct InterimHeader {
  InterimHeap* heap;
  u32 size;
  u32 magic;
};
InterimHeap g_interimHeaps[64];
int g_interimCount = 0;
std::mutex g_interimLock;
InterimHeap* interimCreate(const char* name) {
  std::lock_guard<std::mutex> hold(g_interimLock);
  if (g_interimCount >= 64) return nullptr;
  InterimHeap* h = &g_interimHeaps[g_interimCount++];
  std::strncpy(h->name, name ? name : "", 63);
  return h;
}
}  // namespace

kMemorySystem& kMemorySystem::get() {
  static kMemorySystem* s = build();
  return *s;
}
kMemorySystem* kMemorySystem::build() {
  static kMemorySystem system;
  interimCreate("DefaultHeap");
  return &system;
}
kABCHeap& kMemorySystem::getDefaultHeap() {
  get();
  return g_interimHeaps[0];
}
kABCHeap* kMemorySystem::getHeap(const char* name) {
  get();
  for (int i = 0; i < g_interimCount; ++i)
    if (std::strcmp(g_interimHeaps[i].name, name) == 0) return &g_interimHeaps[i];
  return nullptr;
}
kABCHeap& kMemorySystem::whatHeap(const void*) { return getDefaultHeap(); }
kABCHeap* kMemorySystem::createHeap(const char* name, bool, bool) {
  get();
  return interimCreate(name);
}
bool kMemorySystem::createDefaultHeap(const char*) { return true; }
void* kMemorySystem::malloc(u32 size, u32 align, kABCHeap& heap, const char*, s32) {
  if (align < 16) align = 16;
  const u32 pad = (align + 15) & ~15u;
  char* raw = static_cast<char*>(std::malloc(size + pad + sizeof(InterimHeader) + pad));
  if (!raw) return nullptr;
  uintptr_t p = (reinterpret_cast<uintptr_t>(raw) + sizeof(InterimHeader) + sizeof(void*) + pad - 1) & ~uintptr_t(pad - 1);
  InterimHeader* h = reinterpret_cast<InterimHeader*>(p - sizeof(InterimHeader) - sizeof(void*));
  reinterpret_cast<void**>(p)[-1] = raw;
  h->heap = static_cast<InterimHeap*>(&heap);
  h->size = size;
  h->magic = 0x3D3D3D3D;
  std::lock_guard<std::mutex> hold(g_interimLock);
  h->heap->alloc += static_cast<s32>(size);
  if (h->heap->alloc > h->heap->peak) h->heap->peak = h->heap->alloc;
  return reinterpret_cast<void*>(p);
}
void kMemorySystem::free(void* p) {
  if (!p) return;
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  InterimHeader* h = reinterpret_cast<InterimHeader*>(a - sizeof(InterimHeader) - sizeof(void*));
  {
    std::lock_guard<std::mutex> hold(g_interimLock);
    h->heap->alloc -= static_cast<s32>(h->size);
  }
  std::free(reinterpret_cast<void**>(p)[-1]);
}
void* kMemorySystem::physicalAlloc(u32 size, u32, u32, u32, const char*, s32) { return std::malloc(size); }
void kMemorySystem::physicalFree(void* p) { std::free(p); }
u32 kMemorySystem::getTotalOSMemory() { return 0x20000000; }
void kMemorySystem::setArrayCount(void*, u32, u32) {}
u32 kMemorySystem::getArrayCount(const void*, u32) { return 0; }
u32 kMemorySystem::getBlockSize(const void* p) {
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<const InterimHeader*>(a - sizeof(InterimHeader) - sizeof(void*))->size;
}

void* kmalloc(u32 size) { return kMemorySystem::malloc(size, 16, kMemorySystem::getDefaultHeap()); }
void kfree(void* p) { kMemorySystem::free(p); }
void* kcalloc(u32 count, u32 size) {
  const u64 total = static_cast<u64>(count) * size;
  if (total > 0xFFFFFFFFu) return nullptr;
  void* p = kmalloc(static_cast<u32>(total));
  if (p) std::memset(p, 0, static_cast<size_t>(total));
  return p;
}
void* krealloc(void* p, u32 size) {
  if (size == 0) {
    kfree(p);
    return nullptr;
  }
  void* q = kmalloc(size);
  if (!q) return nullptr;
  if (p) {
    const u32 old = kMemorySystem::getBlockSize(p);
    std::memcpy(q, p, old < size ? old : size);
    kfree(p);
  }
  return q;
}
void* kMemcpy(void* dst, const void* src, u32 n) { return std::memcpy(dst, src, n); }
void* kMemcpyReverse(void* dst, const void* src, u32 n) { return std::memmove(dst, src, n); }
void* kMemmove(void* dst, const void* src, u32 n) { return std::memmove(dst, src, n); }

void* operator new(std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept {
  return kMemorySystem::malloc(static_cast<u32>(size), 16, heap, file, line);
}
void* operator new[](std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept {
  return kMemorySystem::malloc(static_cast<u32>(size), 16, heap, file, line);
}
void* operator new(std::size_t size, kABCHeap& heap) noexcept { return kMemorySystem::malloc(static_cast<u32>(size), 16, heap); }
void* operator new[](std::size_t size, kABCHeap& heap) noexcept { return kMemorySystem::malloc(static_cast<u32>(size), 16, heap); }
void operator delete(void* p, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, kABCHeap&) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, kABCHeap&) noexcept { kMemorySystem::free(p); }
