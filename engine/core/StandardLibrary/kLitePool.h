#pragma once
// Untyped block pool: fixed-size items carved from blocks taken from the heap that holds
// the pool object. A pool object is one word, the head of its block list. A block is freed
// as soon as its last item comes back, and the item released last is the next one handed
// out.
#include "platform/types.h"

class kMutex;

class kLitePool {
public:
  // Block header; the items follow it (at headerSize, which the typed front rounds up to
  // the item alignment). A free item keeps the index of the next free item in its first
  // 16 bits, so items are at least 2 bytes and a block holds at most 65,535 of them.
  struct tBlock {
    tBlock* m_pNext;
    u16 m_freeIndex;  // 0xFFFF when the block is full
    u16 m_inUse;
  };
  static constexpr u16 FULL = 0xFFFF;

  kLitePool() : m_pHead(nullptr) {}
  kLitePool(const kLitePool&) = delete;
  kLitePool& operator=(const kLitePool&) = delete;

  // A new item: the create function's result on the item and source when both are given,
  // otherwise the raw item. Null when a new block cannot be had.
  void* talloc(const void* source, u32 itemsPerBlock, u32 itemSize, u32 headerSize, u32 blockSize, u32 align,
               kMutex* mutex, void* (*create)(void*, const void*));
  // Returns an item (destroyed first when a destroy function is given). Releasing an item
  // to a pool it did not come from is a caller error; the pool ignores an item that lies in
  // none of its blocks.
  void trelease(void* item, u32 itemSize, u32 headerSize, u32 blockSize, kMutex* mutex, void (*destroy)(void*));

  tBlock* getHead() const { return m_pHead; }
  bool hasBlocks() const { return m_pHead != nullptr; }

private:
  tBlock* m_pHead;
};
