#pragma once
// Items of one size for a heap's small requests, carved from segments of
// max(32 x item size, 4096) bytes. Segments with free items are on one list, full ones on
// another, and one empty segment is kept in reserve.
#include "platform/types.h"

class kHeap;

class kFixedAllocator {
public:
  struct tSegment {
    tSegment* m_pNext;
    tSegment** m_ppPrev;
    u16 m_itemSize;
    u16 m_freeCount;
    u16 m_capacity;
    u16 m_fresh;  // items handed out for the first time so far
    u8* m_pFirstItem;
    u8* m_pReleased;  // released items, linked through their 9th to 16th bytes
    kHeap* m_pHeap;   // the heap of the allocator (host: release finds it without a look-up)
  };

  kFixedAllocator();
  void initialise(u32 itemSize, u32 align, kHeap* heap);

  // Takes over a segment of size bytes and puts it at the front of the free-segment list.
  void addSegment(void* block, u32 size);
  // An item (its 16-byte header gets the distance back to the segment and the item size),
  // or null when no segment has one.
  void* malloc();
  // Returns an item; the result is a segment that the heap must free, or null.
  tSegment* free(void* item);
  // The reserve segment, handed out to be freed (null when there is none).
  tSegment* takeCachedSegment();

  u32 getItemSize() const { return m_itemSize; }
  u32 getItemAlign() const { return m_itemAlign; }
  kHeap* getHeap() const { return m_pHeap; }
  tSegment* getFreeSegments() const { return m_pFreeSegments; }
  tSegment* getFullSegments() const { return m_pFullSegments; }
  tSegment* getCachedSegment() const { return m_pCached; }
  static u32 segmentSizeFor(u32 itemSize) { return itemSize * 32 > 4096 ? itemSize * 32 : 4096; }

private:
  static void unlinkSegment(tSegment* segment);
  static void pushSegment(tSegment** list, tSegment* segment);

  tSegment* m_pFreeSegments;
  tSegment* m_pFullSegments;
  tSegment* m_pCached;
  u32 m_itemSize;
  u32 m_itemAlign;
  kHeap* m_pHeap;
};
