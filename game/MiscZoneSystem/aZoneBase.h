#pragma once
// What the level-mechanics zones share: a placed object with a trigger volume that tells it
// when another object enters it, stays inside (each frame) and leaves; it answers by messages.
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"

class aZoneBase : public kGameObject, public aiTriggerZoneComponentOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // The object's own items, then the trigger volume's ("bounds" and the two zone masks).
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void tick(float frameTime) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onEnterTriggerZone(kGameObject&) override {}
  void onInsideTriggerZone(kGameObject&) override {}
  void onExitTriggerZone(kGameObject&) override {}

  aTriggerZoneComponent& getTriggerZone() { return m_triggerZone; }

 protected:
  // Sends the message to the object; its handlers decide what it means.
  static void send(kGameObject& target, const char* name, const kMessageVariantArray& arguments);

 private:
  aTriggerZoneComponent m_triggerZone;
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
