#pragma once
// The shooter: a common enemy whose state machine queues shots (a ranged attack and a
// direction relative to its gun) and then fires them as one volley from its "ProjNode" bone,
// with one gunshot and one muzzle flash. Shots the hero deflects home back to it.
#include "game/EnemySystem/aEnemy.h"
#include "game/ProjectileSystem/aiDeflectileOwner.h"

class aShooterArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aShooterArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aShooter : public aEnemy, public aiDeflectileOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken GUNSHOT_CUE;
  static const kToken MUZZLE_FLASH;

  // One queued shot; (0, -1, 0) leaves straight along the bone. Not normalised before use.
  struct tMultiShotAttackData {
    kToken attackName;
    kVectorF3 direction;
  };

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  void tick(float seconds) override;
  void onActivate() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  bool isValidDeflectileHomingTarget() const override { return !isDead(); }
  kVectorF3 getDeflectileHomingTarget() const override;

  void se_addMultiShotAttack(const kToken& attack, float x, float y, float z);
  void se_performMultiShotAttack() { multiShotAttackRequested = true; }
  void performMultiShotAttack();
  void performSingleShotAttack(const tMultiShotAttackData& shot);

  const ktArray<tMultiShotAttackData>& getQueuedShots() const { return multiShotAttacks; }
  bool isVolleyRequested() const { return multiShotAttackRequested; }

 private:
  void clearVolley();

  ktArray<tMultiShotAttackData> multiShotAttacks;
  bool multiShotAttackRequested = false;
};

K_DECLARE_REGISTER_FACTORY(aShooterArchetype);
