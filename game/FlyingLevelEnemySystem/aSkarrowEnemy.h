#pragma once
// An enemy of the player creature's own species: its own kind, so that level data and the
// overseer can make it by name, with the flying-level enemy's behaviour unchanged.
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"

class aSkarrowEnemyArchetype : public aFlyingLevelEnemyArchetype {
  K_DECLARE_FACTORY(aSkarrowEnemyArchetype, aFlyingLevelEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSkarrowEnemyArchetype() = default;
  ~aSkarrowEnemyArchetype() override = default;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  void onLoad() const override { aFlyingLevelEnemyArchetype::onLoad(); }
  void onDeload() const override { aFlyingLevelEnemyArchetype::onDeload(); }
  // The second reading of the projectile items, after the base's.
  bool readSkarrowEnemyItems(const kArchetypeRecord& record, kString& error);

  kToken secondProjectileName;
  kToken secondHomingProjectileName;
  kObjectMask secondProjectileTargetMask;
};

K_DECLARE_REGISTER_FACTORY(aSkarrowEnemyArchetype);

class aSkarrowEnemy : public aFlyingLevelEnemy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aSkarrowEnemy();
  ~aSkarrowEnemy() override = default;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onPostCreate(const kGameObjectRecord& record, kString& error) override {
    aFlyingLevelEnemy::onPostCreate(record, error);
  }
  void tick(float seconds) override { aFlyingLevelEnemy::tick(seconds); }
  void onFinalizeTransform(const kTransform& transform) override { aFlyingLevelEnemy::onFinalizeTransform(transform); }
  void onActivate() override { aFlyingLevelEnemy::onActivate(); }
  void onDeactivate() override { aFlyingLevelEnemy::onDeactivate(); }
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override {
    aFlyingLevelEnemy::sufferDamage(attackerId, mask, direction, damage, bodyPartIndex, notVulnerable);
  }
};
