#include "game/PropSystem/aEventTriggeredProp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/PropSystem/aPlacedPropBinding.h"

const kFrameworkTypeInfo aEventTriggeredPropArchetype::s_typeinfo = {"aEventTriggeredPropArchetype",
                                                                     &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredPropNeoArchetype::s_typeinfo = {"aEventTriggeredPropNeoArchetype",
                                                                        &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aDynamicEnvironmentNeoArchetype::s_typeinfo = {"aDynamicEnvironmentNeoArchetype",
                                                                        &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredProp::s_typeinfo = {"aEventTriggeredProp", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aEventTriggeredPropNeo::s_typeinfo = {"aEventTriggeredPropNeo", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aDynamicEnvironmentNeo::s_typeinfo = {"aDynamicEnvironmentNeo", &kGameObject::s_typeinfo};
const char* const aEventTriggeredPropBase::ERROR_PROP_INSTANCE =
    "Failed to create the prop instance that animates the elements. Its either not present or its not a prop "
    "instance.";

K_IMPLEMENT_REGISTER_FACTORY(aEventTriggeredPropArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aEventTriggeredPropNeoArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aDynamicEnvironmentNeoArchetype)

namespace {

const char* const kSoundStates[] = {"SOUND_STATE_WAITING", "SOUND_STATE_ACTION", "SOUND_STATE_FINISHED"};
const char* const kTagSoundEvent = "TAG_SOUND_EVENT";


}  // namespace

// ---- archetypes ---------------------------------------------------------------------------------

aEventTriggeredArchetypeBase::~aEventTriggeredArchetypeBase() {
  aStateMachineObjects::unloadDefinition(m_pStateEngineData);
}

bool aEventTriggeredArchetypeBase::loadStateEngine(const kArchetypeRecord& record, kString& error) {
  return aStateMachineObjects::loadDefinition(record, *this, m_pStateEngineData, error);
}

bool aEventTriggeredArchetypeBase::loadAnimations(const kArchetypeRecord& record, kString& error) {
  if (!kRecordItems::readItem(record, kToken("waitingAnimation"), m_waitingAnimation, error)) return false;
  if (!kRecordItems::readItem(record, kToken("actionAnimation"), m_actionAnimation, error)) return false;
  if (!kRecordItems::readItem(record, kToken("finishedAnimation"), m_finishedAnimation, error)) return false;
  return error.isEmpty();
}

bool aEventTriggeredPropArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                              kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && loadStateEngine(record, error) &&
         m_audioFoundation.initialise(level, error) && loadAnimations(record, error);
}

kGameObject* aEventTriggeredPropArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  return aStateMachineObjects::instantiate<aEventTriggeredProp>(*this, record, error);
}

bool aEventTriggeredNeoArchetypeBase::loadStateAndSound(const kArchetypeRecord& record, kiGameLevel& level,
                                                        kString& error) {
  if (!loadStateEngine(record, error)) return false;
  if (!m_stateAudioFoundation.initialise(level, error)) return false;
  const aArchetypeElements::tCueSetKeys states[] = {
      {kSoundStates[0], nullptr, "SOUND_waitingLoop", nullptr},
      {kSoundStates[1], "SOUND_actionStart", "SOUND_actionLoop", "SOUND_actionFinish"},
      {kSoundStates[2], nullptr, "SOUND_finishedLoop", nullptr}};
  return aArchetypeElements::loadStateCueSets(record, states, 3, m_stateAudioFoundation, error);
}

bool aEventTriggeredPropNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                 kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) &&
         aArchetypeElements::loadVisualAndAnimationElement(record, m_pVisualElement, m_animationBoneName, error) &&
         aArchetypeElements::loadCollisionElements(record, m_collisionElements, error) &&
         loadStateAndSound(record, level, error) && loadAnimations(record, error);
}

kGameObject* aEventTriggeredPropNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                    kString& error) const {
  return aStateMachineObjects::instantiate<aEventTriggeredPropNeo>(*this, record, error);
}

bool aDynamicEnvironmentNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                 kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!kRecordItems::readItem(record, kToken("visualAndCollisionElements"), m_elementTemplates, error)) return false;
  if (!kRecordItems::readItem(record, kToken("animationElementBoneName"), m_animationBoneName, error)) return false;
  if (!loadStateAndSound(record, level, error)) return false;
  m_tagSoundCues.clear();
  for (const char* key : {"SOUND_tagSoundEvent1", "SOUND_tagSoundEvent2", "SOUND_tagSoundEvent3"}) {
    kToken cue;
    if (!kRecordItems::readItem(record, kToken(key), cue, error)) return false;
    m_tagSoundCues.add(cue);
  }
  return loadAnimations(record, error);
}

kGameObject* aDynamicEnvironmentNeoArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                    kString& error) const {
  return aStateMachineObjects::instantiate<aDynamicEnvironmentNeo>(*this, record, error);
}

// ---- shared object ------------------------------------------------------------------------------

aEventTriggeredPropBase::~aEventTriggeredPropBase() {
  aStateMachineObjects::releaseEngine(m_pStateEngine);
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    if (aPlacedPropBinding::release(*m_pPropInstance)) m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
}

s32 aEventTriggeredPropBase::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("kiStateEngineOwner")) return aInterfaceThunk<kiStateEngineOwner>(*this);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return kGameObject::getThunk(name);
}

bool aEventTriggeredPropBase::takePlacedPropInstance(const kGameObjectRecord& record, kString& error) {
  m_pPropInstance = aPlacedPropBinding::take(record, "Could not get item: propInstance", ERROR_PROP_INSTANCE, error);
  if (m_pPropInstance == nullptr) return false;
  m_pPropInstance->registerListener(*this);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
  return true;
}

bool aEventTriggeredPropBase::makeStateEngine(const aEventTriggeredArchetypeBase& archetype, kString& error) {
  return aStateMachineObjects::createEngine(archetype.getStateEngineData(), *this, m_pStateEngine, error);
}

bool aEventTriggeredPropBase::readTrigger(const kGameObjectRecord& record, kString& error) {
  if (!kRecordItems::readItem(record, kToken("triggerEvent"), m_triggerEvent, error)) return false;
  reset();
  return true;
}

void aEventTriggeredPropBase::reset() {
  if (m_pStateEngine != nullptr) {
    m_pStateEngine->processResetMessage();
    m_pStateEngine->setVariable(kToken("hasTriggered"), m_hasTriggered);
  }
  resetSound();
}

void aEventTriggeredPropBase::onActivate() {
  kGameObject::onActivate();
  registerMessage(kToken("se_playWaitingAnimation"),
                  ktMessageFunc(*this, &aEventTriggeredPropBase::se_playWaitingAnimation));
  registerMessage(kToken("se_playActionAnimation"),
                  ktMessageFunc(*this, &aEventTriggeredPropBase::se_playActionAnimation));
  registerMessage(kToken("se_playFinishedAnimation"),
                  ktMessageFunc(*this, &aEventTriggeredPropBase::se_playFinishedAnimation));
  if (!m_triggerEvent.isEmpty())
    listenForEvent(m_triggerEvent, eEventStatusStart,
                   ktMessageFunc(*this, &aEventTriggeredPropBase::event_toggleStart));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  const s32 running = events != nullptr && !m_triggerEvent.isEmpty() ? events->getCurrentEventCount(m_triggerEvent) : 0;
  // A prop that has played its action stays finished when it comes back into range.
  m_hasTriggered = m_hasTriggered || running > 0;
  beforeActivationReset();
  reset();
}

void aEventTriggeredPropBase::event_toggleStart(s32, s32) {
  if (m_hasTriggered) return;
  m_hasTriggered = true;
  if (m_pStateEngine != nullptr) m_pStateEngine->setVariable(kToken("hasTriggered"), true);
}

void aEventTriggeredPropBase::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_savedHasTriggered = m_hasTriggered;
}

void aEventTriggeredPropBase::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_hasTriggered = m_savedHasTriggered;
  reset();
}

void aEventTriggeredPropBase::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(kToken("ANIMATION_FINISHED"));
}

void aEventTriggeredPropBase::play(const kToken& animation, bool loop) {
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendMode = 0;
  params.m_blendType = 0;
  params.m_blendTime = 0.1f;
  params.m_blendControl = 0.0f;
  params.m_loop = loop;
  params.m_held = false;
  params.m_clockSynchronised = false;
  if (m_pPropInstance != nullptr) m_pPropInstance->playAnimation(animation, params);
}

void aEventTriggeredPropBase::se_playWaitingAnimation() {
  play(m_pBaseArchetype->getWaitingAnimation(), true);
  enterSoundState(0);
}

void aEventTriggeredPropBase::se_playActionAnimation() {
  play(m_pBaseArchetype->getActionAnimation(), false);
  enterSoundState(1);
}

void aEventTriggeredPropBase::se_playFinishedAnimation() {
  play(m_pBaseArchetype->getFinishedAnimation(), true);
  enterSoundState(2);
}

// ---- aEventTriggeredProp ------------------------------------------------------------------------

aEventTriggeredProp::~aEventTriggeredProp() {
  if (m_pPropInstance != nullptr && m_pAudioComponent != nullptr)
    m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

bool aEventTriggeredProp::initialise(const kGameObjectRecord& record, const aEventTriggeredPropArchetype& archetype,
                                     kString& error) {
  m_pBaseArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!takePlacedPropInstance(record, error)) return false;
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken("elements"), elements, error)) return false;
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *archetype.getGameLevel(), m_pPropInstance, aChildElementComponent::ANIM_NODE,
                                  elements, getTransform(), getObjectMask().toMask(), 0u,
                                  static_cast<kABCCollisionListener*>(this), false, radius, error) ||
      !error.isEmpty())
    return false;
  float activationRadius = 0.0f;
  if (!kRecordItems::readItem(record, kToken("activationRadius"), activationRadius, error)) return false;
  setActivationRadius(activationRadius + m_pPropInstance->getBoundingRadius() + radius);
  if (!makeStateEngine(archetype, error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudioComponent->listenForAnimationTagSoundCues(*m_pPropInstance);
  return readTrigger(record, error);
}

bool aEventTriggeredProp::processMessage(const kToken& name, const kMessageVariantArray& args) {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->processResetMessage(false);
  return kGameObject::processMessage(name, args);
}

void aEventTriggeredProp::resetSound() {
  if (m_pAudioComponent != nullptr) m_pAudioComponent->processResetMessage(false);
}

void aEventTriggeredProp::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  m_childElements.tick(dt, getTransform());
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
}

void aEventTriggeredProp::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
}

// ---- Neo kinds ----------------------------------------------------------------------------------

void aEventTriggeredNeoBase::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pStateEngine != nullptr) m_pStateEngine->tick(dt);
  m_childElements.tick(dt, getTransform());
  m_stateAudio.tick(dt);
}

void aEventTriggeredNeoBase::onDeactivate() {
  m_stateAudio.onDeactivate();
  kGameObject::onDeactivate();
}

void aEventTriggeredNeoBase::enterSoundState(s32 state) { m_stateAudio.transitionToState(kToken(kSoundStates[state])); }

bool aEventTriggeredPropNeo::initialise(const kGameObjectRecord& record,
                                        const aEventTriggeredPropNeoArchetype& archetype, kString& error) {
  m_pBaseArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), getTransform(), error)) return false;
  kInstance* body =
      archetype.getVisualElement() != nullptr ? archetype.getVisualElement()->createInstance(getTransform()) : nullptr;
  if (body == nullptr || !body->isKindOf(kPropInstance::s_typeinfo)) {
    if (body != nullptr) body->submitDestroyTransaction();
    error = ERROR_PROP_INSTANCE;
    return false;
  }
  m_pPropInstance = static_cast<kPropInstance*>(body);
  m_pPropInstance->registerListener(*this);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *archetype.getGameLevel(), m_pPropInstance, archetype.getAnimationBoneName(),
                                  archetype.getCollisionElements(), getTransform(), getObjectMask().toMask(), 0u,
                                  nullptr, false, radius, error) ||
      !error.isEmpty())
    return false;
  float activationRadius = 0.0f;
  if (!kRecordItems::readItem(record, kToken("activationRadius"), activationRadius, error)) return false;
  setActivationRadius(activationRadius + m_pPropInstance->getBoundingRadius() + radius);
  if (!makeStateEngine(archetype, error)) return false;
  return readTrigger(record, error);
}

void aEventTriggeredPropNeo::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

bool aDynamicEnvironmentNeo::initialise(const kGameObjectRecord& record,
                                        const aDynamicEnvironmentNeoArchetype& archetype, kString& error) {
  m_pBaseArchetype = &archetype;
  m_pArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), getTransform(), error)) return false;
  if (!takePlacedPropInstance(record, error)) return false;
  m_pPropInstance->submitPropertyChangeTransaction(0x2000u, true);
  float radius = 0.0f;
  if (!m_childElements.initialise(record, *archetype.getGameLevel(), m_pPropInstance, archetype.getAnimationBoneName(),
                                  archetype.getElementTemplates(), getTransform(), getObjectMask().toMask(), 0u,
                                  static_cast<kABCCollisionListener*>(this), false, radius, error) ||
      !error.isEmpty())
    return false;
  float activationRadius = 0.0f;
  if (!kRecordItems::readItem(record, kToken("activationRadius"), activationRadius, error)) return false;
  setActivationRadius(activationRadius + m_pPropInstance->getBoundingRadius() + radius);
  if (!makeStateEngine(archetype, error)) return false;
  return readTrigger(record, error);
}

void aDynamicEnvironmentNeo::onAnimationTag(const kToken&, const kToken& tag, float) {
  const kString text(tag.str());
  if (text.find(0, kTagSoundEvent) < 0) return;
  // The number follows the word and one separator, counted from the start of the tag.
  const s32 numberAt = 16;
  if (text.length() <= numberAt) return;
  const s32 index = kSystem::atoi32(text.str() + numberAt);
  const ktArray<kToken>& cues = m_pArchetype->getTagSoundCues();
  if (index < 0 || index >= cues.getCount()) return;
  const kToken& cue = cues[index];
  aAudioComponent* audio = m_stateAudio.getAudioComponent();
  if (!cue.isEmpty() && audio != nullptr) audio->playSoundCue(cue, 1.0f);
}
