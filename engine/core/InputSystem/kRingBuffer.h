#pragma once
// A fixed ring of records: pushing into a full ring overwrites the oldest. The items come
// from the heap that holds the ring, 64-byte aligned. Elements are plain records.
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

template <class T>
class kRingBuffer : public kObject {
 public:
  // A ring that could not get its items has capacity 0 and holds nothing.
  explicit kRingBuffer(s32 capacity) : m_pItems(nullptr), m_capacity(0), m_count(0), m_start(0) {
    if (capacity <= 0) return;
    void* mem = kMemorySystem::malloc(static_cast<u32>(sizeof(T)) * static_cast<u32>(capacity), 64,
                                      kMemorySystem::whatHeap(this));
    if (!mem) return;
    m_pItems = static_cast<T*>(mem);
    for (s32 i = 0; i < capacity; ++i) ::new (static_cast<void*>(m_pItems + i)) T();
    m_capacity = capacity;
  }
  ~kRingBuffer() {
    for (s32 i = 0; i < m_capacity; ++i) m_pItems[i].~T();
    kMemorySystem::free(m_pItems);
  }
  kRingBuffer(const kRingBuffer&) = delete;
  kRingBuffer& operator=(const kRingBuffer&) = delete;

  // False when the ring was full and its oldest record was overwritten (or it has no room
  // at all).
  bool push(const T& item) {
    if (m_capacity == 0) return false;
    m_pItems[(m_start + m_count) % m_capacity] = item;
    if (m_count == m_capacity) {
      m_start = (m_start + 1) % m_capacity;
      return false;
    }
    ++m_count;
    return true;
  }
  // Takes the oldest record; false when empty.
  bool pop(T& item) {
    if (m_count == 0) return false;
    item = m_pItems[m_start];
    m_start = (m_start + 1) % m_capacity;
    --m_count;
    return true;
  }
  void clear() {
    m_count = 0;
    m_start = 0;
  }

  s32 getCount() const { return m_count; }
  s32 getCapacity() const { return m_capacity; }
  bool isEmpty() const { return m_count == 0; }

 private:
  T* m_pItems;
  s32 m_capacity;
  s32 m_count;
  s32 m_start;
};
