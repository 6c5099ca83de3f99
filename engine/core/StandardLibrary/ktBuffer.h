#pragma once
// An exact-size array: the storage always holds exactly count elements and is reallocated
// on every change. Elements are moved as raw bytes.
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"

template <class T, int Align = 16>
class ktBuffer {
public:
  ktBuffer() : m_count(0), m_pItems(nullptr) {}
  // count uninitialised elements (empty when memory ran out).
  explicit ktBuffer(u32 count) : m_count(0), m_pItems(nullptr) {
    if (count > 0 && (m_pItems = allocate(count)) != nullptr) m_count = count;
  }
  // A copy of an array's elements.
  explicit ktBuffer(const ktArray<T>& array) : m_count(0), m_pItems(nullptr) {
    const u32 count = static_cast<u32>(array.getCount());
    if (count > 0 && (m_pItems = allocate(count)) != nullptr) {
      for (u32 i = 0; i < count; ++i) ::new (static_cast<void*>(m_pItems + i)) T(array[static_cast<s32>(i)]);
      m_count = count;
    }
  }
  ~ktBuffer() { release(m_pItems); }
  ktBuffer(const ktBuffer&) = delete;
  ktBuffer& operator=(const ktBuffer&) = delete;

  // New count n: 0 frees the storage; otherwise exactly n elements, the first min(n, count)
  // kept as raw bytes (the rest uninitialised). False when memory cannot be had, the
  // buffer then unchanged.
  bool expandCount(u32 n) {
    if (n == m_count) return true;
    if (n == 0) {
      release(m_pItems);
      m_pItems = nullptr;
      m_count = 0;
      return true;
    }
    T* items = allocate(n);
    if (!items) return false;
    const u32 keep = n < m_count ? n : m_count;
    if (keep > 0) kMemcpy(items, m_pItems, keep * static_cast<u32>(sizeof(T)));
    release(m_pItems);
    m_pItems = items;
    m_count = n;
    return true;
  }

  // Reallocates to count + 1 elements and stores a copy of value last.
  bool add(const T& value) {
    const u32 old = m_count;
    T* items = allocate(old + 1);
    if (!items) return false;
    if (old > 0) kMemcpy(items, m_pItems, old * static_cast<u32>(sizeof(T)));
    ::new (static_cast<void*>(items + old)) T(value);  // value may live in the old storage
    release(m_pItems);
    m_pItems = items;
    m_count = old + 1;
    return true;
  }

  // expandCount to n, then fills the new elements with fill.
  bool setCount(u32 n, const T& fill) {
    const u32 old = m_count;
    const T copy(fill);  // fill may live in the old storage
    if (!expandCount(n)) return false;
    for (u32 i = old; i < n; ++i) ::new (static_cast<void*>(m_pItems + i)) T(copy);
    return true;
  }

  // Stores a copy at an index inside the storage and returns its address.
  T* newAt(u32 index, const T& value) {
    if (index >= m_count) return nullptr;
    return ::new (static_cast<void*>(m_pItems + index)) T(value);
  }

  T& operator[](u32 i) { return m_pItems[i]; }
  const T& operator[](u32 i) const { return m_pItems[i]; }
  T* getRaw() const { return m_pItems; }
  u32 getCount() const { return m_count; }

private:
  T* allocate(u32 n) const {
    const u64 bytes = static_cast<u64>(n) * sizeof(T);
    if (bytes > 0xFFFFFFF0u) return nullptr;
    constexpr u32 align = static_cast<u32>(Align) > alignof(T) ? static_cast<u32>(Align) : alignof(T);
    return static_cast<T*>(kMemorySystem::malloc(static_cast<u32>(bytes), align, kMemorySystem::whatHeap(this)));
  }
  static void release(T* items) {
    if (items) kMemorySystem::free(items);
  }

  u32 m_count;
  T* m_pItems;
};
