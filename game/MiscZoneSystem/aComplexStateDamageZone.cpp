#include "game/MiscZoneSystem/aComplexStateDamageZone.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aComplexStateDamageZone::s_typeinfo = {"aComplexStateDamageZone", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aComplexStateDamageZoneNeo::s_typeinfo = {"aComplexStateDamageZoneNeo",
                                                                   &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aComplexStateDamageZoneArchetype::s_typeinfo = {"aComplexStateDamageZoneArchetype",
                                                                         &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aComplexStateDamageZoneNeoArchetype::s_typeinfo = {"aComplexStateDamageZoneNeoArchetype",
                                                                            &kGameObjectArchetype::s_typeinfo};
const char* const aComplexStateDamageZone::ERROR_PROP_INSTANCE =
    "Failed to create the prop instance that animates the elements. ComplexDamageZones require that they be "
    "animated. Perhaps you want to use a SimpleDamageZone instead?";

K_IMPLEMENT_REGISTER_FACTORY(aComplexStateDamageZoneArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aComplexStateDamageZoneNeoArchetype)

namespace {
const kToken VARIABLE_IS_INACTIVE("isInactive");
const kToken EVENT_ACTIVATE("ACTIVATE_ZONE");
const kToken EVENT_ACTIVATE_UNINTERRUPTABLE("ACTIVATE_ZONE_UNINTERRUPTABLE");
const kToken EVENT_DEACTIVATE("DEACTIVATE_ZONE");
const kToken EVENT_ANIMATION_FINISHED("ANIMATION_FINISHED");

// Per phase: its action, the flag that says whether it hurts, and its sound state (Neo).
struct tPhase {
  const char* action;
  const char* damageKey;
  const char* soundState;
};
const tPhase PHASES[4] = {
    {"se_playInactiveAnimation", "doDamageWhileInactive", "SOUND_STATE_DEACTIVATED"},
    {"se_playActivatingAnimation", "doDamageWhileActivating", "SOUND_STATE_ACTIVATING"},
    {"se_playActiveAnimation", "doDamageWhileActive", "SOUND_STATE_ACTIVATED"},
    {"se_playDeactivatingAnimation", "doDamageWhileDeactivating", "SOUND_STATE_DEACTIVATING"},
};

const aArchetypeElements::tCueSetKeys PHASE_CUES[4] = {
    {"SOUND_STATE_ACTIVATING", "SOUND_activatingStart", "SOUND_activatingLoop", "SOUND_activatingFinish"},
    {"SOUND_STATE_ACTIVATED", nullptr, "SOUND_activatedLoop", nullptr},
    {"SOUND_STATE_DEACTIVATING", "SOUND_deactivatingStart", "SOUND_deactivatingLoop", "SOUND_deactivatingFinish"},
    {"SOUND_STATE_DEACTIVATED", nullptr, "SOUND_deactivatedLoop", nullptr},
};
}  // namespace

aComplexStateDamageZoneArchetype::~aComplexStateDamageZoneArchetype() {
  aStateMachineObjects::unloadDefinition(m_pStateEngineData);
}

bool aComplexStateDamageZoneArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                  kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && loadStateEngine(record, error) &&
         m_audioFoundation.initialise(level, error) && loadAnimations(record, error);
}

bool aComplexStateDamageZoneArchetype::loadStateEngine(const kArchetypeRecord& record, kString& error) {
  return aStateMachineObjects::loadDefinition(record, *this, m_pStateEngineData, error);
}

bool aComplexStateDamageZoneArchetype::loadAnimations(const kArchetypeRecord& record, kString& error) {
  return kRecordItems::readItem(record, kToken("inactiveAnimation"), m_inactiveAnimation, error) &&
         kRecordItems::readItem(record, kToken("inactiveToActiveAnimation"), m_transitionAnimation, error) &&
         kRecordItems::readItem(record, kToken("activeAnimation"), m_activeAnimation, error);
}

kGameObject* aComplexStateDamageZoneArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                     kString& error) const {
  return aInstantiateDamageZone<aComplexStateDamageZone>(*this, record, error);
}

bool aComplexStateDamageZoneNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                     kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         aArchetypeElements::loadVisualAndAnimationElement(record, m_pVisualElement, m_animationBoneName, error) &&
         aArchetypeElements::loadCollisionElements(record, m_collisionElements, error) &&
         loadStateEngine(record, error) && m_stateAudioFoundation.initialise(level, error) &&
         aArchetypeElements::loadStateCueSets(record, PHASE_CUES, 4, m_stateAudioFoundation, error) &&
         loadAnimations(record, error);
}

kGameObject* aComplexStateDamageZoneNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                        kString& error) const {
  return aInstantiateDamageZone<aComplexStateDamageZoneNeo>(*this, record, error);
}

aComplexStateDamageZone::~aComplexStateDamageZone() {
  aStateMachineObjects::releaseEngine(m_pStateEngine);
  if (m_pAudio != nullptr) {
    if (m_pPropInstance != nullptr) m_pAudio->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
    if (aAudioSystem::created()) aAudioSystem::get()->releaseAudioComponent(*m_pAudio, true, 0.5f);
    m_pAudio = nullptr;
  }
}

s32 aComplexStateDamageZone::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("kiStateEngineOwner")) return aInterfaceThunk<kiStateEngineOwner>(*this);
  return aBoneDrivenZone::getThunk(name);
}

bool aComplexStateDamageZone::initialise(const kGameObjectRecord& record,
                                         const aComplexStateDamageZoneArchetype& archetype, kString& error) {
  m_pArchetype = &archetype;
  if (!initialiseDamage(record, archetype, error)) return false;
  kPropInstance* prop = nullptr;
  if (!findPlacedProp(record, prop, error) || prop == nullptr) {
    error = ERROR_PROP_INSTANCE;
    return false;
  }
  adoptProp(*prop, this);
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken("elements"), elements, error) ||
      !hangElements(record, aChildElementComponent::ANIM_NODE, elements, error) || !makeStateEngine(error))
    return false;
  m_pAudio = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudio == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudio->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudio->listenForAnimationTagSoundCues(*m_pPropInstance);
  return readPhases(record, error);
}

bool aComplexStateDamageZone::hangElements(const kGameObjectRecord& record, const kToken& bone,
                                           const ktArray<kChildElement>& elements, kString& error) {
  kObjectMask solid;
  solid += kToken("MovingSolid");
  solid += kToken("Platform");
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *getGameLevel(), m_pPropInstance, bone, elements, getTransform(),
                                  solid.toMask(), 0u, static_cast<kABCCollisionListener*>(this), true, radius, error) ||
      !error.isEmpty())
    return false;
  widenActivationRadius(radius);
  return true;
}

bool aComplexStateDamageZone::makeStateEngine(kString& error) {
  return aStateMachineObjects::createEngine(m_pArchetype->getStateEngineData(), *this, m_pStateEngine, error);
}

bool aComplexStateDamageZone::readPhases(const kGameObjectRecord& record, kString& error) {
  using kRecordItems::readItem;
  if (!readItem(record, kToken("toggleWhileEvent"), m_toggleEvent, error) ||
      !readItem(record, kToken("inactiveIsDefaultState"), m_inactiveIsDefaultState, error) ||
      !readItem(record, kToken("dontInterruptActivateTransition"), m_dontInterruptActivateTransition, error))
    return false;
  const ePhase order[4] = {PHASE_ACTIVATING, PHASE_ACTIVE, PHASE_DEACTIVATING, PHASE_INACTIVE};
  for (ePhase phase : order)
    if (!readItem(record, kToken(PHASES[phase].damageKey), m_doDamage[phase], error)) return false;
  m_isInactive = m_savedInactive = m_inactiveIsDefaultState;
  m_baseTransform = record.getTransform();
  return true;
}

void aComplexStateDamageZone::onActivate() {
  // The base's own message is not wanted here: the zone registers only its actions.
  listenForEvent(m_toggleEvent, eEventStatusStart, ktMessageFunc(*this, &aComplexStateDamageZone::eventToggleStartMovement));
  listenForEvent(m_toggleEvent, eEventStatusEnd, ktMessageFunc(*this, &aComplexStateDamageZone::eventToggleEndMovement));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  const s32 running = events != nullptr && !m_toggleEvent.isEmpty() ? events->getCurrentEventCount(m_toggleEvent) : 0;
  m_isInactive = running > 0 ? !m_inactiveIsDefaultState : m_inactiveIsDefaultState;
  registerMessage(kToken(PHASES[PHASE_INACTIVE].action), ktMessageFunc(*this, &aComplexStateDamageZone::playInactiveAnimation));
  registerMessage(kToken(PHASES[PHASE_ACTIVATING].action),
                  ktMessageFunc(*this, &aComplexStateDamageZone::playActivatingAnimation));
  registerMessage(kToken(PHASES[PHASE_ACTIVE].action), ktMessageFunc(*this, &aComplexStateDamageZone::playActiveAnimation));
  registerMessage(kToken(PHASES[PHASE_DEACTIVATING].action),
                  ktMessageFunc(*this, &aComplexStateDamageZone::playDeactivatingAnimation));
  restart();
}

void aComplexStateDamageZone::restart() {
  m_currentAnimation = kGameObject::BLANK_TOKEN;
  m_playingForward = true;
  if (m_pStateEngine != nullptr) {
    m_pStateEngine->processResetMessage();
    m_pStateEngine->setVariable(VARIABLE_IS_INACTIVE, m_isInactive);
  }
  resetSound();
}

void aComplexStateDamageZone::tickSound(float dt) {
  if (m_pAudio != nullptr) m_pAudio->tick(dt);
}

void aComplexStateDamageZone::resetSound() {
  if (m_pAudio != nullptr) m_pAudio->processResetMessage(false);
}

void aComplexStateDamageZone::soundForPhase(ePhase phase) {
  if (m_pAudio != nullptr) m_pAudio->setListeningForForwardTags(phase != PHASE_DEACTIVATING);
}

void aComplexStateDamageZone::tick(float dt) {
  kGameObject::tick(dt);
  m_damageZone.tick(dt);
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  tickSound(dt);
  setTransform(followBone());
  m_childElements.tick(dt, getTransform());
}

void aComplexStateDamageZone::onFinalizeTransform(const kTransform& transform) {
  aBoneDrivenZone::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  if (m_pAudio != nullptr) m_pAudio->setTransform(transform);
}

void aComplexStateDamageZone::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_savedInactive = m_isInactive;
  m_damageZone.onLevelProgressionAdvance();
}

void aComplexStateDamageZone::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_damageZone.onLevelProgressionBackTrackInitialiseState();
  m_isInactive = m_savedInactive;
  restart();
}

void aComplexStateDamageZone::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_damageZone.onLevelProgressionBackTrackPostInitialiseState();
}

void aComplexStateDamageZone::eventToggleStartMovement(s32, s32 runningCount) {
  if (runningCount <= 0 || m_isInactive != m_inactiveIsDefaultState) return;
  m_isInactive = !m_inactiveIsDefaultState;
  sendPhase();
}

void aComplexStateDamageZone::eventToggleEndMovement(s32, s32 runningCount) {
  if (runningCount != 0 || m_isInactive == m_inactiveIsDefaultState) return;
  m_isInactive = m_inactiveIsDefaultState;
  sendPhase();
}

void aComplexStateDamageZone::sendPhase() {
  if (m_pStateEngine == nullptr) return;
  const kToken& event = m_isInactive                          ? EVENT_DEACTIVATE
                        : m_dontInterruptActivateTransition ? EVENT_ACTIVATE_UNINTERRUPTABLE
                                                            : EVENT_ACTIVATE;
  m_pStateEngine->setEvent(event);
  m_pStateEngine->setVariable(VARIABLE_IS_INACTIVE, m_isInactive);
}

kAnimationState& aComplexStateDamageZone::currentAnimationState() {
  kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  return model != nullptr ? model->getState() : m_pPropInstance->getAnimationState();
}

void aComplexStateDamageZone::playPhase(ePhase phase) {
  m_damageZone.setDamageEnabled(m_doDamage[phase]);
  const bool forward = phase != PHASE_DEACTIVATING;
  m_playingForward = forward;
  if (m_pAudio != nullptr) m_pAudio->setListeningForForwardTags(forward);
  const bool transition = phase == PHASE_ACTIVATING || phase == PHASE_DEACTIVATING;
  const kToken& animation = transition               ? m_pArchetype->getTransitionAnimation()
                            : phase == PHASE_ACTIVE ? m_pArchetype->getActiveAnimation()
                                                    : m_pArchetype->getInactiveAnimation();
  if (transition && m_currentAnimation == animation && !currentAnimationState().isFinished()) {
    // Reversed in place: the running transition goes on from where it stands.
    currentAnimationState().m_speed = forward ? 1.0f : -1.0f;
  } else {
    kAnimationParams params;
    params.m_playSpeed = forward ? 1.0f : -1.0f;
    params.m_blendTime = 0.1f;
    params.m_loop = !transition;
    m_pPropInstance->playAnimation(animation, params);
  }
  m_currentAnimation = animation;
  soundForPhase(phase);
}

void aComplexStateDamageZone::onAnimationStart(const kToken&) {
  if (m_playingForward) return;
  kAnimationState& state = currentAnimationState();
  state.m_position = state.m_duration * 1.0f;
  state.m_heldPosition = state.m_position;
  state.m_held = false;
}

void aComplexStateDamageZone::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(EVENT_ANIMATION_FINISHED);
}

bool aComplexStateDamageZoneNeo::initialise(const kGameObjectRecord& record,
                                            const aComplexStateDamageZoneNeoArchetype& archetype, kString& error) {
  m_pArchetype = &archetype;
  if (!initialiseDamage(record, archetype, error)) return false;
  kInstance* body =
      archetype.getVisualElement() != nullptr ? archetype.getVisualElement()->createInstance(getTransform()) : nullptr;
  if (body == nullptr || !body->isKindOf(kPropInstance::s_typeinfo)) {
    if (body != nullptr) body->submitDestroyTransaction();
    error = ERROR_PROP_INSTANCE;
    return false;
  }
  adoptProp(*static_cast<kPropInstance*>(body), this);
  if (!hangElements(record, archetype.getAnimationBoneName(), archetype.getCollisionElements(), error) ||
      !makeStateEngine(error))
    return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), getTransform(), error)) return false;
  return readPhases(record, error);
}

void aComplexStateDamageZoneNeo::onActivate() {
  m_stateAudio.onActivate();
  aComplexStateDamageZone::onActivate();
}

void aComplexStateDamageZoneNeo::onDeactivate() {
  m_stateAudio.onDeactivate();
  aComplexStateDamageZone::onDeactivate();
}

void aComplexStateDamageZoneNeo::soundForPhase(ePhase phase) {
  m_stateAudio.transitionToState(kToken(PHASES[phase].soundState));
}
