#pragma once
// The plainest concrete world objects, for tests that need a world with a component, an
// element and instances but nothing of their behaviour: DDF values and level records that
// refer to them, archives that hold them.
#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldComponent.h"

namespace worldtest {

class tPlainSystem : public kABCWorldableSystem {
 public:
  kToken getName() const override { return kToken("tPlainSystem"); }
  kWorldComponent* createWorldComponent(kWorld& world) override;
  static tPlainSystem& get() {
    static tPlainSystem s_system;
    return s_system;
  }
};

class tPlainComponent : public kWorldComponent {
  K_DECLARE_FACTORY(tPlainComponent, kWorldComponent)
 public:
  tPlainComponent() = default;
  explicit tPlainComponent(kWorld& world) : kWorldComponent(world) {}
  const char* getScribeName() const override { return "tPlainComponent"; }
  kABCWorldableSystem* getParentSystem() const override { return &tPlainSystem::get(); }
};

inline kWorldComponent* tPlainSystem::createWorldComponent(kWorld& world) {
  return new (kMemorySystem::getDefaultHeap()) tPlainComponent(world);
}

class tPlainElement : public kElement {
  K_DECLARE_FACTORY(tPlainElement, kElement)
 public:
  tPlainElement() { addLoadState(eElementLoaded); }
  explicit tPlainElement(kWorldComponent& component) : kElement(component) { addLoadState(eElementLoaded); }
  const char* getScribeName() const override { return "tPlainElement"; }
  kInstance* createInstance(const kTransform& transform) override;
};

class tPlainInstance : public kInstance {
  K_DECLARE_FACTORY(tPlainInstance, kInstance)
 public:
  tPlainInstance() = default;
  tPlainInstance(kElement& element, const kTransform& transform) : kInstance(element, transform, 1.0f, 0u) {}
  const char* getScribeName() const override { return "tPlainInstance"; }
  void ring(s32, s32) override {}
};

inline kInstance* tPlainElement::createInstance(const kTransform& transform) {
  return new (kMemorySystem::getDefaultHeap()) tPlainInstance(*this, transform);
}

inline void registerPlainWorldClasses() {
  registerFactory_kWorld();
  registerFactory_kElement();
  registerFactory_kInstance();
  registerFactory_kWorldComponent();
  registerFactory_kSphereView();
  // The engine's own world classes, which the sample worlds hold.
  registerTessericClasses();
  kWorldComponent::getFactory().reg(kToken("tPlainComponent"), &tPlainComponent::instantiate);
  kElement::getFactory().reg(kToken("tPlainElement"), &tPlainElement::instantiate);
  kInstance::getFactory().reg(kToken("tPlainInstance"), &tPlainInstance::instantiate);
}

// A world with one plain component and element and `count` instances, committed.
inline kWorld* makePlainWorld(s32 count) {
  kWorld* world = new (kMemorySystem::getDefaultHeap()) kWorld;
  world->registerWorldableSystem(tPlainSystem::get());
  kElement* element = new (kMemorySystem::getDefaultHeap()) tPlainElement(*world->getComponentOf(tPlainSystem::get()));
  for (s32 i = 0; i < count; ++i) element->createInstance(kTransform());
  world->flushSceneDatabase();
  return world;
}

// The world's instances in the scene database's order.
inline ktArray<kInstance*> instancesOf(const kWorld& world) {
  ktArray<kInstance*> instances;
  world.getInstances(instances);
  return instances;
}

}  // namespace worldtest
