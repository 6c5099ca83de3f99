#include "game/PlatformSystem/aDisappearingPlatform.h"

#include <algorithm>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"

const kFrameworkTypeInfo aDisappearingPlatformArchetype::s_typeinfo = {"aDisappearingPlatformArchetype",
                                                                       &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aDisappearingPlatform::s_typeinfo = {"aDisappearingPlatform", &kGameObject::s_typeinfo};

K_IMPLEMENT_REGISTER_FACTORY(aDisappearingPlatformArchetype)

// ---- archetype ----------------------------------------------------------------------------------

bool aDisappearingPlatformArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                                kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  kToken file;
  if (!kRecordItems::readItem(record, kToken("mechanicEffectXML"), file, error)) return false;
  const kTokenPath path(file);
  kWorld* world = level.getWorld();
  kWorldAnimatedComponent* animated = world != nullptr ? world->getWorldComponent<kWorldAnimatedSystem>() : nullptr;
  m_pMechanicEffectElement =
      animated != nullptr ? animated->loadPropElement(path, kWorldAnimatedComponent::cDefaultRadius,
                                                      kWorldAnimatedComponent::cDefaultMaxRing, kToken("Default"))
                          : nullptr;
  if (m_pMechanicEffectElement == nullptr) {
    // The record and the file are arguments, never part of a format.
    error = kString("Archetype ") + getDDFRecordName().str() + " could not load the mechanic effect " +
            path.asString('\\') + ".";
    return false;
  }
  return m_audioFoundation.initialise(level, error);
}

kGameObject* aDisappearingPlatformArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                   kString& error) const {
  return aStateMachineObjects::instantiate<aDisappearingPlatform>(*this, record, error);
}

void aDisappearingPlatformArchetype::onLoad() const {
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->preloadAssets();
  m_audioFoundation.onLoad();
}

void aDisappearingPlatformArchetype::onDeload() const {
  m_audioFoundation.onDeload();
  if (m_pMechanicEffectElement != nullptr) m_pMechanicEffectElement->unPreloadAssets();
}

// ---- platform -----------------------------------------------------------------------------------

aDisappearingPlatform::~aDisappearingPlatform() {
  for (s32 i = 0; i < m_mechanicEffects.getCount(); ++i) {
    kInstanceWithPropertiesBase& effect = m_mechanicEffects[i];
    if (effect.m_pInstance == nullptr) continue;
    if (effect.m_pGroup != nullptr) effect.m_pInstance->destroyGroup(*effect.m_pGroup);
    effect.m_pGroup = nullptr;
    effect.m_pInstance->submitDestroyTransaction();
    effect.m_pInstance = nullptr;
  }
  m_mechanicEffects.clear();
  if (m_pPropInstance != nullptr && m_pAudioComponent != nullptr)
    m_pAudioComponent->stopListeningForAnimationTagSoundCues(*m_pPropInstance);
  if (m_pAudioComponent != nullptr && aAudioSystem::created())
    aAudioSystem::get()->releaseAudioComponent(*m_pAudioComponent, true, 0.5f);
  m_pAudioComponent = nullptr;
}

bool aDisappearingPlatform::initialise(const kGameObjectRecord& record,
                                       const aDisappearingPlatformArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  bool movable = false;
  if (!kRecordItems::readItem(record, kToken("isMovable"), movable, error)) return false;
  if (movable && !takePropInstance(record, nullptr, error)) return false;
  ktArray<kChildElement> elements;
  if (!kRecordItems::readItem(record, kToken("elements"), elements, error)) return false;
  if (!hangElements(record, elements, error)) return false;

  ktArray<kVectorF3> positions;
  if (!kRecordItems::readItem(record, kToken("mechanicEffectPositions"), positions, error)) return false;
  kElement* effectElement = archetype.getMechanicEffectElement();
  for (s32 i = 0; i < positions.getCount() && effectElement != nullptr; ++i) {
    // Offsets run along the world axes: the platform's rotation does not turn them.
    kTransform at = getTransform();
    at.setTranslate(at.getTranslate() + positions[i]);
    kInstance* instance = effectElement->createInstance(at);
    if (instance == nullptr) continue;
    instance->submitPropertyChangeTransaction(0x20000u, true);
    m_mechanicEffects.add(kInstanceWithPropertiesBase(static_cast<kRenderableInstance*>(instance)));
  }

  if (m_pPropInstance != nullptr) {
    m_pAudioComponent = aAudioSystem::created() ? aAudioSystem::get()->createAudioComponent() : nullptr;
    if (m_pAudioComponent == nullptr) {
      error = "Audio component creation failed";
      return false;
    }
    if (!m_pAudioComponent->initialise(archetype.getAudioFoundation(), record.getTransform(), error)) return false;
    m_pAudioComponent->listenForAnimationTagSoundCues(*m_pPropInstance);
  }
  if (!kRecordItems::readItem(record, kToken("timeTakenToFadeOut"), m_fadeOutTime, error)) return false;
  return kRecordItems::readItem(record, kToken("timeTakenToReappear"), m_reappearTime, error);
}

void aDisappearingPlatform::setAlphaForAllVisuals(float alpha) {
  m_childElements.setAlphaOfRenderableInstances(alpha);
  const bool shown = alpha < -kMath::K_EPSILON || alpha > kMath::K_EPSILON;
  for (s32 i = 0; i < m_mechanicEffects.getCount(); ++i)
    if (m_mechanicEffects[i].m_pInstance != nullptr)
      m_mechanicEffects[i].m_pInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, shown);
}

void aDisappearingPlatform::onAttach(kGameObject& object, kAttachmentPoint& point) {
  if (m_phase == PHASE_PRESENT) {
    m_phase = PHASE_FADING_OUT;
    m_phaseTimer = m_fadeOutTime;
  }
  kGameObject::onAttach(object, point);
}

void aDisappearingPlatform::tick(float dt) {
  kGameObject::tick(dt);
  m_childElements.tick(dt, getTransform());
  if (m_pAudioComponent != nullptr) m_pAudioComponent->tick(dt);
  if (m_phase == PHASE_FADING_OUT) {
    // Without a fade time the platform goes at once rather than dividing by zero.
    setAlphaForAllVisuals(m_fadeOutTime > 0.0f ? m_phaseTimer / m_fadeOutTime : 0.0f);
    m_phaseTimer -= dt;
    if (m_phaseTimer < 0.0f) {
      m_phaseTimer = m_reappearTime;
      m_phase = PHASE_VANISHED;
      m_childElements.setEnabledCollisionInstances(false);
      setAlphaForAllVisuals(0.0f);
      m_fadeInTimer = FADE_IN_TIME;
    }
  } else if (m_phase == PHASE_VANISHED) {
    m_phaseTimer -= dt;
    if (m_phaseTimer < FADE_IN_TIME) {
      m_childElements.setAlphaOfRenderableInstances(1.0f - m_fadeInTimer / FADE_IN_TIME);
      m_fadeInTimer = std::max(m_fadeInTimer - dt, 0.0f);
    }
    if (m_phaseTimer < 0.0f) {
      m_phaseTimer = 0.0f;
      m_phase = PHASE_PRESENT;
      m_childElements.setEnabledCollisionInstances(true);
      setAlphaForAllVisuals(1.0f);
    }
  }
}

void aDisappearingPlatform::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  if (m_pAudioComponent != nullptr) m_pAudioComponent->setTransform(transform);
}
