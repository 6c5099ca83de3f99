#pragma once
// Small arrays of T in Classes size classes: class I (1..Classes) is a pool whose items hold
// I elements, rounded up to a multiple of Round bytes, ItemsPerBlock items to a block.
// Items are handed out holding I value-initialised elements (zero characters, empty
// tokens) and their elements are destroyed when they come back. Each class is reached
// through its member-function entry pool<I>: given null it takes an item, given an item it
// returns it. The pool objects are allocated separately from the heap that holds the
// allocator, and so are their blocks. Not locked: the owner serialises access.
#include <cstring>
#include <new>
#include <utility>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/kLitePool.h"

template <class T, int Classes, int ItemsPerBlock, int Round>
class ktSmallAllocator {
  static_assert(Classes > 0 && ItemsPerBlock > 0 && ItemsPerBlock < 0xFFFF && Round > 0, "bad parameters");

public:
  typedef T* (ktSmallAllocator::*tPoolFunc)(T*);

  ktSmallAllocator() : ktSmallAllocator(std::make_integer_sequence<int, Classes>()) {}
  ~ktSmallAllocator() {
    for (int i = 0; i < Classes; ++i)
      if (m_apPools[i]) {
        m_apPools[i]->~kLitePool();
        kMemorySystem::free(m_apPools[i]);
      }
  }
  ktSmallAllocator(const ktSmallAllocator&) = delete;
  ktSmallAllocator& operator=(const ktSmallAllocator&) = delete;

  static constexpr int CLASSES = Classes;

  // An item of count elements (1..Classes); null for another count or when memory ran out.
  T* alloc(u32 count) {
    if (count < 1 || count > static_cast<u32>(Classes)) return nullptr;
    return (this->*m_apFuncs[count - 1])(nullptr);
  }
  // Returns an item of count elements to its class.
  void release(T* item, u32 count) {
    if (item && count >= 1 && count <= static_cast<u32>(Classes)) (this->*m_apFuncs[count - 1])(item);
  }

  // The entry of class I.
  template <int I>
  T* pool(T* item) {
    kLitePool* p = m_apPools[I - 1];
    if (!p) return nullptr;
    if (!item)
      return static_cast<T*>(p->talloc(this, ItemsPerBlock, itemSize(I), headerSize(), blockSize(I), itemAlign(),
                                       nullptr, &createItem<I>));
    p->trelease(item, itemSize(I), headerSize(), blockSize(I), nullptr, &destroyItem<I>);
    return nullptr;
  }

  tPoolFunc getPoolFunc(int i) const { return m_apFuncs[i]; }
  const kLitePool* getPool(int i) const { return m_apPools[i]; }

  static constexpr u32 itemAlign() { return Round > static_cast<int>(alignof(T)) ? Round : alignof(T); }
  static constexpr u32 itemSize(int i) {
    const u32 raw = static_cast<u32>(i) * sizeof(T) < 2 ? 2 : static_cast<u32>(i) * sizeof(T);
    const u32 step = Round > static_cast<int>(alignof(T)) ? Round : alignof(T);
    return (raw + step - 1) / step * step;
  }
  static constexpr u32 headerSize() {
    return (sizeof(kLitePool::tBlock) + itemAlign() - 1) / itemAlign() * itemAlign();
  }
  static constexpr u32 blockSize(int i) { return headerSize() + ItemsPerBlock * itemSize(i); }

private:
  template <int... Is>
  explicit ktSmallAllocator(std::integer_sequence<int, Is...>)
      : m_apFuncs{&ktSmallAllocator::pool<Is + 1>...} {
    kABCHeap& heap = kMemorySystem::whatHeap(this);
    for (int i = 0; i < Classes; ++i) {
      void* mem = kMemorySystem::malloc(sizeof(kLitePool), 16, heap);
      m_apPools[i] = mem ? ::new (mem) kLitePool() : nullptr;
    }
  }

  template <int I>
  static void* createItem(void* item, const void*) {
    std::memset(item, 0, itemSize(I));  // the rounding bytes too
    T* items = static_cast<T*>(item);
    for (int i = 0; i < I; ++i) ::new (static_cast<void*>(items + i)) T();
    return item;
  }
  template <int I>
  static void destroyItem(void* item) {
    T* items = static_cast<T*>(item);
    for (int i = I; i-- > 0;) items[i].~T();
  }

  tPoolFunc m_apFuncs[Classes];
  kLitePool* m_apPools[Classes];
};
