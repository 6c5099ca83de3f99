#pragma once
// Host stand-in for the console's expanded-heap library (MEM): first-fit heaps with
// boundary tags over a caller-given memory range. The heap's own head lives at the start of
// the range. With MEM_HEAP_OPT_THREAD_SAFE every operation on the heap holds its mutex.
#include "platform/types.h"

struct MEMiHeapHead;
typedef MEMiHeapHead* MEMHeapHandle;
#define MEM_HEAP_INVALID_HANDLE nullptr

enum {
  MEM_HEAP_OPT_0_CLEAR = 1,     // zero every block handed out
  MEM_HEAP_OPT_DEBUG_FILL = 2,  // accepted, no effect on the host
  MEM_HEAP_OPT_THREAD_SAFE = 4,
};

// A heap over [start, start + size); null when the range cannot hold one.
MEMHeapHandle MEMCreateExpHeapEx(void* start, u32 size, u16 options);
// Forgets the heap (its blocks become invalid) and returns the start of its range.
void* MEMDestroyExpHeap(MEMHeapHandle heap);
// size bytes aligned to |align| (a power of two, 4 or more; negative values ask for the top
// of the heap on the console and are served like positive ones here); null when no free
// block fits.
void* MEMAllocFromExpHeapEx(MEMHeapHandle heap, u32 size, s32 align);
void MEMFreeToExpHeap(MEMHeapHandle heap, void* block);
// The heap whose range holds the address, or null.
MEMHeapHandle MEMFindContainHeap(const void* block);
// The range that every block of the heap lies in: from its first block to its end.
void* MEMGetHeapStartAddress(MEMHeapHandle heap);
void* MEMGetHeapEndAddress(MEMHeapHandle heap);
// The usable size of a block handed out by an expanded heap.
u32 MEMGetSizeForMBlockExpHeap(const void* block);
// The sum of the heap's free bytes (block headers excluded).
u32 MEMGetTotalFreeSizeForExpHeap(MEMHeapHandle heap);
// Host-only: walks the heap's blocks and free-block index and checks that they agree (tests).
bool MEMHostCheckExpHeap(MEMHeapHandle heap);

// The heap over the MEM1 arena: made by the engine's OS memory at start-up and read by the
// kit's renderer, which stands below the engine's memory system; null until then.
extern MEMHeapHandle s_kOSMemory_MEM1HeapHandle;
