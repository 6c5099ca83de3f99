#include "game/DummySystem/aDummy.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aDummyArchetype::s_typeinfo = {"aDummyArchetype", &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aDummy::s_typeinfo = {"aDummy", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDummyArchetype)

namespace dummynames {
const kToken DDFVALUE_ACTOR_FILE_NAME("actorFileName");
const kToken DDFVALUE_ACTOR_OFFSET("actorOffset");
const kToken DDFVALUE_ACTIVATION_EVENT("activationEvent");
const kToken DDFVALUE_ANIMATION_EVENTS("animationEvents");
const kToken DDFVALUE_LOOP_ANIMATION_EVENTS("loopAnimationEvents");
const kToken DDFVALUE_ACTOR_ANIMATION("actorAnimation");
const kToken DEFAULT_ANIMATION("Default");
// The actor's root motion: the drive of the model of an actor instance, when it is on.
kTransform driveOf(kAnimatedInstance* instance) {
  kActorInstance* actor =
      instance != nullptr && instance->isKindOf(kActorInstance::s_typeinfo) ? static_cast<kActorInstance*>(instance)
                                                                            : nullptr;
  kBlendedModel* model = actor != nullptr ? actor->getBlendedModel() : nullptr;
  return model != nullptr && model->m_driveEnabled ? model->getDrive().m_delta : kTransform();
}
}  // namespace dummynames

// ---- archetype ------------------------------------------------------------------------------

bool aDummyArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                                 kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!m_audioFoundation.initialise(level, error)) return false;
  kToken file;
  if (!kRecordItems::readItem(record, dummynames::DDFVALUE_ACTOR_FILE_NAME, file, error)) return false;
  kTokenPath path;
  path.set(file.str());
  if (!initialiseVisualData(path, level, error)) return false;
  return kRecordItems::readItem(record, dummynames::DDFVALUE_ACTOR_OFFSET, m_actorOffset, error) && error.isEmpty();
}

bool aDummyArchetype::initialiseVisualData(const kTokenPath& actorFile, kiGameLevel& level, kString& error) {
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  if (m_pActorElement == nullptr && animated != nullptr && !actorFile.isEmpty())
    m_pActorElement = animated->loadActorElement(actorFile, kWorldAnimatedComponent::cDefaultRadius, 2);
  if (m_pActorElement == nullptr) {
    error = "Prop element creation failed while trying to create from file ";
    error += actorFile.asString('\\');
    error += ".";
    return false;
  }
  return true;
}

kGameObject* aDummyArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aDummy>(*this, record, error);
}

// ---- dummy ----------------------------------------------------------------------------------

aDummy::~aDummy() {
  if (m_pActorInstance != nullptr) {
    if (m_pAudioComponent != nullptr) m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pActorInstance);
    m_pActorInstance->unregisterListener(*this);
    m_pActorInstance->submitDestroyTransaction();
    m_pActorInstance = nullptr;
  }
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

bool aDummy::initialise(const kGameObjectRecord& record, const aDummyArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  addImpulse(archetype.getActorOffset());
  kInstance* made =
      archetype.getActorElement() != nullptr ? archetype.getActorElement()->createInstance(getTransform()) : nullptr;
  if (made == nullptr || !made->isKindOf(kAnimatedInstance::s_typeinfo)) {
    if (made != nullptr) made->submitDestroyTransaction();
    error += "Failed to load actor element";
    return false;
  }
  m_pActorInstance = static_cast<kAnimatedInstance*>(made);
  m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
  if (m_pAudioComponent == nullptr) {
    error = "Audio component creation failed";
    return false;
  }
  if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
  m_pAudioComponent->listenForAnimationTagSoundCues(*m_pActorInstance);
  m_savedTransform = getTransform();
  if (!kRecordItems::readItem(record, dummynames::DDFVALUE_ACTIVATION_EVENT, m_activationEvent, error)) return false;
  if (m_activationEvent.isEmpty()) m_activation = ALWAYS_ACTIVE;
  if (!kRecordItems::readItem(record, dummynames::DDFVALUE_ANIMATION_EVENTS, m_animationEvents, error) ||
      !kRecordItems::readItem(record, dummynames::DDFVALUE_LOOP_ANIMATION_EVENTS, m_loopAnimationEvents, error) ||
      !kRecordItems::readItem(record, dummynames::DDFVALUE_ACTOR_ANIMATION, m_actorAnimation, error))
    return false;
  if (m_actorAnimation.isEmpty()) m_actorAnimation = dummynames::DEFAULT_ANIMATION;
  m_loopAnimation = m_actorAnimation;
  if (m_pActorInstance->isKindOf(kActorInstance::s_typeinfo))
    static_cast<kActorInstance*>(m_pActorInstance)->setDriveEnabled(true);
  m_pActorInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
  m_pActorInstance->registerListener(*this);
  play(m_loopAnimation, true);
  return true;
}

void aDummy::play(const kToken& animation, bool loop) {
  kAnimationParams params;
  params.m_loop = loop;
  if (m_pActorInstance != nullptr) m_pActorInstance->playAnimation(animation, params);
}

void aDummy::onActivate() {
  kGameObject::onActivate();
  // Listening again at every activation adds nothing already held: each event is heard once.
  const ktMessageFunc handler(*this, &aDummy::heardEvent);
  if (!m_activationEvent.isEmpty()) {
    listenForEvent(m_activationEvent, eEventStatusStart, handler);
    listenForEvent(m_activationEvent, eEventStatusEnd, handler);
  }
  for (s32 i = 0; i < m_animationEvents.getCount(); ++i) listenForEvent(m_animationEvents[i], eEventStatusStart, handler);
  for (s32 i = 0; i < m_loopAnimationEvents.getCount(); ++i)
    listenForEvent(m_loopAnimationEvents[i], eEventStatusStart, handler);
}

void aDummy::onEventStatusChange(const kToken& name, s32, keEventStatusChangeType change, s32,
                                 const kMessageVariantArray&) {
  if (!m_activationEvent.isEmpty() && name == m_activationEvent) {
    if (change == eEventStatusStart) m_activation = EVENT_RUNNING;
    if (change == eEventStatusEnd) m_activation = WAITING;
  }
  if (m_activation == WAITING || change != eEventStatusStart) return;
  if (m_animationEvents.find(name) != m_animationEvents.end()) play(name, false);
  if (m_loopAnimationEvents.find(name) != m_loopAnimationEvents.end()) m_loopAnimation = name;
}

void aDummy::onAnimationEnd(const kToken& animation) {
  if (animation == m_actorAnimation) return;
  play(m_loopAnimation, true);
}

void aDummy::tick(float dt) {
  kGameObject::tick(dt);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
  const kTransform drive = dummynames::driveOf(m_pActorInstance);
  addRotation(drive.getRotate());
  addImpulse(getRotation().rotated(drive.getTranslate()));
}

void aDummy::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pActorInstance != nullptr) m_pActorInstance->submitTransformTransaction(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
}

void aDummy::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  if (m_activation == EVENT_RUNNING) m_activation = ALWAYS_ACTIVE;
}

void aDummy::onLevelProgressionBackTrackInitialiseState() {
  m_loopAnimation = m_actorAnimation;
  if (m_activation == EVENT_RUNNING) m_activation = WAITING;
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  setTransform(m_savedTransform);
  play(m_loopAnimation, true);
}
