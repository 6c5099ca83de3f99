#include "game/MiscZoneSystem/aConveyorZone.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/MiscZoneSystem/aiConveyable.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aConveyorZone::s_typeinfo = {"aConveyorZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aConveyorZoneArchetype::s_typeinfo = {"aConveyorZoneArchetype",
                                                               &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aConveyorZoneArchetype)

namespace {
// One state's velocity from its direction (in the zone's frame) and speed keys.
bool readVelocity(const kGameObjectRecord& record, const char* directionKey, const char* speedKey,
                  const kQuatF4& rotation, kVectorF3& velocity, kString& error) {
  kVectorF3 direction;
  float speed = 0.0f;
  if (!readItem(record, kToken(directionKey), direction, error) || !readItem(record, kToken(speedKey), speed, error))
    return false;
  velocity = rotation.rotated(direction.normalized()) * speed;
  return true;
}
}  // namespace

bool aConveyorZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                               kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  const kQuatF4& rotation = getTransform().getRotate();
  return readVelocity(record, "normalStateConveyDirection", "normalStateConveySpeedInUnitsPerSecond", rotation,
                      m_normalVelocity, error) &&
         readVelocity(record, "alternateStateConveyDirection", "alternateStateConveySpeedInUnitsPerSecond", rotation,
                      m_alternateVelocity, error) &&
         readItem(record, kToken("stateAlteringEvent"), m_stateAlteringEvent, error) &&
         readItem(record, kToken("conveyableMustHaveGroundContact"), m_mustHaveGroundContact, error);
}

void aConveyorZone::tick(float frameTime) {
  aZoneBase::tick(frameTime);
  const kVectorF3 displacement = (m_alternateState ? m_alternateVelocity : m_normalVelocity) * frameTime;
  const ktArray<kGameObject*>& inside = getTriggerZone().getPrevious();
  for (s32 i = 0; i < inside.getCount(); ++i) {
    aiConveyable* conveyable = inside[i]->getInterface<aiConveyable>("aiConveyable");
    if (conveyable == nullptr) continue;
    if (m_mustHaveGroundContact && !conveyable->canBeGroundConveyed()) continue;
    conveyable->convey(displacement);
  }
}

void aConveyorZone::onActivate() {
  aZoneBase::onActivate();
  followStateAlteringEvent();
}

void aConveyorZone::followStateAlteringEvent() {
  if (m_stateAlteringEvent.isEmpty()) return;
  listenForEvent(m_stateAlteringEvent, eEventStatusStart,
                 ktMessageFunc(*this, &aConveyorZone::event_stateAlteringEventChange));
  listenForEvent(m_stateAlteringEvent, eEventStatusEnd,
                 ktMessageFunc(*this, &aConveyorZone::event_stateAlteringEventChange));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  m_alternateState = events != nullptr && events->getCurrentEventCount(m_stateAlteringEvent) > 0;
}

void aConveyorZone::event_stateAlteringEventChange(s32, s32 running) { m_alternateState = running > 0; }

void aConveyorZone::onLevelProgressionAdvance() {
  m_savedAlternateState = m_alternateState;
  aZoneBase::onLevelProgressionAdvance();
}

void aConveyorZone::onLevelProgressionBackTrackInitialiseState() {
  m_alternateState = m_savedAlternateState;
  aZoneBase::onLevelProgressionBackTrackInitialiseState();
}

void aConveyorZone::onLevelProgressionBackTrackPostInitialiseState() {
  aZoneBase::onLevelProgressionBackTrackPostInitialiseState();
  followStateAlteringEvent();
}
