#include "game/MiscZoneSystem/aLevelCompleteZone.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aLevelCompleteZone::s_typeinfo = {"aLevelCompleteZone", &aZoneBase::s_typeinfo};
const char* const aLevelCompleteZone::LEVELEVENT_LEVEL_COMPLETE = "levelEvent_levelComplete";

K_IMPLEMENT_REGISTER_FACTORY(aLevelCompleteZoneArchetype)

namespace {
constexpr float kLevelCompleteFired = -1.0f;
}

bool aLevelCompleteZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                    kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  const kDDFVariant* event = record.getVariant(kToken("levelEndEvent"));
  if (event == nullptr || !event->isType<kToken>()) {
    error = "Could not get item: levelEndEvent";
    return false;
  }
  m_levelEndEvent = event->get<kToken>();
  const kDDFVariant* delay = record.getVariant(kToken("levelEndDelay"));
  if (delay == nullptr || !delay->isType<float>()) {
    error = "Could not get item: levelEndDelay";
    return false;
  }
  // A negative wait would leave a set-off zone counting nothing down, never completing.
  m_levelEndDelay = delay->get<float>() > 0.0f ? delay->get<float>() : 0.0f;
  return true;
}

void aLevelCompleteZone::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aZoneBase::onPostCreate(record, error);
  if (m_levelEndEvent.length() != 0)
    listenForEvent(m_levelEndEvent, eEventStatusStart, ktMessageFunc(*this, &aLevelCompleteZone::event_completeLevel));
}

void aLevelCompleteZone::completeLevel() {
  m_countdown = kLevelCompleteFired;
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr) events->startEvent(getID(), kToken(LEVELEVENT_LEVEL_COMPLETE), kMessageVariantArray());
}

void aLevelCompleteZone::setOff() {
  if (m_triggered) return;
  m_triggered = true;
  if (isActive())
    m_countdown = m_levelEndDelay;
  else
    completeLevel();
}

void aLevelCompleteZone::tick(float frameTime) {
  aZoneBase::tick(frameTime);
  if (!m_triggered || m_countdown < 0.0f) return;
  m_countdown -= frameTime;
  if (m_countdown < 0.0f) completeLevel();
}

void aLevelCompleteZone::onDeactivate() {
  aZoneBase::onDeactivate();
  if (m_triggered && m_countdown > 0.0f) completeLevel();
}

void aLevelCompleteZone::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_triggeredAtAdvance = m_triggered;
  getTriggerZone().recordLevelProgressionAdvanceState();
}

void aLevelCompleteZone::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_triggered = m_triggeredAtAdvance;
  getTriggerZone().clearCurrentState();
}
