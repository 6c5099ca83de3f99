#include "platform/mem/mem.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/os/os.h"

// Every block starts with a 32-byte tag: its size (header included, a multiple of 32) with
// bit 0 set while in use, and the size of the block before it. Free blocks keep their list
// links after the tag. An in-use tag of size 0 ends the range. With 32-byte granularity the
// usual 32-byte aligned requests need no leading padding, so they leave no slivers behind.
struct MEMiBlock {
  u64 sizeAndUse;
  u64 prevSize;
  u64 reserved[2];
};

namespace {
struct MemFreeLinks {
  MEMiBlock* next;
  MEMiBlock* prev;
};
constexpr u64 MEM_BLOCK_HEADER = sizeof(MEMiBlock);
constexpr u64 MEM_MIN_BLOCK = (MEM_BLOCK_HEADER + sizeof(MemFreeLinks) + 31) & ~u64(31);
constexpr u32 MEM_HEAP_MAGIC = 0x45585048;  // "EXPH"
}  // namespace

struct MEMiHeapHead {
  u32 magic;
  u16 options;
  char* first;  // first block
  char* end;    // the end tag
  MEMiBlock* freeList;
  MEMiHeapHead* nextHeap;
  OSMutex mutex;
};

namespace {

struct MemHeapListLock {
  MemHeapListLock() { OSInitMutex(&mutex); }
  OSMutex mutex;
};
OSMutex& memHeapListMutex() {
  static MemHeapListLock lock;  // never destroyed before the heaps that use it
  return lock.mutex;
}
MEMiHeapHead* g_memHeaps = nullptr;

constexpr u64 MEM_GRAIN = 32;
inline u64 memSizeOf(const MEMiBlock* b) { return b->sizeAndUse & ~u64(MEM_GRAIN - 1); }
inline bool memInUse(const MEMiBlock* b) { return (b->sizeAndUse & 1) != 0; }
inline MEMiBlock* memNextOf(MEMiBlock* b) { return reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) + memSizeOf(b)); }
inline MemFreeLinks* memLinksOf(MEMiBlock* b) { return reinterpret_cast<MemFreeLinks*>(b + 1); }

// The free list is kept in address order and searched first-fit from the lowest address,
// which keeps long-lived blocks from pinning the heap's use ever further up the range.
void memUnlinkFree(MEMiHeapHead* h, MEMiBlock* b) {
  MemFreeLinks* l = memLinksOf(b);
  if (l->prev)
    memLinksOf(l->prev)->next = l->next;
  else
    h->freeList = l->next;
  if (l->next) memLinksOf(l->next)->prev = l->prev;
}

// Marks b free with the given size and fixes the next block's back size.
void memSetFree(MEMiBlock* b, u64 size) {
  b->sizeAndUse = size;
  memNextOf(b)->prevSize = size;
}

// Links b after `after` (null: at the head).
void memLinkAfter(MEMiHeapHead* h, MEMiBlock* after, MEMiBlock* b) {
  MemFreeLinks* l = memLinksOf(b);
  l->prev = after;
  l->next = after ? memLinksOf(after)->next : h->freeList;
  if (l->next) memLinksOf(l->next)->prev = b;
  if (after)
    memLinksOf(after)->next = b;
  else
    h->freeList = b;
}

void memLinkSorted(MEMiHeapHead* h, MEMiBlock* b) {
  MEMiBlock* after = nullptr;
  for (MEMiBlock* f = h->freeList; f && f < b; f = memLinksOf(f)->next) after = f;
  memLinkAfter(h, after, b);
}

void memLock(MEMiHeapHead* h) {
  if (h->options & MEM_HEAP_OPT_THREAD_SAFE) OSLockMutex(&h->mutex);
}
void memUnlock(MEMiHeapHead* h) {
  if (h->options & MEM_HEAP_OPT_THREAD_SAFE) OSUnlockMutex(&h->mutex);
}

bool memValidHeap(MEMHeapHandle h) { return h && h->magic == MEM_HEAP_MAGIC; }

}  // namespace

MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options) {
  if (!start) return nullptr;
  const uintptr_t lo = reinterpret_cast<uintptr_t>(start);
  const uintptr_t hi = lo + size;
  const uintptr_t first = (lo + sizeof(MEMiHeapHead) + MEM_GRAIN - 1) & ~uintptr_t(MEM_GRAIN - 1);
  const uintptr_t endTag = (hi - MEM_BLOCK_HEADER) & ~uintptr_t(MEM_GRAIN - 1);
  if (hi < lo || endTag < first || endTag - first < MEM_MIN_BLOCK) return nullptr;

  MEMiHeapHead* h = new (start) MEMiHeapHead();
  h->magic = MEM_HEAP_MAGIC;
  h->options = options;
  h->first = reinterpret_cast<char*>(first);
  h->end = reinterpret_cast<char*>(endTag);
  h->freeList = nullptr;
  OSInitMutex(&h->mutex);

  MEMiBlock* endBlock = reinterpret_cast<MEMiBlock*>(endTag);
  endBlock->sizeAndUse = 1;  // size 0, in use
  MEMiBlock* b = reinterpret_cast<MEMiBlock*>(first);
  b->prevSize = 0;
  memSetFree(b, endTag - first);
  memLinkAfter(h, nullptr, b);

  OSLockMutex(&memHeapListMutex());
  h->nextHeap = g_memHeaps;
  g_memHeaps = h;
  OSUnlockMutex(&memHeapListMutex());
  return h;
}

void* MEMDestroyExpHeap(MEMHeapHandle heap) {
  if (!memValidHeap(heap)) return nullptr;
  OSLockMutex(&memHeapListMutex());
  for (MEMiHeapHead** link = &g_memHeaps; *link; link = &(*link)->nextHeap)
    if (*link == heap) {
      *link = heap->nextHeap;
      break;
    }
  OSUnlockMutex(&memHeapListMutex());
  heap->magic = 0;
  OSHostDestroyMutex(&heap->mutex);
  return heap;
}

void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, u32 size, s32 align) {
  if (!memValidHeap(heap)) return nullptr;
  u64 alignment = static_cast<u64>(align < 0 ? -static_cast<s64>(align) : align);
  if (alignment < MEM_GRAIN) alignment = MEM_GRAIN;
  if (alignment & (alignment - 1)) return nullptr;
  const u64 need = (static_cast<u64>(size) + MEM_BLOCK_HEADER + MEM_GRAIN - 1) & ~u64(MEM_GRAIN - 1);
  const u64 needed = need < MEM_MIN_BLOCK ? MEM_MIN_BLOCK : need;

  memLock(heap);
  for (MEMiBlock* b = heap->freeList; b; b = memLinksOf(b)->next) {
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(b);
    const u64 blockSize = memSizeOf(b);
    // Leading room so that the payload is aligned; too small to stand alone, it grows by
    // whole alignment steps until it can be a free block of its own.
    u64 lead = (alignment - ((blockStart + MEM_BLOCK_HEADER) & (alignment - 1))) & (alignment - 1);
    while (lead != 0 && lead < MEM_MIN_BLOCK) lead += alignment;
    if (lead + needed > blockSize) continue;

    MEMiBlock* after = memLinksOf(b)->prev;
    memUnlinkFree(heap, b);
    if (lead != 0) {
      MEMiBlock* front = b;
      b = reinterpret_cast<MEMiBlock*>(blockStart + lead);
      memSetFree(front, lead);
      memLinkAfter(heap, after, front);
      after = front;
    }
    const u64 rest = blockSize - lead - needed;
    u64 taken = needed;
    if (rest >= MEM_MIN_BLOCK) {
      MEMiBlock* tail = reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) + needed);
      tail->prevSize = needed;
      memSetFree(tail, rest);
      memLinkAfter(heap, after, tail);
    } else {
      taken += rest;
    }
    b->sizeAndUse = taken | 1;
    memNextOf(b)->prevSize = taken;
    memUnlock(heap);
    void* payload = b + 1;
    if (heap->options & MEM_HEAP_OPT_0_CLEAR) std::memset(payload, 0, taken - MEM_BLOCK_HEADER);
    return payload;
  }
  memUnlock(heap);
  return nullptr;
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block) {
  if (!memValidHeap(heap) || !block) return;
  MEMiBlock* b = static_cast<MEMiBlock*>(block) - 1;
  if (reinterpret_cast<char*>(b) < heap->first || reinterpret_cast<char*>(b) >= heap->end) return;
  memLock(heap);
  if (!memInUse(b)) {  // already free: ignore rather than corrupt the lists
    memUnlock(heap);
    return;
  }
  const u64 size = memSizeOf(b);
  MEMiBlock* next = memNextOf(b);
  const bool nextFree = !memInUse(next);
  MEMiBlock* prev = b->prevSize != 0 ? reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) - b->prevSize) : nullptr;
  const bool prevFree = prev && !memInUse(prev);
  if (prevFree) {  // grows in place: its list position stays right
    u64 merged = memSizeOf(prev) + size;
    if (nextFree) {
      memUnlinkFree(heap, next);
      merged += memSizeOf(next);
    }
    memSetFree(prev, merged);
  } else if (nextFree) {  // takes over the next block's list position
    MEMiBlock* after = memLinksOf(next)->prev;
    const u64 merged = size + memSizeOf(next);
    memUnlinkFree(heap, next);
    memSetFree(b, merged);
    memLinkAfter(heap, after, b);
  } else {
    memSetFree(b, size);
    memLinkSorted(heap, b);
  }
  memUnlock(heap);
}

MEMHeapHandle MEMFindContainHeap(const void* block) {
  const char* p = static_cast<const char*>(block);
  OSLockMutex(&memHeapListMutex());
  MEMiHeapHead* found = nullptr;
  for (MEMiHeapHead* h = g_memHeaps; h; h = h->nextHeap)
    if (p >= h->first && p < h->end) {
      found = h;
      break;
    }
  OSUnlockMutex(&memHeapListMutex());
  return found;
}

void* MEMGetHeapStartAddress(MEMHeapHandle heap) { return memValidHeap(heap) ? heap->first : nullptr; }

void* MEMGetHeapEndAddress(MEMHeapHandle heap) { return memValidHeap(heap) ? heap->end : nullptr; }

u32 MEMGetSizeForMBlockExpHeap(const void* block) {
  if (!block) return 0;
  const MEMiBlock* b = static_cast<const MEMiBlock*>(block) - 1;
  return static_cast<u32>(memSizeOf(b) - MEM_BLOCK_HEADER);
}

u32 MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap) {
  if (!memValidHeap(heap)) return 0;
  memLock(heap);
  u64 total = 0;
  for (MEMiBlock* b = heap->freeList; b; b = memLinksOf(b)->next) total += memSizeOf(b) - MEM_BLOCK_HEADER;
  memUnlock(heap);
  return static_cast<u32>(total);
}
