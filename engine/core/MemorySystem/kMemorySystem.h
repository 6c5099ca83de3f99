#pragma once
// The memory system facade. Every allocation names a heap; release never needs to: the
// owning heap is found from the address. Global new/delete, kObject's operators and the
// kmalloc family all route through here.
#include <cstddef>
#include <new>

#include "engine/core/MemorySystem/kABCHeap.h"
#include "platform/types.h"

class kOSMemory;
class kSegmentManager;
class kHeapManager;
class kHeap;

class kMemorySystem {
public:
  // The singleton, built on first use (a static initialiser makes sure that happens before
  // main). Its own records come straight from OS-memory arena 0, never from a heap.
  static kMemorySystem& get();

  // The calling thread's default heap ("DefaultHeap" for the main thread and for threads
  // that never made their own).
  static kABCHeap& getDefaultHeap();
  // The first heap of that name, or null.
  static kABCHeap* getHeap(const char* name);
  // The heap whose segment holds the address; the calling thread's default heap for an
  // address outside every segment (stack, static storage).
  static kABCHeap& whatHeap(const void* p);
  // A new named heap; null once 64 heaps exist. The flags do not change how it allocates.
  static kABCHeap* createHeap(const char* name, bool flag0, bool flag1);
  // A default heap of its own for the calling thread (false when all 16 slots are taken).
  static bool createDefaultHeap(const char* name);

  // size bytes aligned to align (a power of two, 16 or more in practice) from heap; null
  // when the heap cannot get memory. file and line are accepted for diagnostics only.
  static void* malloc(u32 size, u32 align, kABCHeap& heap, const char* file = nullptr, s32 line = 0);
  // Returns p to the heap that owns it. Null is ignored; a pointer no heap handed out (the C
  // library's) goes back to the C library.
  static void free(void* p);

  // Memory outside the heaps, straight from the OS arenas (the scene-graph kit uses it).
  static void* physicalAlloc(u32 size, u32 unused, u32 align, u32 arena, const char* file = nullptr,
                             s32 line = 0);
  static void physicalFree(void* p);
  static u32 getTotalOSMemory();

  // Element count of an array block, kept as 16-bit slack in the block's header.
  static void setArrayCount(void* block, u32 count, u32 elementSize);
  static u32 getArrayCount(const void* block, u32 elementSize);

  // Kept for the level state's calls around a level's lifetime; they do nothing.
  static void pushTrack() {}
  static void popTrack(bool, bool, bool) {}

  // Host-only: the usable size of a block handed out by any heap (0 for other pointers).
  static u32 getBlockSize(const void* p);

  kSegmentManager& getSegmentManager() { return *m_pSegmentManager; }
  kHeapManager& getHeapManager() { return *m_pHeapManager; }
  kOSMemory& getOSMemory() { return *m_pOSMemory; }

private:
  kMemorySystem() = default;
  static kMemorySystem* build();
  // The heap that handed out p, or null (the C library's blocks, stack and static storage).
  static kHeap* ownerOf(const void* p);

  kSegmentManager* m_pSegmentManager = nullptr;
  kHeapManager* m_pHeapManager = nullptr;
  kOSMemory* m_pOSMemory = nullptr;
};

// ---- C-style entry points: the calling thread's default heap, alignment 16 ----------------
void* kmalloc(u32 size);
void kfree(void* p);
// count x size bytes, zero-filled when the allocation succeeded (null when the product
// overflows 32 bits).
void* kcalloc(u32 count, u32 size);
// Size 0 frees p and returns null; a null p acts as kmalloc. When the new block cannot be
// had the old block is kept untouched and null is returned, as C's realloc does.
void* krealloc(void* p, u32 size);

// ---- Raw copies ----------------------------------------------------------------------------
// Forward copy with the widest step the common alignment allows (non-overlapping ranges).
void* kMemcpy(void* dst, const void* src, u32 n);
// The same from the end backwards.
void* kMemcpyReverse(void* dst, const void* src, u32 n);
// Overlap-safe copy.
void* kMemmove(void* dst, const void* src, u32 n);

// ---- Heap-taking global new ----------------------------------------------------------------
// Null when the heap is exhausted; being noexcept, the new-expression then skips the
// constructor and yields null.
void* operator new(std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept;
void* operator new[](std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept;
void* operator new(std::size_t size, kABCHeap& heap) noexcept;
void* operator new[](std::size_t size, kABCHeap& heap) noexcept;
void operator delete(void* p, kABCHeap& heap, const char* file, s32 line) noexcept;
void operator delete[](void* p, kABCHeap& heap, const char* file, s32 line) noexcept;
void operator delete(void* p, kABCHeap& heap) noexcept;
void operator delete[](void* p, kABCHeap& heap) noexcept;

// Every object file that includes this header keeps a reference to the memory system's
// object, so that the replacement of the global operators new and delete defined beside it
// is always linked into an executable that uses the engine.
extern const char g_kMemorySystemLinkAnchor;
[[gnu::used]] static const char* const s_kMemorySystemLinkRef = &g_kMemorySystemLinkAnchor;
