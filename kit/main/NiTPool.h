#pragma once
// The node pool shared by every pointer list and pointer map of the process, whatever their
// element types: nodes of three machine words, obtained from the allocator in blocks of
// ms_uiBlockSize and returned to it only at the kit's shutdown. Not locked: lists and maps
// are used from the main thread only.
#include <cstring>

#include "kit/system/NiAllocator.h"
#include "kit/system/NiCriticalSection.h"
#include "kit/system/NiMemManager.h"

template <class T>
class NiTAbstractPoolAllocator {
 public:
  struct AbstractNode {
    AbstractNode* m_pkNext;
    void* m_apvWords[2];
  };
  // Every pooled list item and map item fits one node.
  static constexpr u32 NODE_SIZE = sizeof(AbstractNode);

  inline static u32 ms_uiBlockSize = 8192;
  inline static AbstractNode* ms_pkBlockHeader = nullptr;
  inline static AbstractNode* ms_pkFreeMem = nullptr;
  inline static NiCriticalSection ms_kCriticalSection;

  // A cleared node, or null when the allocator has no block to give.
  static void* Allocate(const NiMemObject* owner) {
    if (!ms_pkFreeMem && !AddBlock(owner)) return nullptr;
    AbstractNode* node = ms_pkFreeMem;
    ms_pkFreeMem = node->m_pkNext;
    std::memset(static_cast<void*>(node), 0, sizeof(AbstractNode));
    return node;
  }

  static void Deallocate(void* p) {
    AbstractNode* node = static_cast<AbstractNode*>(p);
    node->m_apvWords[0] = nullptr;
    node->m_apvWords[1] = nullptr;
    node->m_pkNext = ms_pkFreeMem;
    ms_pkFreeMem = node;
  }

  // Gives every block back to the allocator: any node still in use is gone.
  static void _SDMShutdown() {
    NiAllocator* allocator = NiMemManager::Get()->GetAllocator();
    for (AbstractNode* block = ms_pkBlockHeader; block;) {
      AbstractNode* previous = block->m_pkNext;
      const u32 count = allocator->GetArrayCount(block, NODE_SIZE);
      (void)count;
      allocator->DeallocateArray(block);
      block = previous;
    }
    ms_pkBlockHeader = nullptr;
    ms_pkFreeMem = nullptr;
  }

  static u32 CountBlocks() {
    u32 n = 0;
    for (AbstractNode* b = ms_pkBlockHeader; b; b = b->m_pkNext) ++n;
    return n;
  }
  static u32 CountFreeNodes() {
    u32 n = 0;
    for (AbstractNode* f = ms_pkFreeMem; f; f = f->m_pkNext) ++n;
    return n;
  }

 private:
  static bool AddBlock(const NiMemObject* owner) {
    const u32 count = ms_uiBlockSize;
    if (count < 2) return false;
    AbstractNode* block = static_cast<AbstractNode*>(NiMemManager::Get()->GetAllocator()->AllocateArray(
        static_cast<s32>(count), NODE_SIZE, NI_MEM_ALIGNMENT, owner, nullptr, 0));
    if (!block) return false;
    // Node 0 heads the chain of blocks; nodes 1 .. count - 1 become free.
    block[count - 1].m_pkNext = nullptr;
    for (u32 i = 1; i + 1 < count; ++i) block[i].m_pkNext = &block[i + 1];
    block[0].m_pkNext = ms_pkBlockHeader;
    ms_pkBlockHeader = block;
    ms_pkFreeMem = &block[1];
    return true;
  }
};

typedef NiTAbstractPoolAllocator<unsigned long> NiTNodePool;

template <class T>
using NiTPointerAllocator = NiTAbstractPoolAllocator<T>;
