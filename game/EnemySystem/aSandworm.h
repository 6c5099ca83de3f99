#pragma once
// The sandworm: a common enemy that hides in a ground opening of its own, a prop placed once
// under its "EffectNode" bone. Hiding closes the opening and makes the worm intangible;
// surfacing opens it again. The opening fades and hides with the worm.
#include "engine/core/AnimationSystem/kAnimationState.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"

class aSandwormArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aSandwormArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  const aCompanionPropElement& getGround() const { return ground; }

 protected:
  // "groundPositionOffset", "groundActorFile" and its element, after the enemy's keys.
  bool readSandwormItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  aCompanionPropElement ground;
};

class aSandworm : public aEnemy, public kiAnimationStateListener {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken IS_HIDDEN;

  aSandworm() = default;
  ~aSandworm() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  void onActivate() override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void doProcessResetMessage(bool partial) override;
  void setAlpha(u8 alpha) override;
  void setVisible(bool visible) override;

  void onAnimationEnd(const kToken& animation) override;

  void se_enterHiddenMode();
  void se_exitHiddenMode();

  const aCompanionProp& getGroundProp() const { return groundProp; }

 private:
  aCompanionProp groundProp;
};

K_DECLARE_REGISTER_FACTORY(aSandwormArchetype);
