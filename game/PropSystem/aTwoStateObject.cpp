#include "game/PropSystem/aTwoStateObject.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/UtilitySystem/aRecordUtil.h"

const char* const aTwoStateArchetype::DDFVALUE_STATE_ENGINE_FILENAME = "stateEngineFilename";
const char* const aTwoStateObject::DDFVALUE_PROP_INSTANCE = "propInstance";
const char* const aTwoStateObject::DDFVALUE_ELEMENTS = "elements";
const char* const aTwoStateObject::DDFVALUE_TOGGLE_WHILE_EVENT = "toggleWhileEvent";
const char* const aTwoStateObject::DDFVALUE_ACTIVATION_RADIUS = "activationRadius";
const char* const aTwoStateObject::EVENT_ANIMATION_FINISHED = "ANIMATION_FINISHED";
const char* const aTwoStateObject::ERROR_PROP_INSTANCE =
    "Failed to create the prop instance that animates the elements. Its either not present or its not a prop "
    "instance.";

aTwoStateArchetype::~aTwoStateArchetype() { aStateMachineObjects::unloadDefinition(m_pStateEngineData); }

bool aTwoStateArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                    kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && loadStateEngine(record, error) &&
         m_audioFoundation.initialise(level, error) && loadAnimations(record, error);
}

bool aTwoStateArchetype::loadStateEngine(const kArchetypeRecord& record, kString& error) {
  return aStateMachineObjects::loadDefinition(record, *this, m_pStateEngineData, error);
}

bool aTwoStateArchetype::loadAnimations(const kArchetypeRecord& record, kString& error) {
  if (!kRecordItems::readItem(record, m_names.restAAnimationKey, m_restAAnimation, error)) return false;
  if (!kRecordItems::readItem(record, m_names.transitionAnimationKey, m_transitionAnimation, error)) return false;
  if (!kRecordItems::readItem(record, m_names.restBAnimationKey, m_restBAnimation, error)) return false;
  return error.isEmpty();
}

aTwoStateObject::~aTwoStateObject() {
  aStateMachineObjects::releaseEngine(m_pStateEngine);
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    if (m_pAudioComponent != nullptr) m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
    if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

s32 aTwoStateObject::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("kiStateEngineOwner")) return aInterfaceThunk<kiStateEngineOwner>(*this);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return kGameObject::getThunk(name);
}

bool aTwoStateObject::initialise(const kGameObjectRecord& record, const aTwoStateArchetype& archetype, kString& error) {
  m_pTwoStateArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!takePlacedPropInstance(record, error)) return false;
  ktArray<kChildElement> elements;
  if (!aRecordUtil::readItem(record, DDFVALUE_ELEMENTS, elements, error)) return false;
  if (!hangElements(record, aChildElementComponent::ANIM_NODE, elements, error)) return false;
  if (!makeStateEngine(error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudioComponent->listenForAnimationTagSoundCues(*m_pPropInstance);
  return readToggle(record, error);
}

bool aTwoStateObject::takePlacedPropInstance(const kGameObjectRecord& record, kString& error) {
  kPropInstance* placed = aPlacedPropBinding::take(record, ERROR_PROP_INSTANCE, ERROR_PROP_INSTANCE, error);
  if (placed == nullptr) return false;
  adoptPropInstance(placed);
  return true;
}

void aTwoStateObject::adoptPropInstance(kPropInstance* instance) {
  m_pPropInstance = instance;
  m_pPropInstance->registerListener(*this);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
}

bool aTwoStateObject::hangElements(const kGameObjectRecord& record, const kToken& bone,
                                   const ktArray<kChildElement>& elements, kString& error) {
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *m_pTwoStateArchetype->getGameLevel(), m_pPropInstance, bone, elements,
                                  getTransform(), getObjectMask().toMask(), 0u,
                                  static_cast<kABCCollisionListener*>(this), false, radius, error) ||
      !error.isEmpty())
    return false;
  float activationRadius = 0.0f;
  if (!aRecordUtil::readItem(record, DDFVALUE_ACTIVATION_RADIUS, activationRadius, error)) return false;
  setActivationRadius(activationRadius + radius);
  return true;
}

bool aTwoStateObject::makeStateEngine(kString& error) {
  return aStateMachineObjects::createEngine(m_pTwoStateArchetype->getStateEngineData(), *this, m_pStateEngine, error);
}

bool aTwoStateObject::readToggle(const kGameObjectRecord& record, kString& error) {
  if (!aRecordUtil::readItem(record, names().defaultKey, m_restAIsDefault, error)) return false;
  if (!aRecordUtil::readItem(record, DDFVALUE_TOGGLE_WHILE_EVENT, m_toggleEvent, error)) return false;
  m_isRestA = m_savedIsRestA = m_restAIsDefault;
  reset();
  return true;
}

void aTwoStateObject::reset() {
  m_currentAnimation = kGameObject::BLANK_TOKEN;
  m_playingForward = true;
  if (m_pStateEngine != nullptr) {
    m_pStateEngine->processResetMessage();
    m_pStateEngine->setVariable(kToken(names().variable), m_isRestA);
  }
  if (m_pAudioComponent != nullptr) {
    m_pAudioComponent->stopAllSoundCues();
    m_pAudioComponent->clear();
  }
  resetSound();
}

void aTwoStateObject::onActivate() {
  kGameObject::onActivate();
  const aTwoStateNames& n = names();
  registerMessage(kToken(n.playRestA), ktMessageFunc(*this, &aTwoStateObject::playRestA));
  registerMessage(kToken(n.playToA), ktMessageFunc(*this, &aTwoStateObject::playToA));
  registerMessage(kToken(n.playRestB), ktMessageFunc(*this, &aTwoStateObject::playRestB));
  registerMessage(kToken(n.playToB), ktMessageFunc(*this, &aTwoStateObject::playToB));
  listenForEvent(m_toggleEvent, eEventStatusStart, ktMessageFunc(*this, &aTwoStateObject::eventToggleStart));
  listenForEvent(m_toggleEvent, eEventStatusEnd, ktMessageFunc(*this, &aTwoStateObject::eventToggleEnd));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  const s32 running = events != nullptr && !m_toggleEvent.isEmpty() ? events->getCurrentEventCount(m_toggleEvent) : 0;
  m_isRestA = running > 0 ? !m_restAIsDefault : m_restAIsDefault;
  reset();
}

void aTwoStateObject::onDeactivate() {
  kGameObject::onDeactivate();
  m_childElements.onDeactivate();
}

void aTwoStateObject::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  m_childElements.tick(dt, getTransform());
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
}

void aTwoStateObject::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
}

void aTwoStateObject::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_savedIsRestA = m_isRestA;
}

void aTwoStateObject::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_isRestA = m_savedIsRestA;
  reset();
}

void aTwoStateObject::eventToggleStart(s32, s32 count) {
  if (count <= 0 || m_isRestA != m_restAIsDefault) return;
  m_isRestA = !m_restAIsDefault;
  sendToggle(kToken(m_restAIsDefault ? names().toBEvent : names().toAEvent));
}

void aTwoStateObject::eventToggleEnd(s32, s32 count) {
  if (count != 0 || m_isRestA == m_restAIsDefault) return;
  m_isRestA = m_restAIsDefault;
  sendToggle(kToken(m_restAIsDefault ? names().toAEvent : names().toBEvent));
}

void aTwoStateObject::sendToggle(const kToken& event) {
  if (m_pStateEngine == nullptr) return;
  // A machine still in its reset state drops the event when it moves on, and picks its rest
  // state from the variable: keeping the variable with the flag lets it rest on the side the
  // toggle chose, instead of leaving the flag on one side and the object on the other.
  m_pStateEngine->setVariable(kToken(names().variable), m_isRestA);
  m_pStateEngine->setEvent(event);
}

kAnimationState& aTwoStateObject::currentAnimationState() {
  kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  return model != nullptr ? model->getState() : m_pPropInstance->getAnimationState();
}

void aTwoStateObject::play(const kToken& animation, bool forward, bool loop) {
  m_playingForward = forward;
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setListeningForForwardTags(forward);
  kAnimationParams params;
  params.m_playSpeed = forward ? 1.0f : -1.0f;
  params.m_blendMode = 0;
  params.m_blendType = 0;
  params.m_blendTime = 0.1f;
  params.m_blendControl = 0.0f;
  params.m_loop = loop;
  params.m_held = false;
  params.m_clockSynchronised = false;
  if (m_pPropInstance != nullptr) m_pPropInstance->playAnimation(animation, params);
  m_currentAnimation = animation;
}

void aTwoStateObject::playTransition(bool forward) {
  const kToken& transition = m_pTwoStateArchetype->getTransitionAnimation();
  if (m_pPropInstance != nullptr && m_currentAnimation == transition && !currentAnimationState().isFinished()) {
    // Reversed in place: the running transition carries on from its present pose.
    m_playingForward = forward;
    if (m_pAudioComponent != nullptr) m_pAudioComponent->setListeningForForwardTags(forward);
    currentAnimationState().m_speed = forward ? 1.0f : -1.0f;
    return;
  }
  play(transition, forward, false);
}

void aTwoStateObject::playRestA() {
  play(m_pTwoStateArchetype->getRestAAnimation(), true, true);
  enterSoundState(0);
}

void aTwoStateObject::playToB() {
  playTransition(true);
  enterSoundState(1);
}

void aTwoStateObject::playRestB() {
  play(m_pTwoStateArchetype->getRestBAnimation(), true, true);
  enterSoundState(2);
}

void aTwoStateObject::playToA() {
  playTransition(false);
  enterSoundState(3);
}

void aTwoStateObject::onAnimationStart(const kToken&) {
  if (m_playingForward || m_pPropInstance == nullptr) return;
  // A backward transition started from scratch begins at its far end.
  kAnimationState& state = currentAnimationState();
  state.m_heldPosition = state.m_duration;
  state.m_position = state.m_duration;
  state.m_held = false;
}

void aTwoStateObject::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(kToken(EVENT_ANIMATION_FINISHED));
}
