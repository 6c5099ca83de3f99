#pragma once
// The piranha plant: a common enemy rooted in a separate base prop that stays at its
// placement and fades and hides with it, woken by the start of a level event ("AWAKEN"), and
// the owner its deflected shots home back to.
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "game/EnemySystem/aEnemy.h"
#include "game/EnemySystem/aEnemyCompanionProp.h"
#include "game/ProjectileSystem/aiDeflectileOwner.h"

class aPiranhaPlantArchetype : public aEnemyArchetype {
  K_DECLARE_FACTORY(aPiranhaPlantArchetype, aEnemyArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;

  kPropElement* getPlantBaseElement() const { return plantBase.element; }

 protected:
  // "plantBaseActorFile" and its element, after the enemy's keys.
  bool readPlantItems(const kArchetypeRecord& record, kiGameLevel& level, kString& error);

  aCompanionPropElement plantBase;
};

class aPiranhaPlant : public aEnemy, public aiDeflectileOwner {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken AWAKEN_EVENT;
  static const kToken AWAKEN_TRIGGER_SET;

  aPiranhaPlant() = default;
  ~aPiranhaPlant() override;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  s32 getThunk(const char* name) const override;
  bool doInitialise(const kGameObjectRecord& record, const aAvatarArchetype& archetype, kString& error) override;
  void onActivate() override;
  void onDeactivate() override;
  void setAlpha(u8 alpha) override;
  void setVisible(bool visible) override;
  bool isValidDeflectileHomingTarget() const override { return !isDead(); }
  kVectorF3 getDeflectileHomingTarget() const override;

  void event_awaken(s32 instigatorId, s32 runningCount);

  const kInstanceWithPropertiesBase& getBaseProp() const { return baseProp; }
  const kToken& getAwakenTriggerEvent() const { return awakenTriggerEvent; }

 private:
  kInstanceWithPropertiesBase baseProp;
  aPendingVisibility baseVisibility;
  kToken awakenTriggerEvent;
};

K_DECLARE_REGISTER_FACTORY(aPiranhaPlantArchetype);
