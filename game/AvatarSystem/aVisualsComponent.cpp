#include "game/AvatarSystem/aVisualsComponent.h"

#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aAvatar.h"

bool aVisualsComponentFoundation::initialise(const kArchetypeRecord&, kWorld&, kString&) { return true; }

bool aVisualsComponent::initialise(const kTransform&, kiMessageHandler& handler, kStateEngine* stateEngine,
                                   const aVisualsComponentFoundation& foundation, kiGameLevel&,
                                   kGameObjectManager& manager, aAvatar& avatar) {
  m_pMessageHandler = &handler;
  m_pStateEngine = stateEngine;
  m_pFoundation = &foundation;
  m_damageEffects.setFoundation(&foundation.damageEffectTables);
  m_damageEffects.getSceneTarget().bind(&manager, static_cast<kGameObject*>(&avatar), stateEngine, nullptr,
                                        m_pAnimatedInstance, nullptr);
  return true;
}

void aVisualsComponent::tick(float seconds) {
  m_time += seconds;
  m_damageEffects.tick(seconds);
  if (!m_endPending) return;
  m_endPending = false;
  onAnimationEnd(m_currentAnimation);
}

void aVisualsComponent::processResetMessage(bool) {
  m_damageEffects.reset();
  m_endPending = false;
  m_currentAnimation = kToken();
}

void aVisualsComponent::playAnimation(const kToken& name, kAnimationParams params, float, bool) {
  m_currentAnimation = name;
  if (m_pAnimatedInstance != nullptr) {
    m_pAnimatedInstance->playAnimation(name, params);
    return;
  }
  // Nothing to wait for: a one-shot without an actor is over at the next tick.
  m_endPending = !params.m_loop;
}

void aVisualsComponent::processDamageEffects(float healthRatio, aAudioComponent* audio) {
  m_lastHealthRatio = healthRatio;
  m_damageEffects.processDamageEffects(healthRatio, audio);
}

void aVisualsComponent::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->visualRepresentationFinished();
}

bool aVisualsComponent::getModelSpaceBoneTransform(const kToken& bone, kTransform& out) const {
  if (m_pAnimatedInstance == nullptr) return false;
  const u32 index = m_pAnimatedInstance->getBoneId(bone);
  return index != 255u && m_pAnimatedInstance->getModelSpaceBoneTransform(index, out);
}
