#pragma once
// The named heaps (at most 64) and one default heap per thread (16 slots; a thread without
// a slot uses slot 0's, the main thread's "DefaultHeap").
#include <atomic>

#include "engine/core/MemorySystem/kReaderWriterLock.h"
#include "platform/os/os.h"

class kABCHeap;
class kHeap;
class kOSMemory;
class kSegmentManager;

class kHeapManager {
public:
  static constexpr u32 MAX_HEAPS = 64;
  static constexpr u32 THREAD_SLOTS = 16;

  kHeapManager(kOSMemory& memory, kSegmentManager& segments);
  kHeapManager(const kHeapManager&) = delete;
  kHeapManager& operator=(const kHeapManager&) = delete;

  // A default heap for the calling thread: true when it has one (already or now), false
  // when all slots are taken. Without a name the heap is called "Thread 0x..." after the
  // thread.
  bool createDefaultHeap(const char* name);
  // A new heap in a block of arena 0; null once MAX_HEAPS exist or memory ran out.
  kHeap* createHeap(const char* name, bool flag0, bool flag1);

  kHeap& getDefaultHeap();
  kHeap* getHeap(const char* name);
  // The owner of p's segment, else the calling thread's default heap.
  kHeap& whatHeap(const void* p);

  u32 getHeapCount() const { return m_heapCount; }
  kHeap* getHeapAt(u32 i) const { return i < m_heapCount ? m_apHeaps[i] : nullptr; }

private:
  struct tThreadSlot {
    std::atomic<OSThread*> m_pThread;  // freeSlot() when unused
    // The host reuses a finished thread's OSThread record for a later thread; its id tells
    // them apart, so a new thread never inherits a dead thread's heap.
    std::atomic<u32> m_threadId;
    std::atomic<kHeap*> m_pHeap;
  };
  tThreadSlot* slotOf(OSThread* thread);
  static OSThread* freeSlot() { return reinterpret_cast<OSThread*>(~uintptr_t(0)); }

  kOSMemory* m_pMemory;
  kSegmentManager* m_pSegmentManager;
  OSMutex m_threadMutex;
  kReaderWriterLock m_heapLock;
  tThreadSlot m_aThreads[THREAD_SLOTS];
  kHeap* m_apHeaps[MAX_HEAPS];
  std::atomic<u32> m_heapCount;
};
