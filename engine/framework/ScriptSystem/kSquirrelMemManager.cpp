#include "engine/framework/ScriptSystem/kSquirrelMemManager.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"

void* kSquirrelMemManager::malloc(SQInteger size) {
  if (size < 0) return nullptr;
  kABCHeap& heap = m_pHeap != nullptr ? *m_pHeap : kMemorySystem::getDefaultHeap();
  return kMemorySystem::malloc(static_cast<u32>(size > 0 ? size : 1), ALIGNMENT, heap);
}

void* kSquirrelMemManager::realloc(void* p, SQInteger oldSize, SQInteger newSize) {
  if (newSize <= 0) {
    if (p != nullptr) free(p, oldSize);
    return nullptr;
  }
  void* block = malloc(newSize);
  if (block == nullptr) return nullptr;
  if (p != nullptr) {
    const SQInteger keep = oldSize < newSize ? oldSize : newSize;
    if (keep > 0) memcpy(block, p, static_cast<size_t>(keep));
    free(p, oldSize);
  }
  return block;
}

void kSquirrelMemManager::free(void* p, SQInteger) { kMemorySystem::free(p); }
