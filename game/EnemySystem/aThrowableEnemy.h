#pragma once
// An enemy a hero can pick up, carry and throw like a throwable prop: the throwable
// behaviour lives in its throwable component, and the enemy glues it to its own state
// (collision ignorance with the holder, transform, death) and to its state machine. Kinds
// built on it adjust the five hooks.
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ThrowableSystem/aThrowableComponent.h"
#include "game/ThrowableSystem/aiThrowableObject.h"

// Created only through the kinds built on it: it registers no name of its own.
class aThrowableEnemyArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aThrowableEnemyArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override;
  void onDeload() const override;

  const aThrowableComponentFoundation& getThrowableFoundation() const { return throwableFoundation; }

 protected:
  // The throwable keys after the enemy's; false at the first missing one.
  bool readThrowableItems(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                          kString& error);

  aThrowableComponentFoundation throwableFoundation;
};

class aThrowableEnemy : public aEnemy, public aiThrowableObject {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken IS_BEING_CARRIED;
  static const kToken STARTED_BEING_PICKED_UP;
  static const kToken PROJECTILE_LANDED;

  aThrowableEnemy() = default;
  // The holder lets go first: no hero keeps a destroyed enemy.
  ~aThrowableEnemy() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onTransformRepositionedInsideConstraints() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionBackTrackPostInitialiseState() override;
  void onLevelProgressionAdvance() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;

  // ---- the hooks kinds adjust ---------------------------------------------------------------
  virtual void handleBeingPickedUp(aiThrowableObjectHandler& holder);
  virtual void handleBeingThrown(s32 throwerId, const kVectorF3& velocity);
  virtual void handleBeingDropped();
  virtual void handleProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) {}
  virtual void handleProjectileLand(const kVectorF3& point, const kVectorF3& normal);

  // ---- aiActionable ---------------------------------------------------------------------------
  void onAction(kGameObject& actor) override;
  bool shouldAllowAction(kGameObject& actor) const override;
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool show) override { throwableComponent.showActionableIndicator(show); }
  kVectorF3 getActionablePoint() override { return throwableComponent.getActionablePoint(); }
  bool isAutomaticallyActioned() override { return false; }

  // ---- aiProjectileComponent ------------------------------------------------------------------
  void onProjectileImpact(const kCollisionInstance& instance, const kVectorF3& point, const kVectorF3& normal) override {
    handleProjectileImpact(instance, point, normal);
  }
  void onProjectileLand(const kVectorF3& point, const kVectorF3& normal) override { handleProjectileLand(point, normal); }
  void doProjectileTimeOut() override { throwableComponent.getProjectileComponent().doTimeOut(); }
  const kObjectMask& getCollidesWithWorldMask() const override;

  // ---- aiThrowableObject ----------------------------------------------------------------------
  void hasBeenPickedUp(aiThrowableObjectHandler& holder) override { handleBeingPickedUp(holder); }
  void moveToAttachmentPoint(float seconds) override { throwableComponent.moveToAttachmentPoint(seconds); }
  void hasBeenThrown(s32 throwerId, const kVectorF3& velocity) override { handleBeingThrown(throwerId, velocity); }
  void hasBeenDropped() override { handleBeingDropped(); }
  kTransform getRigidAttachmentOffset() const override { return throwableComponent.getRigidAttachmentOffset(); }
  kVectorF3 getPickUpPoint(const kVectorF3& holderPosition, const float&) const override {
    return throwableComponent.getPickUpPoint(holderPosition, getTransform());
  }
  bool requiresTwoHands() const override;
  kVectorF3 getLightDropVelocity() const override { return throwableComponent.getLightDropVelocity(); }
  kCollisionInstance* getCollisionInstance() const override { return nullptr; }

  void se_setCanBePickedUp(bool on);

  aThrowableComponent& getThrowableComponent() { return throwableComponent; }
  const aThrowableComponent& getThrowableComponent() const { return throwableComponent; }
  const aThrowableEnemyArchetype* getThrowableArchetype() const;

 protected:
  // What the throwable component animates and flies: the enemy's own actor.
  virtual kAnimatedInstance* getThrowableAnimatedInstance() const { return visualsComponent.getAnimatedInstance(); }
  // The holder as a game object, when it is one.
  static kGameObject* holderObject(aiThrowableObjectHandler* holder);
  // Whether the body keeps to the ground below it: not while carried or in flight.
  void followGround(bool on);

  aThrowableComponent throwableComponent;
};
