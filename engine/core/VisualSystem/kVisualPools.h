#pragma once
// Geometry and visual instances come from pools of their own class (64 a block, no lock)
// whatever heap they are asked for; deleting one returns it to its pool.
#include "engine/core/AnimationSystem/ktInstancePool.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"

#define K_DECLARE_POOLED_RENDERABLE(Class)                                                \
 public:                                                                                   \
  static void* alloc(kABCHeap&, const char*) { return ktInstancePool<Class>::alloc(); }    \
  static void* instantiate(kABCHeap& heap) {                                               \
    void* memory = alloc(heap, #Class);                                                    \
    return memory != nullptr ? ::new (memory) Class() : nullptr;                           \
  }                                                                                        \
  static kFactory& getFactory() {                                                          \
    static kFactory s_factory(&kRenderableInstance::getFactory());                         \
    return s_factory;                                                                      \
  }                                                                                        \
  static void operator delete(void* p) noexcept { ktInstancePool<Class>::release(p); }
