#include "game/AvatarSystem/aDamageEffects.h"

#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

const kToken aDamageEffects::NO_HIT_EFFECT("NONE");
const kToken aDamageEffects::KNOCKBACK_ANIMATION_VARIABLE("knockbackAnimationName");

// ---- the scene ------------------------------------------------------------------------------

void aDamageEffectsSceneTarget::bind(kGameObjectManager* manager, kGameObject* owner, kStateEngine* stateEngine,
                                     kInstanceWithPropertiesBase* actorLook, kAnimatedInstance* actor,
                                     kInstance* shadow) {
  m_pManager = manager;
  m_pOwner = owner;
  m_pStateEngine = stateEngine;
  m_pActorLook = actorLook;
  m_pActor = actor;
  m_pShadow = shadow;
}

void aDamageEffectsSceneTarget::setInstancesEmissiveColour(const kColour& colour) {
  if (m_pActorLook != nullptr) m_pActorLook->setEmissiveColour(colour);
}

void aDamageEffectsSceneTarget::restoreEmissiveColour() {
  if (m_pActorLook != nullptr) m_pActorLook->restoreEmissiveColour();
}

void aDamageEffectsSceneTarget::setInstancesAlpha(u8 alpha) { setActorAlpha(alpha); }

void aDamageEffectsSceneTarget::setActorAlpha(u8 alpha) {
  if (m_pActorLook != nullptr) m_pActorLook->setAlpha(alpha);
}

void aDamageEffectsSceneTarget::setShadowVisible(bool visible) {
  if (m_pShadow != nullptr) m_pShadow->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aDamageEffectsSceneTarget::setActorVisible(bool visible) {
  if (m_pActor != nullptr) m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyVisible, visible);
}

void aDamageEffectsSceneTarget::setStateVariable(const kToken& name, const kToken& value) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setVariable(name, value);
}

s32 aDamageEffectsSceneTarget::createObject(const kToken& archetype, const kTransform& transform) {
  kGameObject* made = m_pManager != nullptr ? m_pManager->createGameObject(archetype, transform) : nullptr;
  if (m_pOwner != nullptr) tellSpawnedChildItsCreator(made, m_pOwner->getID());
  return made != nullptr ? made->getID() : kGameObjectManager::INVALID_OBJECT_ID;
}

bool aDamageEffectsSceneTarget::hasBone(const kToken& bone) const {
  return m_pActor != nullptr && m_pActor->getBoneId(bone) != 255u;
}

s32 aDamageEffectsSceneTarget::createAttachment(const kToken& archetype, const kToken& bone) {
  kGameObject* made = m_pOwner != nullptr ? m_pOwner->createAttachment(archetype, bone, false, kTransform()) : nullptr;
  if (m_pOwner != nullptr) tellSpawnedChildItsCreator(made, m_pOwner->getID());
  return made != nullptr ? made->getID() : kGameObjectManager::INVALID_OBJECT_ID;
}

void aDamageEffectsSceneTarget::destroyObject(s32 id) {
  kGameObject* object = m_pManager != nullptr ? m_pManager->getGameObject(id) : nullptr;
  if (object != nullptr) m_pManager->destroyGameObject(*object);
}

void aDamageEffectsSceneTarget::playLoopingTrack(aAudioComponent& audio, const kToken& sound) {
  audio.playLoopingTrack(sound, aAudioComponent::DEFAULT_LOOPING_CROSSFADE_TIME, 0);
}

// ---- the looks ------------------------------------------------------------------------------

void aDamageEffects::reset() {
  m_colourFlashes.clear();
  m_blinkTimeRemaining = 0.0f;
  m_blinkToggleTime = 0.0f;
  m_blinkPhase = false;
  m_isFading = false;
}

void aDamageEffects::tick(float seconds) {
  processColourFlashing(seconds);
  processBlinking(seconds);
  updateInvisibility(seconds);
}

void aDamageEffects::spawnHitEffect(const aDamageMask& mask, bool damaged, const kTransform& transform) {
  if (m_pFoundation == nullptr) return;
  const kToken& name = damaged ? m_pFoundation->hitEffects.getString(mask) : m_pFoundation->noDamageHitEffect;
  // A table without a match names nothing either.
  if (name == NO_HIT_EFFECT || name == aPrioritizedDamageMaskToStringMapper::NO_STRING || name.isEmpty()) return;
  m_pTarget->createObject(name, transform);
}

bool aDamageEffects::setKnockbackAnimation(const aDamageMask& mask) {
  if (m_pFoundation == nullptr) return false;
  const kToken& name = m_pFoundation->knockbackAnimations.getString(mask);
  if (name == m_pFoundation->noKnockbackAnimToken || name == aPrioritizedDamageMaskToStringMapper::NO_STRING)
    return false;
  m_pTarget->setStateVariable(KNOCKBACK_ANIMATION_VARIABLE, name);
  return true;
}

void aDamageEffects::geometryFlashColour(const kColour& colour, float seconds) {
  m_colourFlashes.replace(ALL_GEOMETRY, seconds);
  m_pTarget->setInstancesEmissiveColour(colour);
}

void aDamageEffects::processColourFlashing(float seconds) {
  for (s32 i = 0; i < m_colourFlashes.getCount();) {
    float& remaining = m_colourFlashes[i].data();
    remaining -= seconds;
    if (remaining <= 0.0f) {
      m_pTarget->restoreEmissiveColour();
      m_colourFlashes.removeAt(i);
    } else {
      ++i;
    }
  }
}

void aDamageEffects::setBlinking(float seconds) {
  if (m_currentAlpha == 0) return;
  m_blinkTimeRemaining = seconds;
  m_blinkToggleTime = BLINK_TOGGLE_TIME;
  m_blinkPhase = false;
  m_currentAlpha = BLINK_LOW_ALPHA;
  // The attachments follow at the next tick.
  m_pTarget->setActorAlpha(BLINK_LOW_ALPHA);
}

void aDamageEffects::processBlinking(float seconds) {
  if (!(m_blinkTimeRemaining > 0.0f)) return;
  m_blinkTimeRemaining -= seconds;
  if (m_blinkTimeRemaining > 0.0f) {
    m_blinkToggleTime -= seconds;
    if (m_blinkToggleTime <= 0.0f) {
      m_blinkToggleTime = BLINK_TOGGLE_TIME;
      m_blinkPhase = !m_blinkPhase;
    }
    m_currentAlpha = m_blinkPhase ? BLINK_HIGH_ALPHA : BLINK_LOW_ALPHA;
  } else {
    m_blinkPhase = true;
    m_currentAlpha = OPAQUE_ALPHA;
  }
  m_pTarget->setInstancesAlpha(m_currentAlpha);
}

void aDamageEffects::setVisibility(bool visible, bool fade) {
  m_blinkTimeRemaining = 0.0f;
  m_isFading = fade;
  if (fade) {
    m_targetAlpha = visible ? OPAQUE_ALPHA : 0;
    return;
  }
  m_pTarget->setActorVisible(visible);
  m_pTarget->setShadowVisible(visible);
  m_currentAlpha = visible ? OPAQUE_ALPHA : 0;
  m_isTransparent = !visible;
  m_pTarget->setInstancesAlpha(m_currentAlpha);
}

void aDamageEffects::updateInvisibility(float seconds) {
  if (!m_isFading) return;
  const float step = FADE_RATE * seconds;
  const float current = static_cast<float>(m_currentAlpha);
  const float target = static_cast<float>(m_targetAlpha);
  // Whole alphas: each step truncates toward zero.
  float next = current < target ? kMath::minimum(current + step, target) : kMath::maximum(current - step, target);
  next = kMath::clamp(next, 0.0f, 255.0f);
  m_currentAlpha = static_cast<u8>(next);
  m_pTarget->setActorAlpha(m_currentAlpha);
  if (m_currentAlpha != m_targetAlpha) return;
  m_isTransparent = m_currentAlpha == 0;
  if (!m_isTransparent) m_pTarget->setShadowVisible(true);
  m_isFading = false;
}

void aDamageEffects::processDamageEffects(float healthRatio, aAudioComponent* audio) {
  if (m_pFoundation == nullptr) return;
  const ktArrayMap<s32, kToken>& locations = m_pFoundation->damageEffectLocations;
  for (s32 i = 0; i < m_pFoundation->damageEffects.getCount(); ++i) {
    const aDamageEffectsFoundation::tDamageEffect& effect = m_pFoundation->damageEffects[i];
    if (!(healthRatio <= effect.lifeRatio)) continue;
    const s32 n = locations.getCount();
    if (n == 0) continue;
    const float r = static_cast<float>(kSystem::rand()) / 32767.0f;
    s32 index = static_cast<s32>(static_cast<float>(n) * r);
    if (index >= n) index = n - 1;
    if (index < 0) index = 0;
    const auto* location = locations.find(index);
    if (location == locations.end()) continue;
    const kToken& bone = location->data();
    if (!m_pTarget->hasBone(bone)) continue;
    const s32 id = m_pTarget->createAttachment(effect.effectName, bone);
    if (id == kGameObjectManager::INVALID_OBJECT_ID) continue;
    bool known = false;
    for (s32 k = 0; k < m_damageEffectObjects.getCount() && !known; ++k) known = m_damageEffectObjects[k] == id;
    if (!known) m_damageEffectObjects.add(id);
    if (audio != nullptr && !effect.loopingSoundName.isEmpty()) m_pTarget->playLoopingTrack(*audio, effect.loopingSoundName);
  }
}

void aDamageEffects::clearDamageEffects(aAudioComponent*) {
  // Objects destroyed by other means are skipped by the target.
  for (s32 i = 0; i < m_damageEffectObjects.getCount(); ++i) m_pTarget->destroyObject(m_damageEffectObjects[i]);
  m_damageEffectObjects.clear();
}
