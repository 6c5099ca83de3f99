#pragma once
// The jump, boss-fight and fountain zones: each tells the objects that enter, stay inside or
// leave it by message. Jump zones carry their jump height (DDF "jumpHeightInUnits");
// fountains heal at a rate or refill fuel to a level (DDF "fuelFountain" and "fountainValue").
#include "game/MiscZoneSystem/aZoneBase.h"

class aJumpZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_JUMP_HEIGHT;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // "message_enteredJumpZone"(zone id, jump height) and "message_exitedJumpZone"(zone id).
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

 private:
  float m_jumpHeight = 0.0f;
};

class aBossZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    return aZoneBase::initialise(record, archetype, error);
  }
  // "message_inBossFight"(true) on entry and each frame inside, (false) on leaving.
  void onEnterTriggerZone(kGameObject& object) override;
  void onInsideTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;
};

class aFountainZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const kToken DDFVALUE_FUEL_FOUNTAIN;
  static const kToken DDFVALUE_FOUNTAIN_VALUE;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  // "fountain_onEnterHealth"(rate) or "fountain_onEnterFuel"(level), and their exits.
  void onEnterTriggerZone(kGameObject& object) override;
  void onExitTriggerZone(kGameObject& object) override;

 private:
  float m_value = 0.0f;
  bool m_fuel = false;
};

class aJumpZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aJumpZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aJumpZone>(*this, record, error);
  }
};

class aBossZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aBossZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aBossZone>(*this, record, error);
  }
};

class aFountainZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aFountainZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aFountainZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aJumpZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aBossZoneArchetype);
K_DECLARE_REGISTER_FACTORY(aFountainZoneArchetype);
