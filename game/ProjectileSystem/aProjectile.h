#pragma once
// The two projectile kinds data can make outside the flying levels: aProjectile shows a prop
// and is moved by its component alone; aAnimDrivenProjectile shows an actor whose animated
// root motion is added to the flight every tick as a one-tick impulse.
#include "game/ProjectileSystem/aProjectileBase.h"

class kElement;
class kInstance;

class aProjectile : public aProjectileBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  aProjectile() = default;
  ~aProjectile() override;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override { aProjectileBase::tick(dt); }
  void onFinalizeTransform(const kTransform& transform) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override;

  kInstance* getProjectileInstance() const { return projectileInstance; }
  // The animation a new projectile plays: "Default" for no names, else one drawn from the
  // generator, never past the last.
  static kToken chooseAnimation(const ktArray<kToken>& names);

 protected:
  // Makes the instance, sets it up and starts the component; shared by both kinds.
  bool initialiseInstance(const kGameObjectRecord& record, kElement* element, bool animationDriven, kString& error);

  kInstance* projectileInstance = nullptr;
};

class aAnimDrivenProjectile : public aProjectile {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void tick(float dt) override;
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override;
  // The world velocity of the drive's translation over the frame; zero for a frame of no
  // length.
  static kVectorF3 driveImpulse(const kTransform& delta, const kQuatF4& rotation, float dt);
};

class aProjectileArchetype : public aProjectileBaseArchetype {
  K_DECLARE_FACTORY(aProjectileArchetype, aProjectileBaseArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeProjectile<aProjectile>(record, error);
  }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  kElement* projectileElement = nullptr;
};

class aAnimDrivenProjectileArchetype : public aProjectileBaseArchetype {
  K_DECLARE_FACTORY(aAnimDrivenProjectileArchetype, aProjectileBaseArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeProjectile<aAnimDrivenProjectile>(record, error);
  }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  void onLoad() const override;
  void onDeload() const override;

  kElement* projectileElement = nullptr;
};

K_DECLARE_REGISTER_FACTORY(aProjectileArchetype);
K_DECLARE_REGISTER_FACTORY(aAnimDrivenProjectileArchetype);
