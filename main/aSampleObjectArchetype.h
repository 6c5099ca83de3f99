#pragma once
// The sample's plain object kind ("aSampleObject"): its objects have no behaviour of their
// own beyond what the framework gives every game object, their script included. The sample's
// crates and creatures are of this kind.
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

// A new object of class T for the placement, initialised from its record; null with the
// error written when it cannot be made.
template <class T>
T* aSampleInstantiate(const kGameObjectArchetype& archetype, const kGameObjectRecord& record, kString& error) {
  T* object = new (kMemorySystem::whatHeap(&archetype)) T();
  if (object == nullptr) {
    error = "no memory for the object";
    return nullptr;
  }
  if (!object->initialise(record, archetype, error)) {
    object->del();
    return nullptr;
  }
  return object;
}

class aSampleObjectArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aSampleObjectArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aSampleInstantiate<kGameObject>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aSampleObjectArchetype);
