#pragma once
// The growable array used everywhere: items, count, capacity. Storage comes from the heap
// that holds the array object itself and grows by kArrayGetNextBufferSize; elements are
// relocated as raw bytes, so element types must tolerate being moved without their copy
// constructor.
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/types.h"

// The next capacity of a full array of the given capacity and element size in bytes:
// small elements get at least 16 bytes of new room, larger arrays half their size again.
s32 kArrayGetNextBufferSize(s32 current, s32 elementSize);

// Reports an allocation that a reference-returning operation cannot survive, then stops.
[[noreturn]] void kContainerOutOfMemory(const char* what);

template <class T>
class ktArray {
public:
  typedef T* iterator;
  typedef const T* const_iterator;
  typedef T value_type;

  ktArray() : m_pItems(nullptr), m_count(0), m_capacity(0) {}
  ktArray(const ktArray& other) : m_pItems(nullptr), m_count(0), m_capacity(0) { *this = other; }
  ~ktArray() { clear(); }

  // Exact-size copy of other's elements into this array's heap; on exhaustion the array
  // keeps its old contents.
  ktArray& operator=(const ktArray& other) {
    if (this == &other) return *this;
    T* items = nullptr;
    if (other.m_count > 0) {
      items = allocate(other.m_count);
      if (!items) return *this;
      for (s32 i = 0; i < other.m_count; ++i) ::new (static_cast<void*>(items + i)) T(other.m_pItems[i]);
    }
    clear();
    m_pItems = items;
    m_count = other.m_count;
    m_capacity = other.m_count;
    return *this;
  }

  // Appends a copy; the new element, or null (array unchanged) when memory ran out.
  T* add(const T& value) { return insertAt(m_count, value); }

  // Inserts a copy before pos (begin() .. end()); the new element, or null on exhaustion.
  T* insert(T* pos, const T& value) { return insertAt(static_cast<s32>(pos - m_pItems), value); }

  T* insertAt(s32 index, const T& value) {
    if (index < 0 || index > m_count) return nullptr;
    if (m_count == m_capacity) {
      const s32 capacity = kArrayGetNextBufferSize(m_capacity, static_cast<s32>(sizeof(T)));
      T* items = allocate(capacity);
      if (!items) return nullptr;
      // The value may live in the old storage: construct it before that goes.
      if (index > 0) kMemcpy(items, m_pItems, static_cast<u32>(index * sizeof(T)));
      if (index < m_count)
        kMemcpy(items + index + 1, m_pItems + index, static_cast<u32>((m_count - index) * sizeof(T)));
      ::new (static_cast<void*>(items + index)) T(value);
      release(m_pItems);
      m_pItems = items;
      m_capacity = capacity;
    } else if (index < m_count) {
      // Copy first: value may be one of the elements that move.
      alignas(T) unsigned char copy[sizeof(T)];
      T* temp = ::new (static_cast<void*>(copy)) T(value);
      kMemmove(m_pItems + index + 1, m_pItems + index, static_cast<u32>((m_count - index) * sizeof(T)));
      kMemcpy(m_pItems + index, temp, sizeof(T));
    } else {
      ::new (static_cast<void*>(m_pItems + index)) T(value);
    }
    ++m_count;
    return m_pItems + index;
  }

  // Destroys the element at pos, closes the gap and returns the position before it, so a
  // forward loop goes on with its increment. Storage never shrinks.
  T* remove(T* pos) {
    const s32 index = static_cast<s32>(pos - m_pItems);
    if (index < 0 || index >= m_count) return pos;
    pos->~T();
    if (index + 1 < m_count)
      kMemmove(pos, pos + 1, static_cast<u32>((m_count - index - 1) * sizeof(T)));
    --m_count;
    return pos - 1;
  }
  void removeAt(s32 index) {
    if (index >= 0 && index < m_count) remove(m_pItems + index);
  }

  // Capacity of at least n (exactly n when it must grow); false when memory cannot be had,
  // the array then unchanged.
  bool reserve(s32 n) {
    if (n <= m_capacity) return true;
    return reallocate(n);
  }

  // The storage step of resizing to n: grows the storage to exactly n when n exceeds the
  // capacity (false on exhaustion, nothing changed) and destroys the elements from the last
  // down to index n when n is below the count, the count following them down so that no
  // destroyed element stays counted. New elements are not constructed.
  bool expandCount(s32 n) {
    if (n < 0) return false;
    if (n == m_count) return true;
    if (n > m_capacity) return reallocate(n);
    while (m_count > n) m_pItems[--m_count].~T();
    return true;
  }

  // Resizes to n elements, default-constructing the new ones.
  bool setCount(s32 n) {
    if (!expandCount(n)) return false;
    for (s32 i = m_count; i < n; ++i) ::new (static_cast<void*>(m_pItems + i)) T();
    m_count = n;
    return true;
  }

  // Destroys the elements (last first) and frees the storage.
  void clear() {
    while (m_count > 0) m_pItems[--m_count].~T();
    release(m_pItems);
    m_pItems = nullptr;
    m_capacity = 0;
  }

  // The first element equal to value, or end().
  T* find(const T& value) {
    for (s32 i = 0; i < m_count; ++i)
      if (m_pItems[i] == value) return m_pItems + i;
    return end();
  }
  const T* find(const T& value) const { return const_cast<ktArray*>(this)->find(value); }

  T* begin() { return m_pItems; }
  T* end() { return m_pItems + m_count; }
  const T* begin() const { return m_pItems; }
  const T* end() const { return m_pItems + m_count; }

  s32 getCount() const { return m_count; }
  s32 getCapacity() const { return m_capacity; }
  bool isEmpty() const { return m_count == 0; }
  T* getRaw() { return m_pItems; }
  const T* getRaw() const { return m_pItems; }

  T& getAt(s32 i) { return m_pItems[i]; }
  const T& getAt(s32 i) const { return m_pItems[i]; }
  T& operator[](s32 i) { return m_pItems[i]; }
  const T& operator[](s32 i) const { return m_pItems[i]; }

private:
  T* allocate(s32 n) const {
    const u64 bytes = static_cast<u64>(n) * sizeof(T);
    if (n <= 0 || bytes > 0xFFFFFFF0u) return nullptr;
    return static_cast<T*>(kMemorySystem::malloc(static_cast<u32>(bytes), alignof(T) > 16 ? alignof(T) : 16,
                                                 kMemorySystem::whatHeap(this)));
  }
  static void release(T* items) {
    if (items) kMemorySystem::free(items);
  }
  bool reallocate(s32 n) {
    T* items = allocate(n);
    if (!items) return false;
    if (m_count > 0) kMemcpy(items, m_pItems, static_cast<u32>(m_count * sizeof(T)));
    release(m_pItems);
    m_pItems = items;
    m_capacity = n;
    return true;
  }

  T* m_pItems;
  s32 m_count;
  s32 m_capacity;
};
