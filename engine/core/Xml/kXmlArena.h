#pragma once
// The parse's memory: nodes, attributes and their strings made while a document parses are
// carved from a few large blocks of the document's heap instead of one heap block each,
// and go back together when the document is cleared for the next parse or destroyed.
#include "platform/types.h"

class kABCHeap;

class kXmlArena {
public:
  kXmlArena() = default;
  ~kXmlArena() { Release(); }
  kXmlArena(const kXmlArena&) = delete;
  kXmlArena& operator=(const kXmlArena&) = delete;

  // bytes at 16-byte alignment: AllocateInBlock from the current block (null when it has
  // no room), AllocateSlow from a new block of heap (null when the heap cannot give one;
  // the caller then takes a block of its own, as it would without the arena).
  void* AllocateInBlock(u32 bytes) {
    const u32 rounded = (bytes + 15u) & ~15u;
    if (rounded < bytes || rounded > static_cast<u32>(m_pEnd - m_pCursor)) return nullptr;
    u8* p = m_pCursor;
    m_pCursor += rounded;
    return p;
  }
  void* AllocateSlow(u32 bytes, kABCHeap& heap);
  // Frees every block; nothing may still point into them.
  void Release();

private:
  struct tBlock {
    tBlock* next;
    u32 size;
  };
  static constexpr u32 FIRST_BLOCK = 4096;
  static constexpr u32 LARGEST_BLOCK = 256 * 1024;

  tBlock* m_pBlocks = nullptr;
  u8* m_pCursor = nullptr;
  u8* m_pEnd = nullptr;
  u32 m_nextSize = FIRST_BLOCK;
};
