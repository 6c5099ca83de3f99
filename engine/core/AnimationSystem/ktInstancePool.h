#pragma once
// The program-wide pool of one kind of animated instance: 64 instances a block, no lock
// (worlds run on the main thread). Storage only; the instance constructs in place.
#include "engine/core/StandardLibrary/ktLitePool.h"

template <class T>
struct ktInstancePool {
  static ktLitePool<T, 64, 64, 0>& get() {
    static ktLitePool<T, 64, 64, 0> s_pool;
    return s_pool;
  }
  static void* alloc() { return get().tallocRaw(); }
  static void release(void* p) { get().treleaseRaw(p); }
};
