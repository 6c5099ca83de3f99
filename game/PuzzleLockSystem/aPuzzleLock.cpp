#include "game/PuzzleLockSystem/aPuzzleLock.h"

#include "engine/core/SoundSystem/kSoundElement.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/PuzzleLockSystem/aiPuzzleKey.h"
#include "game/PuzzleLockSystem/aiPuzzleKeyHolder.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aPuzzleLockArchetype::s_typeinfo = {"aPuzzleLockArchetype",
                                                             &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aPuzzleLockNeoArchetype::s_typeinfo = {"aPuzzleLockNeoArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aPuzzleLock::s_typeinfo = {"aPuzzleLock", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aPuzzleLockNeo::s_typeinfo = {"aPuzzleLockNeo", &aPuzzleLock::s_typeinfo};
const char* const aPuzzleLock::ERROR_SOUND_INSTANCE = "Creation of a sound instance from its element failed";
const kToken aPuzzleLockNeoArchetype::SOUND_STATE_LOCKED("SOUND_STATE_LOCKED");
const kToken aPuzzleLockNeoArchetype::SOUND_STATE_UNLOCKED("SOUND_STATE_UNLOCKED");
const kToken aPuzzleLockNeo::MESSAGE_DETACH_THROWABLE_OBJECT("message_detachThrowableObject");

K_IMPLEMENT_REGISTER_FACTORY(aPuzzleLockArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aPuzzleLockNeoArchetype)

namespace {
const kToken DDFVALUE_LOCKED_ELEMENTS("lockedElements");
const kToken DDFVALUE_UNLOCKED_ELEMENTS("unlockedElements");
const kToken DDFVALUE_KEY_TYPE_NEEDED("keyTypeNeeded");
const kToken DDFVALUE_ON_UNLOCK_EVENT("onUnlockEvent");

// The game object behind a carried throwable, when it is one.
kGameObject* throwableObject(aiThrowableObject& held) {
  const s32 offset = held.getThunk("aiThrowableObject");
  if (offset < 0) return nullptr;
  kGameObject* object = reinterpret_cast<kGameObject*>(reinterpret_cast<char*>(&held) - offset);
  return object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}
}  // namespace

// ---- archetypes -------------------------------------------------------------------------------

bool aPuzzleLockArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_actionable.initialise(record, error)) return false;
  if (!kRecordItems::readItem(record, kToken("onUnlockSoundCueName"), m_unlockSoundCueName, error)) return false;
  // The sound element of a plain audio foundation, made in the level's world.
  return m_sound.initialise(level, error);
}

kGameObject* aPuzzleLockArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aPuzzleLock>(*this, record, error);
}

bool aPuzzleLockNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_actionable.initialise(record, error)) return false;
  if (!m_audio.initialise(level, error)) return false;
  const aArchetypeElements::tCueSetKeys states[2] = {
      {"SOUND_STATE_LOCKED", nullptr, "SOUND_lockedLoop", nullptr},
      {"SOUND_STATE_UNLOCKED", "SOUND_unlockedStart", "SOUND_unlockedLoop", nullptr}};
  if (!aArchetypeElements::loadStateCueSets(record, states, 2, m_audio, error)) return false;
  return kRecordItems::readItem(record, DDFVALUE_LOCKED_ELEMENTS, m_lockedElements, error) &&
         kRecordItems::readItem(record, DDFVALUE_UNLOCKED_ELEMENTS, m_unlockedElements, error) &&
         kRecordItems::readItem(record, DDFVALUE_KEY_TYPE_NEEDED, m_keyTypeNeeded, error);
}

kGameObject* aPuzzleLockNeoArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aPuzzleLockNeo>(*this, record, error);
}

// ---- the lock ---------------------------------------------------------------------------------

aPuzzleLock::~aPuzzleLock() {
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitDestroyTransaction();
  m_pSoundInstance = nullptr;
}

bool aPuzzleLock::setUpParts(const kGameObjectRecord& record, const aActionableArchetypeComponent& actionable,
                             const ktArray<kChildElement>& locked, const ktArray<kChildElement>& unlocked,
                             kString& error) {
  kiGameLevel* level = getArchetype() != nullptr ? getArchetype()->getGameLevel() : nullptr;
  if (level == nullptr) {
    error = "A puzzle lock needs a level.";
    return false;
  }
  float radius = 0.0f;
  const ktPrimitiveMask<u32> own(getObjectMask().toMask());
  kABCCollisionListener* listener = static_cast<kABCCollisionListener*>(this);
  if (!m_lockedElements.initialise(record, *level, nullptr, aChildElementComponent::ANIM_NODE, locked, getTransform(),
                                   own, ktPrimitiveMask<u32>(0u), listener, false, radius, error) ||
      !error.isEmpty())
    return false;
  if (!m_unlockedElements.initialise(record, *level, nullptr, aChildElementComponent::ANIM_NODE, unlocked,
                                     getTransform(), own, ktPrimitiveMask<u32>(0u), listener, false, radius, error) ||
      !error.isEmpty())
    return false;
  setActivationRadius(radius + getActivationRadius());
  return m_actionable.initialise(*this, record, getTransform(), *level, actionable, error);
}

bool aPuzzleLock::initialise(const kGameObjectRecord& record, const aPuzzleLockArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  ktArray<kChildElement> locked;
  ktArray<kChildElement> unlocked;
  if (!kRecordItems::readItem(record, DDFVALUE_LOCKED_ELEMENTS, locked, error) ||
      !kRecordItems::readItem(record, DDFVALUE_UNLOCKED_ELEMENTS, unlocked, error))
    return false;
  if (!setUpParts(record, archetype.getActionableArchetypeComponent(), locked, unlocked, error)) return false;
  kInstance* made = archetype.getSoundElement() != nullptr ? archetype.getSoundElement()->createInstance(getTransform())
                                                           : nullptr;
  if (made == nullptr) {
    error = ERROR_SOUND_INSTANCE;
    return false;
  }
  m_pSoundInstance = static_cast<kSoundInstance*>(made);
  m_pSoundInstance->submitPropertyChangeTransaction(kSoundInstance::PROPERTY_DEFAULT_3D, true);
  m_unlockSoundCueName = archetype.getUnlockSoundCueName();
  if (!kRecordItems::readItem(record, DDFVALUE_ON_UNLOCK_EVENT, m_unlockEvent, error) ||
      !kRecordItems::readItem(record, DDFVALUE_KEY_TYPE_NEEDED, m_keyTypeNeeded, error))
    return false;
  m_unlocked = false;
  showState(false);
  return true;
}

s32 aPuzzleLock::getThunk(const char* name) const {
  const s32 found = kGameObject::getThunk(name);
  if (found >= 0 || name == nullptr) return found;
  const kToken wanted(name);
  if (wanted == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return -1;
}

void aPuzzleLock::tick(float dt) {
  kGameObject::tick(dt);
  m_actionable.tick(dt);
}

void aPuzzleLock::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
  if (m_pSoundInstance != nullptr) m_pSoundInstance->submitTransformTransaction(transform);
}

void aPuzzleLock::alphaOut() {
  m_lockedElements.getAlphaPropComponent().alphaOut();
  m_unlockedElements.getAlphaPropComponent().alphaOut();
}

void aPuzzleLock::alphaIn() {
  m_unlockedElements.getAlphaPropComponent().alphaIn();
  m_lockedElements.getAlphaPropComponent().alphaIn();
}

void aPuzzleLock::showState(bool unlocked) {
  m_lockedElements.setAlphaOfRenderableInstances(unlocked ? 0.0f : 1.0f);
  m_lockedElements.setEnabledCollisionInstances(!unlocked);
  m_unlockedElements.setAlphaOfRenderableInstances(unlocked ? 1.0f : 0.0f);
  m_unlockedElements.setEnabledCollisionInstances(unlocked);
}

void aPuzzleLock::startUnlockEvent() {
  kiGameLevel* level = getGameLevel();
  kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  if (events != nullptr && !m_unlockEvent.isEmpty()) events->startEvent(getID(), m_unlockEvent, kMessageVariantArray());
}

bool aPuzzleLock::shouldAllowAction(kGameObject& actor) const {
  if (m_unlocked) return false;
  const aiPuzzleKeyHolder* holder = actor.getInterface<aiPuzzleKeyHolder>("aiPuzzleKeyHolder");
  if (holder == nullptr) return false;
  kToken held;
  return holder->getCurrentHeldPuzzleKeyType(held) && held == m_keyTypeNeeded;
}

void aPuzzleLock::onAction(kGameObject& actor) {
  // The actionable part asks first; a direct call must not open a lock or take a wrong key.
  if (!shouldAllowAction(actor)) return;
  aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (handler == nullptr) return;
  aiThrowableObject* held = handler->getCurrentHeldThrowableObject();
  // Only a puzzle key is consumed: whatever else the actor carries stays its own.
  if (held != nullptr && dynamic_cast<aiPuzzleKey*>(held) == nullptr) return;
  if (held != nullptr) setHeldObjectDown(*held);
  kGameObject* key = held != nullptr ? throwableObject(*held) : nullptr;
  if (key == nullptr) return;
  tellActorToLetGo(actor);
  m_unlocked = true;
  onUnlocked();
  showState(true);
  startUnlockEvent();
  if (m_pSoundInstance != nullptr) m_pSoundInstance->playSound(m_unlockSoundCueName);
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*key);
}

void aPuzzleLock::onUnlocked() {}

void aPuzzleLock::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_recordedUnlocked = m_unlocked;
}

void aPuzzleLock::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_unlocked = m_recordedUnlocked;
  showState(m_unlocked);
  kiGameLevel* level = getGameLevel();
  if (kEventManager* events = level != nullptr ? level->getEventManager() : nullptr)
    events->endEvent(getID(), m_unlockEvent);
  onBackTrackSound();
}

void aPuzzleLock::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  if (m_unlocked) startUnlockEvent();
}

// ---- the Neo lock -----------------------------------------------------------------------------

bool aPuzzleLockNeo::initialise(const kGameObjectRecord& record, const aPuzzleLockNeoArchetype& archetype,
                                kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!setUpParts(record, archetype.getActionableArchetypeComponent(), archetype.getLockedElements(),
                  archetype.getUnlockedElements(), error))
    return false;
  if (!m_audio.initialise(archetype.getAudioFoundation(), getTransform(), error)) return false;
  if (!kRecordItems::readItem(record, DDFVALUE_ON_UNLOCK_EVENT, m_unlockEvent, error)) return false;
  m_keyTypeNeeded = archetype.getKeyTypeNeeded();
  m_unlocked = false;
  showState(false);
  m_audio.processResetMessage(false);
  return true;
}

void aPuzzleLockNeo::tick(float dt) {
  aPuzzleLock::tick(dt);
  m_audio.tick(dt);
}

void aPuzzleLockNeo::onActivate() {
  aPuzzleLock::onActivate();
  m_audio.onActivate();
  m_audio.processResetMessage(false);
  m_audio.transitionToState(m_unlocked ? aPuzzleLockNeoArchetype::SOUND_STATE_UNLOCKED
                                       : aPuzzleLockNeoArchetype::SOUND_STATE_LOCKED);
}

void aPuzzleLockNeo::onDeactivate() {
  aPuzzleLock::onDeactivate();
  m_audio.onDeactivate();
}

void aPuzzleLockNeo::setHeldObjectDown(aiThrowableObject& held) { held.hasBeenDropped(); }

void aPuzzleLockNeo::tellActorToLetGo(kGameObject& actor) {
  actor.processMessage(MESSAGE_DETACH_THROWABLE_OBJECT, kMessageVariantArray());
}

void aPuzzleLockNeo::onUnlocked() { m_audio.transitionToState(aPuzzleLockNeoArchetype::SOUND_STATE_UNLOCKED); }
