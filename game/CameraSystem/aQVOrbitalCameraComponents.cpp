#include "game/CameraSystem/aQVOrbitalCameraComponents.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/ControllerSystem/aiController.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"

namespace {

const kToken kQVOCRotateInput("ORBITAL_CAMERA_ROTATE");
const kToken kQVOCZoomInput("ORBITAL_CAMERA_ZOOM");
const kToken kQVOCResetInput("ORBITAL_CAMERA_RESET");
const kToken kQVOCMoveInput("PLAYER_MOVEMENT_HORIZONTAL_AXIS");

bool qvocSmall(float x) { return std::fabs(x) <= kMath::K_EPSILON; }
float qvocSign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
float qvocClamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }

// The world azimuth of the object's local +y axis: where a camera behind it stands.
float qvocBehindTheta(const kGameObject& object) {
  const kVectorF3 back = object.getRotation().rotated(kVectorF3(0.0f, 1.0f, 0.0f));
  return std::atan2(back.y, back.x);
}

}  // namespace

const kToken aQVOCManualControlComponent::SOURCE_MANUAL_CONTROL("SOURCE_MANUAL_CONTROL");
const kToken aQVOCLineOfSightComponent::SOURCE_LINE_OF_SIGHT_CONTROL("SOURCE_LINE_OF_SIGHT_CONTROL");
const kVectorF3 aQVOCLineOfSightComponent::LINE_OF_SIGHT_CHECK_STATIC_LEFT_SIDE_OFFSET(-1.0f, 0.0f, 1.25f);
const kVectorF3 aQVOCLineOfSightComponent::LINE_OF_SIGHT_CHECK_STATIC_RIGHT_SIDE_OFFSET(1.0f, 0.0f, 1.25f);

float aQVOCShorterAngle(float from, float to) {
  float d = kVectorF3Spherical::wrapAngle(to - from);
  if (d >= kMath::K_PI) d = -kMath::K_PI;
  return d;
}

// ---- context ----------------------------------------------------------------------------------

float aQVOrbitalCameraContext::freeRayLength(const kVectorF3& origin, const kVectorF3& direction, float length,
                                             bool* hit) const {
  if (hit != nullptr) *hit = false;
  if (worldCollision == nullptr || !(length > 0.0f) || direction.squaredLength() <= kMath::K_ZERO_MARGIN) return length;
  kRaycastData data;
  kCollisionInstance* instance = nullptr;
  if (worldCollision->raycast(origin, direction.getNormalizedAsUnitVector(), length,
                              ktPrimitiveMask<u32>(rayMasks[0].toMask()), ktPrimitiveMask<u32>(rayMasks[1].toMask()),
                              nullptr, data, instance) ||
      instance == nullptr)
    return length;
  if (hit != nullptr) *hit = true;
  return std::min(std::max(data.getDistance(), 0.0f), length);
}

float aQVOrbitalCameraContext::sweepFraction(const kVectorF3& start, const kVectorF3& end, float radius,
                                             bool* hit) const {
  if (hit != nullptr) *hit = false;
  if (worldCollision == nullptr) return 1.0f;
  kGeom sphere;
  sphere.m_centre = start;
  sphere.m_radius = radius;
  kSweepData data;
  kCollisionInstance* instance = nullptr;
  if (worldCollision->sweepGeom(sphere, end, ktPrimitiveMask<u32>(sweepMasks[0].toMask()),
                                ktPrimitiveMask<u32>(sweepMasks[1].toMask()), nullptr, data, instance) ||
      instance == nullptr)
    return 1.0f;
  if (hit != nullptr) *hit = true;
  return qvocClamp(data.getTime(), 0.0f, 1.0f);
}

kVectorF3 aQVOrbitalCameraContext::targetPosition() const {
  return focusTarget != nullptr ? focusTarget->getPosition() : kVectorF3();
}

void aQVOrbitalCameraContext::setOverride(tOverrides& overrides, const kToken& name, float value) {
  overrides.replace(name, value);
}

void aQVOrbitalCameraContext::removeOverride(tOverrides& overrides, const kToken& name) {
  tOverrides::tPair* pair = overrides.find(name);
  if (pair != overrides.end()) overrides.remove(pair);
}

float aQVOrbitalCameraContext::smallestOverride(const tOverrides& overrides, float fallback) {
  if (overrides.isEmpty()) return fallback;
  float smallest = overrides[0].data();
  for (const tOverrides::tPair& pair : overrides) smallest = std::min(smallest, pair.data());
  return smallest;
}

// ---- collision --------------------------------------------------------------------------------

bool aQVOCCollisionComponent::canSweepWithoutColliding(const kVectorF3& a, const kVectorF3& b,
                                                       const kVectorF3Spherical& s,
                                                       const kVectorF3Spherical& e) const {
  if (context == nullptr || context->worldCollision == nullptr) return true;
  bool hit = false;
  context->sweepFraction(a + s.toEuclidean(), b + e.toEuclidean(), context->collisionRadius, &hit);
  return !hit;
}

kVectorF3 aQVOCCollisionComponent::sweepToDesiredPosition(const kVectorF3& a, const kVectorF3& b,
                                                          const kVectorF3Spherical& s,
                                                          const kVectorF3Spherical& e) const {
  kVectorF3 desired = b + e.toEuclidean();
  if (context == nullptr || context->worldCollision == nullptr) return desired;
  kVectorF3 current = a + s.toEuclidean();
  for (s32 pass = 0; pass < MAX_PASSES; ++pass) {
    if ((desired - current).squaredLength() <= 0.0001f) return desired;
    kGeom sphere;
    sphere.m_centre = current;
    sphere.m_radius = context->collisionRadius;
    bool obstructed = false;
    // A query that cannot run leaves the camera where it safely is.
    if (context->worldCollision->moveGeom(sphere, desired, desired - current,
                                          ktPrimitiveMask<u32>(context->sweepMasks[0].toMask()), kVectorF3(), nullptr,
                                          obstructed))
      return current;
    current = sphere.m_centre;
    if (!obstructed) return desired;
  }
  // Still sliding after the last pass: the slide's end was never swept, so stop where the
  // sphere got to rather than jump through what it met.
  return (desired - current).squaredLength() <= 0.0001f ? desired : current;
}

s32 aQVOCCollisionComponent::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("aiQVOCCollisionComponent") ? 0 : -1;
}

// ---- drag track point -------------------------------------------------------------------------

void aQVOCDragTrackPointComponent::reset() {
  const bool target = context != nullptr && context->focusTarget != nullptr;
  output = target ? context->targetPosition() + context->followTargetOffset : kVectorF3();
  previousOutput = output;
  movingTime = 0.0f;
  heightLocked = false;
  lockedHeight = output.z;
}

void aQVOCDragTrackPointComponent::tick(float dt, bool trackGround) {
  if (context == nullptr || context->focusTarget == nullptr) return;
  const kVectorF3 position = context->targetPosition();
  if (trackGround != heightLocked) {
    heightLocked = trackGround;
    lockedHeight = position.z;
  }
  kVectorF3 p = position;
  if (heightLocked) p.z = lockedHeight;
  const kVectorF3 follow = context->player != nullptr && context->player->isAttachedToClimbableRail()
                               ? kVectorF3(0.0f, 0.0f, -3.0f)
                               : context->followTargetOffset;
  p += follow;
  const kVectorF3 d = p - previousOutput;
  output.x = p.x;
  output.y = p.y;
  if (qvocSmall(d.z)) {
    output.z = p.z;
    movingTime = 0.0f;
  } else {
    const float g = d.z >= 0.0f ? 1.0f - 0.6f * std::min(movingTime, 1.0f)
                                : 1.0f - 0.9334f * std::min(movingTime, 0.1f) / 0.1f;
    // Closes dt / g of the gap, never overshooting it on a long frame.
    const float share = std::min(dt / g, 1.0f);
    output.z = previousOutput.z + d.z * share;
    movingTime += dt;
  }
  if (maxHeightLag > 0.0f) {
    const float own = position.z + follow.z;
    output.z = kMath::clamp(output.z, own - maxHeightLag, own + maxHeightLag);
  }
  previousOutput = output;
}

// ---- look-ahead -------------------------------------------------------------------------------

void aQVOCLookAheadComponent::reset() {
  offset = kVectorF3();
  facing = kVectorF3(0.0f, -1.0f, 0.0f);
}

void aQVOCLookAheadComponent::tick(float) {
  if (context == nullptr || context->focusTarget == nullptr) return;
  facing = context->focusTarget->getRotation().rotated(kVectorF3(0.0f, -1.0f, 0.0f));
}

// ---- manual control ---------------------------------------------------------------------------

void aQVOCManualControlComponent::reset() {
  resetting = false;
  resetTheta = 0.0f;
  desiredPhi = context != nullptr ? context->defaultPhiAngle : 1.38f;
  rhoChange = thetaChange = phiChange = 0.0f;
}

void aQVOCManualControlComponent::getOffsetChanges(float& rho, float& theta, float& phi) const {
  rho = rhoChange;
  theta = thetaChange;
  phi = phiChange;
}

void aQVOCManualControlComponent::tick(float dt, const kVectorF3&, const kVectorF3Spherical& offset,
                                       const kVectorF3&) {
  rhoChange = thetaChange = phiChange = 0.0f;
  if (context == nullptr) return;
  aQVOrbitalCameraContext::removeOverride(context->desiredPhiAngles, SOURCE_MANUAL_CONTROL);
  aQVOrbitalCameraContext::removeOverride(context->desiredRhoDistances, SOURCE_MANUAL_CONTROL);
  if (context->player == nullptr || context->trackedObject == nullptr) return;
  if (!context->player->isPlayerHumanControlled() || !context->trackedObject->getAllowManualControl()) return;
  const aiController* controller = context->player->getAssignedController();
  if (controller == nullptr) return;
  const bool invertX = context->preferences != nullptr && context->preferences->invertX;
  const bool invertY = context->preferences != nullptr && context->preferences->invertY;
  const bool resetPressed = controller->isInputActive(kQVOCResetInput);
  if (!resetting && resetPressed && context->focusTarget != nullptr) {
    const float behind = qvocBehindTheta(*context->focusTarget);
    if (!qvocSmall(behind - offset.theta)) {
      resetTheta = behind;
      resetting = true;
    }
  }
  if (resetting) {
    const float d = aQVOCShorterAngle(offset.theta, resetTheta);
    float step = 4.0f * dt;
    if (step >= std::fabs(d)) {
      step = std::fabs(d);
      resetting = false;
      resetTheta = 0.0f;
    }
    thetaChange += step * qvocSign(d);
    return;
  }
  // A held recentre outranks a turn: turning would move the camera off the hero's back, and the
  // recentre would pull it straight back on the next tick.
  float v = resetPressed ? 0.0f : qvocClamp(controller->getInputValue(kQVOCRotateInput), -1.0f, 1.0f);
  if (invertX) v = -v;
  if (std::fabs(v) > kMath::K_ZERO_MARGIN) {
    const float m = qvocClamp(std::fabs(v) - 0.3f, 0.0f, 1.0f);
    thetaChange += dt * 2.2f * 1.43f * m * qvocSign(v);
  }
  float z = -controller->getInputValue(kQVOCZoomInput);
  if (invertY) z = -z;
  z = qvocClamp(z, -1.0f, 1.0f);
  desiredPhi = context->defaultPhiAngle;
  if (qvocSmall(z)) return;
  const float s = z >= 0.0f ? 1.0f : -1.0f;
  const float m = qvocClamp(2.0f * (std::fabs(z) - 0.5f), 0.0f, 1.0f);
  desiredPhi += (z >= 0.0f ? 0.45f : 0.9f) * m * s;
  aQVOrbitalCameraContext::setOverride(context->desiredPhiAngles, SOURCE_MANUAL_CONTROL, desiredPhi);
  const float excess = std::fabs(z) - 0.5f;
  const float k = qvocClamp(8.0f * excess * excess * excess, 0.0f, 1.0f);
  const float far = s >= 0.0f ? 40.0f : 50.0f;
  aQVOrbitalCameraContext::setOverride(context->desiredRhoDistances, SOURCE_MANUAL_CONTROL,
                                       context->defaultRhoDistance + k * (far - context->defaultRhoDistance));
}

// ---- pan with movement ------------------------------------------------------------------------

void aQVOCPanWithMovementComponent::reset() {
  thetaChange = 0.0f;
  panningEnabledCount = 0;
  lastTargetPosition = kVectorF3();
  if (context != nullptr && context->focusTarget != nullptr) {
    lastTargetPosition = context->targetPosition();
    lastTargetPosition.z = 0.0f;
  }
}

void aQVOCPanWithMovementComponent::getOffsetChanges(float& rho, float& theta, float& phi) const {
  rho = 0.0f;
  theta = thetaChange;
  phi = 0.0f;
}

float aQVOCPanWithMovementComponent::panFactor(float a) {
  const float k = a <= 0.8f ? 1.36f * std::sqrt(a) - 0.2f : 1.0f - 30.0f * (a - 0.8f) * (a - 0.8f);
  return qvocClamp(k, 0.0f, 1.0f);
}

void aQVOCPanWithMovementComponent::tick(float, const kVectorF3& facing, const kVectorF3&, const kVectorF3Spherical&,
                                         const kVectorF3&) {
  thetaChange = 0.0f;
  if (context == nullptr || context->focusTarget == nullptr || context->player == nullptr ||
      context->trackedObject == nullptr)
    return;
  kVectorF3 p = context->targetPosition();
  p.z = 0.0f;
  const kVectorF3 moved = (p - lastTargetPosition) - context->trackedObject->getAccumulatedAttachmentMovement();
  const aiController* controller = context->player->getAssignedController();
  const bool stick = controller != nullptr && std::fabs(controller->getInputValue(kQVOCMoveInput)) > 0.1f;
  if (moved.squaredLength() > 0.01f && stick) {
    const float dist = moved.length();
    const kVectorF3 m = moved.squaredLength() < kMath::K_ZERO_MARGIN ? kVectorF3() : moved.normalized();
    const float a = std::fabs((facing.dot(m) - 1.0f) * 0.5f);
    const float k = panFactor(a);
    const kVectorF3 side(facing.y, -facing.x, 0.0f);
    const float sign = side.dot(m) > 0.0f ? -1.0f : 1.0f;
    if (panningEnabledCount >= 0) thetaChange = (dist / 10.0f) * 0.55f * sign * k;
  }
  lastTargetPosition = p;
}

// ---- distance and tilt ------------------------------------------------------------------------

void aQVOCMaintainDistanceComponent::getOffsetChanges(float& rho, float& theta, float& phi) const {
  rho = rhoChange;
  theta = 0.0f;
  phi = 0.0f;
}

void aQVOCMaintainDistanceComponent::tick(float dt, const kVectorF3& trackPoint, const kVectorF3Spherical& offset,
                                          const kVectorF3&) {
  rhoChange = 0.0f;
  if (context == nullptr || context->worldCollision == nullptr) return;
  const float wanted = aQVOrbitalCameraContext::smallestOverride(context->desiredRhoDistances, context->defaultRhoDistance);
  const float d = wanted - offset.rho;
  if (qvocSmall(d)) return;
  rhoChange = std::min(context->rhoSpeed * dt, std::fabs(d)) * qvocSign(d);
  const kVectorF3Spherical moved(offset.rho + rhoChange, offset.theta, offset.phi);
  rhoChange *= context->sweepFraction(trackPoint + offset.toEuclidean(), trackPoint + moved.toEuclidean(),
                                      context->collisionRadius);
}

void aQVOCTiltManagementComponent::getOffsetChanges(float& rho, float& theta, float& phi) const {
  rho = 0.0f;
  theta = 0.0f;
  phi = phiChange;
}

void aQVOCTiltManagementComponent::tick(float dt, const kVectorF3&, const kVectorF3Spherical& offset) {
  phiChange = 0.0f;
  if (context == nullptr || context->worldCollision == nullptr) return;
  const float wanted = aQVOrbitalCameraContext::smallestOverride(context->desiredPhiAngles, context->defaultPhiAngle);
  const float d = wanted - offset.phi;
  if (qvocSmall(d)) return;
  const float change = dt * d / 0.15f;
  if (!qvocSmall(change)) phiChange = change;
}

// ---- line of sight ----------------------------------------------------------------------------

s32 aQVOCLineOfSightComponent::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("aiQVOCLineOfSightComponent") ? 0 : -1;
}

void aQVOCLineOfSightComponent::reset() {
  blockedTime = blockedTotalTime = repositionTheta = 0.0f;
  rhoChange = thetaChange = phiChange = 0.0f;
  resetRequested = repositioning = fallRepositioning = false;
  cooldown = 0.0f;
}

void aQVOCLineOfSightComponent::getOffsetChanges(float& rho, float& theta, float& phi) const {
  rho = rhoChange;
  theta = thetaChange;
  phi = phiChange;
}

bool aQVOCLineOfSightComponent::hasLineOfSight(const kVectorF3& camera, const kVectorF3& direction,
                                               const kVectorF3& target) const {
  if (context == nullptr) return true;
  const auto clear = [&](const kVectorF3& point) {
    const kVectorF3 ray = point - camera;
    const float length = ray.length();
    if (!(length > 0.0f)) return true;
    bool hit = false;
    context->freeRayLength(camera, ray * (1.0f / length), length, &hit);
    return !hit;
  };
  if (clear(target)) return true;
  // The side points sit across the horizontal view direction; straight down, across +x.
  kVectorF3 forward(direction.x, direction.y, 0.0f);
  forward = forward.squaredLength() > kMath::K_ZERO_MARGIN ? forward.normalized() : kVectorF3(0.0f, 1.0f, 0.0f);
  const kVectorF3 across(forward.y, -forward.x, 0.0f);
  const auto place = [&](const kVectorF3& local) {
    return target + across * local.x + forward * local.y + kVectorF3(0.0f, 0.0f, local.z);
  };
  return clear(place(LINE_OF_SIGHT_CHECK_STATIC_LEFT_SIDE_OFFSET)) ||
         clear(place(LINE_OF_SIGHT_CHECK_STATIC_RIGHT_SIDE_OFFSET));
}

void aQVOCLineOfSightComponent::trySwing(const kVectorF3& camera, const kVectorF3Spherical& offset,
                                         const kVectorF3& target) {
  const float best = getBestThetaOffsetForReset(offset);
  const kVectorF3Spherical wanted(offset.rho, best, offset.phi);
  if (canGetToNewThetaPositionWithoutSnagging(camera, offset, wanted, target)) {
    repositioning = true;
    repositionTheta = best;
  } else {
    blockedTime = 0.0f;
    blockedTotalTime = 0.0f;
    resetRequested = true;
  }
}

void aQVOCLineOfSightComponent::tick(float dt, const kVectorF3& camera, const kVectorF3Spherical& offset,
                                     const kVectorF3& target, bool otherControl) {
  rhoChange = thetaChange = phiChange = 0.0f;
  resetRequested = false;
  if (otherControl) blockedTime = 0.0f;
  if (context == nullptr) return;
  if (context->worldCollision == nullptr || context->player == nullptr || context->trackedObject == nullptr ||
      context->player->isPlayerDead()) {
    aQVOrbitalCameraContext::removeOverride(context->desiredPhiAngles, SOURCE_LINE_OF_SIGHT_CONTROL);
    return;
  }
  if (cooldown > 0.0f) cooldown -= dt;
  const kVectorF3 view = (offset.toDirection()).negated();
  const bool seen = hasLineOfSight(camera, view, target);
  if (!context->player->isPlayerJumping() && !context->trackedObject->hasGroundContact() && target.z < camera.z &&
      !seen) {
    // Only ground nearer than the threshold matters, so the downward rays stop there.
    constexpr float kNearGround = 20.0f;
    float ground = kNearGround;
    for (s32 i = 0; i <= 8; ++i) {
      const kVectorF3 from = camera + (target - camera) * (0.1f * static_cast<float>(i));
      ground = std::min(ground, context->freeRayLength(from, kVectorF3(0.0f, 0.0f, -1.0f), kNearGround));
    }
    if (context->trackedObject->getDistanceToLand() > 25.0f && ground < kNearGround && !repositioning) {
      trySwing(camera, offset, target);
      fallRepositioning = true;
    }
  }
  if (seen) {
    blockedTime = 0.0f;
    blockedTotalTime = 0.0f;
  } else {
    blockedTime += dt;
    blockedTotalTime += dt;
    if (blockedTotalTime > 5.0f) {
      blockedTime = 0.0f;
      blockedTotalTime = 0.0f;
      resetRequested = true;
    } else if (blockedTime > 0.25f && !repositioning && cooldown <= 0.0f) {
      trySwing(camera, offset, target);
    }
  }
  if (repositioning) repositionCamera(dt, camera, offset, target);
}

void aQVOCLineOfSightComponent::repositionCamera(float dt, const kVectorF3&, const kVectorF3Spherical& offset,
                                                 const kVectorF3&) {
  float step = 3.5f * dt;
  if (fallRepositioning)
    aQVOrbitalCameraContext::setOverride(context->desiredPhiAngles, SOURCE_LINE_OF_SIGHT_CONTROL, 0.01f);
  const float d = aQVOCShorterAngle(offset.theta, repositionTheta);
  const bool fallSwing = fallRepositioning;
  if (step >= std::fabs(d)) {
    step = std::fabs(d);
    repositioning = false;
    fallRepositioning = false;
    repositionTheta = 0.0f;
    aQVOrbitalCameraContext::removeOverride(context->desiredPhiAngles, SOURCE_LINE_OF_SIGHT_CONTROL);
    cooldown = 1.0f;
  }
  const bool landedDuringFall =
      fallSwing && repositioning && context->trackedObject != nullptr && context->trackedObject->hasGroundContact();
  if (!landedDuringFall) thetaChange += step * qvocSign(d);
}

float aQVOCLineOfSightComponent::getBestThetaOffsetForReset(const kVectorF3Spherical& s) const {
  if (context == nullptr || context->focusTarget == nullptr || context->worldCollision == nullptr) return s.theta;
  const kVectorF3 origin = context->targetPosition();
  if (context->freeRayLength(origin, s.toDirection(), s.rho + 2.5f) >= context->lineOfSightClearDistance)
    return s.theta;
  const float length = context->defaultRhoDistance + 2.5f;
  for (s32 i = 1; i <= 7; ++i) {
    const float a = kMath::K_PI * std::min(static_cast<float>(i) / 8.0f, 1.0f);
    const float plus = context->freeRayLength(origin, kVectorF3Spherical(1.0f, s.theta + a, s.phi).toDirection(), length);
    const float minus = context->freeRayLength(origin, kVectorF3Spherical(1.0f, s.theta - a, s.phi).toDirection(), length);
    const bool plusSide = plus > minus;
    const float best = plusSide ? plus : minus;
    if (best >= context->lineOfSightClearDistance)
      return plusSide ? kVectorF3Spherical::wrapAngle(s.theta + a) + 0.1f
                      : kVectorF3Spherical::wrapAngle(s.theta - a) - 0.1f;
  }
  return s.theta;
}

bool aQVOCLineOfSightComponent::canGetToNewThetaPositionWithoutSnagging(const kVectorF3& camera,
                                                                        const kVectorF3Spherical& current,
                                                                        const kVectorF3Spherical& wanted,
                                                                        const kVectorF3& target) const {
  if (context == nullptr) return false;
  const kVectorF3 direction = wanted.toDirection();
  bool hit = false;
  const float free = context->freeRayLength(camera, direction, wanted.rho, &hit);
  kVectorF3Spherical goal = kVectorF3Spherical::fromVector(direction * std::max(free, kMath::K_EPSILON));
  if (hit) goal.rho -= 0.15f;
  constexpr float kStep = kMath::K_PI / 30.0f;
  const float d = aQVOCShorterAngle(current.theta, goal.theta);
  const s32 n = static_cast<s32>(std::ceil(std::fabs(d) / kStep));
  float remaining = std::fabs(d);
  kVectorF3Spherical at = current;
  const float radius = 0.75f * context->collisionRadius;
  for (s32 i = 0; i < n; ++i) {
    if (qvocSmall(remaining)) return true;
    kVectorF3Spherical next = at;
    next.rho += (goal.rho - at.rho) / static_cast<float>(n);
    const float turn = std::min(remaining, kStep);
    next.theta = kVectorF3Spherical::wrapAngle(at.theta + turn * qvocSign(d));
    remaining -= turn;
    bool hit = false;
    context->sweepFraction(target + at.toEuclidean(), target + next.toEuclidean(), radius, &hit);
    if (hit) return false;
    at = next;
  }
  return true;
}
