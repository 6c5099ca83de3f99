#pragma once
// An enemy that brings fallen comrades back: a revivable comrade that dies within its range
// is asked to wait for revival (its fade and removal hold) and queued, oldest first; the
// state machine turns the witch doctor towards the oldest, conjures the reviving effect at its
// projectile bone and revives it when it still lies within range. Comrades it could not
// revive, and all those still queued when it dies or deactivates, stop waiting for it.
#include "game/EnemySystem/aEnemy.h"

class aiRevivable;

class aWitchDoctorArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aWitchDoctorArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aWitchDoctor : public aEnemy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken CAN_REVIVE;
  static const kToken CANCEL_REVIVAL;
  static const kToken ENEMY_DEATH_EVENT;
  static const kToken REVIVING_EFFECT;

  aWitchDoctor() = default;
  ~aWitchDoctor() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  void onDeactivate() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void onDeath() override;

  void event_enemyDeathStart(s32 instigatorId, s32 runningCount);
  void se_reviveComrade();
  void se_lookAtRevivableComrade();
  void se_spawnRevivingEffect();

  float getReviveRange() const { return reviveRange; }
  const ktArray<s32>& getRevivableComrades() const { return revivableComrades; }
  s32 getRevivingEffectId() const { return revivingEffectId; }

 private:
  // The comrade's revivable side when it exists and has one.
  aiRevivable* revivableOf(s32 id, kGameObject** object = nullptr) const;
  bool withinRange(const aiRevivable& comrade) const;
  // Every queued comrade stops waiting for this witch doctor; the queue is emptied.
  void releaseComrades();
  kTransform projectileBoneInWorld(const kTransform& transform) const;

  float reviveRange = 0.0f;
  ktArray<s32> revivableComrades;
  s32 revivingEffectId = -1;
};

K_DECLARE_REGISTER_FACTORY(aWitchDoctorArchetype);
