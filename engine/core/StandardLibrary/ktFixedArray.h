#pragma once
// N elements stored inline; indexing is not range-checked.
#include "platform/types.h"

template <class T, int N>
class ktFixedArray {
public:
  T& operator[](u32 i) { return m_aItems[i]; }
  const T& operator[](u32 i) const { return m_aItems[i]; }
  static constexpr u32 getCount() { return N; }
  T* begin() { return m_aItems; }
  T* end() { return m_aItems + N; }
  const T* begin() const { return m_aItems; }
  const T* end() const { return m_aItems + N; }

  T m_aItems[N];
};
