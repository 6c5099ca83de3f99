#pragma once
// A fixed-capacity list of pointers: a count and N slots, null beyond the count. Entries are
// appended at the end; removing one shifts the later ones down and clears the freed slot.
#include "platform/types.h"

template <class T, s32 N>
class aStaticArray {
 public:
  static constexpr s32 CAPACITY = N;

  aStaticArray() : m_count(0), m_items() {}

  s32 getCount() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }
  bool isFull() const { return m_count >= N; }
  T* operator[](s32 index) const { return m_items[index]; }
  T* getLast() const { return m_count > 0 ? m_items[m_count - 1] : nullptr; }

  // False (and nothing added) when full.
  bool add(T* item) {
    if (m_count >= N) return false;
    m_items[m_count++] = item;
    return true;
  }
  void removeAt(s32 index) {
    if (index < 0 || index >= m_count) return;
    for (s32 i = index; i + 1 < m_count; ++i) m_items[i] = m_items[i + 1];
    m_items[--m_count] = nullptr;
  }
  // Removes the first entry equal to item; whether there was one.
  bool remove(const T* item) {
    const s32 index = indexOf(item);
    if (index < 0) return false;
    removeAt(index);
    return true;
  }
  s32 indexOf(const T* item) const {
    for (s32 i = 0; i < m_count; ++i)
      if (m_items[i] == item) return i;
    return -1;
  }
  bool contains(const T* item) const { return indexOf(item) >= 0; }
  void clear() {
    for (s32 i = 0; i < m_count; ++i) m_items[i] = nullptr;
    m_count = 0;
  }

 private:
  s32 m_count;
  T* m_items[N];
};
