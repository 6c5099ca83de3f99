#pragma once
// A growable array of plain values whose first N elements live inside the array object, for
// the many short lists (a handful of pointers) that a map holds per key: filling one that
// stays within N takes nothing from the heap. Beyond N the elements move to storage from the
// heap that holds the array object, as with ktArray. Nothing points into the object itself,
// so it may be relocated as raw bytes like ktArray's elements.
#include <type_traits>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

template <class T, int N>
class ktInlineArray {
  static_assert(N > 0, "an inline array holds at least one element inline");
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "elements are copied and dropped as raw bytes");

 public:
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef T value_type;
  static constexpr s32 INLINE_CAPACITY = N;

  ktInlineArray() : m_pHeapItems(nullptr), m_count(0), m_capacity(N) {}
  ktInlineArray(const ktInlineArray& other) : m_pHeapItems(nullptr), m_count(0), m_capacity(N) { *this = other; }
  ~ktInlineArray() { release(); }

  // A copy of other's elements; on exhaustion the array keeps its old contents.
  ktInlineArray& operator=(const ktInlineArray& other) {
    if (this == &other) return *this;
    if (other.m_count > m_capacity && !reallocate(other.m_count)) return *this;
    m_count = other.m_count;
    if (m_count > 0) kMemcpy(items(), other.items(), static_cast<u32>(m_count * sizeof(T)));
    return *this;
  }

  // Appends a copy; the new element, or null (array unchanged) when memory ran out.
  T* add(const T& value) {
    if (m_count == m_capacity) {
      // The value may live in the storage about to go.
      const T copy = value;
      if (!reallocate(kArrayGetNextBufferSize(m_capacity, static_cast<s32>(sizeof(T))))) return nullptr;
      items()[m_count] = copy;
    } else {
      items()[m_count] = value;
    }
    return items() + m_count++;
  }

  // Removes the element at pos, closes the gap and returns the position before it, so a
  // forward loop goes on with its increment.
  T* remove(T* pos) {
    const s32 index = static_cast<s32>(pos - items());
    if (index < 0 || index >= m_count) return pos;
    if (index + 1 < m_count) kMemmove(pos, pos + 1, static_cast<u32>((m_count - index - 1) * sizeof(T)));
    --m_count;
    return pos - 1;
  }
  void removeAt(s32 index) {
    if (index >= 0 && index < m_count) remove(items() + index);
  }

  // Empties the array and gives heap storage back.
  void clear() {
    release();
    m_count = 0;
  }

  // The first element equal to value, or end().
  T* find(const T& value) {
    for (s32 i = 0; i < m_count; ++i)
      if (items()[i] == value) return items() + i;
    return end();
  }
  const T* find(const T& value) const { return const_cast<ktInlineArray*>(this)->find(value); }

  T* begin() { return items(); }
  T* end() { return items() + m_count; }
  const T* begin() const { return items(); }
  const T* end() const { return items() + m_count; }

  s32 getCount() const { return m_count; }
  s32 getCapacity() const { return m_capacity; }
  bool isEmpty() const { return m_count == 0; }
  // Whether the elements have moved to heap storage.
  bool isOnHeap() const { return m_pHeapItems != nullptr; }

  T& getAt(s32 i) { return items()[i]; }
  const T& getAt(s32 i) const { return items()[i]; }
  T& operator[](s32 i) { return items()[i]; }
  const T& operator[](s32 i) const { return items()[i]; }

 private:
  T* items() { return m_pHeapItems != nullptr ? m_pHeapItems : m_aInlineItems; }
  const T* items() const { return m_pHeapItems != nullptr ? m_pHeapItems : m_aInlineItems; }

  bool reallocate(s32 capacity) {
    const u64 bytes = static_cast<u64>(capacity) * sizeof(T);
    if (capacity <= 0 || bytes > 0xFFFFFFF0u) return false;
    T* grown = static_cast<T*>(kMemorySystem::malloc(static_cast<u32>(bytes), alignof(T) > 16 ? alignof(T) : 16,
                                                     kMemorySystem::whatHeap(this)));
    if (grown == nullptr) return false;
    if (m_count > 0) kMemcpy(grown, items(), static_cast<u32>(m_count * sizeof(T)));
    if (m_pHeapItems != nullptr) kMemorySystem::free(m_pHeapItems);
    m_pHeapItems = grown;
    m_capacity = capacity;
    return true;
  }
  void release() {
    if (m_pHeapItems != nullptr) kMemorySystem::free(m_pHeapItems);
    m_pHeapItems = nullptr;
    m_capacity = N;
  }

  T* m_pHeapItems;
  s32 m_count;
  s32 m_capacity;
  T m_aInlineItems[N];
};
