#include "game/ThrowableSystem/aThrowableObject.h"

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/PropSystem/aPropElementSource.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/ThrowableSystem/aThrowableComponent.h"
#include "game/ThrowableSystem/aThrowableObjectSupport.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aThrowableObjectArchetype::s_typeinfo = {"aThrowableObjectArchetype",
                                                                  &kGameObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aThrowableObject::s_typeinfo = {"aThrowableObject", &kGameObject::s_typeinfo};
const kToken aThrowableObject::MESSAGE_FIRE_MODIFIED_PROJECTILE("message_fireModifiedProjectile");
const kToken aThrowableObject::MESSAGE_ENTERED_PIT("message_enteredPit");
const char* const aThrowableObjectArchetype::ERROR_NO_PROP_ELEMENT =
    "Failed to create the prop element, either from an actor XML file and from a level specified element.";
const char* const aThrowableObject::ERROR_PROP_INSTANCE = "Failed to create the Prop Instance.";

// ---- the archetype ----------------------------------------------------------------------------

bool aThrowableObjectArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                           kiGameLevel& level, kString& error) {
  if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
  m_pPropElement =
      aPropElementSource::load(record, kToken("propElement"), kToken("propXMLFile"), level, error);
  if (!error.isEmpty()) return false;
  if (m_pPropElement == nullptr) {
    error = ERROR_NO_PROP_ELEMENT;
    return false;
  }
  if (!m_actionable.initialise(record, error)) return false;
  if (!m_projectile.initialise(*this, record, manager, level, error)) return false;
  kVectorF3 offset;
  if (!kRecordItems::readItem(record, kToken("isHeavy"), m_heavy, error) ||
      !kRecordItems::readItem(record, kToken("impactNotificationDelay"), m_impactNotificationDelay, error) ||
      !kRecordItems::readItem(record, kToken("rigidAttachmentOffsetPosition"), offset, error))
    return false;
  m_rigidAttachmentOffset.makeIdentity();
  m_rigidAttachmentOffset.setTranslate(offset);
  return true;
}

kGameObject* aThrowableObjectArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                              kString& error) const {
  return aStateMachineObjects::instantiate<aThrowableObject>(*this, record, error);
}

void aThrowableObjectArchetype::onLoad() const {
  m_actionable.onLoad();
  if (m_pPropElement != nullptr) m_pPropElement->preloadAssets();
}

void aThrowableObjectArchetype::onDeload() const {
  m_actionable.onDeload();
  if (m_pPropElement != nullptr) m_pPropElement->unPreloadAssets();
}

// ---- the object -------------------------------------------------------------------------------

aThrowableObject::~aThrowableObject() {
  forceHolderToDrop();
  if (m_pPropInstance != nullptr) m_pPropInstance->submitDestroyTransaction();
  m_pPropInstance = nullptr;
}

bool aThrowableObject::initialise(const kGameObjectRecord& record, const aThrowableObjectArchetype& archetype,
                                  kString& error) {
  m_pThrowableArchetype = &archetype;
  if (!kGameObject::initialise(record, archetype, error)) return false;
  kInstance* made =
      aThrowableObjectSupport::createInstanceOf(archetype.getPropElement(), getTransform(), kPropInstance::s_typeinfo);
  if (made == nullptr) {
    error = ERROR_PROP_INSTANCE;
    return false;
  }
  m_pPropInstance = static_cast<kPropInstance*>(made);
  setAttachmentPointInstance(m_pPropInstance, kToken());
  kiGameLevel* level = archetype.getGameLevel();
  if (level == nullptr) {
    error = "A throwable object needs a level.";
    return false;
  }
  if (!m_actionable.initialise(*this, record, getTransform(), *level, archetype.getActionableArchetypeComponent(),
                               error))
    return false;
  return aThrowableComponent::initialiseProjectilePart(m_projectile, *this, record, archetype.getProjectileFoundation(),
                                                       *m_pPropInstance, error);
}

s32 aThrowableObject::getThunk(const char* name) const { return aThrowableObjectSupport::getThunk(*this, name); }

void aThrowableObject::onPostCreate(const kGameObjectRecord& record, kString& error) {
  kGameObject::onPostCreate(record, error);
  registerMessage(MESSAGE_FIRE_MODIFIED_PROJECTILE,
                  ktMessageFunc(*this, &aThrowableObject::message_fireModifiedProjectile));
}

void aThrowableObject::onActivate() {
  kGameObject::onActivate();
  registerMessage(MESSAGE_ENTERED_PIT, ktMessageFunc(*this, &aThrowableObject::message_enteredPit));
}

void aThrowableObject::message_enteredPit(s32, s32, bool) {
  aThrowableObjectSupport::returnFromPit(*this, m_holder.get() != nullptr);
}

void aThrowableObject::tick(float dt) {
  kGameObject::tick(dt);
  m_projectile.tick(dt);
  m_actionable.tick(dt);
  // Carried, its transform follows the holder's and must be finalised this frame.
  if (getAttachee() != nullptr) {
    if (kGameObjectManager* manager = getGameObjectManager()) manager->flagDirty(*this);
  }
}

void aThrowableObject::onFinalizeTransform(const kTransform& transform) {
  kGameObject::onFinalizeTransform(transform);
  m_actionable.onFinalizeTransform(transform);
  // The flight's own cues (fire, bounces) sound where the object is.
  m_projectile.onFinalizeTransform(transform);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitTransformTransaction(transform);
}

void aThrowableObject::forceHolderToDrop() {
  aiThrowableObjectHandler* holder = m_holder.get();
  m_holder.clear();
  if (holder != nullptr) holder->throwableHasForcedDrop(*this, false);
}

void aThrowableObject::recordHolder(aiThrowableObjectHandler& holder) {
  m_holder.set(holder, getGameObjectManager(), *this);
}

void aThrowableObject::onTransformRepositionedInsideConstraints() {
  kGameObject::onTransformRepositionedInsideConstraints();
  // Only a carried object is taken from the level: its holder pushed it where it cannot be.
  if (m_holder.get() == nullptr) return;
  forceHolderToDrop();
  if (kGameObjectManager* manager = getGameObjectManager()) manager->destroyGameObject(*this);
}

void aThrowableObject::onLevelProgressionBackTrackInitialiseState() {
  kGameObject::onLevelProgressionBackTrackInitialiseState();
  hasBeenDropped();
  m_actionable.clearCurrentState();
  m_projectile.processResetMessage();
}

void aThrowableObject::onLevelProgressionBackTrackPostInitialiseState() {
  kGameObject::onLevelProgressionBackTrackPostInitialiseState();
  m_actionable.setLevelProgressionBackTrackState();
  m_actionable.setCanBeActioned(true);
}

void aThrowableObject::onLevelProgressionAdvance() {
  kGameObject::onLevelProgressionAdvance();
  m_actionable.recordLevelProgressionAdvanceState();
}

void aThrowableObject::hasBeenPickedUp(aiThrowableObjectHandler&) { m_actionable.setCanBeActioned(false); }

kTransform aThrowableObject::getRigidAttachmentOffset() const {
  if (m_pThrowableArchetype != nullptr) return m_pThrowableArchetype->getRigidAttachmentOffset();
  kTransform offset;
  offset.makeIdentity();
  return offset;
}

void aThrowableObject::onAction(kGameObject& actor) {
  aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  if (handler == nullptr) return;
  handler->beginThrowableObjectPickUp(*this);
  recordHolder(*handler);
}

bool aThrowableObject::shouldAllowAction(kGameObject& actor) const {
  const aiThrowableObjectHandler* handler = actor.getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler");
  return handler != nullptr && handler->canPickUpThrowableObject(*this);
}

const kObjectMask& aThrowableObject::getCollidesWithWorldMask() const {
  static const kObjectMask none;
  return m_pThrowableArchetype != nullptr ? m_pThrowableArchetype->getProjectileFoundation().getCollidesWithWorldMask()
                                          : none;
}

void aThrowableObject::fireProjectile(s32 creatorId, const kVectorF3& velocity) {
  m_projectile.creatorID = creatorId;
  m_projectile.fireProjectile(velocity);
  m_holder.clear();
}

kQuatF4 aThrowableObject::spreadRotation(float accuracy) {
  if (!(accuracy < 1.0f)) return kQuatF4();
  const float draw = static_cast<float>(kSystem::rand()) / static_cast<float>(kSystem::RAND_MAXIMUM);
  const float angle = SPREAD * (1.0f - accuracy) * (draw - 0.5f);
  float s = 0.0f;
  float c = 1.0f;
  kMath::sinCos(angle * 0.5f, s, c);
  return kQuatF4(0.0f, 0.0f, s, c);
}

void aThrowableObject::message_fireModifiedProjectile(float accuracy, float damage, float speed, float life,
                                                      s32 damageMask, s32 targetMask, s32 immuneMask) {
  const kQuatF4 rotation = getRotation();
  kVectorF3 forward = rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  if (accuracy < 1.0f) {
    const kQuatF4 spread = spreadRotation(accuracy);
    forward = spread.rotated(forward);
    // Turned about its own vertical: the spread applied first, then its rotation.
    setRotation(rotation * spread);
  }
  m_projectile.damage = damage;
  m_projectile.damageMask = static_cast<u32>(damageMask);
  m_projectile.collidesWithAvatarMask = static_cast<u32>(targetMask);
  m_projectile.immuneMask = static_cast<u32>(immuneMask);
  m_projectile.life = life;
  m_projectile.fireProjectile(forward * speed);
}
