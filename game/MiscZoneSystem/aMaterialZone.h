#pragma once
// A box volume that tells the material listeners inside what ground they stand on (water,
// metal grating, mud): its archetype's material name and priority on entry and the same pair
// on exit, so that each exit removes exactly the entry its entry added. Listeners decide
// between overlapping zones by priority.
#include "game/MiscZoneSystem/aZoneBase.h"

class aMaterialZoneArchetype;

class aMaterialZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const aMaterialZoneArchetype& archetype, kString& error);
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

 private:
  const aMaterialZoneArchetype* m_pArchetype = nullptr;
};

class aMaterialZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aMaterialZoneArchetype, kGameObjectArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  // The base's items, then "materialTypeName" and "materialPriority".
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aMaterialZone>(*this, record, error);
  }
  const kToken& getMaterialTypeName() const { return m_materialTypeName; }
  float getMaterialPriority() const { return m_materialPriority; }

 private:
  kToken m_materialTypeName;
  float m_materialPriority = 0.0f;
};

K_DECLARE_REGISTER_FACTORY(aMaterialZoneArchetype);
