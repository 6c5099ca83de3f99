#pragma once
// The quack: a common enemy that splits into decoy clones of itself and teleports between the
// waypoints of its patrol path, as its state machine asks. A clone is another object of the
// same kind, walking the same path; any damaging hit makes it vanish, and all of them go with
// their parent's death or deactivation. Shots the hero deflects home back to it.
#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/ProjectileSystem/aiDeflectileOwner.h"

class aQuackArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aQuackArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const ktArray<kVectorF3>& getCloneSpawnPositions() const { return cloneSpawnPositions; }
  const kToken& getCloneSpawnEffect() const { return cloneSpawnEffect; }
  const kToken& getTeleportEffect() const { return teleportEffect; }
  float getTeleportCooldownMinimum() const { return teleportCooldownMinimum; }
  float getTeleportCooldownRandomExtraRange() const { return teleportCooldownRandomExtraRange; }

 protected:
  // The quack's keys in order, after the enemy's; false at the first missing one.
  bool readQuackItems(const kArchetypeRecord& record, kString& error);

  ktArray<kVectorF3> cloneSpawnPositions;
  kToken cloneSpawnEffect;
  kToken teleportEffect;
  float teleportCooldownMinimum = 0.0f;
  float teleportCooldownRandomExtraRange = 0.0f;
};

class aQuack : public aEnemy, public kiGameObjectReferent, public aiDeflectileOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CAN_CLONE;
  static const kToken CAN_TELEPORT;

  aQuack() = default;
  ~aQuack() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  void onActivate() override;
  void onDeactivate() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void sufferDamage(s32 attackerId, const aDamageMask& mask, const kVectorF3& direction, float damage,
                    s32 bodyPartIndex, bool notVulnerable) override;
  void onDeath() override;

  void detachReference(kGameObject& object) override;
  bool isValidDeflectileHomingTarget() const override { return !isDead(); }
  kVectorF3 getDeflectileHomingTarget() const override;

  void se_createClones();
  void se_startTeleport();
  void se_moveToTeleportLocation();
  void se_endTeleport() {}

  const ktArray<aQuack*>& getClones() const { return clones; }
  float getTeleportCooldown() const { return teleportCooldown; }
  const kVectorF3& getTeleportLocation() const { return teleportLocation; }
  bool isCloneQuack() const { return isClone; }
  bool isInstantKillPending() const { return instantKillPending; }

 private:
  const aQuackArchetype* getQuackArchetype() const;
  // Every clone vanishes at its next tick and is no longer this quack's to hear about.
  void destroyClones();
  void spawnEffect(const kToken& archetype, const kTransform& at) const;

  ktArray<aQuack*> clones;
  float teleportCooldown = 0.0f;
  kVectorF3 teleportLocation;
  bool isClone = false;
  bool instantKillPending = false;
};

K_DECLARE_REGISTER_FACTORY(aQuackArchetype);
