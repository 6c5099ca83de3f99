#include "game/SwitchSystem/aBaseSwitch.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

using kRecordItems::readItem;

const kFrameworkTypeInfo aBaseSwitchArchetype::s_typeinfo = {"aBaseSwitchArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aBaseSwitch::s_typeinfo = {"aBaseSwitch", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aBaseSwitchNeoArchetype::s_typeinfo = {"aBaseSwitchNeoArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aBaseSwitchNeo::s_typeinfo = {"aBaseSwitchNeo", &kGameObject::s_typeinfo};

const char* const aBaseSwitch::ERROR_PROP_INSTANCE =
    "Failed to create the prop instance that animates the elements. Its either not present or its not a prop "
    "instance.";
const char* const aBaseSwitchNeo::ERROR_PROP_INSTANCE =
    "Failed to create the prop instance that animates the elements from its archetype.";
const char* const aBaseSwitchNeoArchetype::SOUND_STATES[4] = {"SOUND_STATE_OFF", "SOUND_STATE_TURNING_OFF",
                                                              "SOUND_STATE_ON", "SOUND_STATE_TURNING_ON"};

K_IMPLEMENT_REGISTER_FACTORY(aBaseSwitchArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aBaseSwitchNeoArchetype)

namespace {

const kToken& switchAnimNode() {
  static const kToken s_name("AnimNode");
  return s_name;
}

// Made once: a switch's frame reaches them without a token look-up.
const kToken& switchToken(s32 which) {
  static const kToken s_tokens[] = {kToken("isOff"), kToken("TURN_ON"), kToken("TURN_OFF"),
                                    kToken("ANIMATION_FINISHED")};
  return s_tokens[which];
}
enum { T_IS_OFF, T_TURN_ON, T_TURN_OFF, T_ANIMATION_FINISHED };

// The archetype's switch settings, read in the order the archetype-driven twin lists them.
bool readNeoSwitchSettings(const kArchetypeRecord& record, aSwitchSettings& s, kString& error) {
  return readItem(record, kToken("autoTurnOffTime"), s.autoTurnOffTime, error) &&
         readItem(record, kToken("switchIsReusable"), s.switchIsReusable, error) &&
         readItem(record, kToken("canBeUsedWhileTransitioning"), s.canBeUsedWhileTransitioning, error) &&
         readItem(record, kToken("waitForOnTransitionCompleteToUpdateEvents"),
                  s.waitForOnTransitionCompleteToUpdateEvents, error) &&
         readItem(record, kToken("waitForOffTransitionCompleteToUpdateEvents"),
                  s.waitForOffTransitionCompleteToUpdateEvents, error);
}

}  // namespace

// ---- archetype -------------------------------------------------------------------------------

aBaseSwitchArchetype::~aBaseSwitchArchetype() { aStateMachineObjects::unloadDefinition(m_pStateEngineData); }

bool aBaseSwitchArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                      kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && loadStateEngine(record, error) &&
         m_audioFoundation.initialise(level, error) && loadMechanicEffects(record, error) &&
         loadAnimations(record, error);
}

kGameObject* aBaseSwitchArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aBaseSwitch>(*this, record, error);
}

bool aBaseSwitchArchetype::loadStateEngine(const kArchetypeRecord& record, kString& error) {
  return aStateMachineObjects::loadDefinition(record, *this, m_pStateEngineData, error);
}

bool aBaseSwitchArchetype::loadMechanicEffects(const kArchetypeRecord& record, kString& error) {
  kWorld* world = getGameLevel() != nullptr ? getGameLevel()->getWorld() : nullptr;
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  struct tEffect {
    const char* key;
    kPropElement*& element;
    const char* failure;
  };
  const tEffect effects[2] = {
      {"mechanicEffectXML", m_pMechanicEffectElement,
       "Base switch archetype %s failed to create a mechanic effect prop element from the actor file %s"},
      {"alternateMechanicEffectXML", m_pAlternateMechanicEffectElement,
       "Base switch archetype %s failed to create its alternate mechanic effect prop element from the actor file %s"}};
  for (const tEffect& e : effects) {
    kToken file;
    if (!readItem(record, kToken(e.key), file, error)) return false;
    const kTokenPath path(file);
    e.element = animated != nullptr && !path.isEmpty()
                    ? animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                                kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"))
                    : nullptr;
    if (e.element == nullptr) {
      error = kString::format(e.failure, getDDFRecordName().str(), path.asString('/').str());
      return false;
    }
  }
  return true;
}

bool aBaseSwitchArchetype::loadAnimations(const kArchetypeRecord& record, kString& error) {
  return readItem(record, kToken("offAnimation"), m_offAnimation, error) &&
         readItem(record, kToken("offToOnAnimation"), m_offToOnAnimation, error) &&
         readItem(record, kToken("onAnimation"), m_onAnimation, error);
}

void aBaseSwitchArchetype::onLoad() const {
  m_audioFoundation.onLoad();
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->preloadAssets();
  if (m_pAlternateMechanicEffectElement != nullptr) m_pAlternateMechanicEffectElement->preloadAssets();
}

void aBaseSwitchArchetype::onDeload() const {
  if (m_pAlternateMechanicEffectElement != nullptr) m_pAlternateMechanicEffectElement->unPreloadAssets();
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->unPreloadAssets();
  m_audioFoundation.onDeload();
}

// ---- switch ----------------------------------------------------------------------------------

aBaseSwitch::~aBaseSwitch() {
  // A creation that failed part way leaves some of these unmade: only what exists is let go.
  aStateMachineObjects::releaseEngine(m_pStateEngine);
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    if (m_pAudio != nullptr) m_pAudio->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
    if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
  if (m_pAudio != nullptr && aAudioSystem::created()) aAudioSystem::get()->releaseAudioComponent(*m_pAudio, true, 0.5f);
  m_pAudio = nullptr;
  for (tMechanicEffect& effect : m_mechanicEffects) effect.instance->submitDestroyTransaction();
  m_mechanicEffects.clear();
}

s32 aBaseSwitch::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiEventListener")) return kGameObject::getThunk(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("kiStateEngineOwner")) return aInterfaceThunk<kiStateEngineOwner>(*this);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return -1;
}

bool aBaseSwitch::initialise(const kGameObjectRecord& record, const aBaseSwitchArchetype& archetype, kString& error) {
  m_pSwitchArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kPropInstance* placed = aPlacedPropBinding::take(record, ERROR_PROP_INSTANCE, ERROR_PROP_INSTANCE, error);
  if (placed == nullptr) return false;
  adoptPropInstance(placed);
  ktArray<kChildElement> elements;
  if (!readItem(record, kToken("elements"), elements, error)) return false;
  if (!hangElements(record, switchAnimNode(), elements, error)) return false;
  if (!makeStateEngine(error)) return false;
  m_pAudio = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudio == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudio->initialise(archetype.getAudioComponentFoundation(), record.getTransform(), error)) return false;
  m_pAudio->listenForAnimationTagSoundCues(*m_pPropInstance);
  if (!readDefaultState(record, error)) return false;
  aSwitchSettings settings;
  if (!readItem(record, kToken("switchIsReusable"), settings.switchIsReusable, error)) return false;
  m_usesRemaining = settings.switchIsReusable ? -1 : 1;
  if (!readItem(record, kToken("mechanicEffectPositions"), m_mechanicEffectPositions, error)) return false;
  m_pMechanicEffectPositions = &m_mechanicEffectPositions;
  if (!readEventKeys(record, error)) return false;
  if (!readItem(record, kToken("canBeUsedWhileTransitioning"), settings.canBeUsedWhileTransitioning, error) ||
      !readItem(record, kToken("waitForOnTransitionCompleteToUpdateEvents"),
                settings.waitForOnTransitionCompleteToUpdateEvents, error) ||
      !readItem(record, kToken("waitForOffTransitionCompleteToUpdateEvents"),
                settings.waitForOffTransitionCompleteToUpdateEvents, error) ||
      !readItem(record, kToken("autoTurnOffTime"), settings.autoTurnOffTime, error))
    return false;
  applySettings(settings);
  return true;
}

void aBaseSwitch::applySettings(const aSwitchSettings& s) {
  m_usesRemaining = m_savedUsesRemaining = s.switchIsReusable ? -1 : 1;
  m_canBeUsedWhileTransitioning = s.canBeUsedWhileTransitioning;
  m_waitForOnTransitionCompleteToUpdateEvents = s.waitForOnTransitionCompleteToUpdateEvents;
  m_waitForOffTransitionCompleteToUpdateEvents = s.waitForOffTransitionCompleteToUpdateEvents;
  m_autoTurnOffTime = s.autoTurnOffTime;
}

bool aBaseSwitch::readDefaultState(const kGameObjectRecord& record, kString& error) {
  bool off = true;
  if (!readItem(record, kToken("offIsDefaultState"), off, error)) return false;
  m_offIsDefaultState = m_isOff = m_savedIsOff = off;
  return true;
}

bool aBaseSwitch::readEventKeys(const kGameObjectRecord& record, kString& error) {
  struct tTurned {
    const char* name;
    const char* reusable;
    kEventWithStatus& event;
  };
  const tTurned turned[2] = {{"turnedOnEvent", "turnedOnEventReusable", m_turnedOnEvent},
                             {"turnedOffEvent", "turnedOffEventReusable", m_turnedOffEvent}};
  for (const tTurned& t : turned) {
    kToken name;
    bool reusable = false;
    if (!readItem(record, kToken(t.name), name, error) || !readItem(record, kToken(t.reusable), reusable, error))
      return false;
    t.event.initialise(name, reusable ? kEventWithStatus::eEventUsageReusable : kEventWithStatus::eEventUsageOnce,
                       error);
  }
  kToken whileOn, whileOff;
  if (!readItem(record, kToken("whileOnEvent"), whileOn, error)) return false;
  m_whileOnEvent.initialise(whileOn, kEventWithStatus::eEventUsageToggle, error);
  if (!readItem(record, kToken("whileOffEvent"), whileOff, error)) return false;
  m_whileOffEvent.initialise(whileOff, kEventWithStatus::eEventUsageToggle, error);
  return true;
}

void aBaseSwitch::adoptPropInstance(kPropInstance* instance) {
  m_pPropInstance = instance;
  m_pPropInstance->registerListener(*this);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  setAttachmentPointInstance(m_pPropInstance, switchAnimNode());
}

bool aBaseSwitch::hangElements(const kGameObjectRecord& record, const kToken& bone,
                               const ktArray<kChildElement>& elements, kString& error) {
  float extra = 0.0f;
  if (!m_childElements.initialise(record, *m_pSwitchArchetype->getGameLevel(), m_pPropInstance, bone, elements,
                                  getTransform(), getObjectMask().toMask(), 0u,
                                  static_cast<kABCCollisionListener*>(this), false, extra, error) ||
      !error.isEmpty())
    return false;
  setActivationRadius(getActivationRadius() + m_pPropInstance->getBoundingRadius() + extra);
  return true;
}

bool aBaseSwitch::makeStateEngine(kString& error) {
  return aStateMachineObjects::createEngine(m_pSwitchArchetype->getStateEngineCommonData(), *this, m_pStateEngine,
                                            error);
}

void aBaseSwitch::setMechanicEffectFlags(bool alternate, bool visibleWhileTurningOn, bool visibleWhileTurningOff) {
  m_useAlternateMechanicEffect = alternate;
  m_mechanicEffectsVisibleWhileTurningOn = visibleWhileTurningOn;
  m_mechanicEffectsVisibleWhileTurningOff = visibleWhileTurningOff;
}

kEventManager* aBaseSwitch::eventManager() const {
  kiGameLevel* level = getGameLevel();
  return level != nullptr ? level->getEventManager() : nullptr;
}

void aBaseSwitch::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  kPropElement* element = m_useAlternateMechanicEffect ? m_pSwitchArchetype->getAlternateMechanicEffectElement()
                                                       : m_pSwitchArchetype->getMechanicEffectElement();
  const ktArray<kVectorF3>& positions = *m_pMechanicEffectPositions;
  for (const kVectorF3& offset : positions) {
    // Placed at the offset as given: the effects follow the object's rotation from the first
    // transform on.
    kTransform at = getTransform();
    at.setTranslate(at.getTranslate() + offset);
    kInstance* made = element != nullptr ? element->createInstance(at) : nullptr;
    if (made == nullptr) continue;
    m_mechanicEffects.add(tMechanicEffect{made, kTransform(offset, kQuatF4(), 1.0f)});
  }
  if (kEventManager* events = eventManager()) {
    (m_offIsDefaultState ? m_whileOffEvent : m_whileOnEvent)
        .tryToStartEvent(*events, getID(), kEventWithStatus::EMPTY_PARAMS);
  }
  for (kEventWithStatus* e : {&m_turnedOnEvent, &m_turnedOffEvent, &m_whileOnEvent, &m_whileOffEvent})
    e->recordLevelProgressionAdvanceState();
}

void aBaseSwitch::onActivate() {
  kGameObject::onActivate();
  registerMessage(kToken("se_playOffAnimation"), ktMessageFunc(*this, &aBaseSwitch::se_playOffAnimation));
  registerMessage(kToken("se_playTurningOffAnimation"),
                  ktMessageFunc(*this, &aBaseSwitch::se_playTurningOffAnimation));
  registerMessage(kToken("se_playOnAnimation"), ktMessageFunc(*this, &aBaseSwitch::se_playOnAnimation));
  registerMessage(kToken("se_playTurningOnAnimation"), ktMessageFunc(*this, &aBaseSwitch::se_playTurningOnAnimation));
  resetStateMachine();
}

void aBaseSwitch::resetStateMachine() {
  m_lastAnimation = kGameObject::BLANK_TOKEN;
  m_isTransitioning = false;
  m_isPlayingForwards = true;
  if (m_pStateEngine != nullptr) {
    m_pStateEngine->processResetMessage();
    m_pStateEngine->setVariable(switchToken(T_IS_OFF), static_cast<bool>(m_isOff));
  }
  resetSound();
}

void aBaseSwitch::resetSound() {
  if (m_pAudio != nullptr) m_pAudio->processResetMessage(false);
}

void aBaseSwitch::tick(float dt) {
  kGameObject::tick(dt);
  if (m_autoTurnOffTimer > 0.0f) {
    m_autoTurnOffTimer -= dt;
    if (m_autoTurnOffTimer <= 0.0f) {
      m_autoTurnOffTimer = 0.0f;
      tryToUseSwitch();
    }
  }
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  m_childElements.tick(dt, getTransform());
  if (m_pAudio != nullptr) m_pAudio->tick(dt);
}

bool aBaseSwitch::canBeUsed() const {
  return (m_usesRemaining == -1 || m_usesRemaining > 0) && (m_canBeUsedWhileTransitioning || !m_isTransitioning);
}

void aBaseSwitch::tryToUseSwitch() {
  if (!canBeUsed()) return;
  if (m_usesRemaining > 0) --m_usesRemaining;
  m_isOff = !m_isOff;
  if (m_pStateEngine != nullptr) {
    // A machine still settling after a reset drops the event as it moves on and picks its
    // rest state from the variable: keeping the variable with the state lets it rest on the
    // side the use chose instead of showing the other.
    m_pStateEngine->setVariable(switchToken(T_IS_OFF), static_cast<bool>(m_isOff));
    m_pStateEngine->setEvent(switchToken(m_isOff ? T_TURN_OFF : T_TURN_ON));
  }
  if (m_isOff) {
    if (m_autoTurnOffTimer > 0.0f) m_autoTurnOffTimer = 0.0f;
  } else if (m_autoTurnOffTime > 0.0f) {
    m_autoTurnOffTimer = m_autoTurnOffTime;
  }
  if (m_isOff ? m_waitForOffTransitionCompleteToUpdateEvents : m_waitForOnTransitionCompleteToUpdateEvents) {
    m_eventsAwaitPose = true;
    return;
  }
  updateEvents();
}

void aBaseSwitch::updateEvents() {
  m_eventsAwaitPose = false;
  kEventManager* events = eventManager();
  if (events == nullptr) return;
  const kMessageVariantArray& none = kEventWithStatus::EMPTY_PARAMS;
  if (m_isOff) {
    m_turnedOffEvent.tryToStartEvent(*events, getID(), none);
    m_whileOnEvent.tryToEndEvent(*events, getID());
    m_whileOffEvent.tryToStartEvent(*events, getID(), none);
  } else {
    m_turnedOnEvent.tryToStartEvent(*events, getID(), none);
    m_whileOffEvent.tryToEndEvent(*events, getID());
    m_whileOnEvent.tryToStartEvent(*events, getID(), none);
  }
}

kAnimationState& aBaseSwitch::activeAnimationState() {
  kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  return model != nullptr ? model->getState() : m_pPropInstance->getAnimationState();
}

void aBaseSwitch::runAction(eAction action) {
  const bool settled = action == ACTION_OFF || action == ACTION_ON;
  // Only a use still waiting for its pose fires events here: the same pose reached again by
  // a reset (activation, back-track) would start the turned events once more.
  if (m_eventsAwaitPose && ((action == ACTION_OFF && m_waitForOffTransitionCompleteToUpdateEvents) ||
                            (action == ACTION_ON && m_waitForOnTransitionCompleteToUpdateEvents)))
    updateEvents();
  const bool forwards = action != ACTION_TURNING_OFF;
  m_isPlayingForwards = forwards;
  if (m_pAudio != nullptr) m_pAudio->setListeningForForwardTags(forwards);
  m_isTransitioning = !settled;
  const kToken& animation = action == ACTION_OFF  ? m_pSwitchArchetype->getOffAnimation()
                            : action == ACTION_ON ? m_pSwitchArchetype->getOnAnimation()
                                                  : m_pSwitchArchetype->getOffToOnAnimation();
  const float speed = forwards ? 1.0f : -1.0f;
  if (m_pPropInstance != nullptr) {
    if (!settled && animation == m_lastAnimation && !activeAnimationState().isFinished()) {
      // Reversed in place: the running transition carries on from its present pose.
      activeAnimationState().m_speed = speed;
    } else {
      kAnimationParams params;
      params.m_playSpeed = speed;
      params.m_blendMode = 0;
      params.m_blendType = 0;
      params.m_blendTime = 0.1f;
      params.m_blendControl = 0.0f;
      params.m_loop = settled;
      params.m_held = false;
      params.m_clockSynchronised = false;
      m_pPropInstance->playAnimation(animation, params);
    }
  }
  m_lastAnimation = animation;
  const bool visible = action == ACTION_OFF                ? true
                       : action == ACTION_ON               ? false
                       : action == ACTION_TURNING_OFF      ? m_mechanicEffectsVisibleWhileTurningOff
                                                           : m_mechanicEffectsVisibleWhileTurningOn;
  for (tMechanicEffect& effect : m_mechanicEffects)
    effect.instance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
  enterSoundState(action);
}

void aBaseSwitch::enterSoundState(eAction) {}

void aBaseSwitch::onAnimationStart(const kToken&) {
  if (m_isPlayingForwards || m_pPropInstance == nullptr) return;
  // A backward play started afresh begins at the on pose.
  kAnimationState& state = activeAnimationState();
  state.m_heldPosition = state.m_duration;
  state.m_position = state.m_duration;
  state.m_held = false;
}

void aBaseSwitch::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(switchToken(T_ANIMATION_FINISHED));
}

void aBaseSwitch::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  if (m_pAudio != nullptr) m_pAudio->setTransform(transform);
  for (tMechanicEffect& effect : m_mechanicEffects)
    effect.instance->submitTransformTransaction(effect.localTransform * transform);
}

void aBaseSwitch::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_savedIsOff = m_isOff;
  m_savedUsesRemaining = m_usesRemaining;
  for (kEventWithStatus* e : {&m_turnedOnEvent, &m_turnedOffEvent, &m_whileOnEvent, &m_whileOffEvent})
    e->recordLevelProgressionAdvanceState();
}

void aBaseSwitch::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_isOff = m_savedIsOff;
  m_usesRemaining = m_savedUsesRemaining;
  m_eventsAwaitPose = false;  // the events come back as they were at the checkpoint
  resetStateMachine();
  if (kEventManager* events = eventManager())
    for (kEventWithStatus* e : {&m_turnedOnEvent, &m_turnedOffEvent, &m_whileOnEvent, &m_whileOffEvent})
      e->clearCurrentState(*events, getID());
}

void aBaseSwitch::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  if (kEventManager* events = eventManager())
    for (kEventWithStatus* e : {&m_turnedOnEvent, &m_turnedOffEvent, &m_whileOnEvent, &m_whileOffEvent})
      e->setLevelProgressionBackTrackState(*events, getID());
}

// ---- archetype-driven twin -------------------------------------------------------------------

bool aBaseSwitchNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!aArchetypeElements::loadVisualAndAnimationElement(record, m_pVisualElement, m_animationBoneName, error))
    return false;
  if (!aArchetypeElements::loadCollisionElements(record, m_collisionElements, error)) return false;
  if (!loadStateEngine(record, error) || !loadAnimations(record, error)) return false;
  if (!readNeoSwitchSettings(record, m_settings, error)) return false;
  if (!m_stateAudioFoundation.initialise(level, error)) return false;
  if (!loadMechanicEffects(record, error)) return false;
  const aArchetypeElements::tCueSetKeys states[4] = {
      {"SOUND_STATE_TURNING_ON", nullptr, "SOUND_turningOnLoop", nullptr},
      {"SOUND_STATE_ON", "SOUND_turningOnFinish", "SOUND_turnedOnLoop", "SOUND_turningOffStart"},
      {"SOUND_STATE_TURNING_OFF", nullptr, "SOUND_turningOffLoop", nullptr},
      {"SOUND_STATE_OFF", "SOUND_turningOffFinish", "SOUND_turnedOffLoop", "SOUND_turningOnStart"}};
  if (!aArchetypeElements::loadStateCueSets(record, states, 4, m_stateAudioFoundation, error)) return false;
  return readItem(record, kToken("mechanicEffectPositions"), m_settings.mechanicEffectPositions, error);
}

kGameObject* aBaseSwitchNeoArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aBaseSwitchNeo>(*this, record, error);
}

void aBaseSwitchNeoArchetype::onLoad() const {
  m_stateAudioFoundation.onLoad();
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->preloadAssets();
  if (m_pAlternateMechanicEffectElement != nullptr) m_pAlternateMechanicEffectElement->preloadAssets();
}

void aBaseSwitchNeoArchetype::onDeload() const {
  if (m_pAlternateMechanicEffectElement != nullptr) m_pAlternateMechanicEffectElement->unPreloadAssets();
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->unPreloadAssets();
  m_stateAudioFoundation.onDeload();
}

bool aBaseSwitchNeo::initialise(const kGameObjectRecord& record, const aBaseSwitchNeoArchetype& archetype,
                                kString& error) {
  m_pSwitchArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kInstance* body =
      archetype.getVisualElement() != nullptr ? archetype.getVisualElement()->createInstance(getTransform()) : nullptr;
  if (body == nullptr || !body->isKindOf(kPropInstance::s_typeinfo)) {
    if (body != nullptr) body->submitDestroyTransaction();
    error = ERROR_PROP_INSTANCE;
    return false;
  }
  adoptPropInstance(static_cast<kPropInstance*>(body));
  if (!hangElements(record, archetype.getAnimationBoneName(), archetype.getCollisionElements(), error)) return false;
  if (!makeStateEngine(error)) return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), record.getTransform(), error)) return false;
  if (!readDefaultState(record, error)) return false;
  if (!readEventKeys(record, error)) return false;
  applySettings(archetype.getSettings());
  m_pMechanicEffectPositions = &archetype.getSettings().mechanicEffectPositions;
  return true;
}

void aBaseSwitchNeo::tick(float dt) {
  aBaseSwitch::tick(dt);
  m_stateAudio.tick(dt);
}

void aBaseSwitchNeo::onActivate() {
  aBaseSwitch::onActivate();
  m_stateAudio.onActivate();
}

void aBaseSwitchNeo::onDeactivate() {
  m_stateAudio.onDeactivate();
  aBaseSwitch::onDeactivate();
}

void aBaseSwitchNeo::enterSoundState(eAction action) {
  m_stateAudio.transitionToState(kToken(aBaseSwitchNeoArchetype::SOUND_STATES[action]));
}
