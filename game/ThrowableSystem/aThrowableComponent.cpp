#include "game/ThrowableSystem/aThrowableComponent.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

bool aThrowableComponentFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  requiresTwoHands = kGameObjectArchetype::getValueFromRecord<bool>(record, kToken("requiresTwoHands"), error);
  if (!error.isEmpty()) return false;
  rigidAttachmentOffsetPosition =
      kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("rigidAttachmentOffsetPosition"), error);
  if (!error.isEmpty()) return false;
  lightDropVelocity = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, kToken("lightDropVelocity"), error);
  return error.isEmpty();
}

bool aThrowableComponent::initialise(const aThrowableComponentFoundation& data, aiThrowableObject& throwable,
                                     const kGameObjectRecord&, kiGameLevel&, kGameObject& ownerObject, kString&) {
  foundation = &data;
  object = &throwable;
  owner = &ownerObject;
  return true;
}

bool aThrowableComponent::tick(float, kTransform&) { return false; }

void aThrowableComponent::onAction(kGameObject& actor) {
  aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (handler != nullptr && object != nullptr) handler->beginThrowableObjectPickUp(*object);
}

bool aThrowableComponent::shouldAllowAction(kGameObject& actor) const {
  const aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  return handler != nullptr && object != nullptr && !inFlight && handler->canPickUpThrowableObject(*object);
}

kTransform aThrowableComponent::hasBeenThrown(s32, const kVectorF3&) {
  holder = nullptr;
  return owner != nullptr ? owner->getTransform() : kTransform();
}

kTransform aThrowableComponent::getRigidAttachmentOffset() const {
  kTransform offset;
  if (foundation != nullptr) offset.setTranslate(foundation->rigidAttachmentOffsetPosition);
  return offset;
}

kVectorF3 aThrowableComponent::getPickUpPoint(const kVectorF3& holderPosition, float) const {
  return owner != nullptr ? owner->getPosition() : holderPosition;
}

kVectorF3 aThrowableComponent::getLightDropVelocity() const {
  return foundation != nullptr ? foundation->lightDropVelocity : kVectorF3();
}

bool aThrowableComponent::requiresTwoHands() const { return foundation != nullptr && foundation->requiresTwoHands; }

void aThrowableComponent::forceHolderToDrop() {
  if (holder != nullptr && object != nullptr) holder->throwableHasForcedDrop(*object, true);
  holder = nullptr;
}
