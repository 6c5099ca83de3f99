#pragma once
// The end of a level: entry into the zone, or the start of its "levelEndEvent", sets it off;
// "levelEndDelay" seconds later it starts "levelEvent_levelComplete". Set off at most once
// between checkpoints; a zone that leaves the active set while counting completes at once.
#include "game/MiscZoneSystem/aZoneBase.h"

class aLevelCompleteZone : public aZoneBase {
 public:
  static const kFrameworkTypeInfo s_typeinfo;
  static const char* const LEVELEVENT_LEVEL_COMPLETE;
  const kFrameworkTypeInfo& typeinfo() const override { return s_typeinfo; }

  // A negative delay counts as none: the zone still completes the level.
  virtual bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  void onPostCreate(const kGameObjectRecord& record, kString& error) override;
  void tick(float frameTime) override;
  void onDeactivate() override;
  void onLevelProgressionBackTrackInitialiseState() override;
  void onLevelProgressionAdvance() override;

  void onEnterTriggerZone(kGameObject&) override { setOff(); }
  void event_completeLevel(s32, s32) { setOff(); }

  bool isTriggered() const { return m_triggered; }
  float getCountdown() const { return m_countdown; }
  float getLevelEndDelay() const { return m_levelEndDelay; }
  const kToken& getLevelEndEvent() const { return m_levelEndEvent; }

 private:
  void setOff();
  // Starts the level's completion; the countdown ends below 0 so that it never fires twice.
  void completeLevel();

  bool m_triggered = false;
  kToken m_levelEndEvent;
  float m_levelEndDelay = 0.0f;
  float m_countdown = 0.0f;
  bool m_triggeredAtAdvance = false;
};

class aLevelCompleteZoneArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(aLevelCompleteZoneArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return aInstantiateZone<aLevelCompleteZone>(*this, record, error);
  }
};

K_DECLARE_REGISTER_FACTORY(aLevelCompleteZoneArchetype);
