#pragma once
// Small algorithms over ktArray.
#include "engine/core/StandardLibrary/ktArray.h"

namespace kAlgorithm {

// In-place bubble sort: each pass walks the whole array and swaps neighbours i and i + 1
// when less(item[i + 1], item[i]); passes repeat until one swaps nothing. Equal elements
// keep their order, and a nearly sorted array costs one or two passes.
template <class T, class Less>
void bubbleSort(ktArray<T>& items, Less less) {
  const s32 count = items.getCount();
  bool swapped = count > 1;
  while (swapped) {
    swapped = false;
    for (s32 i = 0; i + 1 < count; ++i) {
      if (!less(items[i + 1], items[i])) continue;
      T held = items[i];
      items[i] = items[i + 1];
      items[i + 1] = held;
      swapped = true;
    }
  }
}

}  // namespace kAlgorithm
