#include "game/MiscZoneSystem/aEventZone.h"

#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"

const kFrameworkTypeInfo aEventZone::s_typeinfo = {"aEventZone", &aZoneBase::s_typeinfo};
const kFrameworkTypeInfo aFlyingMessageZone::s_typeinfo = {"aFlyingMessageZone", &aEventZone::s_typeinfo};
const kFrameworkTypeInfo aSplineEventZone::s_typeinfo = {"aSplineEventZone", &aFlyingMessageZone::s_typeinfo};
const kFrameworkTypeInfo aRailSpeedZone::s_typeinfo = {"aRailSpeedZone", &aFlyingMessageZone::s_typeinfo};
const kFrameworkTypeInfo aFlyingLevelEnemySpawnZone::s_typeinfo = {"aFlyingLevelEnemySpawnZone",
                                                                   &aFlyingMessageZone::s_typeinfo};
const char* const aEventZone::DDFVALUE_ON_ENTER_EVENT = "onEnterEvent";
const char* const aEventZone::DDFVALUE_ON_ENTER_EVENT_REUSABLE = "onEnterEventReusable";
const char* const aEventZone::DDFVALUE_ON_EXIT_EVENT = "onExitEvent";
const char* const aEventZone::DDFVALUE_ON_EXIT_EVENT_REUSABLE = "onExitEventReusable";
const char* const aEventZone::DDFVALUE_WHILE_ENTERED_EVENT = "whileEnteredEvent";
const char* const aEventZone::DDFVALUE_WHILE_EMPTY_EVENT = "whileEmptyEvent";

K_IMPLEMENT_REGISTER_FACTORY(aEventZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aSplineEventZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aRailSpeedZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aFlyingLevelEnemySpawnZoneArchetype)

namespace {
template <class T>
bool readEventZoneItem(const kGameObjectRecord& record, const char* name, T& out, kString& error) {
  const kDDFVariant* value = record.getVariant(kToken(name));
  if (value == nullptr || !value->isType<T>()) {
    error = kString::format("Could not get item: %s", name);
    return false;
  }
  out = value->get<T>();
  return true;
}

// An on-enter or on-exit event: its name, then whether it runs at every crossing or once.
bool readCrossingEvent(const kGameObjectRecord& record, const char* nameItem, const char* reusableItem,
                       kEventWithStatus& event, kString& error) {
  kToken name;
  bool reusable = false;
  if (!readEventZoneItem(record, nameItem, name, error)) return false;
  if (!readEventZoneItem(record, reusableItem, reusable, error)) return false;
  event.initialise(name, reusable ? kEventWithStatus::eEventUsageReusable : kEventWithStatus::eEventUsageOnce, error);
  return true;
}

kMessageVariantArray eventZoneObjectArgument(const kGameObject& object) {
  kMessageVariantArray arguments;
  arguments.add(kMessageVariant(object.getID()));
  return arguments;
}
}  // namespace

bool aEventZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!aZoneBase::initialise(record, archetype, error)) return false;
  if (!readCrossingEvent(record, DDFVALUE_ON_ENTER_EVENT, DDFVALUE_ON_ENTER_EVENT_REUSABLE, m_onEnter, error))
    return false;
  if (!readCrossingEvent(record, DDFVALUE_ON_EXIT_EVENT, DDFVALUE_ON_EXIT_EVENT_REUSABLE, m_onExit, error))
    return false;
  kToken name;
  if (!readEventZoneItem(record, DDFVALUE_WHILE_ENTERED_EVENT, name, error)) return false;
  m_whileEntered.initialise(name, kEventWithStatus::eEventUsageCounted, error);
  if (!readEventZoneItem(record, DDFVALUE_WHILE_EMPTY_EVENT, name, error)) return false;
  m_whileEmpty.initialise(name, kEventWithStatus::eEventUsageCounted, error);
  return true;
}

kEventManager* aEventZone::events() const {
  kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getEventManager() : nullptr;
}

void aEventZone::onPostCreate(const kGameObjectRecord& record, kString& error) {
  aZoneBase::onPostCreate(record, error);
  if (kEventManager* manager = events()) m_whileEmpty.tryToStartEvent(*manager, getID(), kEventWithStatus::EMPTY_PARAMS);
}

void aEventZone::tick(float frameTime) {
  // The notices of this tick count from the set of the last one.
  m_inside = getTriggerZone().getPrevious().getCount();
  m_inTick = true;
  aZoneBase::tick(frameTime);
  m_inTick = false;
}

bool aEventZone::countEntry() {
  if (!m_inTick) m_inside = getTriggerZone().getPrevious().getCount();
  return m_inside++ == 0;
}

bool aEventZone::countExit() {
  if (!m_inTick) m_inside = getTriggerZone().getPrevious().getCount();
  if (m_inside > 0) --m_inside;
  return m_inside == 0;
}

void aEventZone::onEnterTriggerZone(kGameObject& object) {
  const bool wasEmpty = countEntry();
  kEventManager* manager = events();
  if (manager == nullptr) return;
  const kMessageVariantArray arguments = eventZoneObjectArgument(object);
  if (wasEmpty) m_whileEmpty.tryToEndEvent(*manager, getID());
  m_whileEntered.tryToStartEvent(*manager, getID(), arguments);
  m_onEnter.tryToStartEvent(*manager, getID(), arguments);
}

void aEventZone::onExitTriggerZone(kGameObject& object) {
  const bool nowEmpty = countExit();
  kEventManager* manager = events();
  if (manager == nullptr) return;
  const kMessageVariantArray arguments = eventZoneObjectArgument(object);
  if (nowEmpty) m_whileEmpty.tryToStartEvent(*manager, getID(), arguments);
  m_whileEntered.tryToEndEvent(*manager, getID());
  m_onExit.tryToStartEvent(*manager, getID(), arguments);
}

void aEventZone::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  forEachEvent([](kEventWithStatus& event) { event.recordLevelProgressionAdvanceState(); });
}

// The trigger volume keeps its sets over a back-track: objects still inside do not enter again.
void aEventZone::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  kEventManager* manager = events();
  if (manager == nullptr) return;
  forEachEvent([&](kEventWithStatus& event) { event.clearCurrentState(*manager, getID()); });
}

void aEventZone::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  kEventManager* manager = events();
  if (manager == nullptr) return;
  forEachEvent([&](kEventWithStatus& event) { event.setLevelProgressionBackTrackState(*manager, getID()); });
}

bool aFlyingMessageZone::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype,
                                    kString& error) {
  if (!aEventZone::initialise(record, archetype, error)) return false;
  if (!readEventZoneItem(record, DDFVALUE_ON_ENTER_EVENT, m_messageName, error)) return false;
  return readValues(record, error);
}

// Entry only broadcasts; it still counts, so that the exit that empties the zone restarts
// its while-empty event.
void aFlyingMessageZone::onEnterTriggerZone(kGameObject&) {
  countEntry();
  kiGameLevel* level = getGameLevel();
  if (level == nullptr) return;
  kMessageVariantArray arguments;
  addArguments(arguments);
  level->broadcastLevelMessage(m_messageName, arguments);
}

bool aSplineEventZone::readValues(const kGameObjectRecord& record, kString& error) {
  return readEventZoneItem(record, "triggerNode", m_triggerNode, error) &&
         readEventZoneItem(record, "destinationNode", m_destinationNode, error);
}

void aSplineEventZone::addArguments(kMessageVariantArray& arguments) const {
  arguments.add(kMessageVariant(m_triggerNode));
  arguments.add(kMessageVariant(m_destinationNode));
}

bool aRailSpeedZone::readValues(const kGameObjectRecord& record, kString& error) {
  return readEventZoneItem(record, "speedModifier", m_speedModifier, error);
}

void aRailSpeedZone::addArguments(kMessageVariantArray& arguments) const {
  arguments.add(kMessageVariant(m_speedModifier));
}

bool aFlyingLevelEnemySpawnZone::readValues(const kGameObjectRecord& record, kString& error) {
  return readEventZoneItem(record, "enemyPattern", m_enemyPattern, error);
}

void aFlyingLevelEnemySpawnZone::addArguments(kMessageVariantArray& arguments) const {
  arguments.add(kMessageVariant(m_enemyPattern));
}
