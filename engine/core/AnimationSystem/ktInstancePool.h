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

// In the class body of a pooled kind of instance: storage comes from the kind's pool
// whatever heap is named, deletion returns it, and the kind's factory hangs below Parent's.
#define K_DECLARE_POOLED_INSTANCE_UNDER(Class, Parent)                                     \
 public:                                                                                   \
  static void* alloc(kABCHeap&, const char*) { return ktInstancePool<Class>::alloc(); }    \
  static void* instantiate(kABCHeap& heap) {                                               \
    void* memory = alloc(heap, #Class);                                                    \
    return memory != nullptr ? ::new (memory) Class() : nullptr;                           \
  }                                                                                        \
  static kFactory& getFactory() {                                                          \
    static kFactory s_factory(&Parent::getFactory());                                      \
    return s_factory;                                                                      \
  }                                                                                        \
  static void operator delete(void* p) noexcept { ktInstancePool<Class>::release(p); }

// Pooled kinds of animated instance hang below the animated instances' factory.
#define K_DECLARE_POOLED_INSTANCE(Class) K_DECLARE_POOLED_INSTANCE_UNDER(Class, kAnimatedInstance)
