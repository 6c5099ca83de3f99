#pragma once
// A box trigger volume. It places one collision box in the level's world, gathers the game
// objects behind the box's contacts during the collision pass, and at its owner's tick turns
// them into enter, inside and exit notices by comparing with the previous tick's set.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "engine/framework/GameObjectSystem/kFrameworkTypeInfo.h"
#include "game/TriggerZoneSystem/aiTriggerZoneComponentOwner.h"

class kCollisionElement;
class kCollisionInstance;
class kGameObject;
class kGameObjectRecord;
class kiGameLevel;
class kString;

class aTriggerZoneComponent : public kABCCollisionListener, public kiGameObjectReferent {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const DDFVALUE_BOUNDS;
  static const char* const DDFVALUE_ZONE_COLLISION_MASK;
  static const char* const DDFVALUE_ZONE_COLLIDES_WITH_MASK;

  aTriggerZoneComponent() = default;
  aTriggerZoneComponent(const aTriggerZoneComponent&) = delete;
  aTriggerZoneComponent& operator=(const aTriggerZoneComponent&) = delete;
  // Takes the box out of the world and withdraws every registration still held; no exits.
  ~aTriggerZoneComponent() override;

  virtual const kFrameworkTypeInfo& typeinfo() const { return s_typeinfo; }
  s32 getThunk(const char* name) const override;

  // Reads "bounds", "zoneCollisionMask" and "zoneCollidesWithMask" and places the box at
  // the transform; false with the reason in error.
  bool initialise(const kGameObjectRecord& record, aiTriggerZoneComponentOwner& owner, kiGameLevel& level,
                  const kTransform& transform, kString& error);
  virtual void tick(float frameTime);
  virtual void setEnabled(bool enabled);
  virtual void onFinalizeTransform(const kTransform& transform);
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  void detachReference(kGameObject& object) override;

  // Return to the last checkpoint: everything inside exits now and may enter again.
  void clearCurrentState();
  void setLevelProgressionBackTrackState() {}
  void recordLevelProgressionAdvanceState() {}

  // The objects inside as of the last tick, in order of first contact.
  const ktArray<kGameObject*>& getPrevious() const { return m_previous; }
  const kVectorF3& getBounds() const { return m_bounds; }
  kCollisionInstance* getCollisionInstance() const { return m_pCollisionInstance; }

 private:
  void processCollisionEvents();
  void withdraw(kGameObject& object);

  aiTriggerZoneComponentOwner* m_pOwner = nullptr;
  kiGameLevel* m_pLevel = nullptr;
  ktArray<kGameObject*> m_previous;
  ktArray<kGameObject*> m_current;
  kCollisionInstance* m_pCollisionInstance = nullptr;
  kVectorF3 m_bounds = kVectorF3(0.0f, 0.0f, 0.0f);
  kCollisionElement* m_pCollisionElement = nullptr;
  // Every object registered with the manager and not yet withdrawn or gone: contacts not yet
  // ticked and the back-track reset leave registrations that no set holds any more.
  ktArray<kGameObject*> m_registered;
  // The sets as the last tick began, walked while the owner hears its notices.
  ktArray<kGameObject*> m_walkCurrent;
  ktArray<kGameObject*> m_walkPrevious;
};
