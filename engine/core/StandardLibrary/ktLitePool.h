#pragma once
// Typed front of kLitePool: items of T, ItemsPerBlock to a block, blocks aligned to Align.
// Locked = 1 gives the pool a mutex of its own (0 in every engine pool: owners lock).
// Every item must be released before the pool goes away; its destructor frees nothing.
#include <new>
#include <type_traits>

#include "engine/core/StandardLibrary/kLitePool.h"
#include "engine/core/StandardLibrary/kMutex.h"

namespace kLitePoolDetail {
template <int Locked>
struct tLock {
  kMutex* get() { return nullptr; }
};
template <>
struct tLock<1> {
  kMutex* get() { return &m_mutex; }
  kMutex m_mutex;
};
constexpr u32 roundUp(u32 v, u32 a) { return (v + a - 1) / a * a; }
}  // namespace kLitePoolDetail

template <class T, int ItemsPerBlock, int Align = 16, int Locked = 0>
class ktLitePool {
  static_assert(ItemsPerBlock > 0 && ItemsPerBlock < 0xFFFF, "a block holds 1 to 65,534 items");
  static_assert(Locked == 0 || Locked == 1, "Locked is 0 or 1");

public:
  static constexpr u32 ITEM_ALIGN = alignof(T);
  static constexpr u32 ITEM_SIZE = kLitePoolDetail::roundUp(sizeof(T) < 2 ? 2 : sizeof(T), ITEM_ALIGN);
  static constexpr u32 HEADER_SIZE = kLitePoolDetail::roundUp(sizeof(kLitePool::tBlock), ITEM_ALIGN);
  static constexpr u32 BLOCK_SIZE = HEADER_SIZE + ItemsPerBlock * ITEM_SIZE;
  static constexpr u32 BLOCK_ALIGN = static_cast<u32>(Align) > ITEM_ALIGN ? static_cast<u32>(Align) : ITEM_ALIGN;

  ktLitePool() = default;
  ktLitePool(const ktLitePool&) = delete;
  ktLitePool& operator=(const ktLitePool&) = delete;

  // A copy of source in a new item; null when memory ran out.
  T* talloc(const T& source) {
    return static_cast<T*>(m_pool.talloc(&source, ItemsPerBlock, ITEM_SIZE, HEADER_SIZE, BLOCK_SIZE, BLOCK_ALIGN,
                                         m_lock.get(), &createItem));
  }
  // Raw storage for one T, not constructed (the caller constructs in place).
  void* tallocRaw() {
    return m_pool.talloc(nullptr, ItemsPerBlock, ITEM_SIZE, HEADER_SIZE, BLOCK_SIZE, BLOCK_ALIGN, m_lock.get(),
                         nullptr);
  }
  // Destroys the item and returns its slot.
  void trelease(T* item) {
    if (item) m_pool.trelease(item, ITEM_SIZE, HEADER_SIZE, BLOCK_SIZE, m_lock.get(), &destroyItem);
  }
  // Returns a slot whose item was never constructed or is already destroyed.
  void treleaseRaw(void* item) {
    if (item) m_pool.trelease(item, ITEM_SIZE, HEADER_SIZE, BLOCK_SIZE, m_lock.get(), nullptr);
  }

  static void* createItem(void* item, const void* source) {
    return ::new (item) T(*static_cast<const T*>(source));
  }
  static void destroyItem(void* item) { static_cast<T*>(item)->~T(); }

  kLitePool& getPool() { return m_pool; }
  const kLitePool& getPool() const { return m_pool; }

private:
  kLitePool m_pool;
  [[no_unique_address]] kLitePoolDetail::tLock<Locked> m_lock;
};
