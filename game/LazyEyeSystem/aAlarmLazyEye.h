#pragma once
// The lazy eye whose mood follows level events: idle it searches or sleeps, while its alarm
// event runs it attacks, and once its sleep event has started it sleeps and ignores the
// alarm from then on. Each beam hit while awake starts its target-found event.
#include "engine/framework/EventSystem/kEventWithStatus.h"
#include "game/LazyEyeSystem/aBaseLazyEye.h"

class aAlarmLazyEye : public aBaseLazyEye {
 public:
  static const kFrameworkTypeInfo s_typeinfo;

  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }
  bool initialise(const kGameObjectRecord& record, const aBaseLazyEyeArchetype& archetype, kString& error) override;
  void onActivate() override;
  // Chooses the state from the events running now and listens for their changes.
  void reset();
  void handleTargetSpotted() override;

  void event_sleepStart();
  void event_alarmStart(s32 instigatorId, s32 runningCount);
  void event_alarmEnd(s32 instigatorId, s32 runningCount);

  const kToken& getAlarmEvent() const { return m_alarmEvent; }
  const kToken& getSleepEvent() const { return m_sleepEvent; }
  const kEventWithStatus& getTargetFoundEvent() const { return m_targetFoundEvent; }
  bool isInSleepMode() const { return m_sleepMode; }

 private:
  kToken m_alarmEvent;
  kToken m_sleepEvent;
  kEventWithStatus m_targetFoundEvent;
  bool m_sleepMode = false;
};

class aAlarmLazyEyeArchetype : public aBaseLazyEyeArchetype {
  K_DECLARE_FACTORY(aAlarmLazyEyeArchetype, aBaseLazyEyeArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override;
};

K_DECLARE_REGISTER_FACTORY(aAlarmLazyEyeArchetype);
