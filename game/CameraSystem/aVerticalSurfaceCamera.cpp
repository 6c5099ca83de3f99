#include "game/CameraSystem/aVerticalSurfaceCamera.h"

#include <cmath>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/PlayerSystem/aiTrackedObject.h"

const kTypeInfo aVerticalSurfaceCamera::s_typeinfo = {"aVerticalSurfaceCamera", nullptr};
const kVectorF3 aVerticalSurfaceCamera::DEFAULT_FOCUS_TARGET_OFFSET(0.0f, 60.0f, 10.0f);
const kVectorF3 aVerticalSurfaceCamera::DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET(0.0f, 0.0f, 7.5f);
const kToken aVerticalSurfaceCamera::CAMERA_SOLID_COLLISION_MASK_TOKEN("CameraSolid");
const kVectorF3 aVerticalSurfaceCameraCollisionComponent::RAYCAST_STARTING_POSITION_INCREMENTAL_OFFSET(4.0f, 0.0f,
                                                                                                     0.0f);

K_IMPLEMENT_REGISTER_FACTORY(aVerticalSurfaceCamera)

void aVerticalSurfaceCameraCollisionComponent::setToFollow(kGameObject& object) {
  worldCollision = aCameraSupport::worldCollisionOf(object);
}

bool aVerticalSurfaceCameraCollisionComponent::findClosestPossiblePositionToDesired(
    const kVectorF3& targetPosition, const kQuatF4& rotation, const kVectorF3Spherical& desired,
    kVectorF3Spherical& result) const {
  if (worldCollision == nullptr) return false;
  const kVectorF3 side = rotation.rotated(RAYCAST_STARTING_POSITION_INCREMENTAL_OFFSET);
  const kVectorF3 euclidean = desired.toEuclidean();
  if (!(euclidean.squaredLength() > 0.0f) || !(desired.rho > 0.0f)) return false;
  const kUnitVectorF3 direction = euclidean.getNormalizedAsUnitVector();
  const kVectorF3 starts[3] = {targetPosition - side, targetPosition, targetPosition + side};
  bool hit = false;
  float nearest = 0.0f;
  for (const kVectorF3& start : starts) {
    kRaycastData data;
    kCollisionInstance* instance = nullptr;
    if (worldCollision->raycast(start, direction, desired.rho, ktPrimitiveMask<u32>(masks[0].toMask()),
                                ktPrimitiveMask<u32>(masks[1].toMask()), nullptr, data, instance))
      continue;
    if (instance == nullptr || !(data.getDistance() > 0.0f)) continue;
    if (!hit || data.getDistance() < nearest) nearest = data.getDistance();
    hit = true;
  }
  if (!hit || !(nearest > WALL_CLEARANCE)) return false;
  result = kVectorF3Spherical::fromVector(static_cast<const kVectorF3&>(direction) * (nearest - WALL_CLEARANCE));
  return true;
}

aVerticalSurfaceCamera::aVerticalSurfaceCamera()
    : focusTarget(nullptr),
      trackedObject(nullptr),
      offset(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      desiredOffset(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      farDistance(aCameraSupport::FAR_WITHOUT_TARGET),
      blendAzimuth(false),
      focusTargetOffset(DEFAULT_FOCUS_TARGET_OFFSET),
      orbitLookAtPointOffset(DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET),
      snapPending(false) {}

s32 aVerticalSurfaceCamera::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kiGameCamera") ? 0 : -1;
}

bool aVerticalSurfaceCamera::initialise(const kToken& name, const kCameraPreferences&) {
  engineCamera.initialise(name, kCameraParams());
  collision.masks[0] = kObjectMask::getMaskFromToken(CAMERA_SOLID_COLLISION_MASK_TOKEN);
  collision.masks[1] = kObjectMask();
  return true;
}

void aVerticalSurfaceCamera::onFocusTransitionStart(const kCameraParams& previous) {
  alphaPropHandler.setEnabled(true);
  snapPending = true;
  onFarSide = false;
  if (!eitherSide || focusTarget == nullptr || trackedObject == nullptr) return;
  const kQuatF4 q = trackedObject->get2DRotation();
  const kVectorF3 subject = focusTarget->getPosition() + orbitLookAtPointOffset;
  const kVectorF3 near = subject + q.rotated(focusTargetOffset);
  const kVectorF3 far = subject + q.rotated(halfTurned(focusTargetOffset));
  onFarSide = (far - previous.getPosition()).length() < (near - previous.getPosition()).length();
}

kVectorF3 aVerticalSurfaceCamera::halfTurned(const kVectorF3& v) { return kVectorF3(-v.x, -v.y, v.z); }

bool aVerticalSurfaceCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 1.0f, transition);
}

bool aVerticalSurfaceCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 0.75f, transition);
}

void aVerticalSurfaceCamera::reset() { reset(focusTarget != nullptr ? focusTarget->getTransform() : kTransform()); }

void aVerticalSurfaceCamera::reset(const kTransform& transform) {
  lookAtPoint = transform.getTranslate();
  desiredOffset = kVectorF3Spherical::fromVector(focusTargetOffset);
  offset = desiredOffset;
  alphaPropHandler.reset();
  farDistance =
      focusTarget != nullptr ? aCameraSupport::farPlaneFor(*focusTarget, fovVertical) : aCameraSupport::FAR_WITHOUT_TARGET;
}

void aVerticalSurfaceCamera::setFocusTarget(kGameObject& target) {
  focusTarget = &target;
  trackedObject = target.getInterface<aiTrackedObject>("aiTrackedObject");
  alphaPropHandler.setCollisionComponent(aCameraSupport::worldCollisionOf(target));
  alphaPropHandler.setObjectManager(target.getGameObjectManager());
  collision.setToFollow(target);
  targetReference.hold(target, *this);
  reset();
}

void aVerticalSurfaceCamera::releaseFocusTarget() {
  targetReference.release();
  focusTarget = nullptr;
  trackedObject = nullptr;
  alphaPropHandler.releaseFocusServices();
  collision.worldCollision = nullptr;
}

void aVerticalSurfaceCamera::detachReference(kGameObject& object) {
  if (&object == focusTarget) releaseFocusTarget();
}

kVectorF3 aVerticalSurfaceCamera::getFocusPoint() const {
  return focusTarget != nullptr ? lookAtPoint : aCameraSupport::pointAhead(engineCamera);
}

void aVerticalSurfaceCamera::updateTrackPointOffset(float) {
  const kQuatF4 q = trackedObject->get2DRotation();
  const kVectorF3Spherical goal =
      kVectorF3Spherical::fromVector(q.rotated(onFarSide ? halfTurned(focusTargetOffset) : focusTargetOffset));
  const float previousGoalTheta = desiredOffset.theta;
  kVectorF3Spherical corrected;
  if (collision.findClosestPossiblePositionToDesired(focusTarget->getPosition(), q, goal, corrected))
    desiredOffset = corrected;
  else
    desiredOffset = goal;
  if (blendAzimuth) {
    // A goal that crosses the half turn keeps the blend on the shorter arc.
    if (previousGoalTheta > 0.0f && desiredOffset.theta < 0.0f && offset.theta > kMath::K_PI / 2.0f)
      offset.theta -= 2.0f * kMath::K_PI;
    else if (previousGoalTheta < 0.0f && desiredOffset.theta > 0.0f && offset.theta < -kMath::K_PI / 2.0f)
      offset.theta += 2.0f * kMath::K_PI;
  }
  if (snapPending) {
    offset = desiredOffset;
    snapPending = false;
  }
}

void aVerticalSurfaceCamera::tick(float dt) {
  if (focusTarget != nullptr && trackedObject != nullptr) {
    lookAtPoint = focusTarget->getPosition() + orbitLookAtPointOffset;
    updateTrackPointOffset(dt);
    if (blendAzimuth) {
      const float k = 0.5f * (1.0f - std::cos(5.0f * kMath::K_PI * dt));
      offset.theta = offset.theta * (1.0f - k) + desiredOffset.theta * k;
    } else {
      offset.theta = desiredOffset.theta;
    }
    const float k = 0.5f * (1.0f - std::cos(30.0f * kMath::K_PI * dt));
    offset.rho = offset.rho * (1.0f - k) + desiredOffset.rho * k;
    offset.phi = desiredOffset.phi;
  }
  kCameraParams& params = engineCamera.getActualParams();
  const kVectorF3 position = lookAtPoint + offset.toDirection() * offset.rho;
  params.setPosition(position);
  aCameraSupport::lookAt(params, position, lookAtPoint);
  params.setFovVerticalRad(fovVertical);
  params.setFar(farDistance);
  engineCamera.tick(dt);
  if (focusTarget != nullptr) alphaPropHandler.tick(dt, position, focusTarget->getPosition());
}
