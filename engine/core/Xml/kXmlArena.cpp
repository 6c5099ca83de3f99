#include "engine/core/Xml/kXmlArena.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {
constexpr u32 kXmlArenaHeader = 16;  // the block's link, padded to keep 16-byte alignment
}

void* kXmlArena::AllocateSlow(u32 bytes, kABCHeap& heap) {
  if (bytes > 0x7FFF0000u) return nullptr;
  const u32 rounded = (bytes + 15u) & ~15u;
  // Blocks double up to a limit, so that a small document wastes little and a large one
  // asks the heap rarely; a request too large for a block gets one of its own.
  u32 size = m_nextSize;
  while (size - kXmlArenaHeader < rounded && size < LARGEST_BLOCK) size *= 2;
  const bool own = size - kXmlArenaHeader < rounded;
  if (own) size = rounded + kXmlArenaHeader;
  u8* raw = static_cast<u8*>(kMemorySystem::malloc(size, 16, heap));
  if (raw == nullptr) return nullptr;
  tBlock* block = reinterpret_cast<tBlock*>(raw);
  block->next = m_pBlocks;
  block->size = size;
  m_pBlocks = block;
  u8* p = raw + kXmlArenaHeader;
  if (!own) {
    if (m_nextSize < LARGEST_BLOCK) m_nextSize = size * 2 <= LARGEST_BLOCK ? size * 2 : LARGEST_BLOCK;
    m_pCursor = p + rounded;
    m_pEnd = raw + size;
  }
  return p;
}

void kXmlArena::Release() {
  while (m_pBlocks != nullptr) {
    tBlock* next = m_pBlocks->next;
    kMemorySystem::free(m_pBlocks);
    m_pBlocks = next;
  }
  m_pCursor = nullptr;
  m_pEnd = nullptr;
  m_nextSize = FIRST_BLOCK;
}
