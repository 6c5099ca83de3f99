#pragma once
// What the damage zones that ride an animated prop share: the damage-zone component placed
// with the zone, the prop instance they follow (bound, so that a prop shared with another
// object stays until the last holder lets go), the prop's "AnimNode" bone looked up until
// found, and the placement followed by that bone. Solid child parts and the camera fade are
// each kind's own.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/AlphaPropSystem/aiAlphaProp.h"
#include "game/TriggerZoneSystem/aDamageZoneComponent.h"

class kPropInstance;
class kiAnimationStateListener;

class aBoneDrivenZone : public kGameObject, public kABCCollisionListener, public aiAlphaProp {
 public:
  static constexpr u32 NO_BONE = 255u;
  static const char* const DDFVALUE_PROP_INSTANCE;

  // Lets go of the prop (destroyed when no other holder is left) and stops listening to it.
  ~aBoneDrivenZone() override;

  s32 getThunk(const char* name) const override;
  void onFinalizeTransform(const kTransform& transform) override;
  // The child parts' shapes report to the zone only so that characters find it.
  void onCollide(kCollisionInstance&, kCollisionInstance&, kABCCollisionListener*, const kContactData&) override {}

  // The placement followed by the bone's current model-space transform: positions turned by
  // the placement, rotations and scales composed. The placement itself while the prop has no
  // model or no such bone (then looked for again at the next call).
  kTransform followBone();

  aDamageZoneComponent& getDamageZone() { return m_damageZone; }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  const kTransform& getBaseTransform() const { return m_baseTransform; }
  u32 getAnimNodeBone() const { return m_animNodeBone; }

 protected:
  // The game object's items, then the damage zone's at the zone's transform.
  bool initialiseDamage(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // The prop instance the record names; null (no error) when the value is empty or not a
  // prop, false with "Could not get item" when the item is missing.
  static bool findPlacedProp(const kGameObjectRecord& record, kPropInstance*& prop, kString& error);
  // Binds the prop, clears its shadow properties and makes its "AnimNode" the zone's
  // attachment point; a listener, when given, hears its animations until the zone goes.
  void adoptProp(kPropInstance& prop, kiAnimationStateListener* listener);
  // Adds to the activation radius.
  void widenActivationRadius(float by) { setActivationRadius(getActivationRadius() + by); }

  aDamageZoneComponent m_damageZone;
  kTransform m_baseTransform;
  kPropInstance* m_pPropInstance = nullptr;
  kiAnimationStateListener* m_pPropListener = nullptr;
  u32 m_animNodeBone = NO_BONE;
};

// Makes a zone of kind T for the archetype; null (and the half-made zone deleted) on failure.
template <class T, class A>
kGameObject* aInstantiateDamageZone(const A& archetype, const kGameObjectRecord& record, kString& error) {
  T* zone = new (kMemorySystem::whatHeap(&archetype)) T();
  if (zone == nullptr) {
    error = "Out of memory for a damage zone.";
    return nullptr;
  }
  if (!zone->initialise(record, archetype, error)) {
    zone->del();
    return nullptr;
  }
  return zone;
}
