#include "engine/core/MemorySystem/kMemorySystem.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kHeapManager.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "engine/core/MemorySystem/kSegmentManager.h"
#include "platform/os/os.h"

const char g_kMemorySystemLinkAnchor = 0;

namespace {

// The memory system exists before main: static initialisers make tokens and strings.
struct kMemorySystemStaticInit {
  kMemorySystemStaticInit() { kMemorySystem::get(); }
} s_kMemorySystemStaticInit;

void* memorySystemRecordBlock(kOSMemory& memory, size_t size) {
  void* block = memory.allocate(0, static_cast<u32>(size));
  if (!block) {
    OSReport("kMemorySystem: arena 0 cannot hold the memory system's records\n");
    std::abort();
  }
  return block;
}

}  // namespace

kMemorySystem& kMemorySystem::get() {
  static kMemorySystem* const instance = build();
  return *instance;
}

kMemorySystem* kMemorySystem::build() {
  kOSMemory& memory = kOSMemory::get();
  kMemorySystem* system = ::new (memorySystemRecordBlock(memory, sizeof(kMemorySystem))) kMemorySystem();
  system->m_pOSMemory = &memory;
  system->m_pSegmentManager = ::new (memorySystemRecordBlock(memory, sizeof(kSegmentManager))) kSegmentManager();
  system->m_pHeapManager = ::new (memorySystemRecordBlock(memory, sizeof(kHeapManager)))
      kHeapManager(memory, *system->m_pSegmentManager);
  if (!system->m_pSegmentManager->initialise(memory) || !system->m_pHeapManager->createDefaultHeap("DefaultHeap")) {
    OSReport("kMemorySystem: cannot set up the page table and the default heap\n");
    std::abort();
  }
  return system;
}

kABCHeap& kMemorySystem::getDefaultHeap() { return get().m_pHeapManager->getDefaultHeap(); }

kABCHeap* kMemorySystem::getHeap(const char* name) { return get().m_pHeapManager->getHeap(name); }

kABCHeap& kMemorySystem::whatHeap(const void* p) { return get().m_pHeapManager->whatHeap(p); }

kABCHeap* kMemorySystem::createHeap(const char* name, bool flag0, bool flag1) {
  return get().m_pHeapManager->createHeap(name, flag0, flag1);
}

bool kMemorySystem::createDefaultHeap(const char* name) { return get().m_pHeapManager->createDefaultHeap(name); }

void* kMemorySystem::malloc(u32 size, u32 align, kABCHeap& heap, const char* file, s32 line) {
  // Every heap is a kHeap.
  return static_cast<kHeap&>(heap).malloc(size, align, file, static_cast<u32>(line));
}

kHeap* kMemorySystem::ownerOf(const void* p) {
  kSegmentManager& segments = *get().m_pSegmentManager;
  // A live block leads to its heap through its own header and its segment's: no lock and no
  // bucket walk. Anything else (host-mode blocks, interior pointers, blocks released twice)
  // takes the page table.
  if (kHeap* owner = kHeap::ownerOfBlock(p, segments)) return owner;
  return segments.whatHeap(p);
}

void kMemorySystem::free(void* p) {
  if (!p) return;
  if (kHeap* owner = ownerOf(p))
    owner->free(p);
  else
    std::free(p);  // not handed out by a heap: the C library's
}

void* kMemorySystem::physicalAlloc(u32 size, u32 unused, u32 align, u32 arena, const char*, s32) {
  return get().m_pOSMemory->physicalAlloc(size, unused, align, arena);
}

void kMemorySystem::physicalFree(void* p) { get().m_pOSMemory->physicalFree(p); }

u32 kMemorySystem::getTotalOSMemory() { return get().m_pOSMemory->getTotalMemory(); }

void kMemorySystem::setArrayCount(void* block, u32 count, u32 elementSize) {
  if (!block || !ownerOf(block)) return;
  kHeap::tBlockHeader* header = kHeap::headerOf(block);
  header->m_slack = static_cast<u16>(header->m_size - count * elementSize);
}

u32 kMemorySystem::getArrayCount(const void* block, u32 elementSize) {
  if (!block || elementSize == 0 || !ownerOf(block)) return 0;
  const kHeap::tBlockHeader* header = kHeap::headerOf(block);
  return (header->m_size - header->m_slack) / elementSize;
}

u32 kMemorySystem::getBlockSize(const void* p) {
  if (!p) return 0;
  if (kHeap* owner = ownerOf(p)) return owner->getUsableSize(p);
  return static_cast<u32>(malloc_usable_size(const_cast<void*>(p)));
}

// ---- C-style entry points ----------------------------------------------------------------

void* kmalloc(u32 size) { return kMemorySystem::malloc(size, 16, kMemorySystem::getDefaultHeap()); }

void kfree(void* p) { kMemorySystem::free(p); }

void* kcalloc(u32 count, u32 size) {
  const u64 total = u64(count) * size;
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
  if (!q) return nullptr;  // p stays valid and untouched
  if (p) {
    const u32 old = kMemorySystem::getBlockSize(p);
    kMemcpy(q, p, old < size ? old : size);
    kfree(p);
  }
  return q;
}

// ---- Raw copies ----------------------------------------------------------------------------

namespace {
template <u32 Step>
inline void memStepForward(u8*& d, const u8*& s, u32& n) {
  while (n >= Step) {
    u8 chunk[Step];
    std::memcpy(chunk, s, Step);
    std::memcpy(d, chunk, Step);
    d += Step;
    s += Step;
    n -= Step;
  }
}
template <u32 Step>
inline void memStepBackward(u8*& d, const u8*& s, u32& n) {
  while (n >= Step) {
    d -= Step;
    s -= Step;
    n -= Step;
    u8 chunk[Step];
    std::memcpy(chunk, s, Step);
    std::memcpy(d, chunk, Step);
  }
}
inline u32 memCommonAlignment(const void* a, const void* b) {
  const uintptr_t both = reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b);
  if ((both & 15) == 0) return 16;
  if ((both & 7) == 0) return 8;
  if ((both & 3) == 0) return 4;
  return 1;
}
}  // namespace

void* kMemcpy(void* dst, const void* src, u32 n) {
  u8* d = static_cast<u8*>(dst);
  const u8* s = static_cast<const u8*>(src);
  if (d + n <= s || s + n <= d) return std::memcpy(dst, src, n);  // same bytes, any step
  switch (memCommonAlignment(d, s)) {
    case 16:
      memStepForward<64>(d, s, n);
      memStepForward<16>(d, s, n);
      break;
    case 8:
      memStepForward<8>(d, s, n);
      break;
    case 4:
      memStepForward<4>(d, s, n);
      break;
    default:
      break;
  }
  memStepForward<1>(d, s, n);
  return dst;
}

void* kMemcpyReverse(void* dst, const void* src, u32 n) {
  u8* d = static_cast<u8*>(dst) + n;
  const u8* s = static_cast<const u8*>(src) + n;
  if (static_cast<u8*>(dst) + n <= static_cast<const u8*>(src) || static_cast<const u8*>(src) + n <= static_cast<u8*>(dst))
    return std::memcpy(dst, src, n);
  switch (memCommonAlignment(d, s)) {
    case 16:
      memStepBackward<64>(d, s, n);
      memStepBackward<16>(d, s, n);
      break;
    case 8:
      memStepBackward<8>(d, s, n);
      break;
    case 4:
      memStepBackward<4>(d, s, n);
      break;
    default:
      break;
  }
  memStepBackward<1>(d, s, n);
  return dst;
}

void* kMemmove(void* dst, const void* src, u32 n) {
  if (dst == src || n == 0) return dst;
  const u8* s = static_cast<const u8*>(src);
  const u8* d = static_cast<const u8*>(dst);
  if (s < d && s + n > d) return kMemcpyReverse(dst, src, n);
  return kMemcpy(dst, src, n);
}

// ---- Heap-taking global new ------------------------------------------------------------------

void* operator new(std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept {
  return size > 0xFFFFFFFFu ? nullptr : kMemorySystem::malloc(static_cast<u32>(size), 16, heap, file, line);
}
void* operator new[](std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept {
  return size > 0xFFFFFFFFu ? nullptr : kMemorySystem::malloc(static_cast<u32>(size), 16, heap, file, line);
}
void* operator new(std::size_t size, kABCHeap& heap) noexcept { return operator new(size, heap, nullptr, 0); }
void* operator new[](std::size_t size, kABCHeap& heap) noexcept { return operator new[](size, heap, nullptr, 0); }
void operator delete(void* p, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, kABCHeap&, const char*, s32) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, kABCHeap&) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, kABCHeap&) noexcept { kMemorySystem::free(p); }

// ---- Replacement of the global operators: the calling thread's default heap ------------------

namespace {
inline void* memGlobalNew(std::size_t size, std::size_t align) noexcept {
  if (size > 0xFFFFFFFFu || align > 0x8000u) return nullptr;
  const u32 alignment = align < 16 ? 16 : static_cast<u32>(align);
  return kMemorySystem::malloc(static_cast<u32>(size), alignment, kMemorySystem::getDefaultHeap());
}
inline void* memGlobalNewOrThrow(std::size_t size, std::size_t align) {
  void* p = memGlobalNew(size, align);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return memGlobalNewOrThrow(size, 16); }
void* operator new[](std::size_t size) { return memGlobalNewOrThrow(size, 16); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return memGlobalNew(size, 16); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return memGlobalNew(size, 16); }
void* operator new(std::size_t size, std::align_val_t align) {
  return memGlobalNewOrThrow(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return memGlobalNewOrThrow(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return memGlobalNew(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return memGlobalNew(size, static_cast<std::size_t>(align));
}
void operator delete(void* p) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, std::size_t) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, std::size_t) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { kMemorySystem::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { kMemorySystem::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { kMemorySystem::free(p); }
