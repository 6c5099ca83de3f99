#pragma once
// Projectiles of the flying levels. In rail mode a projectile lives in rail space (x the
// lateral offset, z the height, -y the distance ahead of the rail's current position) and is
// placed on the rail every tick, so it keeps pace with the moving rail; otherwise it flies in
// world space like any projectile, with a velocity offset added to each tick's movement.
#include "game/ProjectileSystem/aProjectileBase.h"

class kActorElement;
class kAnimatedInstance;

class aFlyingLevelProjectileComponent : public aProjectileComponent {
 public:
  void tick(float dt) override;
  void updatePosition(float dt) override;

  kTransform splineTransform;
  bool moveOnSpline = false;
};

class aiFlyingLevelProjectile {
 public:
  virtual ~aiFlyingLevelProjectile() = default;
  virtual const kVectorF3& getVelocityOffset() const = 0;
  virtual void setVelocityOffset(const kVectorF3& offset) = 0;
  virtual void setProjectileSpeed(float speed) = 0;
  virtual void setFireDirection(const kVectorF3& direction) = 0;
  virtual void setIsOnSpline(bool onSpline, const kTransform& splineTransform) = 0;
};

class aFlyingLevelProjectileBase : public aProjectileBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void updateHoming() override;
  void fireProjectile() override;
  void launchProjectile(s32 targetId) override;
  void setCreator(s32 creatorId) override;
  void onCollide(kCollisionInstance& own, kCollisionInstance& other, kABCCollisionListener* otherListener,
                 const kContactData& contact) override;
  // A time-out request ends this object's own flight.
  void doProjectileTimeOut() override { flyingComponent.doTimeOut(); }
  virtual void setDirection(const kVectorF3& direction) { splineDirection = direction; }
  virtual void setSplineRelative() { splineRelative = true; }

  aFlyingLevelProjectileComponent& getFlyingComponent() { return flyingComponent; }
  const kVectorF3& getSplineDirection() const { return splineDirection; }
  bool isSplineRelative() const { return splineRelative; }

 protected:
  aProjectileComponent& activeComponent() override { return flyingComponent; }

  aFlyingLevelProjectileComponent flyingComponent;
  kVectorF3 splineDirection;
  bool splineRelative = false;
};

class aFlyingLevelProjectile : public aFlyingLevelProjectileBase, public aiFlyingLevelProjectile {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  ~aFlyingLevelProjectile() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override;

  const kVectorF3& getVelocityOffset() const override { return velocityOffset; }
  void setVelocityOffset(const kVectorF3& offset) override { velocityOffset = offset; }
  void setProjectileSpeed(float speed) override { fireSpeed = speed; }
  void setFireDirection(const kVectorF3& direction) override { setDirection(direction); }
  void setIsOnSpline(bool onSplineIn, const kTransform& transform) override;

  kAnimatedInstance* getPropInstance() const { return propInstance; }
  bool isOnSpline() const { return onSpline; }

 private:
  kVectorF3 velocityOffset;
  bool onSpline = false;
  kAnimatedInstance* propInstance = nullptr;
};

class aFlyingLevelProjectileBaseArchetype : public aProjectileBaseArchetype {
  K_DECLARE_FACTORY(aFlyingLevelProjectileBaseArchetype, aProjectileBaseArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
};

class aFlyingLevelProjectileArchetype : public aFlyingLevelProjectileBaseArchetype {
  K_DECLARE_FACTORY(aFlyingLevelProjectileArchetype, aFlyingLevelProjectileBaseArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeProjectile<aFlyingLevelProjectile>(record, error);
  }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  kActorElement* projectileMeshElement = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aFlyingLevelProjectileBaseArchetype);
K_DECLARE_REGISTER_FACTORY(aFlyingLevelProjectileArchetype);
