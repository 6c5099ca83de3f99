#include "game/BallisticTrapSystem/aBallisticTrap.h"

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "platform/os/os.h"

const kFrameworkTypeInfo aBallisticTrap::s_typeinfo = {"aBallisticTrap", &kGameObject::s_typeinfo};
const kFrameworkTypeInfo aBallisticTrapArchetype::s_typeinfo = {"aBallisticTrapArchetype",
                                                                &kGameObjectArchetype::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aBallisticTrapArchetype)

// ---- archetype ----------------------------------------------------------------------------------

bool aBallisticTrapArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  if (!audioComponentFoundation.initialise(level, error)) return false;
  if (!kRecordItems::readItem(record, kToken("projectileName"), projectileName, error)) return false;
  // The set-up succeeds: a message left in the caller's error text would read as a failure.
  if (!addPrerequisite(projectileName))
    OSReport("Failed to load projectile %s as prerequisite.\n", projectileName.str());
  return true;
}

kGameObject* aBallisticTrapArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aBallisticTrap>(*this, record, error);
}

// ---- trap ---------------------------------------------------------------------------------------

aBallisticTrap::~aBallisticTrap() {
  if (propInstance != nullptr) {
    propInstance->unregisterListener(*this);
    if (audioComponent != nullptr) audioComponent->stopListeningForAnimationTagSoundCues(*propInstance);
    if (aPlacedPropBinding::release(*propInstance)) propInstance->submitDestroyTransaction();
    propInstance = nullptr;
  }
  if (audioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*audioComponent, true, 0.5f);
  audioComponent = nullptr;
}

s32 aBallisticTrap::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  if (wanted == kToken("kiAnimationStateListener")) return aInterfaceThunk<kiAnimationStateListener>(*this);
  if (wanted == kToken("aiAlphaProp")) return aInterfaceThunk<aiAlphaProp>(*this);
  if (wanted == kToken("kiEventListener")) return kGameObject::getThunk(name);
  return -1;
}

const aBallisticTrapArchetype* aBallisticTrap::getArchetype() const {
  return static_cast<const aBallisticTrapArchetype*>(kGameObject::getArchetype());
}

bool aBallisticTrap::initialise(const kGameObjectRecord& record, const aBallisticTrapArchetype& archetype,
                                kString& error) {
  using kRecordItems::readItem;
  if (!kGameObject::initialise(record, archetype, error)) return false;

  const kDDFVariant* placed = record.getVariant(kToken("propInstance"));
  if (placed == nullptr || !placed->isType<kInstance*>()) {
    error = "Could not get item: propInstance";
    return false;
  }
  kInstance* instance = placed->get<kInstance*>();
  if (instance != nullptr && instance->isKindOf(kPropInstance::s_typeinfo)) {
    propInstance = static_cast<kPropInstance*>(instance);
    aPlacedPropBinding::bind(*propInstance);
    propInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
    propInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
    propInstance->registerListener(*this);
    setAttachmentPointInstance(propInstance, aChildElementComponent::ANIM_NODE);
  }

  kObjectMask collider = getObjectMask();
  collider += kToken("Wall");
  collider += kToken("Floor");
  ktArray<kChildElement> elements;
  if (!readItem(record, kToken("elements"), elements, error)) return false;
  float extraRadius = 0.0f;
  if (!childElementComponent.initialise(record, *archetype.getGameLevel(), propInstance,
                                        aChildElementComponent::ANIM_NODE, elements, getTransform(),
                                        collider.toMask(), 0u, static_cast<kABCCollisionListener*>(this), false,
                                        extraRadius, error) ||
      !error.isEmpty())
    return false;
  setActivationRadius(getActivationRadius() + extraRadius);

  if (propInstance != nullptr) {
    audioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
    if (audioComponent == nullptr) {
      error = "Audio component creation failed";
      return false;
    }
    if (!audioComponent->initialise(archetype.getAudioComponentFoundation(), record.getTransform(), error)) return false;
    audioComponent->listenForAnimationTagSoundCues(*propInstance);
  }

  if (!readItem(record, kToken("spawnProjectilePosition"), spawnProjectilePosition, error)) return false;
  kVectorF3 direction;
  if (!readItem(record, kToken("spawnProjectileDirection"), direction, error)) return false;
  spawnProjectileRotation = kQuatF4::aligned(kVectorF3(0.0f, -1.0f, 0.0f), direction.normalized());
  if (!readItem(record, kToken("timesToFire"), timesToFire, error) ||
      !readItem(record, kToken("toggleWhileEvent"), toggleWhileEvent, error) ||
      !readItem(record, kToken("startsNotShooting"), startsNotShooting, error) ||
      !readItem(record, kToken("lengthOfPatternLoop"), lengthOfPatternLoop, error))
    return false;
  if (lengthOfPatternLoop > 0.0f) {
    loopFollowsAnimation = false;
  } else if (propInstance != nullptr) {
    loopFollowsAnimation = true;
  } else {
    error = kString::format(
        "Ballistic trap (%s) does not have a lengthOfPatternLoop value but also doesn't have a propInstance to "
        "specify its loop time.",
        getName().str());
    return false;
  }
  patternTime = previousPatternTime = 0.0f;
  toggleEventCount = 0;
  return true;
}

void aBallisticTrap::onActivate() {
  kGameObject::onActivate();
  if (toggleWhileEvent.isEmpty()) {
    isShooting = true;
    return;
  }
  listenForEvent(toggleWhileEvent, eEventStatusStart, ktMessageFunc(*this, &aBallisticTrap::event_toggleStart));
  listenForEvent(toggleWhileEvent, eEventStatusEnd, ktMessageFunc(*this, &aBallisticTrap::event_toggleEnd));
  kiGameLevel* level = getGameLevel();
  const kEventManager* events = level != nullptr ? level->getEventManager() : nullptr;
  toggleEventCount = events != nullptr ? events->getCurrentEventCount(toggleWhileEvent) : 0;
  isShooting = toggleEventCount != 0 ? startsNotShooting : !startsNotShooting;
}

void aBallisticTrap::event_toggleStart(s32, s32) {
  if (toggleEventCount == 0) isShooting = startsNotShooting;
  ++toggleEventCount;
}

void aBallisticTrap::event_toggleEnd(s32, s32) {
  --toggleEventCount;
  if (toggleEventCount == 0) isShooting = !startsNotShooting;
}

bool aBallisticTrap::shouldFireProjectileDuringTimePeriod(float from, float to) const {
  for (float t : timesToFire)
    if (from < t && t <= to) return true;
  return false;
}

float aBallisticTrap::animationLength() const {
  if (propInstance == nullptr) return 0.0f;
  const kAnimatedModel* model = propInstance->getAnimatedModel();
  return model != nullptr ? model->getState().m_duration : propInstance->getAnimationState().m_duration;
}

float aBallisticTrap::animationTime() const {
  if (propInstance == nullptr) return 0.0f;
  const kAnimatedModel* model = propInstance->getAnimatedModel();
  const kAnimationState& state = model != nullptr ? model->getState() : propInstance->getAnimationState();
  return state.m_position < state.m_duration ? state.m_position : state.m_duration;
}

void aBallisticTrap::tick(float dt) {
  kGameObject::tick(dt);
  childElementComponent.tick(dt, getTransform());
  if (audioComponent != nullptr) audioComponent->tick(dt);
  if (loopFollowsAnimation)
    patternTime = animationTime();
  else
    patternTime += dt;
  if (shouldFireProjectileDuringTimePeriod(previousPatternTime, patternTime)) fireProjectile();
  if (!loopFollowsAnimation && patternTime > lengthOfPatternLoop) patternTime = 0.0f;
  previousPatternTime = patternTime;
}

void aBallisticTrap::onAnimationLoop(const kToken&) {
  if (!loopFollowsAnimation) return;
  if (shouldFireProjectileDuringTimePeriod(previousPatternTime, animationLength())) fireProjectile();
  previousPatternTime = 0.0f;
}

kTransform aBallisticTrap::getSpawnTransform() const {
  const kTransform base =
      propInstance != nullptr
          ? aChildElementComponent::placeOnBone(propInstance, childElementComponent.getBoneIDFromName(aChildElementComponent::ANIM_NODE),
                                                propInstance->getTransform(), true)
          : getTransform();
  kTransform spawn(base.getTranslate() + base.getRotate().rotated(spawnProjectilePosition * base.getScale()),
                   base.getRotate() * spawnProjectileRotation, 1.0f);
  return spawn;
}

void aBallisticTrap::fireProjectile() {
  if (!isShooting) return;
  const aBallisticTrapArchetype* archetype = getArchetype();
  kGameObjectManager* manager = getGameObjectManager();
  if (archetype == nullptr || manager == nullptr) return;
  kGameObject* projectile = manager->createGameObject(archetype->getProjectileName(), getSpawnTransform());
  if (projectile == nullptr) return;
  projectile->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  if (aiSpawnedChild* child = projectile->getInterface<aiSpawnedChild>("aiSpawnedChild")) {
    child->setCreator(getID());
    child->overrideActivationRadius(getActivationRadius());
  }
}

void aBallisticTrap::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (propInstance != nullptr) propInstance->submitTransformTransaction(transform);
  if (audioComponent != nullptr) audioComponent->setTransform(transform);
}
