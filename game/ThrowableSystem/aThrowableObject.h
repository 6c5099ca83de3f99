#pragma once
// The placed throwable over a prop instance: it is actioned, carried by a throw handler and
// thrown as a projectile, or launched by a ranged attacker; conveyor zones move it and
// spawners make it. It speaks the throwable protocol itself; the kinds placed in levels are
// the throwable props built on it.
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/MiscZoneSystem/aiConveyable.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/ProjectileSystem/aProjectileComponent.h"
#include "game/ProjectileSystem/aProjectileFoundationComponent.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ThrowableSystem/aThrowableHolder.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

class kPropElement;
class kPropInstance;

// Its objects are made only through the throwable props' archetypes, chained to this factory.
class aThrowableObjectArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aThrowableObjectArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const ERROR_NO_PROP_ELEMENT;

  aThrowableObjectArchetype() = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  // "propElement" (or "propXMLFile"), the actionable and projectile keys, "isHeavy",
  // "impactNotificationDelay" and "rigidAttachmentOffsetPosition"; false at the first failure.
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  kPropElement* getPropElement() const { return m_pPropElement; }
  const aActionableArchetypeComponent& getActionableArchetypeComponent() const { return m_actionable; }
  const aProjectileFoundationComponent& getProjectileFoundation() const { return m_projectile; }
  const kTransform& getRigidAttachmentOffset() const { return m_rigidAttachmentOffset; }
  float getImpactNotificationDelay() const { return m_impactNotificationDelay; }
  bool isHeavy() const { return m_heavy; }

 private:
  aActionableArchetypeComponent m_actionable;
  aProjectileFoundationComponent m_projectile;
  kPropElement* m_pPropElement = nullptr;
  float m_impactNotificationDelay = 0.0f;
  bool m_heavy = false;
  kTransform m_rigidAttachmentOffset;
};

// The holder is watched as a game object (when it is one): a holder that goes first is forgotten.
class aThrowableObject : public kGameObject,
                         public aiThrowableObject,
                         public aiConveyable,
                         public aiSpawnedChild,
                         public kiGameObjectReferent {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken MESSAGE_FIRE_MODIFIED_PROJECTILE;
  static const kToken MESSAGE_ENTERED_PIT;
  static const char* const ERROR_PROP_INSTANCE;
  // The widest spread of a shot of accuracy 0, either way, in radians, is half this.
  static constexpr float SPREAD = 0.8f;

  aThrowableObject() = default;
  // A holder still carrying the object lets go; the prop instance goes if it was made.
  ~aThrowableObject() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  // Also hears the pits it falls into.
  void onActivate() override;
  void onDeactivate() override { kGameObject::onDeactivate(); }
  void onTransformRepositionedInsideConstraints() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;

  // ---- aiThrowableObject ----------------------------------------------------------------------
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const float&) const override { return holderPosition; }
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override;
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override { fireProjectile(throwerId, velocity); }
  void moveToAttachmentPoint(float) override {}
  bool requiresTwoHands() const override { return false; }
  kVectorF3 getLightDropVelocity() const override { return kVectorF3(); }
  kTransform getRigidAttachmentOffset() const override;
  void hasBeenDropped() override { m_holder.clear(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }

  // ---- aiActionable -----------------------------------------------------------------------------
  // Records the handler that begins the pick-up as the holder.
  void onAction(kGameObject& actor) override;
  // Only an actor with a throw handler that can carry it now.
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { m_actionable.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return m_actionable.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  // ---- aiProjectileComponent --------------------------------------------------------------------
  void onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) override {}
  // Landed, it can be picked up again.
  void onProjectileLand(const kVectorF3&, const kVectorF3&) override { m_actionable.setCanBeActioned(true); }
  void doProjectileTimeOut() override { m_projectile.doTimeOut(); }
  const kObjectMask& getCollidesWithWorldMask() const override;

  // Flies off with the velocity under the creator's name; the holder is forgotten.
  virtual void fireProjectile(s32 creatorId, const kVectorF3& velocity);

  // ---- aiConveyable -----------------------------------------------------------------------------
  bool canBeGroundConveyed() const override { return true; }
  void convey(const kVectorF3& displacement) override { addImpulse(displacement); }

  // ---- aiSpawnedChild ---------------------------------------------------------------------------
  void setCreator(s32 creatorId) override { m_projectile.creatorID = creatorId; }
  void overrideConstraint(kiConstraint* constraint) override { setConstraint(constraint); }
  void overrideActivationRadius(float radius) override { setActivationRadius(radius); }

  // "message_fireModifiedProjectile": launched along its forward axis, turned about its own
  // vertical by a spread that shrinks with the accuracy.
  void message_fireModifiedProjectile(float accuracy, float damage, float speed, float life, s32 damageMask,
                                      s32 targetMask, s32 immuneMask);

  // "message_enteredPit": a pit would keep it for ever, so one that nobody carries comes back
  // where the level last kept it (where it was placed, or stood at the last checkpoint), as a
  // back-track would put it; a kind the back-track destroys is destroyed.
  void message_enteredPit(s32 pit, s32 returnPoint, bool liquid);

  bool initialise(const kGameObjectRecord& record, const aThrowableObjectArchetype& archetype, kString& error);

  aiThrowableObjectHandler* getHolder() const { return m_holder.get(); }
  kPropInstance* getPropInstance() const { return m_pPropInstance; }
  aActionableComponent& getActionableComponent() { return m_actionable; }
  aProjectileComponent& getProjectileComponent() { return m_projectile; }
  const aProjectileComponent& getProjectileComponent() const { return m_projectile; }
  const aThrowableObjectArchetype* getThrowableObjectArchetype() const { return m_pThrowableArchetype; }

  // The rotation about the vertical of a shot of the accuracy, from one draw of kSystem::rand.
  static kQuatF4 spreadRotation(float accuracy);

 protected:
  // Tells the holder, if any, to drop the object for good and forgets it.
  virtual void forceHolderToDrop();
  void recordHolder(aiThrowableObjectHandler& holder);
  void detachReference(kGameObject& object) override { m_holder.detach(object); }

  aActionableComponent m_actionable;
  aProjectileComponent m_projectile;
  aThrowableHolder m_holder;
  kPropInstance* m_pPropInstance = nullptr;
  const aThrowableObjectArchetype* m_pThrowableArchetype = nullptr;
};
