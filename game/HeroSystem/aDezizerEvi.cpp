#include "game/HeroSystem/aDezizerEvi.h"

#include "engine/core/AnimationSystem/kActorElement.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/AudioSystem/aAudioSystem.h"

const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_PROP_FILE_NAME("dezizerEviPropFileName");
const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_PROP_COCOON_FILE_NAME("dezizerEviPropCocoonFileName");
const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_PROP_BONE_NAME("dezizerEviPropBoneName");
const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_MAX_FUEL("dezizerEviMaxFuel");
const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_FUEL_USAGE_PER_SECOND("dezizerEviFuelUsagePerSecond");
const kToken aDezizerEviFoundation::DDFVALUE_FLUTTER_EYE_FUEL_USAGE_SCALE_WHILE_LIFTING(
    "dezizerEviFuelUsageScaleWhileLifting");
const kToken aDezizerEviFoundation::DDFVALUE_FUEL_FOUNTAIN_GIVE_FUEL_RATE_PER_SECOND(
    "fuelFountainGiveFuelRatePerSecond");
const kToken aDezizerEviFoundation::DDFVALUE_LIFT_MAX_SPEED("liftMaxSpeed");
const kToken aDezizerEviFoundation::DDFVALUE_LIFT_ACCELERATION("liftAcceleration");
const kToken aDezizerEviFoundation::DDFVALUE_GRAVITY_ACCELERATION("gravityAcceleration");

const kToken aDezizerEvi::FLUTTER_EYE_EXPAND_ANIMATION_NAME("DezizerEviExpand");
const kToken aDezizerEvi::FLUTTER_EYE_FOLD_ANIMATION_NAME("DezizerEviFold");
const kToken aDezizerEvi::FLUTTER_EYE_POD_IDLE_ANIMATION_NAME("DezizerEviPodIdle");
const kToken aDezizerEvi::FLUTTER_EYE_GLIDE_ANIMATION_NAME("DezizerEviGlide");
const kToken aDezizerEvi::DEFAULT_ANIMATION("Default");

namespace {
constexpr float kFlutterEyeBlendTime = 0.1f;
constexpr float kFlutterEyeGlideBlendTime = 1.0f;
}  // namespace

bool aDezizerEviFoundation::initialise(const kArchetypeRecord& record, kiGameLevel& level, kString& error) {
  kToken eyeFile, cocoonFile;
  if (!kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_PROP_FILE_NAME, eyeFile, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_PROP_COCOON_FILE_NAME, cocoonFile, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_PROP_BONE_NAME, boneName, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_MAX_FUEL, maxFuel, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_FUEL_USAGE_PER_SECOND, fuelUsagePerSecond, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FLUTTER_EYE_FUEL_USAGE_SCALE_WHILE_LIFTING, fuelUsageScaleWhileLifting, error) ||
      !kRecordItems::readItem(record, DDFVALUE_FUEL_FOUNTAIN_GIVE_FUEL_RATE_PER_SECOND, fountainFuelRatePerSecond, error) ||
      !kRecordItems::readItem(record, DDFVALUE_LIFT_MAX_SPEED, liftMaxSpeed, error) ||
      !kRecordItems::readItem(record, DDFVALUE_LIFT_MAX_SPEED, gravityMaxSpeed, error) ||
      !kRecordItems::readItem(record, DDFVALUE_LIFT_ACCELERATION, liftAcceleration, error) ||
      !kRecordItems::readItem(record, DDFVALUE_GRAVITY_ACCELERATION, gravityAcceleration, error))
    return false;
  if (boneName.isEmpty()) {
    error = "A bone name was not supplied for the flutter eye to attach to.";
    return false;
  }
  return initialiseVisualData(kTokenPath(eyeFile), kTokenPath(cocoonFile), level, error);
}

bool aDezizerEviFoundation::initialiseVisualData(const kTokenPath& eye, const kTokenPath& cocoon, kiGameLevel& level,
                                                 kString& error) {
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  flutterEyeElement = animated != nullptr ? animated->loadActorElement(eye, kWorldAnimatedComponent::cDefaultRadius,
                                                                        kWorldAnimatedComponent::cDefaultMaxRing)
                                          : nullptr;
  if (flutterEyeElement == nullptr) {
    error = kString("Prop element creation failed while trying to create from file ") + eye.asString('\\') + ".";
    return false;
  }
  cocoonElement = animated->loadPropElement(cocoon, kWorldAnimatedComponent::cDefaultRadius,
                                            kWorldAnimatedComponent::cDefaultMaxRing, aDezizerEvi::DEFAULT_ANIMATION);
  if (cocoonElement == nullptr) {
    error = kString("Cocoon prop element creation failed while trying to create from file ") +
            cocoon.asString('\\') + ".";
    return false;
  }
  return true;
}

aDezizerEvi::~aDezizerEvi() {
  if (m_pActor != nullptr) {
    if (m_pAudio != nullptr) m_pAudio->stopListeningForAnimationTagSoundCues(*m_pActor);
    m_pActor->unregisterListener(*this);
    m_pActor->submitDestroyTransaction();
    m_pActor = nullptr;
  }
  if (m_pCocoon != nullptr) {
    m_pCocoon->submitDestroyTransaction();
    m_pCocoon = nullptr;
  }
}

bool aDezizerEvi::initialise(kGameObject& owner, const kTransform& transform, const aDezizerEviFoundation& foundation,
                             aAudioComponent& audio, bool castsShadows, bool infiniteFuel, kString& error) {
  m_pOwner = &owner;
  m_pFoundation = &foundation;
  m_pAudio = &audio;
  if (!createVisualInstance(transform, castsShadows, error)) return false;
  audio.listenForAnimationTagSoundCues(*m_pActor);
  m_infiniteFuel = infiniteFuel;
  m_fuel = 0.0f;
  m_liftVelocity = 0.0f;
  m_currentlyLifting = false;
  if (m_infiniteFuel) m_fuel = foundation.maxFuel;
  return true;
}

bool aDezizerEvi::createVisualInstance(const kTransform& transform, const bool& castsShadows, kString& error) {
  if (m_pActor == nullptr) {
    kActorElement* element = m_pFoundation != nullptr ? m_pFoundation->flutterEyeElement : nullptr;
    kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
    m_pActor = dynamic_cast<kActorInstance*>(made);
    if (m_pActor == nullptr) {
      if (made != nullptr) made->submitDestroyTransaction();
      error = "Failed to initialise actor instance.";
      return false;
    }
  }
  m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
  m_visibleRequested = true;
  m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, castsShadows);
  m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyProjectedShadowCaster, castsShadows);
  m_pActor->registerListener(*this);
  play(FLUTTER_EYE_POD_IDLE_ANIMATION_NAME, true, kFlutterEyeBlendTime, kAnimationParams::BLEND_NONE);
  if (m_pCocoon == nullptr) {
    kPropElement* element = m_pFoundation != nullptr ? m_pFoundation->cocoonElement : nullptr;
    kInstance* made = element != nullptr ? element->createInstance(transform) : nullptr;
    m_pCocoon = dynamic_cast<kPropInstance*>(made);
    if (m_pCocoon == nullptr) {
      if (made != nullptr) made->submitDestroyTransaction();
      error = "Failed to initialise prop instance.";
      return false;
    }
  }
  m_pCocoon->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
  m_pCocoon->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, castsShadows);
  m_pCocoon->submitPropertyChangeTransaction(kInstance::ePropertyProjectedShadowCaster, castsShadows);
  return true;
}

void aDezizerEvi::play(const kToken& name, bool looping, float blendTime, s32 blendMode) {
  if (m_pActor == nullptr) return;
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendMode = blendMode;
  params.m_blendType = kAnimationParams::BLEND_LINEAR;
  params.m_blendTime = blendTime;
  params.m_blendControl = 0.0f;
  params.m_loop = looping;
  m_pActor->playAnimation(name, params);
}

void aDezizerEvi::processResetMessage(bool keepFuel) {
  if (!keepFuel) {
    m_fuel = 0.0f;
    m_liftVelocity = 0.0f;
    m_currentlyLifting = false;
  }
  if (m_infiniteFuel) m_fuel = getMaximumFuelLevel();
}

const float& aDezizerEvi::getMaximumFuelLevel() const {
  static const float none = 0.0f;
  return m_pFoundation != nullptr ? m_pFoundation->maxFuel : none;
}

void aDezizerEvi::tick(float dt) {
  if (m_pFoundation == nullptr) return;
  const aDezizerEviFoundation& f = *m_pFoundation;
  if (m_insideFountain && m_fuel < m_fountainFuelLevel) {
    const float filled = m_fuel + dt * f.fountainFuelRatePerSecond;
    m_fuel = filled < m_fountainFuelLevel ? filled : m_fountainFuelLevel;
  }
  if (!m_infiniteFuel && m_fuel > 0.0f && (!m_insideFountain || m_fuel >= m_fountainFuelLevel)) {
    const float usage = m_currentlyLifting ? f.fuelUsagePerSecond * f.fuelUsageScaleWhileLifting : f.fuelUsagePerSecond;
    const float left = m_fuel - dt * usage;
    m_fuel = left > 0.0f ? left : 0.0f;
  }
  if (!m_usingDrive) return;
  if (m_currentlyLifting) {
    const float v = m_liftVelocity + dt * f.liftAcceleration;
    m_liftVelocity = v < f.liftMaxSpeed ? v : f.liftMaxSpeed;
  } else {
    const float v = m_liftVelocity - dt * f.gravityAcceleration;
    m_liftVelocity = v > -f.gravityMaxSpeed ? v : -f.gravityMaxSpeed;
  }
  if (m_pOwner == nullptr) return;
  m_pOwner->addImpulse(kVectorF3(0.0f, 0.0f, m_liftVelocity * dt));
  if (m_liftVelocity < 0.0f) {
    const kVectorF3 facing = m_pOwner->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
    m_pOwner->addImpulse(facing * (GLIDE_FACTOR * -m_liftVelocity * dt));
  }
}

void aDezizerEvi::giveFuel(float amount) {
  const float filled = m_fuel + amount;
  const float most = getMaximumFuelLevel();
  m_fuel = filled < most ? filled : most;
}

void aDezizerEvi::setIsUsingDezizerEviDrive(bool on) {
  m_usingDrive = on;
  if (!on) m_liftVelocity = 0.0f;
}

void aDezizerEvi::setInsideFuelFountainZone(bool inside, float level) {
  m_insideFountain = inside;
  const float most = getMaximumFuelLevel();
  m_fountainFuelLevel = level < most ? level : most;
}

void aDezizerEvi::applyInfiniteDezizerEviFuelCheat() {
  m_infiniteFuel = true;
  m_fuel = getMaximumFuelLevel();
}

void aDezizerEvi::setTransform(const kTransform& transform) {
  if (m_pActor != nullptr) m_pActor->submitTransformTransaction(transform);
  if (m_pCocoon != nullptr) m_pCocoon->submitTransformTransaction(transform);
}

void aDezizerEvi::setVisible(bool visible) {
  // The hero's camera fade asks for this every frame: when the instances already show the value
  // and no other value was asked since, nothing is queued. A change asked earlier in the same
  // frame is not yet in the instances' properties, so the last request counts as well.
  const bool repeated = visible == m_visibleRequested;
  m_visibleRequested = visible;
  kInstance* const instances[2] = {m_pActor, m_pCocoon};
  for (kInstance* instance : instances)
    if (instance != nullptr &&
        (!repeated || instance->getPropertyMask().testFlag(kInstance::ePropertyVisible) != visible))
      instance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aDezizerEvi::visualInstancePlayAnimation(const kToken& name, bool looping) {
  play(name, looping, name == FLUTTER_EYE_GLIDE_ANIMATION_NAME ? kFlutterEyeGlideBlendTime : kFlutterEyeBlendTime,
       kAnimationParams::BLEND_FROM_POSE);
}

void aDezizerEvi::onAnimationEnd(const kToken& animation) {
  if (animation == FLUTTER_EYE_FOLD_ANIMATION_NAME)
    play(FLUTTER_EYE_POD_IDLE_ANIMATION_NAME, true, kFlutterEyeBlendTime, kAnimationParams::BLEND_FROM_POSE);
  else
    play(FLUTTER_EYE_GLIDE_ANIMATION_NAME, true, kFlutterEyeBlendTime, kAnimationParams::BLEND_FROM_POSE);
}
