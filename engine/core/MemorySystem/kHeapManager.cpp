#include "engine/core/MemorySystem/kHeapManager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "engine/core/MemorySystem/kSegmentManager.h"

kHeapManager::kHeapManager(kOSMemory& memory, kSegmentManager& segments)
    : m_pMemory(&memory), m_pSegmentManager(&segments), m_heapLock(6), m_heapCount(0) {
  OSInitMutex(&m_threadMutex);
  for (tThreadSlot& slot : m_aThreads) {
    slot.m_pThread.store(freeSlot(), std::memory_order_relaxed);
    slot.m_threadId.store(0, std::memory_order_relaxed);
    slot.m_pHeap.store(nullptr, std::memory_order_relaxed);
  }
  for (kHeap*& heap : m_apHeaps) heap = nullptr;
}

kHeap* kHeapManager::createHeap(const char* name, bool flag0, bool flag1) {
  kWriteLock hold(m_heapLock);
  const u32 count = m_heapCount.load(std::memory_order_relaxed);
  if (count >= MAX_HEAPS) return nullptr;
  void* block = m_pMemory->allocate(0, sizeof(kHeap));
  if (!block) return nullptr;
  kHeap* heap = ::new (block) kHeap(name, *m_pMemory, *m_pSegmentManager, nullptr, flag0, flag1);
  m_apHeaps[count] = heap;
  m_heapCount.store(count + 1, std::memory_order_release);
  return heap;
}

bool kHeapManager::createDefaultHeap(const char* name) {
  OSThread* thread = OSGetCurrentThread();
  OSLockMutex(&m_threadMutex);
  if (slotOf(thread)) {
    OSUnlockMutex(&m_threadMutex);
    return true;
  }
  tThreadSlot* free = nullptr;
  for (tThreadSlot& slot : m_aThreads)
    if (slot.m_pThread.load(std::memory_order_relaxed) == freeSlot()) {
      free = &slot;
      break;
    }
  if (!free) {
    OSUnlockMutex(&m_threadMutex);
    return false;
  }
  char generated[64];
  if (!name) {
    std::snprintf(generated, sizeof(generated), "Thread 0x%08llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(thread)));
    name = generated;
  }
  kHeap* heap = createHeap(name, true, false);
  if (!heap) {
    OSUnlockMutex(&m_threadMutex);
    return false;
  }
  free->m_pHeap.store(heap, std::memory_order_relaxed);
  free->m_threadId.store(thread->id, std::memory_order_relaxed);
  free->m_pThread.store(thread, std::memory_order_release);
  OSUnlockMutex(&m_threadMutex);
  return true;
}

kHeapManager::tThreadSlot* kHeapManager::slotOf(OSThread* thread) {
  for (tThreadSlot& slot : m_aThreads)
    if (slot.m_pThread.load(std::memory_order_acquire) == thread &&
        slot.m_threadId.load(std::memory_order_relaxed) == thread->id)
      return &slot;
  return nullptr;
}

kHeap& kHeapManager::getDefaultHeap() {
  if (tThreadSlot* slot = slotOf(OSGetCurrentThread())) return *slot->m_pHeap.load(std::memory_order_relaxed);
  return *m_aThreads[0].m_pHeap.load(std::memory_order_acquire);
}

kHeap* kHeapManager::getHeap(const char* name) {
  if (!name) return nullptr;
  kReadLock hold(m_heapLock);
  const u32 count = m_heapCount.load(std::memory_order_acquire);
  for (u32 i = 0; i < count; ++i)
    if (std::strcmp(m_apHeaps[i]->getName(), name) == 0) return m_apHeaps[i];
  return nullptr;
}

kHeap& kHeapManager::whatHeap(const void* p) {
  if (kHeap* owner = m_pSegmentManager->whatHeap(p)) return *owner;
  return getDefaultHeap();
}
