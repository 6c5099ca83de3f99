#include "game/ThrowableSystem/aThrowableComponent.h"

#include "engine/core/WorldSystem/kAnimatedInstance.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"
#include "engine/core/Math/kAABB.h"
#include "engine/core/Math/kRay.h"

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
  return initialiseProjectilePart(projectile, ownerObject, record, data.projectile, instance, error);
}

bool aThrowableComponent::initialiseProjectilePart(aProjectileComponent& part, kGameObject& ownerObject,
                                                   const kGameObjectRecord& record,
                                                   const aProjectileFoundationComponent& data,
                                                   kAnimatedInstance& instance, kString& error) {
  const bool wasVisible = instance.getPropertyMask().testFlag(kInstance::ePropertyVisible);
  if (!part.initialise(ownerObject, record, data, instance, error)) return false;
  part.thrownObject = true;
  if (wasVisible) instance.submitPropertyChangeTransaction(kInstance::ePropertyVisible, true);
  if (!data.dieAtEndOfAnimation && !data.checkForContactTags) instance.unregisterListener(part);
  return true;
}

bool aThrowableComponent::tick(float seconds, kTransform& transform) {
  actionable.tick(seconds);
  projectile.tick(seconds);
  if (moveRemaining <= 0.0f || holder.get() == nullptr) return false;
  // Each tick closes in from wherever the object is on where the attachment point is now, so
  // it lands exactly on a moving point when the time runs out.
  moveRemaining -= seconds < moveRemaining ? seconds : moveRemaining;
  const float t = moveRemaining / moveDuration;
  const kVectorF3 at = holder.get()->getWorldSpaceAttachmentPoint();
  transform.setTranslate(transform.getTranslate() * t + at * (1.0f - t));
  return true;
}

void aThrowableComponent::onFinalizeTransform(const kTransform& transform) {
  actionable.onFinalizeTransform(transform);
  projectile.onFinalizeTransform(transform);
}

void aThrowableComponent::clearCurrentState() {
  // The holder is not told: a back-track resets it too, and it lets go of what it held.
  holder.clear();
  moveRemaining = 0.0f;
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
  if (projectile.isLaunched()) return false;
  const aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  return handler == nullptr || object == nullptr || handler->canPickUpThrowableObject(*object);
}

void aThrowableComponent::moveToAttachmentPoint(float seconds) {
  moveDuration = seconds;
  moveRemaining = seconds;
}

kQuatF4 aThrowableComponent::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  moveRemaining = 0.0f;
  projectile.creatorID = throwerId;
  projectile.fireProjectile(velocity);
  forceHolderToDrop(true);
  actionable.setCanBeActioned(true);
  return facingRotation(velocity);
}

kQuatF4 aThrowableComponent::facingRotation(const kVectorF3& velocity, const kVectorF3& up) {
  kVectorF3 flat = velocity - up * velocity.dot(up);
  const float flatSquared = flat.squaredLength();
  flat = flatSquared < kMath::K_ZERO_MARGIN ? kVectorF3() : flat * (1.0f / kMath::sqrt(flatSquared));
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  kVectorF3 half = forward + flat;
  const float halfSquared = half.squaredLength();
  if (halfSquared < kMath::K_ZERO_MARGIN) return kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
  half = half * (1.0f / kMath::sqrt(halfSquared));
  const kVectorF3 axis = forward.crossed(half);
  return kQuatF4(axis.x, axis.y, axis.z, forward.dot(half));
}

kVectorF3 aThrowableComponent::columnPickUpPoint(const kVectorF3& from, const kTransform& object,
                                                 const kVectorF3& halfSize, float standOff) {
  const kQuatF4& rotation = object.getRotate();
  const kVectorF3 at = object.getTranslate();
  const kVectorF3 foot = at - rotation.rotated(kVectorF3(0.0f, 0.0f, 1.0f)) * halfSize.z;
  const kVectorF3 extent = rotation.rotated(halfSize + kVectorF3(0.0f, 0.0f, PICKUP_COLUMN_ENLARGE));
  const kVectorF3 a = at - extent;
  const kVectorF3 b = at + extent;
  const kAABB column(kVectorF3(kMath::minimum(a.x, b.x), kMath::minimum(a.y, b.y), kMath::minimum(a.z, b.z)),
                     kVectorF3(kMath::maximum(a.x, b.x), kMath::maximum(a.y, b.y), kMath::maximum(a.z, b.z)));
  kVectorF3 toward = foot - from;
  const float squared = toward.squaredLength();
  // A caller standing on the aim point has no direction to come from.
  if (squared < kMath::K_ZERO_MARGIN) return from;
  toward = toward * (1.0f / kMath::sqrt(squared));
  const kRay ray(from, kUnitVectorF3(toward), kMath::K_FLOAT_MAX);
  float distance = 0.0f;
  if (!ray.getIntersectionPoint(column, distance)) return from;
  return from + toward * (distance - standOff);
}

kTransform aThrowableComponent::getRigidAttachmentOffset() const {
  kTransform offset;
  if (foundation != nullptr) offset.setTranslate(foundation->rigidAttachmentOffsetPosition);
  return offset;
}

kVectorF3 aThrowableComponent::getPickUpPoint(const kVectorF3& holderPosition, const kTransform& ownerTransform) const {
  if (!requiresTwoHands()) return holderPosition;
  return columnPickUpPoint(holderPosition, ownerTransform, kVectorF3(PICKUP_HALF_SIZE), 0.0f);
}

kVectorF3 aThrowableComponent::getLightDropVelocity() const {
  return foundation != nullptr ? foundation->lightDropVelocity : kVectorF3();
}

bool aThrowableComponent::requiresTwoHands() const { return foundation != nullptr && foundation->requiresTwoHands; }

void aThrowableComponent::hasBeenPickedUp(aiThrowableObjectHandler& newHolder) {
  holder.set(newHolder, owner != nullptr ? owner->getGameObjectManager() : nullptr, *this);
}

void aThrowableComponent::detachReference(kGameObject& gone) {
  if (holder.detach(gone)) moveRemaining = 0.0f;
}

void aThrowableComponent::forceHolderToDrop(bool flag) {
  aiThrowableObjectHandler* was = holder.get();
  holder.clear();
  moveRemaining = 0.0f;
  if (was != nullptr && object != nullptr) was->throwableHasForcedDrop(*object, flag);
}
