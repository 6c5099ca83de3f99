#pragma once
// What the level-mechanics zones share: a placed object that is told when another object
// enters it, stays inside (each frame) and leaves, and answers by messages. The trigger
// volume that calls these comes with the trigger zones; here the kinds and their messages.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"

class aZoneBase : public kGameObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  virtual void onEnterTriggerZone(kGameObject&) {}
  virtual void onInsideTriggerZone(kGameObject&) {}
  virtual void onExitTriggerZone(kGameObject&) {}

 protected:
  // Sends the message to the object; its handlers decide what it means.
  static void send(kGameObject& target, const char* name, const kMessageVariantArray& arguments);
};

// Makes and initialises a zone of kind T; null (error written) when it fails.
template <class T, class A>
kGameObject* aInstantiateZone(const A& archetype, const kGameObjectRecord& record, kString& error) {
  T* zone = new (kMemorySystem::whatHeap(&archetype)) T();
  if (zone == nullptr) {
    error = "Out of memory for a zone.";
    return nullptr;
  }
  if (!zone->initialise(record, archetype, error)) {
    zone->del();
    return nullptr;
  }
  return zone;
}
