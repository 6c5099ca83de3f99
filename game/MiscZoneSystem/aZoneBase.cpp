#include "game/MiscZoneSystem/aZoneBase.h"

#include "game/ActionableSystem/aInterfaceThunk.h"

const kFrameworkTypeInfo aZoneBase::s_typeinfo = {"aZoneBase", &kGameObject::s_typeinfo};

s32 aZoneBase::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiTriggerZoneComponentOwner"))
    return aInterfaceThunk<aiTriggerZoneComponentOwner>(*this);
  return kGameObject::getThunk(name);
}

bool aZoneBase::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "A zone needs a level.";
    return false;
  }
  return m_triggerZone.initialise(record, *this, *level, getTransform(), error);
}

void aZoneBase::tick(float frameTime) {
  kGameObject::tick(frameTime);
  m_triggerZone.tick(frameTime);
}

void aZoneBase::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_triggerZone.onFinalizeTransform(transform);
}

void aZoneBase::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_triggerZone.clearCurrentState();
}

void aZoneBase::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_triggerZone.setLevelProgressionBackTrackState();
}

void aZoneBase::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_triggerZone.recordLevelProgressionAdvanceState();
}

void aZoneBase::send(kGameObject& target, const char* name, const kMessageVariantArray& arguments) {
  target.processMessage(kToken(name), arguments);
}
