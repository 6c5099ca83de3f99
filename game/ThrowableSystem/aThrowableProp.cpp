#include "game/ThrowableSystem/aThrowableProp.h"

#include "engine/core/AnimationSystem/kAnimationParams.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aStateMachineObjectSupport.h"
#include "game/ThrowableSystem/aThrowableComponent.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

const kFrameworkTypeInfo aThrowablePropArchetype::s_typeinfo = {"aThrowablePropArchetype",
                                                                &aThrowableObjectArchetype::s_typeinfo};
const kFrameworkTypeInfo aThrowablePropLargeArchetype::s_typeinfo = {"aThrowablePropLargeArchetype",
                                                                     &aThrowablePropArchetype::s_typeinfo};
const kFrameworkTypeInfo aThrowablePropSmallArchetype::s_typeinfo = {"aThrowablePropSmallArchetype",
                                                                     &aThrowablePropArchetype::s_typeinfo};
const kFrameworkTypeInfo aThrowableProp::s_typeinfo = {"aThrowableProp", &aThrowableObject::s_typeinfo};
const kFrameworkTypeInfo aThrowablePropLarge::s_typeinfo = {"aThrowablePropLarge", &aThrowableProp::s_typeinfo};
const kFrameworkTypeInfo aThrowablePropSmall::s_typeinfo = {"aThrowablePropSmall", &aThrowableProp::s_typeinfo};
const kToken aThrowableProp::MESSAGE_ON_OBJECT_PICKUP("onObjectPickup");
const kToken aThrowableProp::MESSAGE_ON_OBJECT_THROW("onObjectThrow");
const kVectorF3 aThrowablePropLarge::PICKUP_POINT_TEST_ENLARGE_EXTENTS_BY(0.0f, 0.0f, 100.0f);

K_IMPLEMENT_REGISTER_FACTORY(aThrowablePropLargeArchetype)
K_IMPLEMENT_REGISTER_FACTORY(aThrowablePropSmallArchetype)

// ---- archetypes -------------------------------------------------------------------------------

bool aThrowablePropArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                         kiGameLevel& level, kString& error) {
  return aThrowableObjectArchetype::initialise(record, manager, level, error) &&
         m_prop.initialise(*this, record, manager, level, getObjectMask(), error);
}

kGameObject* aThrowablePropArchetype::instantiateGameObject(const kGameObjectRecord& record, kString& error) const {
  return aStateMachineObjects::instantiate<aThrowableProp>(*this, record, error);
}

void aThrowablePropArchetype::onLoad() const {
  aThrowableObjectArchetype::onLoad();
  m_prop.onLoad();
}

void aThrowablePropArchetype::onDeload() const {
  m_prop.onDeload();
  aThrowableObjectArchetype::onDeload();
}

bool aThrowablePropLargeArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                              kiGameLevel& level, kString& error) {
  if (!aThrowablePropArchetype::initialise(record, manager, level, error)) return false;
  const aPropArchetypeComponent& prop = getPropArchetypeComponent();
  const kCollisionBox* box =
      prop.hasFlag(aPropArchetypeComponent::FLAG_HAS_COLLISION) ? prop.getCollisionBox() : nullptr;
  if (box == nullptr) {
    error = kString::format(
        "The large throwable prop %s has no collision box: its pick-up point and its landing are measured on it.",
        getDDFRecordName().str());
    return false;
  }
  m_extents = box->getExtents();
  return true;
}

kGameObject* aThrowablePropLargeArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  return aStateMachineObjects::instantiate<aThrowablePropLarge>(*this, record, error);
}

bool aThrowablePropSmallArchetype::initialise(const kArchetypeRecord& record, kGameObjectManager& manager,
                                              kiGameLevel& level, kString& error) {
  return aThrowablePropArchetype::initialise(record, manager, level, error) &&
         kRecordItems::readItem(record, kToken("animIdleThrown"), m_animIdleThrown, error) &&
         kRecordItems::readItem(record, kToken("animHeld"), m_animHeld, error) &&
         kRecordItems::readItem(record, kToken("animThrow"), m_animThrow, error);
}

kGameObject* aThrowablePropSmallArchetype::instantiateGameObject(const kGameObjectRecord& record,
                                                                 kString& error) const {
  return aStateMachineObjects::instantiate<aThrowablePropSmall>(*this, record, error);
}

// ---- the prop ---------------------------------------------------------------------------------

aThrowableProp::~aThrowableProp() {
  // Let go while the object is whole, and leave the holder no listener of a dead object.
  forceHolderToDrop();
  if (m_cueListenerAdded) m_prop.removeEnvironmentalCueTriggerListener(this);
}

bool aThrowableProp::initialise(const kGameObjectRecord& record, const aThrowablePropArchetype& archetype,
                                kString& error) {
  const bool made = aThrowableObject::initialise(record, archetype, error);
  if (!m_cueListenerAdded) {
    m_prop.addEnvironmentalCueTriggerListener(this);
    m_cueListenerAdded = true;
  }
  if (!made) return false;
  if (!m_prop.initialise(*this, record, archetype.getPropArchetypeComponent(), *m_pPropInstance, error)) return false;
  setAttachmentPointInstance(m_pPropInstance, kGameObject::NONE_TOKEN);
  return true;
}

s32 aThrowableProp::getThunk(const char* name) const {
  const s32 found = aThrowableObject::getThunk(name);
  if (found >= 0 || name == nullptr) return found;
  const kToken wanted(name);
  if (wanted == kToken("aiStackableProp")) return aInterfaceThunk<aiStackableProp>(*this);
  if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
  return -1;
}

void aThrowableProp::tick(float dt) {
  aThrowableObject::tick(dt);
  m_prop.tick(dt);
}

void aThrowableProp::onFinalizeTransform(const kTransform& transform) {
  m_prop.onFinalizeTransform(transform);
  aThrowableObject::onFinalizeTransform(transform);
}

void aThrowableProp::onActivate() {
  aThrowableObject::onActivate();
  if (m_prop.shouldRegisterHitEvent()) registerMessage(kToken("message_hit"), ktMessageFunc(*this, &aThrowableProp::onHit));
  m_prop.onActivate();
}

void aThrowableProp::onDeactivate() {
  aThrowableObject::onDeactivate();
  m_prop.onDeactivate();
}

void aThrowableProp::onLevelProgressionBackTrackInitialiseState() {
  aThrowableObject::onLevelProgressionBackTrackInitialiseState();
  m_prop.processResetMessage();
  m_carryState = eResting;
}

bool aThrowableProp::shouldAllowAction(kGameObject& actor) const {
  return aThrowableObject::shouldAllowAction(actor) && m_prop.isTopOfStack();
}

void aThrowableProp::onAction(kGameObject& actor) {
  m_prop.onAction(actor);
  aThrowableObject::onAction(actor);
}

void aThrowableProp::forceHolderToDrop() {
  clearHolderIgnoreListener();
  aThrowableObject::forceHolderToDrop();
}

void aThrowableProp::clearHolderIgnoreListener() {
  if (aiThrowableObjectHandler* holder = getHolder()) holder->setThrowableIgnoreListener(nullptr);
}

void aThrowableProp::hasBeenPickedUp(aiThrowableObjectHandler& holder) {
  // A holder that did not begin with the action is known from here: it must hear the end.
  if (getHolder() == nullptr) recordHolder(holder);
  holder.setThrowableIgnoreListener(static_cast<kABCCollisionListener*>(this));
  m_carryState = eHeld;
  aThrowableObject::hasBeenPickedUp(holder);
  m_prop.unStackProp();
  if (!shouldBroadcast()) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(static_cast<kGameObject*>(this)));
  args.add(kMessageVariant(aThrowableComponent::handlerObject(&holder)));
  broadcastMessage(MESSAGE_ON_OBJECT_PICKUP, args);
}

void aThrowableProp::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  clearHolderIgnoreListener();
  m_carryState = eThrown;
  aThrowableObject::hasBeenThrown(throwerId, velocity);
  if (!shouldBroadcast()) return;
  kMessageVariantArray args;
  args.add(kMessageVariant(static_cast<kGameObject*>(this)));
  broadcastMessage(MESSAGE_ON_OBJECT_THROW, args);
}

void aThrowableProp::hasBeenDropped() {
  clearHolderIgnoreListener();
  aThrowableObject::hasBeenDropped();
}

void aThrowableProp::onProjectileLand(const kVectorF3& point, const kVectorF3& normal) {
  aThrowableObject::onProjectileLand(point, normal);
  m_prop.startFall();
}

void aThrowableProp::onHit(s32 attackerId, s32 damageBits, const kVectorF3& direction, float damage,
                           const kToken& bodyPart) {
  m_prop.onHit(attackerId, damageBits, direction, damage, bodyPart);
}

// ---- the large prop ---------------------------------------------------------------------------

const aThrowablePropLargeArchetype& aThrowablePropLarge::largeArchetype() const {
  return static_cast<const aThrowablePropLargeArchetype&>(*m_pThrowableArchetype);
}

void aThrowablePropLarge::tick(float dt) {
  // The same glide as the throwable component's: from where it is onto where the point is now.
  if (m_moveRemaining > 0.0f && getHolder() != nullptr) {
    m_moveRemaining -= dt < m_moveRemaining ? dt : m_moveRemaining;
    const float t = m_moveRemaining / m_moveDuration;
    kTransform moved = getTransform();
    moved.setTranslate(moved.getTranslate() * t + getHolder()->getWorldSpaceAttachmentPoint() * (1.0f - t));
    setTransform(moved);
  }
  aThrowableProp::tick(dt);
}

void aThrowablePropLarge::onLevelProgressionBackTrackInitialiseState() {
  aThrowableProp::onLevelProgressionBackTrackInitialiseState();
  m_moveRemaining = 0.0f;
  m_moveDuration = 0.0f;
}

kVectorF3 aThrowablePropLarge::getPickUpPoint(const kVectorF3& from, const float& standOff) const {
  return aThrowableComponent::columnPickUpPoint(from, getTransform(), largeArchetype().getExtents(), standOff);
}

void aThrowablePropLarge::moveToAttachmentPoint(float seconds) {
  m_moveDuration = seconds;
  m_moveRemaining = seconds;
}

void aThrowablePropLarge::hasBeenPickedUp(aiThrowableObjectHandler& holder) {
  aThrowableProp::hasBeenPickedUp(holder);
  if (m_pPropInstance != nullptr) m_pPropInstance->submitPropertyChangeTransaction(PROPERTY_SHADOW, false);
}

kQuatF4 aThrowablePropLarge::levelled(const kQuatF4& rotation) {
  kVectorF3 flat = rotation.rotated(kVectorF3(0.0f, -1.0f, 0.0f));
  flat.z = 0.0f;
  const kVectorF3 forward(0.0f, -1.0f, 0.0f);
  kVectorF3 half = forward + flat;
  const float squared = half.squaredLength();
  half = squared < kMath::K_ZERO_MARGIN ? kVectorF3() : half * (1.0f / kMath::sqrt(squared));
  if (!(half.length() > kMath::K_ZERO_MARGIN)) return kQuatF4(0.0f, 0.0f, 1.0f, 0.0f);
  const kVectorF3 axis = forward.crossed(half);
  return kQuatF4(axis.x, axis.y, axis.z, forward.dot(half));
}

void aThrowablePropLarge::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  setRotation(levelled(getRotation()));
  m_moveRemaining = 0.0f;
  if (m_pPropInstance != nullptr) m_pPropInstance->submitPropertyChangeTransaction(PROPERTY_SHADOW, true);
  aThrowableProp::hasBeenThrown(throwerId, velocity);
}

void aThrowablePropLarge::onProjectileLand(const kVectorF3& point, const kVectorF3& normal) {
  m_moveRemaining = 0.0f;
  m_prop.enableCollisions();
  const kVectorF3& up = m_projectile.getUpAxis();
  const float radius = m_pThrowableArchetype->getProjectileFoundation().radius;
  setPosition(getPosition() + up * (largeArchetype().getExtents().dot(up) - radius));
  m_carryState = eResting;
  if (m_pPropInstance != nullptr) m_pPropInstance->submitPropertyChangeTransaction(PROPERTY_SHADOW, true);
  aThrowableProp::onProjectileLand(point, normal);
}

// ---- the small prop ---------------------------------------------------------------------------

aThrowablePropSmall::~aThrowablePropSmall() {
  if (m_listening && m_pPropInstance != nullptr) m_pPropInstance->unregisterListener(*this);
  m_listening = false;
}

bool aThrowablePropSmall::initialise(const kGameObjectRecord& record, const aThrowablePropSmallArchetype& archetype,
                                     kString& error) {
  m_pSmallArchetype = &archetype;
  if (!aThrowableProp::initialise(record, archetype, error)) return false;
  if (!archetype.getAnimThrow().isEmpty() && m_pPropInstance != nullptr) {
    m_pPropInstance->registerListener(*this);
    m_listening = true;
  }
  return true;
}

void aThrowablePropSmall::play(const kToken& animation, bool loop) {
  if (animation.isEmpty() || m_pPropInstance == nullptr) return;
  kAnimationParams params;
  params.m_loop = loop;
  m_pPropInstance->playAnimation(animation, params);
}

void aThrowablePropSmall::hasBeenPickedUp(aiThrowableObjectHandler& holder) {
  aThrowableProp::hasBeenPickedUp(holder);
  play(m_pSmallArchetype->getAnimHeld(), true);
}

void aThrowablePropSmall::hasBeenThrown(s32 throwerId, const kVectorF3& velocity) {
  // Out of the hands it is solid again: the holder switched its collision off for the carry
  // only, and a pit hears only an object whose collision is on. (The large prop waits until it
  // lands.)
  m_prop.enableCollisions();
  aThrowableProp::hasBeenThrown(throwerId, velocity);
  setRotation(aThrowableComponent::facingRotation(velocity, m_projectile.getUpAxis()));
  play(m_pSmallArchetype->getAnimThrow(), false);
}

void aThrowablePropSmall::onProjectileImpact(const kCollisionInstance&, const kVectorF3&, const kVectorF3&) {
  setRotation(aThrowableComponent::facingRotation(m_projectile.getVelocity(), m_projectile.getUpAxis()));
}

void aThrowablePropSmall::onAnimationEnd(const kToken& animation) {
  const kToken& thrown = m_pSmallArchetype->getAnimThrow();
  if (!thrown.isEmpty() && animation == thrown) play(m_pSmallArchetype->getAnimIdleThrown(), true);
}
