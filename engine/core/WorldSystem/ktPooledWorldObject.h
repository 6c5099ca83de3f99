#pragma once
// The shared shape of world objects whose element holds nothing but its own record (no
// assets to wait for, so it is loaded as soon as it is read or filled in) and whose
// instances all live in one program-wide pool and take part whenever a viewer ring
// reaches them. Instance is the concrete instance class.
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktLitePool.h"
#include "engine/core/StandardLibrary/ktPrimitiveMask.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "platform/types.h"

class kScribe;
class kTransform;
class kWorldComponent;

template <class Instance>
class ktPooledElement : public kElement {
 public:
  void scribecall_onPostLoad(kScribe& scribe) override {
    kElement::onPostLoad(scribe);
    addLoadState(eElementLoaded);
  }

 protected:
  // Made by an archive: no component until the record is read.
  ktPooledElement() = default;
  explicit ktPooledElement(kWorldComponent& component) : kElement(component) {}
  ~ktPooledElement() override = default;

  // An inactive instance from the instance pool, or null when the pool gives none.
  kInstance* createPooledInstance(const kTransform& transform, float radius, u32 properties) {
    void* memory = Instance::alloc(kMemorySystem::getDefaultHeap(), nullptr);
    if (memory == nullptr) return nullptr;
    return ::new (memory) Instance(*this, transform, radius, properties);
  }
};

template <class Instance>
class ktPooledInstance : public kInstance {
 public:
  // Every instance lives in the class's pool; the heap is ignored.
  static void* alloc(kABCHeap&, const char*) { return pool().tallocRaw(); }
  static void* instantiate(kABCHeap& heap) {
    void* memory = alloc(heap, nullptr);
    return memory != nullptr ? ::new (memory) Instance() : nullptr;
  }
  static kFactory& getFactory() {
    static kFactory s_factory(&kInstance::getFactory());
    return s_factory;
  }
  // Returns the item to the pool.
  static void operator delete(void* p) noexcept { pool().treleaseRaw(p); }

  void scribecall_onPostLoad(kScribe& scribe) override { kInstance::onPostLoad(scribe); }
  // Active whenever a viewer ring reaches it.
  void ring(s32, s32 newRing) override {
    if (newRing == -1)
      submitDeactivationTransaction();
    else
      submitActivationTransaction();
  }

 protected:
  ktPooledInstance() = default;
  ktPooledInstance(kElement& element, const kTransform& transform, float radius, ktPrimitiveMask<u32> properties)
      : kInstance(element, transform, radius, properties) {}
  ~ktPooledInstance() override = default;

 private:
  static ktLitePool<Instance, 64, 16, 0>& pool() {
    static ktLitePool<Instance, 64, 16, 0> s_pool;
    return s_pool;
  }
};
