#include "game/ThrowableSystem/aThrowableComponent.h"

#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "game/UtilitySystem/aMathsUtil.h"

bool aThrowableComponentFoundation::initialise(const kArchetypeRecord& record, const kGameObjectArchetype& archetype,
                                               kGameObjectManager& manager, kiGameLevel& level, kString& error) {
  if (!actionable.initialise(record, error)) return false;
  if (!projectile.initialise(archetype, record, manager, level, error)) return false;
  requiresTwoHands = kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("requiresTwoHands"), error);
  if (!error.isEmpty()) return false;
  rigidAttachmentOffsetPosition =
      kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("rigidAttachmentOffsetPosition"), error);
  if (!error.isEmpty()) return false;
  lightDropVelocity = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("lightDropVelocity"), error);
  return error.isEmpty();
}

bool aThrowableComponent::initialise(const aThrowableComponentFoundation& data, aiThrowableObject& throwable,
                                     const kGameObjectRecord& record, kiGameLevel& level, kGameObject& ownerObject,
                                     aiActionable& actionableOwner, kAnimatedInstance& instance,
                                     const kTransform& transform, kString& error) {
  foundation = &data;
  object = &throwable;
  owner = &ownerObject;
  if (!actionable.initialise(actionableOwner, record, transform, level, data.actionable, error)) return false;
  // The owner's look stays its own: a projectile hides until its first animation starts and
  // shows at every start, which would bring back a thrown object its owner has hidden.
  const bool wasVisible = instance.getPropertyMask().testFlag(kInstance::ePropertyVisible);
  if (!projectile.initialise(ownerObject, record, data.projectile, instance, error)) return false;
  if (wasVisible) instance.submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
  if (!data.projectile.dieAtEndOfAnimation && !data.projectile.checkForContactTags)
    instance.unregisterListener(projectile);
  return true;
}

bool aThrowableComponent::tick(float seconds, kTransform& transform) {
  actionable.tick(seconds);
  projectile.tick(seconds);
  if (blendTime < 0.0f) return false;
  if (holder == nullptr) {
    blendTime = -1.0f;
    return false;
  }
  // The attachment point moves with the holder: aim at where it is now.
  blendTime += seconds;
  const float t = blendLength > 0.0f && blendTime < blendLength ? blendTime / blendLength : 1.0f;
  const kVectorF3 from = blendStart.getTranslate();
  const kVectorF3 to = holder->getWorldSpaceAttachmentPoint();
  transform = blendStart;
  transform.setTranslate(from + (to - from) * t);
  if (t >= 1.0f) blendTime = -1.0f;
  return true;
}

void aThrowableComponent::onFinalizeTransform(const kTransform& transform) {
  actionable.onFinalizeTransform(transform);
  projectile.onFinalizeTransform(transform);
}

void aThrowableComponent::clearCurrentState() {
  forceHolderToDrop(false);
  blendTime = -1.0f;
  actionable.clearCurrentState();
  projectile.processResetMessage();
}

void aThrowableComponent::setLevelProgressionBackTrackState() { actionable.setLevelProgressionBackTrackState(); }

void aThrowableComponent::recordLevelProgressionAdvanceState() { actionable.recordLevelProgressionAdvanceState(); }

void aThrowableComponent::onAction(kGameObject& actor) {
  aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (handler != nullptr && object != nullptr) handler->beginThrowableObjectPickUp(*object);
}

bool aThrowableComponent::shouldAllowAction(kGameObject& actor) const {
  const aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  return handler != nullptr && object != nullptr && actionable.canBeActioned() && !projectile.isLaunched() &&
         handler->canPickUpThrowableObject(*object);
}

void aThrowableComponent::moveToAttachmentPoint(float seconds) {
  if (owner == nullptr) return;
  blendStart = owner->getTransform();
  blendTime = 0.0f;
  blendLength = seconds;
}

kQuatF4 aThrowableComponent::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  blendTime = -1.0f;
  kQuatF4 facing = owner != nullptr ? owner->getRotation() : kQuatF4();
  if (velocity.squaredLength() > 0.0f) {
    projectile.creatorID = throwerId;
    projectile.fireProjectile(velocity);
    // Face along the throw over the ground; a throw straight up keeps the facing.
    const kVectorF3 flat(velocity.x, velocity.y, 0.0f);
    if (flat.squaredLength() > 1.0e-6f)
      facing = aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f), flat / flat.length());
  }
  forceHolderToDrop(true);
  actionable.setCanBeActioned(true);
  return facing;
}

kTransform aThrowableComponent::getRigidAttachmentOffset() const {
  kTransform offset;
  if (foundation != nullptr) offset.setTranslate(foundation->rigidAttachmentOffsetPosition);
  return offset;
}

kVectorF3 aThrowableComponent::getPickUpPoint(const kVectorF3& holderPosition, const kTransform& ownerTransform) const {
  // A two-handed holder steps up to the object, keeping its own height.
  const kVectorF3 at = ownerTransform.getTranslate();
  return kVectorF3(at.x, at.y, holderPosition.z);
}

kVectorF3 aThrowableComponent::getLightDropVelocity() const {
  return foundation != nullptr ? foundation->lightDropVelocity : kVectorF3();
}

bool aThrowableComponent::requiresTwoHands() const { return foundation != nullptr && foundation->requiresTwoHands; }

aThrowableComponent::~aThrowableComponent() { forgetHolder(); }

kGameObject* aThrowableComponent::handlerObject(aiThrowableObjectHandler* handler) {
  if (handler == nullptr) return nullptr;
  const s32 offset = handler->getThunk("aiThrowableObjectHandler");
  if (offset < 0) return nullptr;
  kGameObject* holderObject = reinterpret_cast<kGameObject*>(reinterpret_cast<char*>(handler) - offset);
  return holderObject->typeinfo().isKindOf(kGameObject::s_typeinfo) ? holderObject : nullptr;
}

void aThrowableComponent::hasBeenPickedUp(aiThrowableObjectHandler& newHolder) {
  if (holder == &newHolder) return;
  forgetHolder();
  holder = &newHolder;
  kGameObject* watched = handlerObject(holder);
  kGameObjectManager* manager = owner != nullptr ? owner->getGameObjectManager() : nullptr;
  if (watched != nullptr && manager != nullptr) {
    manager->registerReference(*watched, *this);
    holderWatched = watched;
  }
}

void aThrowableComponent::forgetHolder() {
  if (holderWatched != nullptr && owner != nullptr) {
    if (kGameObjectManager* manager = owner->getGameObjectManager()) manager->deregisterReference(*holderWatched, *this);
  }
  holderWatched = nullptr;
  holder = nullptr;
}

void aThrowableComponent::detachReference(kGameObject& gone) {
  if (&gone != holderWatched) return;
  holderWatched = nullptr;
  holder = nullptr;
  blendTime = -1.0f;
}

void aThrowableComponent::forceHolderToDrop(bool flag) {
  aiThrowableObjectHandler* was = holder;
  forgetHolder();
  blendTime = -1.0f;
  if (was != nullptr && object != nullptr) was->throwableHasForcedDrop(*object, flag);
}
