#pragma once
// A standard allocator that counts the blocks a peer's containers take, so a benchmark can
// report heap allocations per step beside the engine's own heap counts.
#include <cstddef>
#include <memory>
#include <vector>

namespace qvbench {

inline unsigned long long g_peerAllocations = 0;

template <class T>
struct tCountingAllocator {
  typedef T value_type;
  tCountingAllocator() = default;
  template <class U>
  tCountingAllocator(const tCountingAllocator<U>&) {}
  T* allocate(std::size_t n) {
    ++g_peerAllocations;
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) { std::allocator<T>().deallocate(p, n); }
  template <class U>
  bool operator==(const tCountingAllocator<U>&) const { return true; }
};

template <class T>
using tCountedVector = std::vector<T, tCountingAllocator<T>>;

}  // namespace qvbench
