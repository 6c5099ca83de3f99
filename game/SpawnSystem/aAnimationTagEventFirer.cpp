#include "game/SpawnSystem/aAnimationTagEventFirer.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SoundSystem/kSoundComponent.h"
#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/SpawnSystem/aAnimationTagCommands.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aAnimationTagEventFirerArchetype::s_typeinfo = {"aAnimationTagEventFirerArchetype",
                                                                         &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aAnimationTagEventFirer::s_typeinfo = {"aAnimationTagEventFirer", &kGameObject::s_typeinfo};
const char* const aAnimationTagEventFirer::ERROR_PROP_INSTANCE =
    "Failed to initialise prop instance, requires this for animation tags.";

K_IMPLEMENT_REGISTER_FACTORY(aAnimationTagEventFirerArchetype)

bool aAnimationTagEventFirerArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                  kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kWorld* world = level.getWorld();
  if (world == nullptr || world->getWorldComponent<kSoundSystem>() == nullptr) {
    error = "Unable to get the sound component from the world";
    return false;
  }
  if (!m_sound.initialise(level, error)) {
    error = "Unable to create a new sound element";
    return false;
  }
  return true;
}

kGameObject* aAnimationTagEventFirerArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                     kString& error) const {
  aAnimationTagEventFirer* firer = new (kMemorySystem::whatHeap(this)) aAnimationTagEventFirer();
  if (firer == nullptr) return nullptr;
  if (!firer->initialise(record, *this, error)) {
    firer->del();
    return nullptr;
  }
  return firer;
}

aAnimationTagEventFirer::~aAnimationTagEventFirer() {
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
  }
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitDestroyTransaction();
}

s32 aAnimationTagEventFirer::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiEventListener")) return kGameObject::getThunk(name);
  return -1;
}

bool aAnimationTagEventFirer::initialise(const kGameObjectRecord& record,
                                         const aAnimationTagEventFirerArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  m_pPropInstance = aPlacedPropBinding::take(record, ERROR_PROP_INSTANCE, ERROR_PROP_INSTANCE, error);
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
    m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
    m_pPropInstance->registerListener(*this);
  }
  // A missing prop is reported once the keys have been read: the first read then fails.
  kString soundError;
  m_pSoundInstance = aAnimationTagCommands::makeSoundInstance(archetype.getSound(), getTransform(), soundError);
  if (m_pSoundInstance == nullptr) {
    error = soundError;
    return false;
  }
  m_toggleCount = 0;
  return readItem(record, kToken("toggleWhileEvent"), m_toggleEvent, error) &&
         readItem(record, kToken("startsNotFiringEvents"), m_startsNotFiringEvents, error);
}

void aAnimationTagEventFirer::onActivate() {
  kGameObject::onActivate();
  if (m_toggleEvent.isEmpty()) {
    m_firing = true;
    return;
  }
  listenForEvent(m_toggleEvent, eEventStatusStart, ktMessageFunc(*this, &aAnimationTagEventFirer::event_toggleStart));
  listenForEvent(m_toggleEvent, eEventStatusEnd, ktMessageFunc(*this, &aAnimationTagEventFirer::event_toggleEnd));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  m_toggleCount = events != nullptr ? events->getCurrentEventCount(m_toggleEvent) : 0;
  m_firing = m_toggleCount == 0 ? !m_startsNotFiringEvents : m_startsNotFiringEvents;
}

void aAnimationTagEventFirer::event_toggleStart(s32, s32) {
  if (m_toggleCount == 0) m_firing = m_startsNotFiringEvents;
  ++m_toggleCount;
}

void aAnimationTagEventFirer::event_toggleEnd(s32, s32) {
  if (--m_toggleCount == 0) m_firing = !m_startsNotFiringEvents;
}

void aAnimationTagEventFirer::onAnimationTag(const kToken&, const kToken& tag, float) {
  kToken name;
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (aAnimationTagCommands::matches(tag, "STARTEVENT", name)) {
    if (m_firing && !name.isEmpty() && events != nullptr) events->startEvent(getID(), name, kMessageVariantArray());
  } else if (aAnimationTagCommands::matches(tag, "ENDEVENT", name)) {
    if (m_firing && !name.isEmpty() && events != nullptr) events->endEvent(getID(), name);
  } else if (aAnimationTagCommands::matches(tag, "PLAYSOUND", name)) {
    if (m_firing && !name.isEmpty() && m_pSoundInstance != nullptr) m_pSoundInstance->playSound(name);
  }
}
