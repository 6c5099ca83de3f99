#pragma once
// The empty base of engine objects whose new takes a heap and whose delete frees through
// the memory system (the owning heap is found from the address).
#include <cstddef>

#include "engine/core/MemorySystem/kMemorySystem.h"

class kObject {
public:
  // Alignment 16 in the given heap; null on exhaustion (the constructor is then skipped).
  static void* operator new(std::size_t size, kABCHeap& heap, const char* file, s32 line) noexcept;
  static void* operator new(std::size_t size, kABCHeap& heap) noexcept;
  // An explicit alignment in the given heap.
  static void* operator new(std::size_t size, u32 align, kABCHeap& heap, const char* file, s32 line) noexcept;
  // Construction in storage the caller already owns.
  static void* operator new(std::size_t, void* where) noexcept { return where; }

  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, kABCHeap&, const char*, s32) noexcept;
  static void operator delete(void* p, kABCHeap&) noexcept;
  static void operator delete(void* p, u32, kABCHeap&, const char*, s32) noexcept;
  static void operator delete(void*, void*) noexcept {}
};
