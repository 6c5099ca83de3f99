#include "engine/core/MemorySystem/kOSMemoryWii.h"

#include <cstdint>
#include <new>

#include "platform/os/osArena.h"

namespace {

// Takes the whole arena between lo and hi (rounded inwards to 32 bytes) for one heap.
MEMHeapHandle claimArena(void* lo, void* hi, u32& size, void (*setLo)(void*)) {
  const uintptr_t low = (reinterpret_cast<uintptr_t>(lo) + 31) & ~uintptr_t(31);
  const uintptr_t high = reinterpret_cast<uintptr_t>(hi) & ~uintptr_t(31);
  u64 bytes = high > low ? high - low : 0;
  if (bytes > 0xFFFFFFE0u) bytes = 0xFFFFFFE0u;  // a heap size is 32 bits
  size = static_cast<u32>(bytes);
  setLo(hi);
  return MEMCreateExpHeapEx(reinterpret_cast<void*>(low), size, MEM_HEAP_OPT_THREAD_SAFE);
}

}  // namespace

kOSMemory& kOSMemory::get() {
  // Built in static storage and never destroyed: blocks stay in use until the process ends.
  alignas(kOSMemoryWii) static unsigned char storage[sizeof(kOSMemoryWii)];
  static kOSMemory* instance = [] {
    kOSMemory* memory = ::new (storage) kOSMemoryWii();
    memory->initialise();
    return memory;
  }();
  return *instance;
}

kOSMemoryWii::kOSMemoryWii() : m_aHeaps{nullptr, nullptr}, m_aHeapSizes{0, 0} {}

kOSMemoryWii::kOSMemoryWii(MEMHeapHandle mem1, u32 size1, MEMHeapHandle mem2, u32 size2)
    : m_aHeaps{mem1, mem2}, m_aHeapSizes{size1, size2} {}

void kOSMemoryWii::initialise() {
  // The console also starts its OS and disc drive and sets the paired-single quantisation
  // registers here; the host layer needs none of that before the heaps exist.
  m_aHeaps[0] = claimArena(OSGetMEM1ArenaLo(), OSGetMEM1ArenaHi(), m_aHeapSizes[0], &OSSetMEM1ArenaLo);
  m_aHeaps[1] = claimArena(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi(), m_aHeapSizes[1], &OSSetMEM2ArenaLo);
  s_kOSMemory_MEM1HeapHandle = m_aHeaps[0];
}

u32 kOSMemoryWii::getNumMemArenas() const { return 2; }

u32 kOSMemoryWii::getTotalMemory() const { return m_aHeapSizes[0] + m_aHeapSizes[1]; }

void* kOSMemoryWii::allocate(u32 arena, u32 size) {
  MEMHeapHandle heap = getHeapHandle(arena);
  return heap ? MEMAllocFromExpHeapEx(heap, size, 32) : nullptr;
}

void kOSMemoryWii::deallocate(u32 arena, void* p) {
  MEMHeapHandle heap = getHeapHandle(arena);
  if (heap && p) MEMFreeToExpHeap(heap, p);
}

void* kOSMemoryWii::physicalAlloc(u32 size, u32, u32 align, u32 arena) {
  for (u32 attempt = 0; attempt < 2; ++attempt) {
    MEMHeapHandle heap = m_aHeaps[(arena + attempt) % 2];
    if (!heap) continue;
    if (void* p = MEMAllocFromExpHeapEx(heap, size, static_cast<s32>(align))) return p;
  }
  return nullptr;
}

void kOSMemoryWii::physicalFree(void* p) {
  if (!p) return;
  if (MEMHeapHandle heap = MEMFindContainHeap(p)) MEMFreeToExpHeap(heap, p);
}

bool kOSMemoryWii::getArenaRange(u32 arena, const u8*& lo, const u8*& hi) const {
  MEMHeapHandle heap = getHeapHandle(arena);
  if (!heap) return false;
  lo = static_cast<const u8*>(MEMGetHeapStartAddress(heap));
  hi = static_cast<const u8*>(MEMGetHeapEndAddress(heap));
  return lo && hi > lo;
}

u32 kOSMemoryWii::physicalSize(void* p) { return p ? MEMGetSizeForMBlockExpHeap(p) : 0; }
