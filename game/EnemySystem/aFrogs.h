#pragma once
// The frogs: common enemies that patrol their path, or wander at random when the placement
// names none; the state machine reads which through "shouldWanderRandomly".
#include "game/EnemySystem/aEnemy.h"

class aFrogsArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aFrogsArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aFrogs : public aEnemy {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken SHOULD_WANDER_RANDOMLY;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;

  bool wandersRandomly() const { return wanderRandomly; }

 private:
  bool wanderRandomly = false;
};

K_DECLARE_REGISTER_FACTORY(aFrogsArchetype);
