#include "game/PropSystem/aReactiveProp.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ChildElementSystem/aArchetypeElements.h"
#include "game/PropSystem/aPropElementSource.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aReactivePropArchetype::s_typeinfo = {"aReactivePropArchetype",
                                                               &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aReactiveProp::s_typeinfo = {"aReactiveProp", &kGameObject::s_typeinfo};
const char* const aReactivePropArchetype::SOUND_STATE_IDLING = "SOUND_STATE_IDLING";
const char* const aReactivePropArchetype::SOUND_STATE_REACTION = "SOUND_STATE_REACTION";

K_IMPLEMENT_REGISTER_FACTORY(aReactivePropArchetype)

namespace reactivenames {
const kToken DDFVALUE_PLAYS_LOOPING_ANIMATION("playsLoopingAnimation");
const kToken DDFVALUE_LOOPING_ANIMATION_NAME("loopingAnimationName");
const kToken DDFVALUE_REACTION_ANIMATION_NAME("reactionAnimationName");
}  // namespace reactivenames

// ---- archetype ------------------------------------------------------------------------------

bool aReactivePropArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                        kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pPropElement = aPropElementSource::load(record, level, error);
  if (!error.isEmpty()) return false;
  if (m_pPropElement == nullptr) {
    error = "Failed to create the prop element.";
    return false;
  }
  if (!m_audioFoundation.initialise(level, error)) return false;
  const aArchetypeElements::tCueSetKeys states[] = {
      {SOUND_STATE_REACTION, "SOUND_reactionStart", "SOUND_reactionLoop", "SOUND_reactionFinish"},
      {SOUND_STATE_IDLING, nullptr, "SOUND_idleLoop", nullptr}};
  if (!aArchetypeElements::loadStateCueSets(record, states, 2, m_audioFoundation, error)) return false;
  return kRecordItems::readItem(record, reactivenames::DDFVALUE_PLAYS_LOOPING_ANIMATION, m_playsLoopingAnimation, error) &&
         kRecordItems::readItem(record, reactivenames::DDFVALUE_LOOPING_ANIMATION_NAME, m_loopingAnimationName, error) &&
         kRecordItems::readItem(record, reactivenames::DDFVALUE_REACTION_ANIMATION_NAME, m_reactionAnimationName, error) &&
         error.isEmpty();
}

kGameObject* aReactivePropArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aReactiveProp>(*this, record, error);
}

void aReactivePropArchetype::onLoad() const {
  m_audioFoundation.onLoad();
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aReactivePropArchetype::onDeload() const {
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
  m_audioFoundation.onDeload();
}

// ---- reactive prop --------------------------------------------------------------------------

aReactiveProp::~aReactiveProp() {
  if (m_pPropInstance != nullptr) {
    m_pPropInstance->unregisterListener(*this);
    m_pPropInstance->submitDestroyTransaction();
    m_pPropInstance = nullptr;
  }
}

s32 aReactiveProp::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("aiTriggerZoneComponentOwner")) return aInterfaceThunk<aiTriggerZoneComponentOwner>(*this);
  return kGameObject::getThunk(name);
}

bool aReactiveProp::initialise(const kGameObjectRecord& record, const aReactivePropArchetype& archetype,
                               kString& error) {
  m_pArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kInstance* made =
      archetype.getPropElement() != nullptr ? archetype.getPropElement()->createInstance(getTransform()) : nullptr;
  if (made == nullptr || !made->isKindOf(kPropInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error = "Failed to create the Prop Instance.";
    return false;
  }
  m_pPropInstance = static_cast<kPropInstance*>(made);
  m_pPropInstance->registerListener(*this);
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr || !m_triggerZone.initialise(record, *this, *level, getTransform(), error)) {
    if (error.isEmpty()) error = "Failed to create the collision box instance.";
    return false;
  }
  if (!m_audio.initialise(archetype.getAudioFoundation(), getTransform(), error)) return false;
  setAttachmentPointInstance(m_pPropInstance, NONE_TOKEN);
  return true;
}

void aReactiveProp::play(const kToken& animation, bool loop) {
  // The default request: speed 1, linear blend over 0.1 s, neither held nor clock-bound.
  kAnimationParams params;
  params.m_loop = loop;
  if (m_pPropInstance != nullptr) m_pPropInstance->playAnimation(animation, params);
}

void aReactiveProp::tick(float dt) {
  kGameObject::tick(dt);
  m_triggerZone.tick(dt);
  m_audio.tick(dt);
}

void aReactiveProp::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
  m_triggerZone.onFinalizeTransform(transform);
}

void aReactiveProp::onActivate() {
  kGameObject::onActivate();
  m_audio.onActivate();
  if (m_pArchetype->playsLoopingAnimation()) play(m_pArchetype->getLoopingAnimationName(), true);
  m_audio.transitionToState(kToken(aReactivePropArchetype::SOUND_STATE_IDLING));
}

void aReactiveProp::onDeactivate() {
  m_audio.onDeactivate();
  kGameObject::onDeactivate();
}

void aReactiveProp::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  m_triggerZone.clearCurrentState();
  m_audio.processResetMessage(false);
}

void aReactiveProp::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_triggerZone.setLevelProgressionBackTrackState();
}

void aReactiveProp::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_triggerZone.recordLevelProgressionAdvanceState();
}

void aReactiveProp::onEnterTriggerZone(kGameObject&) {
  const kToken reaction = m_pArchetype->getReactionAnimationName();
  // A reaction in progress is not restarted.
  if (m_currentAnimation == reaction) return;
  play(reaction, false);
  m_audio.transitionToState(kToken(aReactivePropArchetype::SOUND_STATE_REACTION));
}

void aReactiveProp::onAnimationStart(const kToken& name) { m_currentAnimation = name; }

void aReactiveProp::onAnimationEnd(const kToken& name) {
  if (name != m_pArchetype->getReactionAnimationName()) return;
  if (m_pArchetype->playsLoopingAnimation()) play(m_pArchetype->getLoopingAnimationName(), true);
  m_audio.transitionToState(kToken(aReactivePropArchetype::SOUND_STATE_IDLING));
}
