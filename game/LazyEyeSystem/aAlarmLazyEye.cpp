#include "game/LazyEyeSystem/aAlarmLazyEye.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aAlarmLazyEye::s_typeinfo = {"aAlarmLazyEye", &aBaseLazyEye::s_typeinfo};

namespace {
const kToken DDFVALUE_ALARM_EVENT("eventToEnterAlarmMode");
const kToken DDFVALUE_SLEEP_EVENT("eventToEnterSleepMode");
const kToken DDFVALUE_TARGET_FOUND_EVENT("targetFoundEvent");
}  // namespace

K_IMPLEMENT_REGISTER_FACTORY(aAlarmLazyEyeArchetype)

kGameObject* aAlarmLazyEyeArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return makeEye<aAlarmLazyEye>(record, error);
}

bool aAlarmLazyEye::initialise(const kGameObjectRecord& record, const aBaseLazyEyeArchetype& archetype,
                               kString& error) {
  if (!aBaseLazyEye::initialise(record, archetype, error)) return false;
  m_alarmEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_ALARM_EVENT, error);
  if (!error.isEmpty()) return false;
  m_sleepEvent = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_SLEEP_EVENT, error);
  if (!error.isEmpty()) return false;
  const kToken found = kGameObjectArchetype::getValueFromRecord<kToken>(record, DDFVALUE_TARGET_FOUND_EVENT, error);
  if (!error.isEmpty()) return false;
  return m_targetFoundEvent.initialise(found, kEventWithStatus::eEventUsageCounted, error);
}

void aAlarmLazyEye::onActivate() {
  aBaseLazyEye::onActivate();
  reset();
}

void aAlarmLazyEye::reset() {
  const kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  const auto running = [events](const kToken& name) { return events != nullptr && events->getCurrentEventCount(name) > 0; };
  if (!m_sleepEvent.isEmpty()) {
    if (running(m_sleepEvent)) {
      m_sleepMode = true;
      setState(SLEEPING);
      return;
    }
    listenForEvent(m_sleepEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aAlarmLazyEye::event_sleepStart));
  }
  if (!m_alarmEvent.isEmpty()) {
    listenForEvent(m_alarmEvent, kiEventListener::eEventStatusStart, ktMessageFunc(*this, &aAlarmLazyEye::event_alarmStart));
    listenForEvent(m_alarmEvent, kiEventListener::eEventStatusEnd, ktMessageFunc(*this, &aAlarmLazyEye::event_alarmEnd));
    setState(running(m_alarmEvent) ? ATTACKING : getIdleState());
    return;
  }
  setState(getIdleState());
}

void aAlarmLazyEye::event_sleepStart() {
  m_sleepMode = true;
  setState(SLEEPING);
}

void aAlarmLazyEye::event_alarmStart(s32, s32 runningCount) {
  if (runningCount == 1 && !m_sleepMode) setState(ATTACKING);
}

void aAlarmLazyEye::event_alarmEnd(s32, s32 runningCount) {
  if (runningCount == 0 && !m_sleepMode) setState(getIdleState());
}

void aAlarmLazyEye::handleTargetSpotted() {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) m_targetFoundEvent.tryToStartEvent(*events, getID(), kEventWithStatus::EMPTY_PARAMS);
}
