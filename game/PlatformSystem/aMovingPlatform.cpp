#include "game/PlatformSystem/aMovingPlatform.h"

#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/UtilitySystem/aRecordUtil.h"

const kFrameworkTypeInfo aMovingPlatformArchetype::s_typeinfo = {"aMovingPlatformArchetype",
                                                                 &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aMovingPlatformNeoArchetype::s_typeinfo = {"aMovingPlatformNeoArchetype",
                                                                    &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aMovingPlatform::s_typeinfo = {"aMovingPlatform", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aMovingPlatformNeo::s_typeinfo = {"aMovingPlatformNeo", &kGameObject::s_typeinfo};
const char* const aMovingPlatformBase::ERROR_PROP_INSTANCE = "Failed to create the prop instance.";
const char* const aMovingPlatformBase::ERROR_NO_ELEMENTS = "Element list is empty.";

K_IMPLEMENT_REGISTER_FACTORY(aMovingPlatformArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aMovingPlatformNeoArchetype)

namespace {


const char* const kPlatformSoundStates[] = {"Movement1", "Stationary1", "Movement2", "Stationary2"};
}  // namespace

// ---- archetypes ---------------------------------------------------------------------------------

bool aMovingPlatformArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                          kiGameLevel& level, kString& error) {
  return kGameObjectArchetype::initialise(record, manager, level, error) && m_audioFoundation.initialise(level, error);
}

kGameObject* aMovingPlatformArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aMovingPlatform>(*this, record, error);
}

bool aMovingPlatformNeoArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                             kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_stateAudioFoundation.initialise(level, error)) return false;
  const aArchetypeElements::tCueSetKeys states[] = {
      {kPlatformSoundStates[0], "SOUND_movement1Start", "SOUND_movement1Loop", "SOUND_movement1Finish"},
      {kPlatformSoundStates[1], nullptr, "SOUND_stationary1OnLoop", nullptr},
      {kPlatformSoundStates[2], "SOUND_movement2Start", "SOUND_movement2Loop", "SOUND_movement2Finish"},
      {kPlatformSoundStates[3], nullptr, "SOUND_stationary2OffLoop", nullptr}};
  if (!aArchetypeElements::loadStateCueSets(record, states, 4, m_stateAudioFoundation, error)) return false;
  return kRecordItems::readItem(record, "visualAndCollisionElements", m_elementTemplates, error);
}

kGameObject* aMovingPlatformNeoArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aMovingPlatformNeo>(*this, record, error);
}

// ---- shared body --------------------------------------------------------------------------------

aMovingPlatformBase::~aMovingPlatformBase() {
  if (m_pPropInstance != nullptr && aPlacedPropBinding::release(*m_pPropInstance))
    m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
}

s32 aMovingPlatformBase::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  return kGameObject::getThunk(name);
}

bool aMovingPlatformBase::takePropInstance(const kGameObjectRecord& record, kiAnimationStateListener* listener,
                                           kString& error) {
  m_pPropInstance = aPlacedPropBinding::take(record, "Could not get item: propInstance", ERROR_PROP_INSTANCE, error);
  if (m_pPropInstance == nullptr) return false;
  if (listener != nullptr) m_pPropInstance->registerListener(*listener);
  setAttachmentPointInstance(m_pPropInstance, aChildElementComponent::ANIM_NODE);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
  m_pPropInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
  m_pPropInstance->submitPropertyChangeTransaction(0x2000u, true);
  return true;
}

bool aMovingPlatformBase::hangElements(const kGameObjectRecord& record, const ktArray<kChildElement>& elements,
                                       kString& error) {
  if (elements.getCount() == 0) {
    error = ERROR_NO_ELEMENTS;
    return false;
  }
  kObjectMask mask;
  mask += kToken("MovingSolid");
  mask += kToken("Platform");
  mask += kToken("CameraSolid");
  bool ledgeGrabbable = false;
  if (!aRecordUtil::readItem(record, "ledgeGrabbable", ledgeGrabbable, error)) return false;
  if (ledgeGrabbable) mask += kToken("LedgeGrab");
  float radius = 0.0f;
  kiGameLevel* level = getArchetype() != nullptr ? getArchetype()->getGameLevel() : nullptr;
  if (level == nullptr) {
    error = "The moving platform has no level.";
    return false;
  }
  if (!m_childElements.initialise(record, *level, m_pPropInstance, aChildElementComponent::ANIM_NODE, elements,
                                  getTransform(), ktPrimitiveMask<u32>(mask.toMask()), ktPrimitiveMask<u32>(0u),
                                  static_cast<kABCCollisionListener*>(this), false, radius, error) ||
      !error.isEmpty())
    return false;
  setActivationRadius(getActivationRadius() + radius);
  return true;
}

bool aMovingPlatformBase::readHold(const kGameObjectRecord& record, kString& error) {
  if (!aRecordUtil::readItem(record, "startsPaused", m_startsPaused, error)) return false;
  if (!aRecordUtil::readItem(record, "toggleWhileEvent", m_toggleEvent, error)) return false;
  m_held = m_startsPaused;
  if (m_startsPaused) {
    kAnimationParams params;
    params.m_playSpeed = 1.0f;
    params.m_blendMode = 0;
    params.m_blendType = 0;
    params.m_blendTime = 0.1f;
    params.m_blendControl = 0.0f;
    params.m_loop = true;
    params.m_held = true;
    params.m_clockSynchronised = false;
    m_pPropInstance->playAnimation(kToken("Default"), params);
  }
  return true;
}

kAnimationState& aMovingPlatformBase::currentAnimationState() const {
  kAnimatedModel* model = m_pPropInstance->getAnimatedModel();
  return model != nullptr ? model->getState() : m_pPropInstance->getAnimationState();
}

bool aMovingPlatformBase::isHeld() const { return m_pPropInstance != nullptr && currentAnimationState().m_held; }

void aMovingPlatformBase::setHeld(bool held) {
  m_held = held;
  if (m_pPropInstance != nullptr) currentAnimationState().m_held = held;
}

void aMovingPlatformBase::keepHold() {
  if (m_pPropInstance != nullptr && currentAnimationState().m_held != m_held) currentAnimationState().m_held = m_held;
}

void aMovingPlatformBase::onActivate() {
  kGameObject::onActivate();
  if (m_toggleEvent.isEmpty()) return;
  // Listening again at each activation is harmless: a repeated registration is ignored.
  listenForEvent(m_toggleEvent, eEventStatusStart, ktMessageFunc(*this, &aMovingPlatformBase::event_toggleStart));
  listenForEvent(m_toggleEvent, eEventStatusEnd, ktMessageFunc(*this, &aMovingPlatformBase::event_toggleEnd));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  m_runningToggleCount = events != nullptr ? events->getCurrentEventCount(m_toggleEvent) : 0;
  setHeld(m_runningToggleCount != 0 ? !m_startsPaused : m_startsPaused);
}

void aMovingPlatformBase::event_toggleStart(s32, s32) {
  if (m_runningToggleCount == 0) setHeld(!m_startsPaused);
  ++m_runningToggleCount;
}

void aMovingPlatformBase::event_toggleEnd(s32, s32) {
  --m_runningToggleCount;
  if (m_runningToggleCount == 0) setHeld(m_startsPaused);
}

// ---- aMovingPlatform ----------------------------------------------------------------------------

aMovingPlatform::~aMovingPlatform() {
  if (m_pPropInstance != nullptr && m_pAudioComponent != nullptr)
    m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

bool aMovingPlatform::initialise(const kGameObjectRecord& record, const aMovingPlatformArchetype& archetype,
                                 kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!takePropInstance(record, nullptr, error)) return false;
  ktArray<kChildElement> elements;
  if (!aRecordUtil::readItem(record, "elements", elements, error)) return false;
  if (!hangElements(record, elements, error)) return false;
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudioComponent->listenForAnimationTagSoundCues(*m_pPropInstance);
  return readHold(record, error);
}

void aMovingPlatform::tick(float dt) {
  kGameObject::tick(dt);
  keepHold();
  m_childElements.tick(dt, getTransform());
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
}

void aMovingPlatform::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
}

// ---- aMovingPlatformNeo -------------------------------------------------------------------------

aMovingPlatformNeo::~aMovingPlatformNeo() {
  if (m_pPropInstance != nullptr) m_pPropInstance->unregisterListener(*this);
}

s32 aMovingPlatformNeo::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("kiAnimationStateListener"))
    return aInterfaceThunk<kiAnimationStateListener>(*this);
  return aMovingPlatformBase::getThunk(name);
}

bool aMovingPlatformNeo::initialise(const kGameObjectRecord& record, const aMovingPlatformNeoArchetype& archetype,
                                    kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  if (!m_stateAudio.initialise(archetype.getStateAudioFoundation(), getTransform(), error)) return false;
  if (!takePropInstance(record, this, error)) return false;
  if (!hangElements(record, archetype.getElementTemplates(), error)) return false;
  return readHold(record, error);
}

void aMovingPlatformNeo::tick(float dt) {
  kGameObject::tick(dt);
  keepHold();
  m_childElements.tick(dt, getTransform());
  m_stateAudio.tick(dt);
}

void aMovingPlatformNeo::onActivate() {
  aMovingPlatformBase::onActivate();
  m_stateAudio.onActivate();
}

void aMovingPlatformNeo::onDeactivate() {
  m_stateAudio.onDeactivate();
  kGameObject::onDeactivate();
}

void aMovingPlatformNeo::onAnimationTag(const kToken&, const kToken& tag, float) {
  for (const char* state : kPlatformSoundStates)
    if (tag == kToken(state)) {
      m_stateAudio.transitionToState(tag);
      return;
    }
}
