#pragma once
// The least a benchmark world needs: a worldable system whose component owns the elements,
// and an element whose data is loaded at once.
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

namespace qvbench {

class bSystem : public kABCWorldableSystem {
 public:
  kToken getName() const override { return kToken("bSystem"); }
  kWorldComponent* createWorldComponent(kWorld& world) override;
  static bSystem& get() {
    static bSystem s_system;
    return s_system;
  }
};

class bComponent : public kWorldComponent {
 public:
  explicit bComponent(kWorld& world) : kWorldComponent(world) {}
  kABCWorldableSystem* getParentSystem() const override { return &bSystem::get(); }
};

inline kWorldComponent* bSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::getDefaultHeap()) bComponent(world);
}

class bElement : public kElement {
 public:
  explicit bElement(kWorldComponent& component) : kElement(component) { addLoadState(eElementLoaded); }
  kInstance* createInstance(const kTransform&) override { return nullptr; }
};

}  // namespace qvbench
