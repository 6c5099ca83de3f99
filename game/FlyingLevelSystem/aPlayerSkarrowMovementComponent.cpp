#include "game/FlyingLevelSystem/aPlayerSkarrowMovementComponent.h"

#include <cmath>

#include "engine/core/Foundation/kString.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kRecordItems.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"

const kFrameworkTypeInfo aPlayerSkarrowMovementComponent::s_typeinfo = {"aPlayerSkarrowMovementComponent", nullptr};

namespace skarrowmovement {
using kRecordItems::readItem;

// A rotation of angle about a unit axis.
kQuatF4 aboutAxis(const kVectorF3& axis, float angle) {
  const float s = std::sin(angle * 0.5f);
  return kQuatF4(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
}  // namespace skarrowmovement

bool aPlayerSkarrowMovementComponentFoundation::initialise(const kArchetypeRecord& record, kString& error) {
  using skarrowmovement::readItem;
  if (!reticuleFoundation.initialise(record, error)) return false;
  s32 startIndex = 0;
  const bool read = readItem(record, "baseRailSpeed", baseRailSpeed, error) &&
                    readItem(record, "splineStartIndex", startIndex, error) &&
                    readItem(record, "movementSpeed", movementSpeed, error) &&
                    readItem(record, "acceleration", acceleration, error) &&
                    readItem(record, "boundToFrustrum", boundToFrustrum, error);
  splineStartIndex = startIndex;
  return read;
}

aPlayerSkarrowMovementComponent::~aPlayerSkarrowMovementComponent() { delete reticule; }

s32 aPlayerSkarrowMovementComponent::getThunk(const char* name) const {
  if (name != nullptr && kToken(name) == kToken("aiPlayerSkarrowReticuleOwner"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const aiPlayerSkarrowReticuleOwner*>(this)) -
                            reinterpret_cast<const char*>(this));
  return -1;
}

kiGameLevel* aPlayerSkarrowMovementComponent::getGameLevel() const {
  return owner != nullptr ? owner->getGameLevel() : nullptr;
}

bool aPlayerSkarrowMovementComponent::initialise(const aPlayerSkarrowMovementComponentFoundation& newFoundation,
                                                 kGameObject& newOwner) {
  foundation = &newFoundation;
  owner = &newOwner;
  inputForce = kVectorF3();
  currentSpeed = foundation->baseRailSpeed;
  if (aRailSplineManager* rail = aRailSplineManager::get()) {
    rail->setSplineSpeed(foundation->baseRailSpeed);
    rail->initialiseSplineTransform();
    rail->setSplineIndex(foundation->splineStartIndex);
  }
  delete reticule;
  reticule = new (kMemorySystem::whatHeap(this)) aPlayerSkarrowReticule();
  if (reticule == nullptr) return false;
  return reticule->initialise(foundation->getReticuleFoundation(), *this);
}

void aPlayerSkarrowMovementComponent::tick(float dt) {
  if (foundation == nullptr || reticule == nullptr) return;
  const aRailSplineManager* rail = aRailSplineManager::get();
  const kTransform frame = rail != nullptr ? rail->getOldSplineTransform() : kTransform();
  const float gain = foundation->boundToFrustrum ? 10.0f : 1.0f;
  const float topSpeed = foundation->movementSpeed;

  kVectorF3 target = reticule->getRelativeToSplinePos() * CHASE_FRACTION;
  target.y = 0.0f;
  const kVectorF3 delta = target - localTransform.getTranslate();
  // One square root for both the distance and the direction.
  const float squared = delta.squaredLength();
  const float distance = kMath::sqrt(squared);
  const kVectorF3 direction = squared < kMath::K_ZERO_MARGIN ? kVectorF3() : delta * (1.0f / distance);
  if (controlsEnabled)
    localVelocity = direction * kMath::minimum(topSpeed, CHASE_RATE * distance);
  else
    localVelocity = direction * (distance * CHASE_RATE);

  kVectorF3 translate = localTransform.getTranslate() + localVelocity * dt;
  translate.x = kMath::clamp(translate.x, -BOX_X, BOX_X);
  translate.z = kMath::clamp(translate.z, -BOX_Z, BOX_Z);

  // A zero top speed would divide by zero: such a creature does not lean.
  const float leanSpeed = kMath::minimum(gain * distance, topSpeed);
  tilt = topSpeed > 0.0f ? direction * (leanSpeed / topSpeed) : kVectorF3();
  if (tilt.length() > 1.0f) tilt.normalize();

  using skarrowmovement::aboutAxis;
  const float quarter = kMath::K_PI * 0.25f;
  const kQuatF4 roll =
      aboutAxis(kVectorF3(0.0f, -1.0f, 0.0f), kMath::clamp(-tilt.x * kMath::K_HALF_PI, -quarter, quarter));
  const kQuatF4 pitch = aboutAxis(kVectorF3(-1.0f, 0.0f, 0.0f),
                                  kMath::clamp(tilt.z * kMath::K_PI, -kMath::K_HALF_PI, kMath::K_HALF_PI));
  const kQuatF4 yaw =
      aboutAxis(kVectorF3(0.0f, 0.0f, -1.0f), kMath::clamp(-tilt.x * kMath::K_HALF_PI, -quarter, quarter));
  // A blend of the three leans rather than their product: each stays visible at full demand.
  const kQuatF4 lean(roll.x + pitch.x + yaw.x, roll.y + pitch.y + yaw.y, roll.z + pitch.z + yaw.z,
                     roll.w + pitch.w + yaw.w);
  localTransform = kTransform(translate, lean.normalized(), localTransform.getScale());

  if (owner != nullptr) owner->setTransform(localTransform * frame);

  reticule->tick(dt, reticule->getBashMovement() ? bashDirection : inputForce);
  inputForce = kVectorF3();
}

void aPlayerSkarrowMovementComponent::updateAnimationDriveDelta(const kTransform& delta) {
  if (reticule != nullptr) reticule->addToPosition(delta.getTranslate());
}

void aPlayerSkarrowMovementComponent::controller_setForce(const kVectorF3& stick) {
  inputForce = visible ? kVectorF3(-stick.x, 0.0f, stick.y) : kVectorF3();
}

void aPlayerSkarrowMovementComponent::setControlsEnabled(bool value) {
  controlsEnabled = value;
  if (reticule != nullptr) reticule->setControlsEnabled(value);
}

void aPlayerSkarrowMovementComponent::setBashMovement(bool on) {
  if (reticule != nullptr) reticule->setBashMovement(on);
}

void aPlayerSkarrowMovementComponent::bounceBack() {
  if (reticule != nullptr) reticule->setVelocity(reticule->getVelocity() * -0.2f);
}

void aPlayerSkarrowMovementComponent::pushOut(const kVectorF3& worldOffset) {
  const aRailSplineManager* rail = aRailSplineManager::get();
  const kTransform frame = rail != nullptr ? rail->getOldSplineTransform() : kTransform();
  if (frame.getScale() == 0.0f) return;
  const kVectorF3 offset = frame.getRotate().inverted().rotated(worldOffset) / frame.getScale();
  localTransform.setTranslate(localTransform.getTranslate() + offset);
  // Moving towards the solid would carry it straight back in.
  const float inwards = localVelocity.dot(offset);
  const float squared = offset.squaredLength();
  if (inwards < 0.0f && squared >= kMath::K_ZERO_MARGIN) localVelocity = localVelocity - offset * (inwards / squared);
  if (owner != nullptr) owner->setTransform(localTransform * frame);
}

void aPlayerSkarrowMovementComponent::resetLocalTransform(float x) {
  localTransform = kTransform(kVectorF3(x, 0.0f, 0.0f), kQuatF4(), 1.0f);
  if (reticule != nullptr) reticule->resetLocalTransform(x);
}

kVectorF3 aPlayerSkarrowMovementComponent::getReticuleVelocity() const {
  return reticule != nullptr ? reticule->getVelocity() : kVectorF3();
}

kVectorF3 aPlayerSkarrowMovementComponent::getLocalReticulePosition() const {
  return reticule != nullptr ? reticule->getRelativeToSplinePos() : kVectorF3();
}

kTransform aPlayerSkarrowMovementComponent::getReticuleTransform() const {
  return reticule != nullptr ? reticule->getWorldTransform() : kTransform();
}
