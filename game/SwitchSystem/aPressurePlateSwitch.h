#pragma once
// The switch that is on while something stands on it: after each tick of its trigger zone it
// uses itself whenever its state disagrees with the zone (on with anything inside, off when
// empty); a refused use is simply tried again at the next tick.
#include "game/SwitchSystem/aBaseSwitch.h"
#include "game/TriggerZoneSystem/aTriggerZoneComponent.h"
#include "game/TriggerZoneSystem/aiTriggerZoneComponentOwner.h"

template <class Base>
class aPressurePlateSwitchOf : public Base, public aiTriggerZoneComponentOwner {
 public:
  s32 getThunk(const char* name) const override;
  // The plate reads the zone's contents after its tick instead.
  void onEnterTriggerZone(kGameObject&) override {}
  void onInsideTriggerZone(kGameObject&) override {}
  void onExitTriggerZone(kGameObject&) override {}

  void tick(float dt) override;
  void onFinalizeTransform(const kTransform& transform) override {
    Base::onFinalizeTransform(transform);
    m_triggerZone.onFinalizeTransform(transform);
  }
  void onLevelProgressionBackTrackInitialiseState() override {
    m_triggerZone.clearCurrentState();
    Base::onLevelProgressionBackTrackInitialiseState();
  }
  void onLevelProgressionBackTrackPostInitialiseState() override {
    Base::onLevelProgressionBackTrackPostInitialiseState();
    m_triggerZone.setLevelProgressionBackTrackState();
  }
  void onLevelProgressionAdvance() override {
    Base::onLevelProgressionAdvance();
    m_triggerZone.recordLevelProgressionAdvanceState();
  }

  // The base switch, then the zone; the mechanic effects stay through both transitions.
  template <class A>
  bool initialisePlate(const kGameObjectRecord& record, const A& archetype, kString& error) {
    if (!Base::initialise(record, archetype, error)) return false;
    if (!m_triggerZone.initialise(record, *this, *archetype.getGameLevel(), this->getTransform(), error)) return false;
    return true;
  }

  aTriggerZoneComponent& getTriggerZone() { return m_triggerZone; }

 protected:
  aTriggerZoneComponent m_triggerZone;
};

class aPressurePlateSwitchArchetype : public aBaseSwitchArchetype {
  K_DECLARE_FACTORY(aPressurePlateSwitchArchetype, aBaseSwitchArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

class aPressurePlateSwitch : public aPressurePlateSwitchOf<aBaseSwitch> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kGameObjectRecord& record, const aPressurePlateSwitchArchetype& archetype, kString& error);
  // Required and kept; nothing reads it yet: the plate turns off as soon as it is empty.
  float getTimeToDelayTurningOff() const { return m_timeToDelayTurningOff; }

 private:
  float m_timeToDelayTurningOff = 0.0f;
};

class aPressurePlateSwitchNeoArchetype : public aBaseSwitchNeoArchetype {
  K_DECLARE_FACTORY(aPressurePlateSwitchNeoArchetype, aBaseSwitchNeoArchetype)
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override;
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
  float getTimeToDelayTurningOff() const { return m_timeToDelayTurningOff; }

 private:
  float m_timeToDelayTurningOff = 0.0f;
};

class aPressurePlateSwitchNeo : public aPressurePlateSwitchOf<aBaseSwitchNeo> {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kGameObjectRecord& record, const aPressurePlateSwitchNeoArchetype& archetype,
                  kString& error);
};

K_DECLARE_REGISTER_FACTORY(aPressurePlateSwitchArchetype);
K_DECLARE_REGISTER_FACTORY(aPressurePlateSwitchNeoArchetype);
