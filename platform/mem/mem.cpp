#include "platform/mem/mem.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/os/os.h"

MEMHeapHandle s_kOSMemory_MEM1HeapHandle = nullptr;

// Every block starts with a 32-byte tag: its size (header included, a multiple of 32) with
// bit 0 set while in use, and the size of the block before it. An in-use tag of size 0 ends
// the range. With 32-byte granularity the usual 32-byte aligned requests need no leading
// padding, so they leave no slivers behind.
//
// Free blocks form a treap keyed by address (heap-ordered by a hash of the address), each
// node keeping the size of the largest free block below it. The lowest-addressed block that
// fits is then found in logarithmic time, and so is the place of a released block: the same
// address-ordered first fit as a sorted free list, which keeps long-lived blocks from
// pinning the heap's use ever further up the range, without walking the list.
struct MEMiBlock {
  u64 sizeAndUse;
  u64 prevSize;
  u64 subtreeMax;  // free blocks: the largest free block in this block's subtree
  u64 priority;    // free blocks: heap order of the treap
};

namespace {
struct MemTreeLinks {
  MEMiBlock* left;
  MEMiBlock* right;
};
constexpr u64 MEM_BLOCK_HEADER = sizeof(MEMiBlock);
constexpr u64 MEM_MIN_BLOCK = (MEM_BLOCK_HEADER + sizeof(MemTreeLinks) + 31) & ~u64(31);
constexpr u32 MEM_HEAP_MAGIC = 0x45585048;  // "EXPH"
constexpr u64 MEM_GRAIN = 32;
constexpr uintptr_t MEM_LARGE_PAGE = uintptr_t(2) << 20;
}  // namespace

struct MEMiHeapHead {
  u32 magic;
  u16 options;
  char* first;  // first block
  char* end;    // the end tag
  MEMiBlock* freeRoot;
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

inline u64 memSizeOf(const MEMiBlock* b) { return b->sizeAndUse & ~u64(MEM_GRAIN - 1); }
inline bool memInUse(const MEMiBlock* b) { return (b->sizeAndUse & 1) != 0; }
inline MEMiBlock* memNextOf(MEMiBlock* b) { return reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) + memSizeOf(b)); }
inline MemTreeLinks* memLinksOf(MEMiBlock* b) { return reinterpret_cast<MemTreeLinks*>(b + 1); }
inline u64 memMaxOf(const MEMiBlock* b) { return b ? b->subtreeMax : 0; }

// A new node's priority: a hash of its address. A block that takes another's place in the
// address order (the rest of a split, a merge) takes over its priority instead.
inline u64 memNewPriority(const MEMiBlock* b) {
  u64 x = static_cast<u64>(reinterpret_cast<uintptr_t>(b)) >> 5;
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}
inline u64 memPriority(const MEMiBlock* b) { return b->priority; }

inline void memUpdate(MEMiBlock* b) {
  const MemTreeLinks* l = memLinksOf(b);
  u64 m = memSizeOf(b);
  if (memMaxOf(l->left) > m) m = l->left->subtreeMax;
  if (memMaxOf(l->right) > m) m = l->right->subtreeMax;
  b->subtreeMax = m;
}

// Splits t into the blocks below key and those above it.
void memSplit(MEMiBlock* t, const MEMiBlock* key, MEMiBlock*& below, MEMiBlock*& above) {
  if (!t) {
    below = above = nullptr;
    return;
  }
  if (t < key) {
    memSplit(memLinksOf(t)->right, key, memLinksOf(t)->right, above);
    below = t;
  } else {
    memSplit(memLinksOf(t)->left, key, below, memLinksOf(t)->left);
    above = t;
  }
  memUpdate(t);
}

// Joins two treaps; every block of a lies below every block of b.
MEMiBlock* memJoin(MEMiBlock* a, MEMiBlock* b) {
  if (!a) return b;
  if (!b) return a;
  if (memPriority(a) > memPriority(b)) {
    memLinksOf(a)->right = memJoin(memLinksOf(a)->right, b);
    memUpdate(a);
    return a;
  }
  memLinksOf(b)->left = memJoin(a, memLinksOf(b)->left);
  memUpdate(b);
  return b;
}

MEMiBlock* memInsertInto(MEMiBlock* t, MEMiBlock* b, u64 bPriority) {
  if (!t) return b;
  if (bPriority > memPriority(t)) {
    memSplit(t, b, memLinksOf(b)->left, memLinksOf(b)->right);
    memUpdate(b);
    return b;
  }
  if (b < t)
    memLinksOf(t)->left = memInsertInto(memLinksOf(t)->left, b, bPriority);
  else
    memLinksOf(t)->right = memInsertInto(memLinksOf(t)->right, b, bPriority);
  if (memSizeOf(b) > t->subtreeMax) t->subtreeMax = memSizeOf(b);
  return t;
}

// Puts fresh where old is: fresh lies between old's neighbours in address order, so it takes
// over old's children and priority; the maxima on the way are recomputed.
MEMiBlock* memReplaceIn(MEMiBlock* t, MEMiBlock* old, MEMiBlock* fresh) {
  if (!t) return nullptr;
  if (t == old) {
    *memLinksOf(fresh) = *memLinksOf(old);
    fresh->priority = old->priority;
    memUpdate(fresh);
    return fresh;
  }
  if (old < t)
    memLinksOf(t)->left = memReplaceIn(memLinksOf(t)->left, old, fresh);
  else
    memLinksOf(t)->right = memReplaceIn(memLinksOf(t)->right, old, fresh);
  memUpdate(t);
  return t;
}

// The same when the block only grows: the maxima on the way can only rise.
void memReplaceGrowing(MEMiBlock** link, MEMiBlock* old, MEMiBlock* fresh, u64 size) {
  for (MEMiBlock* t = *link; t; t = *link) {
    if (t == old) {
      *memLinksOf(fresh) = *memLinksOf(old);
      fresh->priority = old->priority;
      fresh->subtreeMax = old->subtreeMax > size ? old->subtreeMax : size;
      *link = fresh;
      return;
    }
    if (t->subtreeMax < size) t->subtreeMax = size;
    link = old < t ? &memLinksOf(t)->left : &memLinksOf(t)->right;
  }
}

MEMiBlock* memEraseFrom(MEMiBlock* t, MEMiBlock* b) {
  if (!t) return nullptr;
  if (t == b) return memJoin(memLinksOf(t)->left, memLinksOf(t)->right);
  if (b < t)
    memLinksOf(t)->left = memEraseFrom(memLinksOf(t)->left, b);
  else
    memLinksOf(t)->right = memEraseFrom(memLinksOf(t)->right, b);
  memUpdate(t);
  return t;
}

// Marks b free with the given size and fixes the next block's back size.
inline void memMarkFree(MEMiBlock* b, u64 size) {
  b->sizeAndUse = size;
  memNextOf(b)->prevSize = size;
}

// Marks b free and files it.
void memAddFree(MEMiHeapHead* h, MEMiBlock* b, u64 size) {
  memMarkFree(b, size);
  memLinksOf(b)->left = nullptr;
  memLinksOf(b)->right = nullptr;
  b->subtreeMax = size;
  b->priority = memNewPriority(b);
  h->freeRoot = memInsertInto(h->freeRoot, b, b->priority);
}

// Marks fresh free and files it in old's place (see memReplaceIn); old may be fresh itself
// when only its size changed.
void memReplaceFree(MEMiHeapHead* h, MEMiBlock* old, MEMiBlock* fresh, u64 size) {
  memMarkFree(fresh, size);
  h->freeRoot = memReplaceIn(h->freeRoot, old, fresh);
}

void memGrowFree(MEMiHeapHead* h, MEMiBlock* old, MEMiBlock* fresh, u64 size) {
  memMarkFree(fresh, size);
  memReplaceGrowing(&h->freeRoot, old, fresh, size);
}

void memRemoveFree(MEMiHeapHead* h, MEMiBlock* b) { h->freeRoot = memEraseFrom(h->freeRoot, b); }

// Leading room in b so that the payload is aligned; too small to stand alone, it grows by
// whole alignment steps until it can be a free block of its own.
inline u64 memLeadFor(const MEMiBlock* b, u64 alignment) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(b);
  u64 lead = (alignment - ((start + MEM_BLOCK_HEADER) & (alignment - 1))) & (alignment - 1);
  while (lead != 0 && lead < MEM_MIN_BLOCK) lead += alignment;
  return lead;
}

// The lowest-addressed free block in t that holds needed bytes at the alignment.
MEMiBlock* memFirstFit(MEMiBlock* t, u64 needed, u64 alignment, u64& lead) {
  while (t && t->subtreeMax >= needed) {
    if (MEMiBlock* below = memFirstFit(memLinksOf(t)->left, needed, alignment, lead)) return below;
    if (memSizeOf(t) >= needed) {
      lead = alignment > MEM_GRAIN ? memLeadFor(t, alignment) : 0;
      if (lead + needed <= memSizeOf(t)) return t;
    }
    t = memLinksOf(t)->right;
  }
  return nullptr;
}

u64 memFreeBytes(MEMiBlock* t) {
  u64 total = 0;
  while (t) {
    total += memSizeOf(t) - MEM_BLOCK_HEADER + memFreeBytes(memLinksOf(t)->left);
    t = memLinksOf(t)->right;
  }
  return total;
}

void memLock(MEMiHeapHead* h) {
  if (h->options & MEM_HEAP_OPT_THREAD_SAFE) OSLockMutex(&h->mutex);
}
void memUnlock(MEMiHeapHead* h) {
  if (h->options & MEM_HEAP_OPT_THREAD_SAFE) OSUnlockMutex(&h->mutex);
}

bool memValidHeap(MEMHeapHandle h) { return h && h->magic == MEM_HEAP_MAGIC; }

// The console's heaps sit on physical memory. On the host, whole aligned 2 MB runs of a
// heap's range are backed by large pages where the host offers them: a first touch of fresh
// memory then costs one fault per 2 MB instead of one per 4 KB, and the many small segments
// of a large heap cost far fewer address-translation misses.
void memAdviseLargePages(uintptr_t lo, uintptr_t hi) {
#if defined(MADV_HUGEPAGE)
  const uintptr_t from = (lo + MEM_LARGE_PAGE - 1) & ~(MEM_LARGE_PAGE - 1);
  const uintptr_t to = hi & ~(MEM_LARGE_PAGE - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // advice only
#else
  (void)lo;
  (void)hi;
#endif
}

}  // namespace

MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options) {
  if (!start) return nullptr;
  const uintptr_t lo = reinterpret_cast<uintptr_t>(start);
  const uintptr_t hi = lo + size;
  const uintptr_t first = (lo + sizeof(MEMiHeapHead) + MEM_GRAIN - 1) & ~uintptr_t(MEM_GRAIN - 1);
  const uintptr_t endTag = (hi - MEM_BLOCK_HEADER) & ~uintptr_t(MEM_GRAIN - 1);
  if (hi < lo || endTag < first || endTag - first < MEM_MIN_BLOCK) return nullptr;
  memAdviseLargePages(lo, hi);

  MEMiHeapHead* h = new (start) MEMiHeapHead();
  h->magic = MEM_HEAP_MAGIC;
  h->options = options;
  h->first = reinterpret_cast<char*>(first);
  h->end = reinterpret_cast<char*>(endTag);
  h->freeRoot = nullptr;
  OSInitMutex(&h->mutex);

  MEMiBlock* endBlock = reinterpret_cast<MEMiBlock*>(endTag);
  endBlock->sizeAndUse = 1;  // size 0, in use
  MEMiBlock* b = reinterpret_cast<MEMiBlock*>(first);
  b->prevSize = 0;
  memAddFree(h, b, endTag - first);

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
  u64 lead = 0;
  MEMiBlock* b = memFirstFit(heap->freeRoot, needed, alignment, lead);
  if (!b) {
    memUnlock(heap);
    return nullptr;
  }
  // The leading room keeps the block's place in the tree; otherwise the rest after the
  // taken part does, and only a block used up whole leaves the tree.
  const u64 blockSize = memSizeOf(b);
  const u64 rest = blockSize - lead - needed;
  MEMiBlock* found = b;
  bool placed = false;
  if (lead != 0) {
    b = reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(found) + lead);
    b->prevSize = lead;
    memReplaceFree(heap, found, found, lead);
    placed = true;
  }
  u64 taken = needed;
  if (rest >= MEM_MIN_BLOCK) {
    MEMiBlock* tail = reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) + needed);
    tail->prevSize = needed;
    if (placed) {
      memAddFree(heap, tail, rest);
    } else {
      memReplaceFree(heap, found, tail, rest);
      placed = true;
    }
  } else {
    taken += rest;
  }
  if (!placed) memRemoveFree(heap, found);
  b->sizeAndUse = taken | 1;
  memNextOf(b)->prevSize = taken;
  memUnlock(heap);
  void* payload = b + 1;
  if (heap->options & MEM_HEAP_OPT_0_CLEAR) std::memset(payload, 0, taken - MEM_BLOCK_HEADER);
  return payload;
}

void MEMFreeToExpHeap(MEMHeapHandle heap, void* block) {
  if (!memValidHeap(heap) || !block) return;
  MEMiBlock* b = static_cast<MEMiBlock*>(block) - 1;
  if (reinterpret_cast<char*>(b) < heap->first || reinterpret_cast<char*>(b) >= heap->end) return;
  memLock(heap);
  if (!memInUse(b)) {  // already free: ignore rather than corrupt the tree
    memUnlock(heap);
    return;
  }
  // A free neighbour keeps its place in the tree for the merged block (the block before
  // it, or the released block in place of the one after it); only a block with two free
  // neighbours makes one leave, and only one with none is inserted.
  u64 size = memSizeOf(b);
  MEMiBlock* next = memNextOf(b);
  MEMiBlock* prev = b->prevSize != 0 ? reinterpret_cast<MEMiBlock*>(reinterpret_cast<char*>(b) - b->prevSize) : nullptr;
  const bool nextFree = !memInUse(next);
  const bool prevFree = prev && !memInUse(prev);
  if (prevFree) {
    size += memSizeOf(prev);
    if (nextFree) {
      memRemoveFree(heap, next);
      size += memSizeOf(next);
    }
    memGrowFree(heap, prev, prev, size);
  } else if (nextFree) {
    memGrowFree(heap, next, b, size + memSizeOf(next));
  } else {
    memAddFree(heap, b, size);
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
  const u64 total = memFreeBytes(heap->freeRoot);
  memUnlock(heap);
  return static_cast<u32>(total);
}

namespace {

// Checks the subtree below t against the address bounds (lo, hi) and the parent's priority;
// counts its nodes. Returns false on the first fault.
bool memCheckTree(MEMiBlock* t, const MEMiBlock* lo, const MEMiBlock* hi, u64 parentPriority, bool isRoot, u64& nodes) {
  if (!t) return true;
  if ((lo && t <= lo) || (hi && t >= hi) || memInUse(t)) return false;
  if (!isRoot && t->priority > parentPriority) return false;
  MemTreeLinks* l = memLinksOf(t);
  u64 m = memSizeOf(t);
  if (memMaxOf(l->left) > m) m = l->left->subtreeMax;
  if (memMaxOf(l->right) > m) m = l->right->subtreeMax;
  if (t->subtreeMax != m) return false;
  ++nodes;
  return memCheckTree(l->left, lo, t, t->priority, false, nodes) && memCheckTree(l->right, t, hi, t->priority, false, nodes);
}

}  // namespace

bool MEMHostCheckExpHeap(MEMHeapHandle heap) {
  if (!memValidHeap(heap)) return false;
  memLock(heap);
  bool ok = true;
  u64 freeBlocks = 0;
  u64 prevSize = 0;
  bool prevFree = false;
  MEMiBlock* b = reinterpret_cast<MEMiBlock*>(heap->first);
  while (ok && reinterpret_cast<char*>(b) < heap->end) {
    const u64 size = memSizeOf(b);
    const bool isFree = !memInUse(b);
    ok = size >= MEM_MIN_BLOCK && b->prevSize == prevSize && !(isFree && prevFree);
    freeBlocks += isFree ? 1 : 0;
    prevSize = size;
    prevFree = isFree;
    b = memNextOf(b);
  }
  ok = ok && reinterpret_cast<char*>(b) == heap->end && b->prevSize == prevSize;
  u64 nodes = 0;
  ok = ok && memCheckTree(heap->freeRoot, nullptr, nullptr, 0, true, nodes) && nodes == freeBlocks;
  memUnlock(heap);
  return ok;
}
