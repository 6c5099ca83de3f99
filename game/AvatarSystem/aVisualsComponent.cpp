#include "game/AvatarSystem/aVisualsComponent.h"

#include <cstring>

#include "engine/core/Math/kMath.h"
#include "engine/core/AnimationSystem/kActorInstance.h"
#include "engine/core/AnimationSystem/kBlendedModel.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/framework/DynamicsSystem/kDynamicsBody.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/ProjectileSystem/aiSpawnedChild.h"

const kToken aVisualsComponent::CENTER_POSITION("CENTER_POSITION");
const kToken aVisualsComponent::GROUND_POSITION("GROUND_POSITION");
const kToken aVisualsComponent::BETWEEN_FEET_POSITION("BETWEEN_FEET_POSITION");
const kToken aVisualsComponent::GROUND_BENEATH("GROUND_BENEATH ");

namespace {
const kToken VISUALS_TEMP_ANIMATION_VARIABLE("tempAnimationName");
const kToken VISUALS_DEATH_ANIMATION_VARIABLE("deathAnimationName");
// Set on the actor instance at creation; its meaning belongs to the world.
constexpr u32 VISUALS_ACTOR_PROPERTY = 0x1000;
}  // namespace

// ---- the scene the damage looks act on ------------------------------------------------------

void aVisualsSceneTarget::setInstancesEmissiveColour(const kColour& colour) {
  aDamageEffectsSceneTarget::setInstancesEmissiveColour(colour);
  if (m_pRenderables == nullptr) return;
  for (s32 i = 0; i < m_pRenderables->getCount(); ++i) (*m_pRenderables)[i]->setEmissiveColour(colour);
}

void aVisualsSceneTarget::restoreEmissiveColour() {
  aDamageEffectsSceneTarget::restoreEmissiveColour();
  if (m_pRenderables == nullptr) return;
  for (s32 i = 0; i < m_pRenderables->getCount(); ++i) (*m_pRenderables)[i]->restoreEmissiveColour();
}

void aVisualsSceneTarget::setInstancesAlpha(u8 alpha) {
  aDamageEffectsSceneTarget::setInstancesAlpha(alpha);
  if (m_pRenderables == nullptr) return;
  for (s32 i = 0; i < m_pRenderables->getCount(); ++i) (*m_pRenderables)[i]->setAlpha(alpha);
}

// ---- the blob shadow's place ------------------------------------------------------------------

bool aBlobShadowPlacement::place(const kTransform& avatar, float groundDistance, float hoverHeight,
                                 const kVectorF3& groundNormal, float lift, float maxDistanceShrink, float scaleAmount,
                                 kTransform& out) {
  if (groundDistance == kMath::K_FLOAT_MAX || !(groundNormal.z > MIN_GROUND_NORMAL_Z)) return false;
  kVectorF3 position = avatar.getTranslate();
  position.z += GROUND_OFFSET - groundDistance + lift;
  kVectorF3 up = groundNormal;
  up.normalize();
  // A shrink distance of 0 or less would divide by zero: any height above the hover height
  // then shrinks the shadow fully.
  const float above = groundDistance - hoverHeight;
  float size = maxDistanceShrink > 0.0f ? 1.0f - above / maxDistanceShrink : (above > 0.0f ? MIN_SIZE : MAX_SIZE);
  if (!(size > MIN_SIZE)) size = MIN_SIZE;
  if (size > MAX_SIZE) size = MAX_SIZE;
  out = kTransform(position, kQuatF4::aligned(kVectorF3(0.0f, 0.0f, 1.0f), up), scaleAmount * size);
  return true;
}

// ---- set-up -----------------------------------------------------------------------------------

kAnimationParams aVisualsComponent::defaultPlayParams() {
  kAnimationParams params;
  params.m_playSpeed = 1.0f;
  params.m_blendTime = 0.1f;
  params.m_loop = true;
  return params;
}

bool aVisualsComponent::initialise(const kTransform& transform, kiMessageHandler& handler, kStateEngine* stateEngine,
                                   const aVisualsComponentFoundation& foundation, kiGameLevel&,
                                   kGameObjectManager& manager, aAvatar& avatar) {
  destroyInstances();
  m_pMessageHandler = &handler;
  m_pStateEngine = stateEngine;
  m_pFoundation = &foundation;
  m_pGameObjectManager = &manager;
  m_transform = transform;

  if (foundation.actorElement != nullptr) {
    kInstance* made = foundation.actorElement->createInstance(transform);
    if (made != nullptr && made->typeinfo().isKindOf(kActorInstance::s_typeinfo)) {
      m_pActor = static_cast<kActorInstance*>(made);
      m_pAnimatedInstance = m_pActor;
      m_actorLook.m_pInstance = m_pActor;
      m_pActor->submitPropertyChangeTransaction(VISUALS_ACTOR_PROPERTY, true);
      m_pActor->setDriveEnabled(true);
      m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyProjectedShadowCaster,
                                                foundation.isProjectedShadowCaster);
      m_pActor->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, foundation.isProjectedShadowCaster);
      bool listening = false;
      const auto& listeners = m_pActor->getListeners();
      for (s32 i = 0; i < listeners.getCount() && !listening; ++i) listening = listeners[i] == this;
      if (!listening) m_pActor->registerListener(*this);
    } else if (made != nullptr) {
      made->submitDestroyTransaction();
    }
  }
  playDeactivatedAnimation();

  bool ok = true;
  if (foundation.hasBlobShadow) {
    m_pShadowInstance = foundation.shadowElement != nullptr ? foundation.shadowElement->createInstance(transform) : nullptr;
    if (m_pShadowInstance != nullptr) {
      m_pShadowInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowCaster, false);
      m_pShadowInstance->submitPropertyChangeTransaction(kInstance::ePropertyShadowReceiver, false);
      m_pShadowInstance->submitPropertyChangeTransaction(kInstance::ePropertyLightReceiver, false);
      if (m_pShadowInstance->typeinfo().isKindOf(kRenderableInstance::s_typeinfo))
        m_shadowLook.m_pInstance = static_cast<kRenderableInstance*>(m_pShadowInstance);
      // Alpha only shows or hides the shadow.
      m_shadowLook.m_alphaPropertiesFixed = true;
    }
    ok = m_pShadowInstance != nullptr;
  }

  m_sceneTarget.bind(&manager, static_cast<kGameObject*>(&avatar), stateEngine,
                     m_pActor != nullptr ? &m_actorLook : nullptr, m_pAnimatedInstance, m_pShadowInstance);
  m_sceneTarget.setRenderables(&m_renderableAttachments);
  m_damageEffects.setFoundation(&foundation.damageEffectTables);
  m_damageEffects.setTarget(&m_sceneTarget);
  if (ok) reset(false);
  m_shadowLift = 0.2f * static_cast<float>(kSystem::rand() & 0x7FFF) / 32767.0f;
  return ok;
}

aVisualsComponent::~aVisualsComponent() {
  m_damageEffects.setTarget(nullptr);
  destroyAttachedObjects();
  if (m_pGameObjectManager != nullptr) {
    const ktArray<s32>& effects = m_damageEffects.getDamageEffectObjects();
    for (s32 i = 0; i < effects.getCount(); ++i)
      if (kGameObject* object = m_pGameObjectManager->getGameObject(effects[i]))
        m_pGameObjectManager->destroyGameObject(*object);
  }
  for (s32 i = 0; i < m_renderableAttachments.getCount(); ++i) delete m_renderableAttachments[i];
  m_renderableAttachments.clear();
  destroyInstances();
}

void aVisualsComponent::destroyInstances() {
  if (m_pActor != nullptr) {
    m_actorLook.~kInstanceWithPropertiesBase();
    new (&m_actorLook) kInstanceWithPropertiesBase();
    m_pActor->unregisterListener(*this);
    m_pActor->submitDestroyTransaction();
  }
  if (m_pShadowInstance != nullptr) {
    m_shadowLook.~kInstanceWithPropertiesBase();
    new (&m_shadowLook) kInstanceWithPropertiesBase();
    m_pShadowInstance->submitDestroyTransaction();
  }
  m_pActor = nullptr;
  m_pAnimatedInstance = nullptr;
  m_pShadowInstance = nullptr;
}

kInstance* aVisualsComponent::getActorInstance() const { return m_pAnimatedInstance; }

kTransform aVisualsComponent::getAnimationDriveDelta() const {
  const kBlendedModel* model = m_pActor != nullptr ? m_pActor->getBlendedModel() : nullptr;
  if (model == nullptr || !model->m_driveEnabled) return kTransform();
  return model->getDrive().m_delta;
}

void aVisualsComponent::setTransform(const kTransform& transform, float groundDistance, float hoverHeight,
                                     const kVectorF3& groundNormal) {
  m_transform = transform;
  m_groundDistance = groundDistance;
  m_hoverHeight = hoverHeight;
  m_groundNormal = groundNormal;
  if (m_pAnimatedInstance != nullptr)
    m_pAnimatedInstance->submitTransformTransaction(
        kTransform(transform.getTranslate(), transform.getRotate() * m_actorRotationOffset, transform.getScale()));
  if (m_pShadowInstance == nullptr || m_pFoundation == nullptr) return;
  kTransform shadow;
  if (!aBlobShadowPlacement::place(transform, groundDistance, hoverHeight, groundNormal, m_shadowLift,
                                   m_pFoundation->blobShadowMaxDistanceShrink, m_pFoundation->blobShadowScaleAmount,
                                   shadow)) {
    m_pShadowInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, false);
    return;
  }
  m_pShadowInstance->submitTransformTransaction(shadow);
  if (!m_damageEffects.isTransparent())
    m_pShadowInstance->submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
}

void aVisualsComponent::setAlpha(u8 alpha) {
  m_alpha = alpha;
  m_sceneTarget.setInstancesAlpha(alpha);
  if (m_pFoundation != nullptr && m_pFoundation->alphaAffectsShadow && m_shadowLook.m_pInstance != nullptr)
    m_shadowLook.setAlpha(alpha);
}

void aVisualsComponent::addRenderableInstanceAttachment(kRenderableInstance* instance) {
  if (instance == nullptr) return;
  for (s32 i = 0; i < m_renderableAttachments.getCount(); ++i)
    if (m_renderableAttachments[i]->m_pInstance == instance) return;
  m_renderableAttachments.add(new (kMemorySystem::whatHeap(this)) kInstanceWithPropertiesBase(instance));
}

void aVisualsComponent::removeRenderableInstanceAttachment(kRenderableInstance* instance) {
  for (s32 i = 0; i < m_renderableAttachments.getCount(); ++i) {
    if (m_renderableAttachments[i]->m_pInstance != instance) continue;
    delete m_renderableAttachments[i];  // destroys its render group
    m_renderableAttachments.removeAt(i);
    return;
  }
}

bool aVisualsComponent::getModelSpaceBoneTransform(const kToken& boneName, kTransform& out) const {
  if (m_pAnimatedInstance == nullptr || m_pAnimatedInstance->getAnimatedModel() == nullptr) return false;
  // Bone ids past the skeleton (the "none" id among them) answer false.
  const u32 bone = m_pAnimatedInstance->getBoneId(boneName);
  if (bone >= m_pAnimatedInstance->getBoneCount()) return false;
  return m_pAnimatedInstance->getModelSpaceBoneTransform(bone, out);
}

bool aVisualsComponent::getWorldSpaceBoneTransform(const kToken& boneName, kTransform& out) const {
  kTransform bone;
  if (!getModelSpaceBoneTransform(boneName, bone)) return false;
  const kTransform instance = m_pAnimatedInstance != nullptr ? m_pAnimatedInstance->getTransform() : m_transform;
  out = bone * instance;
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

void aVisualsComponent::reset(bool) {
  m_endPending = false;
  m_currentAnimation = kToken();
  m_blendedAnimationNames[0] = m_blendedAnimationNames[1] = kToken();
  m_lastBlendTime = 0.0f;
  m_animationSpeed = 1.0f;
  m_blendWeight = 0.0f;
  m_blendSyncPending = false;
  m_blendSyncTime = 0.0f;
  m_damageEffects.reset();
  m_sceneTarget.setActorVisible(true);
  m_sceneTarget.setShadowVisible(true);
  playDeactivatedAnimation();
  m_alpha = 255;
  m_sceneTarget.setInstancesAlpha(255);
  if (m_pActor != nullptr) {
    m_pActor->getAnimationState().m_held = false;
    const_cast<kAnimationState&>(m_pActor->getSecondState()).m_held = false;
  }
  destroyAttachedObjects();
  if (m_pActor != nullptr && m_pFoundation != nullptr) {
    const ktArray<kToken>& textures = m_pFoundation->defaultTextureNames;
    for (s32 i = 0; i < textures.getCount(); ++i)
      if (!textures[i].isEmpty()) m_pActor->switchTexture(textures[i]);
  }
}

kAnimationState* aVisualsComponent::currentAnimationState() const {
  if (m_pAnimatedInstance == nullptr) return nullptr;
  if (kAnimatedModel* model = m_pAnimatedInstance->getAnimatedModel()) return &model->getState();
  return &m_pAnimatedInstance->getAnimationState();
}

void aVisualsComponent::playDeactivatedAnimation() {
  playAnimation(m_pFoundation != nullptr ? m_pFoundation->deactivatedAnimationName : kToken(), defaultPlayParams(),
                0.0f, false);
}

void aVisualsComponent::switchTexture(const kToken& name) {
  if (m_pActor != nullptr) m_pActor->switchTexture(name);
}

void aVisualsComponent::playAnimation(const kToken& name, kAnimationParams params, float, bool restart) {
  params.m_blendMode = 2;
  if (!restart && name == m_currentAnimation) {
    params.m_blendMode = 0;
    kAnimationState* state = currentAnimationState();
    if (state != nullptr && !state->isFinished()) {
      // Still playing: no restart, at most a new speed.
      if (kMath::notEpsilonEqual(m_animationSpeed, params.m_playSpeed)) state->m_speed = params.m_playSpeed;
      m_lastBlendTime = params.m_blendTime;
      m_animationSpeed = params.m_playSpeed;
      return;
    }
  }
  m_lastBlendTime = params.m_blendTime;
  m_animationSpeed = params.m_playSpeed;
  if (m_pAnimatedInstance != nullptr) {
    m_pAnimatedInstance->playAnimation(name, params);
    return;
  }
  // Nothing to wait for: a one-shot without an actor is over at the next tick.
  m_currentAnimation = name;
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

void aVisualsComponent::onAnimationStart(const kToken& animation) {
  m_currentAnimation = animation;
  if (!m_blendSyncPending || m_pActor == nullptr) return;
  // The new blend pair continues from where the old animation stood.
  if (kAnimatedModel* model = m_pActor->getAnimatedModel()) {
    model->getState().m_position = m_blendSyncTime;
    static_cast<kBlendedModel*>(model)->getSecondState().m_position = m_blendSyncTime;
  } else {
    m_pActor->getAnimationState().m_position = m_blendSyncTime;
    const_cast<kAnimationState&>(m_pActor->getSecondState()).m_position = m_blendSyncTime;
  }
  m_blendSyncPending = false;
}

void aVisualsComponent::onAnimationEnd(const kToken&) {
  if (m_pStateEngine != nullptr) m_pStateEngine->visualRepresentationFinished();
}

// ---- blends and animation names ---------------------------------------------------------------

void aVisualsComponent::playBlendedAnimations(const kToken& first, const kToken& second, float weight, float speed) {
  if (!(first == m_blendedAnimationNames[0]) || !(second == m_blendedAnimationNames[1])) {
    m_blendedAnimationNames[0] = first;
    m_blendedAnimationNames[1] = second;
    if (m_pActor != nullptr) {
      // The new pair continues from where the old animation stood.
      const kAnimationState* state = currentAnimationState();
      m_blendSyncTime = state->m_position < state->m_duration ? state->m_position : state->m_duration;
      m_blendSyncPending = true;
      m_pActor->blendAnimations(first, second, true, speed);
    } else {
      // Without an actor the first animation stands for the pair.
      kAnimationParams params;
      params.m_playSpeed = speed;
      params.m_loop = true;
      playAnimation(first, params, 0.0f, true);
    }
  }
  if (kMath::notEpsilonEqual(speed, m_animationSpeed)) {
    if (m_pActor != nullptr) setBothStateSpeeds(speed);
    m_animationSpeed = speed;
  }
  if (kMath::notEpsilonEqual(weight, m_blendWeight)) {
    if (m_pActor != nullptr) {
      m_pActor->getBlendState().m_weight = 1.0f - weight;
      if (kBlendedModel* model = m_pActor->getBlendedModel()) model->m_blend.m_weight = 1.0f - weight;
    }
    m_blendWeight = weight;
  }
}

void aVisualsComponent::setBothStateSpeeds(float speed) {
  if (m_pActor == nullptr) return;
  if (kBlendedModel* model = m_pActor->getBlendedModel()) {
    model->getState().m_speed = speed;
    model->getSecondState().m_speed = speed;
  }
  m_pActor->getAnimationState().m_speed = speed;
  const_cast<kAnimationState&>(m_pActor->getSecondState()).m_speed = speed;
}

void aVisualsComponent::stopBlendedAnimations() {
  // Both animations stay where they are.
  setBothStateSpeeds(0.0f);
  m_blendSyncPending = false;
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
  kGameObject* made = nullptr;
  if (following) {
    made = owner.createAttachment(archetype, kToken(text), false, t);
  } else if (m_pGameObjectManager != nullptr) {
    made = m_pGameObjectManager->createGameObject(archetype, t);
  }
  tellSpawnedChildItsCreator(made, owner.getID());
}
