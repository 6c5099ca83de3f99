#pragma once
// A pit: a character that falls into it is told so, with the pit's id and whether the pit
// is liquid (DDF "liquidBased").
#include "game/MiscZoneSystem/aZoneBase.h"

class aPitZoneArchetype;

class aPitZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_LIQUID_BASED;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // Sends "message_enteredPit"(pit id, entrant id, liquid) to a character that enters.
  void onEnterTriggerZone(kGameObject& object) override;
  bool isLiquidBased() const { return m_liquidBased; }

 private:
  bool m_liquidBased = false;
};

class aPitZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPitZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aPitZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aPitZoneArchetype);
