#pragma once
// A pit: every object the zone hears falling into it is told so, with the pit's id, its
// return point's id (never resolved: -1) and whether the pit is a liquid. What a fall means is
// the receiver's to decide.
#include "game/MiscZoneSystem/aZoneBase.h"

class aPitZoneArchetype;

class aPitZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_PIT_RETURN_POINT_NAME;
  static const kToken DDFVALUE_LIQUID_BASED_PIT;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // The trigger volume's items, then "pitReturnPointName" and "liquidBasedPit".
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // Sends "message_enteredPit"(pit id, return point id, liquid) to whatever enters.
  void onEnterTriggerZone(kGameObject& object) override;
  bool isLiquidBased() const { return m_liquidBasedPit; }
  const kToken& getPitReturnPointName() const { return m_pitReturnPointName; }
  s32 getPitReturnPointID() const { return m_pitReturnPointID; }

 private:
  kToken m_pitReturnPointName;
  s32 m_pitReturnPointID = -1;
  bool m_liquidBasedPit = false;
};

class aPitZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aPitZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aPitZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aPitZoneArchetype);
