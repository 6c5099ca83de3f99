#pragma once
// The shinobis: a common enemy that can sink into a shadow, a companion prop that follows it
// under its "EffectNode" bone, appears with "Birth" and goes with "Death". It cannot be pushed
// while in shadow mode.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"

class aShinobisArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aShinobisArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const aCompanionPropElement& getShadow() const { return shadow; }

 protected:
  // "shadowPositionOffset", "shadowActorFile" and its element, after the enemy's keys.
  bool readShinobisItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  aCompanionPropElement shadow;
};

class aShinobis : public aEnemy, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  aShinobis() = default;
  ~aShinobis() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onFinalizeTransform(const kTransform& transform) override;
  void onActivate() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;

  void onAnimationStart(const kToken& animation) override;
  void onAnimationEnd(const kToken& animation) override;

  void se_enterShadowMode();
  void se_exitShadowMode();

  const aCompanionProp& getShadowProp() const { return shadowProp; }

 private:
  aCompanionProp shadowProp;
  kTransform shadowOffset;
};

K_DECLARE_REGISTER_FACTORY(aShinobisArchetype);
