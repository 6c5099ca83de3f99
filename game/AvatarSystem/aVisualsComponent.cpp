#include "game/AvatarSystem/aVisualsComponent.h"

#include <cstring>

#include "engine/core/Math/kMath.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aAvatar.h"

const kToken aVisualsComponentFoundation::ATTACHMENT_NAME_NOT_MAPPED_TO_A_BONE;
const kToken aVisualsComponent::CENTER_POSITION("CENTER_POSITION");
const kToken aVisualsComponent::GROUND_POSITION("GROUND_POSITION");
const kToken aVisualsComponent::BETWEEN_FEET_POSITION("BETWEEN_FEET_POSITION");
const kToken aVisualsComponent::GROUND_BENEATH("GROUND_BENEATH ");

namespace {
const kToken VISUALS_TEMP_ANIMATION_VARIABLE("tempAnimationName");
const kToken VISUALS_DEATH_ANIMATION_VARIABLE("deathAnimationName");
}  // namespace

bool aVisualsComponentFoundation::initialise(const kArchetypeRecord&, kWorld&, kString&) { return true; }

bool aVisualsComponent::initialise(const kTransform& transform, kiMessageHandler& handler, kStateEngine* stateEngine,
                                   const aVisualsComponentFoundation& foundation, kiGameLevel&,
                                   kGameObjectManager& manager, aAvatar& avatar) {
  m_pMessageHandler = &handler;
  m_pStateEngine = stateEngine;
  m_pFoundation = &foundation;
  m_pGameObjectManager = &manager;
  m_transform = transform;
  m_damageEffects.setFoundation(&foundation.damageEffectTables);
  m_damageEffects.getSceneTarget().bind(&manager, static_cast<kGameObject*>(&avatar), stateEngine, nullptr,
                                        m_pAnimatedInstance, nullptr);
  return true;
}

kInstance* aVisualsComponent::getActorInstance() const { return m_pAnimatedInstance; }

void aVisualsComponent::setTransform(const kTransform& transform, float groundDistance, float hoverHeight,
                                     const kVectorF3& groundNormal) {
  m_transform = transform;
  m_groundDistance = groundDistance;
  m_hoverHeight = hoverHeight;
  m_groundNormal = groundNormal;
}

bool aVisualsComponent::getModelSpaceBoneTransform(const kToken& boneName, kTransform& out) const {
  if (m_pAnimatedInstance == nullptr) return false;
  const u32 bone = m_pAnimatedInstance->getBoneId(boneName);
  if (bone >= m_pAnimatedInstance->getBoneCount()) return false;
  return m_pAnimatedInstance->getModelSpaceBoneTransform(bone, out);
}

bool aVisualsComponent::getWorldSpaceBoneTransform(const kToken& boneName, kTransform& out) const {
  kTransform bone;
  if (!getModelSpaceBoneTransform(boneName, bone)) return false;
  out = bone * m_transform;
  return true;
}

void aVisualsComponent::tick(float seconds) {
  processAttachments();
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
  m_blendedAnimationNames[0] = m_blendedAnimationNames[1] = kToken();
  m_animationSpeed = 1.0f;
  m_blendWeight = 0.0f;
  m_alpha = 255;
  destroyAttachedObjects();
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

void aVisualsComponent::clearDamageEffects(aAudioComponent* audio) { m_damageEffects.clearDamageEffects(audio); }

void aVisualsComponent::onAnimationTag(const kToken&, const kToken& tag, float) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(tag);
}

void aVisualsComponent::onAnimationStart(const kToken& animation) { m_currentAnimation = animation; }

void aVisualsComponent::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->visualRepresentationFinished();
}

// ---- blends and animation names ---------------------------------------------------------------

void aVisualsComponent::playBlendedAnimations(const kToken& first, const kToken& second, float weight, float speed) {
  if (!(first == m_blendedAnimationNames[0]) || !(second == m_blendedAnimationNames[1])) {
    m_blendedAnimationNames[0] = first;
    m_blendedAnimationNames[1] = second;
    m_currentAnimation = first;
    if (m_pAnimatedInstance != nullptr) {
      kAnimationParams params;
      params.m_playSpeed = speed;
      params.m_loop = true;
      m_pAnimatedInstance->playAnimation(first, params);
    }
  }
  if (kMath::notEpsilonEqual(speed, m_animationSpeed)) m_animationSpeed = speed;
  if (kMath::notEpsilonEqual(weight, m_blendWeight)) m_blendWeight = weight;
}

void aVisualsComponent::stopBlendedAnimations() {
  m_animationSpeed = 0.0f;
  m_blendWeight = 0.0f;
  m_blendedAnimationNames[0] = m_blendedAnimationNames[1] = kToken();
}

void aVisualsComponent::setTempAnimationName(const kToken& name) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setVariable(VISUALS_TEMP_ANIMATION_VARIABLE, name);
}

void aVisualsComponent::setDeathAnimationName(const kToken& name) {
  if (m_pStateEngine != nullptr) m_pStateEngine->setVariable(VISUALS_DEATH_ANIMATION_VARIABLE, name);
}

void aVisualsComponent::setDefaultDeathAnimation() {
  setDeathAnimationName(m_pFoundation != nullptr ? m_pFoundation->defaultDeathAnimationName : kToken());
}

// ---- attachments ------------------------------------------------------------------------------

void aVisualsComponent::addAttachment(const kToken& archetype, const kToken& name, const kVectorF3& offset,
                                      s32 creatorId) {
  // A removal asked for in this frame is cancelled: the attachment stays.
  for (s32 i = 0; i < m_pendingDetachments.getCount(); ++i) {
    if (m_pendingDetachments[i] == name) {
      m_pendingDetachments.removeAt(i);
      return;
    }
  }
  m_pendingAttachments.replace(name, tAttachmentRequest{archetype, offset, creatorId});
}

void aVisualsComponent::removeAttachment(const kToken& name) {
  auto* pending = m_pendingAttachments.find(name);
  if (pending != m_pendingAttachments.end()) {
    m_pendingAttachments.remove(pending);
    return;
  }
  if (!m_attachedObjects.exists(name)) return;
  for (s32 i = 0; i < m_pendingDetachments.getCount(); ++i)
    if (m_pendingDetachments[i] == name) return;
  m_pendingDetachments.add(name);
}

void aVisualsComponent::processAttachments() {
  if (m_pGameObjectManager == nullptr) return;
  for (s32 i = 0; i < m_pendingAttachments.getCount(); ++i) {
    const kToken& name = m_pendingAttachments[i].key();
    const tAttachmentRequest& request = m_pendingAttachments[i].data();
    if (m_attachedObjects.exists(name)) continue;
    kGameObject* creator = m_pGameObjectManager->getGameObject(request.creatorId);
    if (creator == nullptr) continue;
    kToken bone = aVisualsComponentFoundation::ATTACHMENT_NAME_NOT_MAPPED_TO_A_BONE;
    if (m_pFoundation != nullptr) {
      const auto* mapped = m_pFoundation->attachmentBoneNames.find(request.archetypeName);
      if (mapped != m_pFoundation->attachmentBoneNames.end()) bone = mapped->data();
    }
    kTransform local;
    local.setTranslate(request.offset);
    if (kGameObject* made = creator->createAttachment(request.archetypeName, bone, false, local))
      m_attachedObjects.replace(name, made->getID());
  }
  for (s32 i = 0; i < m_pendingDetachments.getCount(); ++i) {
    auto* entry = m_attachedObjects.find(m_pendingDetachments[i]);
    if (entry == m_attachedObjects.end()) continue;
    kGameObject* object = m_pGameObjectManager->getGameObject(entry->data());
    if (object == nullptr) continue;  // gone already: the entry stays
    m_pGameObjectManager->destroyGameObject(*object);
    m_attachedObjects.remove(entry);
  }
  m_pendingAttachments.clear();
  m_pendingDetachments.clear();
}

void aVisualsComponent::destroyAttachedObjects() {
  if (m_pGameObjectManager != nullptr) {
    for (s32 i = 0; i < m_attachedObjects.getCount(); ++i)
      if (kGameObject* object = m_pGameObjectManager->getGameObject(m_attachedObjects[i].data()))
        m_pGameObjectManager->destroyGameObject(*object);
  }
  m_attachedObjects.clear();
  m_pendingAttachments.clear();
  m_pendingDetachments.clear();
}

// ---- spawning ---------------------------------------------------------------------------------

void aVisualsComponent::spawnObject(const kToken& archetype, const kString& position, bool following,
                                    kGameObject& owner, const kDynamicsBody& body) const {
  kTransform t;
  if (!following) t = owner.getTransform();
  const char* text = position.str();
  const kVectorF3 gravity = body.getGravityDir();
  const size_t prefixLength = std::strlen(GROUND_BENEATH.str());
  if (std::strcmp(text, CENTER_POSITION.str()) == 0) {
  } else if (std::strcmp(text, GROUND_POSITION.str()) == 0) {
    if (!body.hasGroundContact()) return;
    t.setTranslate(t.getTranslate() + gravity * body.getGroundDistance());
  } else if (std::strcmp(text, BETWEEN_FEET_POSITION.str()) == 0) {
    t.setTranslate(t.getTranslate() + gravity * body.getHoverHeight());
  } else if (std::strncmp(text, GROUND_BENEATH.str(), prefixLength) == 0) {
    if (!body.hasGroundContact()) return;
    kTransform bone;
    if (!getWorldSpaceBoneTransform(kToken(text + prefixLength), bone)) return;
    t.setTranslate(kVectorF3(bone.getTranslate().x, bone.getTranslate().y, t.getTranslate().z - body.getGroundDistance()));
  } else {
    kTransform bone;
    if (!getWorldSpaceBoneTransform(kToken(text), bone)) return;
    t = bone;
  }
  if (following) {
    owner.createAttachment(archetype, kToken(text), false, t);
  } else if (m_pGameObjectManager != nullptr) {
    m_pGameObjectManager->createGameObject(archetype, t);
  }
}
