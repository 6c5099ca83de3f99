#pragma once
// The game object every projectile is: it owns the flight (aProjectileComponent) and adds the
// launch direction and speed, the firing messages (plain, homing launch, or with the firing
// attack's own values), homing, deflection notices and deflection back to the owner, the
// creator with optional attachment to it, and the hazard a landed projectile can leave.
#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "game/DamageSystem/aDamageMask.h"
#include "game/ProjectileSystem/aProjectileComponent.h"
#include "game/ProjectileSystem/aProjectileFoundationComponent.h"
#include "game/ProjectileSystem/aiProjectileComponent.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

class aProjectileBaseArchetype;
class kCollisionElement;
class kCollisionInstance;

class aProjectileBase : public kGameObject,
                        public aiProjectileComponent,
                        public kABCCollisionListener,
                        public aiSpawnedChild {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  // Nearer than this to its target, a homing projectile stops steering.
  static constexpr float HOMING_STOP_DISTANCE = 10.0f;
  // The widest spread of a shot of accuracy 0, radians either side.
  static constexpr float SPREAD_SCALE = 0.8f;
  static const kToken MESSAGE_FIRE;
  static const kToken MESSAGE_LAUNCH;
  static const kToken MESSAGE_FIRE_MODIFIED;
  static const kToken MESSAGE_DEFLECTED;
  static const kToken MESSAGE_DEFLECTABLE_INCOMING;
  static const kToken MESSAGE_DEFLECTABLE_REMOVED;

  aProjectileBase() = default;
  ~aProjectileBase() override;

  // ---- kGameObject ----
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;

  // ---- own ----
  virtual bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  virtual void setHomingProjectile(bool homing) { homingProjectile = homing; }
  virtual void setHomingTargetID(s32 id) { homingTargetID = id; }
  virtual void updateHoming();
  virtual void fireProjectile();
  virtual void launchProjectile(s32 targetId);

  // ---- aiProjectileComponent ----
  void onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) override {}
  void onProjectileLand(const kVectorF3& point, const kVectorF3& normal) override;
  void doProjectileTimeOut() override { projectileComponent.doTimeOut(); }
  const kObjectMask& getCollidesWithWorldMask() const override;

  // ---- aiSpawnedChild ----
  void setCreator(s32 creatorId) override;
  void overrideConstraint(kiConstraint* constraint) override { setConstraint(constraint); }
  void overrideActivationRadius(float radius) override { setActivationRadius(radius); }

  // ---- kABCCollisionListener (the landed hazard) ----
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;

  // ---- messages ----
  void message_fireProjectile() { fireProjectile(); }
  void message_launchProjectile(s32 targetId) { launchProjectile(targetId); }
  void message_fireModifiedProjectile(float accuracy, float damage, float speed, float life, s32 damageMask,
                                      s32 targetMask, s32 immuneMask);
  void message_projectileDeflected(s32 deflectorId);
  // The creator raised "onHit": an attached projectile goes with it.
  void callback_avatarHit(kGameObject* raiser);

  const aProjectileBaseArchetype* getProjectileArchetype() const;
  aProjectileComponent& getProjectileComponent() { return projectileComponent; }
  const kVectorF3& getFireDirection() const { return fireDirection; }
  float getFireSpeed() const { return fireSpeed; }
  s32 getCreatorID() const { return creatorID; }
  s32 getHomingTargetID() const { return homingTargetID; }
  bool isHomingProjectile() const { return homingProjectile; }
  kCollisionInstance* getLandedCollisionInstance() const { return landedCollisionInstance; }

  // The offset of interface I of the object as getThunk answers it.
  template <class I, class T>
  static s32 interfaceOffsetOf(const T* self) {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(self)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(self)));
  }

 protected:
  // The deflectors of the archetype's mask, told the message with this projectile's id.
  void sendDeflectionNotice(const kToken& message);
  // The component flying this object: flying-level kinds fly their own.
  virtual aProjectileComponent& activeComponent() { return projectileComponent; }

  aProjectileComponent projectileComponent;
  kVectorF3 fireDirection;
  float fireSpeed = 0.0f;
  kCollisionInstance* landedCollisionInstance = nullptr;
  s32 creatorID = -1;
  s32 homingTargetID = -1;
  bool homingProjectile = false;
};

class aProjectileBaseArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aProjectileBaseArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aProjectileBaseArchetype() = default;
  ~aProjectileBaseArchetype() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;

  bool canCollideWithOwnerWhenLanded() const { return canCollideWithOwnerWhenLandedFlag; }
  const aProjectileFoundationComponent& getProjectileFoundationComponent() const { return projectileFoundation; }

  aProjectileFoundationComponent projectileFoundation;
  ktArray<kToken> animationNames;
  kVectorF3 direction;
  kObjectMask deflectorTargetMask;
  kObjectMask deflectedAvatarCollisionMask;
  kObjectMask deflectedImmuneCollisionMask;
  aDamageMask deflectedDamageMask;
  kToken deflectedEffect;
  float speed = 0.0f;
  float onLandRadius = 0.0f;
  float deflectedLife = 0.0f;
  float deflectedDamage = 0.0f;
  kCollisionElement* landedCollisionElement = nullptr;
  bool isAttached = false;
  bool canCollideWithOwnerWhenLandedFlag = false;
  bool deflectable = false;

 protected:
  // Makes an object of kind T and initialises it; null (error written) on failure.
  template <class T>
  kGameObject* makeProjectile(const kGameObjectRecord& record, kString& error) const {
    T* object = new (kMemorySystem::whatHeap(this)) T();
    if (object == nullptr) {
      error = "No memory for the projectile";
      return nullptr;
    }
    if (!object->initialise(record, *this, error)) {
      object->del();
      return nullptr;
    }
    return object;
  }
};
