#include "game/HeroSystem/aThrowObjectsComponent.h"

#include "engine/core/CollisionSystem/kABCCollisionListener.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kAttachmentPoint.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "game/AvatarSystem/aMovementComponent.h"
#include "game/HeroSystem/aHeroComponentSupport.h"
#include "game/HeroSystem/aTraversalSupport.h"
#include "game/ThrowableSystem/aiThrowableObject.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

using namespace aHeroComponentSupport;

const kToken aThrowObjectsComponentFoundation::DDFVALUE_HEAVY_DROP_VELOCITY("heavyObjectDropVelocity");
const kToken aThrowObjectsComponentFoundation::DDFVALUE_LIGHT_THROW_VELOCITY("lightObjectThrowVelocity");
const kToken aThrowObjectsComponentFoundation::DDFVALUE_DEFAULT_LIGHT_DROP_VELOCITY("defaultLightObjectDropVelocity");
const kToken aThrowObjectsComponentFoundation::DDFVALUE_OBJECT_CANT_DROP_ON_MASK("objectCantDropOnMask");

const kToken aThrowObjectsComponent::TOKEN_HEAVY_THROWABLE_NODE("DisguiseNode");
const kToken aThrowObjectsComponent::TOKEN_LIGHT_THROWABLE_NODE("DisguiseNode");
const kToken aThrowObjectsComponent::EVENT_PICKUP_SMALL_OBJECT("PICKUP_SMALL_OBJECT");
const kToken aThrowObjectsComponent::EVENT_PICKUP_LARGE_OBJECT("PICKUP_LARGE_OBJECT");
const kToken aThrowObjectsComponent::EVENT_DROP_THROWABLE_OBJECT("DROP_THROWABLE_OBJECT");
const kToken aThrowObjectsComponent::EVENT_FORCED_DROP_THROWABLE_OBJECT("FORCED_DROP_THROWABLE_OBJECT");
const kToken aThrowObjectsComponent::VAR_CAN_PICKUP_THROWABLE_OBJECT("canPickUpThrowableObject");

// ---- aThrowObjectsComponentFoundation -------------------------------------------------------

bool aThrowObjectsComponentFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  kVectorF3* const vectors[] = {&heavyObjectDropVelocity, &lightObjectThrowVelocity, &defaultLightObjectDropVelocity};
  const kToken* const names[] = {&DDFVALUE_HEAVY_DROP_VELOCITY, &DDFVALUE_LIGHT_THROW_VELOCITY,
                                 &DDFVALUE_DEFAULT_LIGHT_DROP_VELOCITY};
  for (int i = 0; i < 3; ++i) {
    *vectors[i] = kGameObjectArchetype::getValueFromRecord<kVectorF3>(record, *names[i], error);
    if (!error.isEmpty()) {
      *vectors[i] = kVectorF3();
      return false;
    }
  }
  const ktArray<kToken>& categories =
      kGameObjectArchetype::getValueFromRecord<ktArray<kToken>>(record, DDFVALUE_OBJECT_CANT_DROP_ON_MASK, error);
  if (!error.isEmpty()) return false;
  for (s32 i = 0; i < categories.getCount(); ++i) m_cantDropOnMask |= kObjectMask::getMaskFromToken(categories[i]);
  return true;
}

// ---- aThrowObjectsComponent -----------------------------------------------------------------

aThrowObjectsComponent::~aThrowObjectsComponent() {
  if (m_pHeld != nullptr && m_phase != eIdle && m_pFoundation != nullptr)
    m_pHeld->hasBeenThrown(heroId(), m_pFoundation->heavyObjectDropVelocity);
  release();
}

void aThrowObjectsComponent::initialise(const aThrowObjectsComponentFoundation& foundation, kGameObject& owner,
                                        aVisualsComponent& visuals, kStateEngine& stateEngine,
                                        aMovementComponent& movement, kGameObjectManager& manager, float hoverHeight,
                                        float pickUpRadius) {
  m_pFoundation = &foundation;
  m_pOwner = &owner;
  m_pVisuals = &visuals;
  m_pStateEngine = &stateEngine;
  m_pMovement = &movement;
  m_pManager = &manager;
  m_hoverHeight = hoverHeight;
  m_pickUpRadius = pickUpRadius;
}

kGameObject* aThrowObjectsComponent::heldObject() const {
  if (m_pHeld == nullptr || m_pHeld->getThunk("aiThrowableObject") < 0) return nullptr;
  kGameObject* object = dynamic_cast<kGameObject*>(m_pHeld);
  return object != nullptr && object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}

void aThrowObjectsComponent::release() {
  kGameObject* object = heldObject();
  if (object != nullptr && m_pManager != nullptr) m_pManager->deregisterReference(*object, *this);
  m_pHeld = nullptr;
}

void aThrowObjectsComponent::setEvent(const kToken& event) const {
  if (m_pStateEngine != nullptr) m_pStateEngine->setEvent(event);
}

s32 aThrowObjectsComponent::heroId() const { return m_pOwner != nullptr ? m_pOwner->getID() : -1; }

kVectorF3 aThrowObjectsComponent::inHeroFrame(const kVectorF3& v) const {
  return m_pOwner != nullptr ? m_pOwner->getRotation().rotated(v) : v;
}

void aThrowObjectsComponent::letGo(const kVectorF3& velocity) {
  m_settleTimeLeft = 0.0f;
  if (kGameObject* object = heldObject()) object->detach();
  if (m_pHeld != nullptr) m_pHeld->hasBeenThrown(heroId(), velocity);
  release();
  m_phase = eIdle;
}

void aThrowObjectsComponent::beginThrowableObjectPickUp(const kTransform&, aiThrowableObject& object) {
  // An object still held is put down where it is, detached first so it does not ride along.
  if (m_pHeld != nullptr) letGo(kVectorF3());
  m_pHeld = &object;
  if (kGameObject* held = heldObject()) {
    if (m_pManager != nullptr) m_pManager->registerReference(*held, *this);
  }
  if (object.requiresTwoHands()) {
    m_phase = eReachingLarge;
    setEvent(EVENT_PICKUP_LARGE_OBJECT);
  } else {
    m_phase = eReachingSmall;
    setEvent(EVENT_PICKUP_SMALL_OBJECT);
  }
}

void aThrowObjectsComponent::throwableHasForcedDrop(aiThrowableObject& object, bool) {
  if (&object != m_pHeld) return;
  if (m_phase != eIdle) {
    if (kGameObject* held = heldObject()) held->detach();
    setEvent(EVENT_DROP_THROWABLE_OBJECT);
    setEvent(EVENT_FORCED_DROP_THROWABLE_OBJECT);
  }
  release();
  m_phase = eIdle;
}

bool aThrowObjectsComponent::canPickUpThrowableObject(const aiThrowableObject& object) const {
  if (m_phase == eCarryingSmall || m_phase == eCarryingLarge) return false;
  bool allowed = false;
  if (m_pStateEngine != nullptr) m_pStateEngine->getVariable(VAR_CAN_PICKUP_THROWABLE_OBJECT, allowed);
  if (!allowed || m_pOwner == nullptr) return allowed;
  // The hero cannot lift what it stands on.
  const kGameObject* candidate = object.getThunk("aiThrowableObject") >= 0 ? dynamic_cast<const kGameObject*>(&object)
                                                                          : nullptr;
  return candidate == nullptr || m_pOwner->getAttachee() != candidate;
}

kVectorF3 aThrowObjectsComponent::getWorldSpaceAttachmentPoint(const kTransform& transform) const {
  const kTransform bone = boneModelTransform(m_pVisuals, TOKEN_HEAVY_THROWABLE_NODE);
  return transform.getTranslate() + transform.getRotate().rotated(bone.getTranslate()) * transform.getScale();
}

void aThrowObjectsComponent::onReach() {
  kGameObject* object = heldObject();
  if (object != nullptr && m_pMovement != nullptr && m_pOwner != nullptr) {
    m_pMovement->allowTurning(true);
    m_pMovement->turnToFace(object->getPosition() - m_pOwner->getPosition(), false);
    m_pMovement->allowTurning(false);
  }
  if (m_pHeld != nullptr) {
    if (kCollisionInstance* instance = m_pHeld->getCollisionInstance()) instance->setEnabled(false);
  }
  if (m_phase == eReachingLarge && m_pHeld != nullptr && m_pOwner != nullptr && m_pMovement != nullptr) {
    const kVectorF3 from = m_pOwner->getPosition();
    const kVectorF3 to = m_pHeld->getPickUpPoint(from, m_pickUpRadius);
    m_pMovement->translateOverTime(from, to, animationTimeLeft(m_pVisuals));
  }
}

void aThrowObjectsComponent::onObjectAttach() {
  if (m_phase == eReachingSmall) m_phase = eCarryingSmall;
  else if (m_phase == eReachingLarge) m_phase = eCarryingLarge;
  if (m_phase == eIdle) return;
  kGameObject* object = heldObject();
  if (object == nullptr || m_pOwner == nullptr) return;
  if (m_pOwner->getAttachee() == object) {
    m_pHeld->hasBeenThrown(heroId(), kVectorF3());
    release();
    m_phase = eIdle;
    setEvent(EVENT_DROP_THROWABLE_OBJECT);
    return;
  }
  if (m_phase == eCarryingSmall) {
    const kTransform offset = m_pHeld->getRigidAttachmentOffset();
    if (object->attachRigidlyToObject(*m_pOwner, TOKEN_LIGHT_THROWABLE_NODE, offset, false)) {
      // The object starts from where it lies and reaches the hand over the settle time.
      kTransform point;
      const kAttachmentPoint* attachment = object->getAttachmentPoint();
      if (attachment != nullptr && attachment->getAttachmentPointTransform(point)) {
        m_settleFrom = object->getTransform() * point.inverted();
        m_settleTimeLeft = aTraversal::SETTLE_SECONDS;
        object->changeRigidAttachmentTransform(m_settleFrom);
      }
    }
  } else if (m_phase == eCarryingLarge)
    object->attachToObjectSpace(*m_pOwner, TOKEN_HEAVY_THROWABLE_NODE, false);
  if (aiThrowableObjectHandler* handler = m_pOwner->getInterface<aiThrowableObjectHandler>("aiThrowableObjectHandler"))
    m_pHeld->hasBeenPickedUp(*handler);
}

void aThrowObjectsComponent::tick(float dt) {
  if (!(m_settleTimeLeft > 0.0f)) return;
  kGameObject* object = m_phase == eCarryingSmall ? heldObject() : nullptr;
  if (object == nullptr || object->getAttachee() != m_pOwner) {
    m_settleTimeLeft = 0.0f;
    return;
  }
  m_settleTimeLeft = m_settleTimeLeft > dt ? m_settleTimeLeft - dt : 0.0f;
  const float t = 1.0f - m_settleTimeLeft / aTraversal::SETTLE_SECONDS;
  const kTransform to = m_pHeld->getRigidAttachmentOffset();
  const kTransform& from = m_settleFrom;
  object->changeRigidAttachmentTransform(kTransform(from.getTranslate() + (to.getTranslate() - from.getTranslate()) * t,
                                                    from.getRotate().slerped(to.getRotate(), t),
                                                    from.getScale() + (to.getScale() - from.getScale()) * t));
}

void aThrowObjectsComponent::onObjectSlide() {
  if (m_phase == eCarryingLarge && m_pHeld != nullptr) m_pHeld->moveToAttachmentPoint(animationTimeLeft(m_pVisuals));
}

void aThrowObjectsComponent::onThrow() {
  if (m_phase != eCarryingSmall || m_pFoundation == nullptr) return;
  letGo(inHeroFrame(m_pFoundation->lightObjectThrowVelocity));
}

void aThrowObjectsComponent::onDrop() {
  if (m_pHeld == nullptr || m_pFoundation == nullptr) return;
  switch (m_phase) {
    case eReachingSmall:
    case eReachingLarge:
      letGo(kVectorF3());
      break;
    case eCarryingSmall: {
      kVectorF3 v = m_pHeld->getLightDropVelocity();
      if (!(v.squaredLength() > 0.0f)) v = m_pFoundation->defaultLightObjectDropVelocity;
      letGo(inHeroFrame(v));
      break;
    }
    case eCarryingLarge:
      letGo(inHeroFrame(m_pFoundation->heavyObjectDropVelocity));
      break;
    default:
      break;
  }
}

void aThrowObjectsComponent::onCancelPickUp() {
  if (m_pHeld != nullptr) {
    m_pHeld->hasBeenThrown(heroId(), kVectorF3());
    if (kGameObject* object = heldObject()) object->detach();
    release();
  }
  m_phase = eIdle;
}

void aThrowObjectsComponent::onDetach() {
  if (m_phase != eIdle && m_pHeld != nullptr) {
    if (kGameObject* object = heldObject()) object->detach();
    if (kCollisionInstance* instance = m_pHeld->getCollisionInstance()) instance->setEnabled(true);
    release();
  }
  m_phase = eIdle;
}

bool aThrowObjectsComponent::canThrow() const {
  if (m_pHeld == nullptr) return false;
  const kCollisionInstance* instance = m_pHeld->getCollisionInstance();
  if (instance == nullptr) return true;
  kGeom box;
  box.m_type = kGeom::eBox;
  box.m_extents = kVectorF3(SPACE_TEST_HALF_EXTENT, SPACE_TEST_HALF_EXTENT, SPACE_TEST_HALF_EXTENT);
  box.m_radius = box.m_extents.length();
  box.m_scale = 1.0f;
  box.m_centre = instance->getPosition();
  box.m_orientation = kOrthoBasis3(instance->getTransform().getRotate());
  const kVectorF3 facing = m_pOwner != nullptr ? facingOf(m_pOwner->getRotation()) : kVectorF3();
  return checkSpaceIsAvailable(box, box.m_centre + facing * box.m_radius);
}

bool aThrowObjectsComponent::canDrop() const { return canThrow(); }

bool aThrowObjectsComponent::checkSpaceIsAvailable(const kGeom& geom, const kVectorF3& target) const {
  // Whatever cannot be tested counts as space.
  if (geom.m_radius < kMath::K_EPSILON) return true;
  kiGameLevel* level = m_pOwner != nullptr ? m_pOwner->getGameLevel() : nullptr;
  kWorld* world = level != nullptr ? level->getWorld() : nullptr;
  kCollisionComponent* collision = world != nullptr ? world->getWorldComponent<kCollisionSystem>() : nullptr;
  if (collision == nullptr) return true;
  kGameObject* object = heldObject();
  kABCCollisionListener* listener =
      object != nullptr ? object->getInterface<kABCCollisionListener>("kABCCollisionListener") : nullptr;
  if (listener == nullptr) return true;
  kSweepData data;
  kCollisionInstance* hit = nullptr;
  const ktPrimitiveMask<u32> include(m_pFoundation != nullptr ? m_pFoundation->getObjectsCantDropOnMask().toMask() : 0u);
  collision->sweepGeom(geom, target, include, ktPrimitiveMask<u32>(0u), listener, data, hit);
  return hit == nullptr;
}

void aThrowObjectsComponent::reset() {
  if (m_pHeld != nullptr) letGo(kVectorF3());
  m_phase = eIdle;
}

void aThrowObjectsComponent::detachReference(kGameObject& object) {
  if (heldObject() != &object) return;
  // The object is still whole here: it forgets the hero, which may be deleted before it.
  m_pHeld->hasBeenDropped();
  setEvent(EVENT_DROP_THROWABLE_OBJECT);
  setEvent(EVENT_FORCED_DROP_THROWABLE_OBJECT);
  m_phase = eIdle;
  m_pHeld = nullptr;
}
