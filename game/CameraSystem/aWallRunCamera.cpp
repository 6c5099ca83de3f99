#include "game/CameraSystem/aWallRunCamera.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/PlayerSystem/aiTrackedObject.h"

const kTypeInfo aWallRunCamera::s_typeinfo = {"aWallRunCamera", nullptr};
const kVectorF3 aWallRunCamera::DEFAULT_FOCUS_TARGET_OFFSET(0.0f, 60.0f, 8.0f);
const kVectorF3 aWallRunCamera::DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET(0.0f, 0.0f, 10.0f);

K_IMPLEMENT_REGISTER_FACTORY(aWallRunCamera)

aWallRunCamera::aWallRunCamera()
    : focusTarget(nullptr),
      trackedObject(nullptr),
      desiredOffset(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      farDistance(aCameraSupport::FAR_WITHOUT_TARGET),
      wallRunMode(MODE_VERTICAL),
      orbitLookAtPointOffset(DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET) {}

s32 aWallRunCamera::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kiGameCamera") ? 0 : -1;
}

bool aWallRunCamera::initialise(const kToken& name, const kCameraPreferences&) {
  engineCamera.initialise(name, kCameraParams());
  return true;
}

float aWallRunCamera::lookAtShift(long mode) {
  return mode == MODE_HORIZONTAL_LEFT ? -5.0f : mode == MODE_HORIZONTAL_RIGHT ? 5.0f : 0.0f;
}

float aWallRunCamera::cameraShift(long mode) {
  return mode == MODE_HORIZONTAL_LEFT ? -3.0f : mode == MODE_HORIZONTAL_RIGHT ? 3.0f : 0.0f;
}

bool aWallRunCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 1.0f, transition);
}

bool aWallRunCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 1.0f, transition);
}

void aWallRunCamera::resetTo(const kVectorF3& translation) {
  lookAtPoint = translation;
  desiredOffset = kVectorF3Spherical::fromVector(DEFAULT_FOCUS_TARGET_OFFSET);
  alphaPropHandler.reset();
}

void aWallRunCamera::reset() { resetTo(focusTarget != nullptr ? focusTarget->getPosition() : kVectorF3()); }

void aWallRunCamera::reset(const kTransform& transform) { resetTo(transform.getTranslate()); }

void aWallRunCamera::setFocusTarget(kGameObject& target) {
  focusTarget = &target;
  trackedObject = target.getInterface<aiTrackedObject>("aiTrackedObject");
  alphaPropHandler.setCollisionComponent(aCameraSupport::worldCollisionOf(target));
  alphaPropHandler.setObjectManager(target.getGameObjectManager());
  targetReference.hold(target, *this);
  reset();
}

void aWallRunCamera::releaseFocusTarget() {
  targetReference.release();
  focusTarget = nullptr;
  trackedObject = nullptr;
  alphaPropHandler.releaseFocusServices();
}

void aWallRunCamera::detachReference(kGameObject& object) {
  if (&object == focusTarget) releaseFocusTarget();
}

kVectorF3 aWallRunCamera::getFocusPoint() const {
  return focusTarget != nullptr ? lookAtPoint : aCameraSupport::pointAhead(engineCamera);
}

void aWallRunCamera::tick(float dt) {
  if (focusTarget != nullptr && trackedObject != nullptr) {
    const kQuatF4 q = focusTarget->getRotation();
    const float shift = aCameraSupport::shiftScaleFor(fovVertical);
    lookAtPoint = focusTarget->getPosition() +
                  q.rotated(orbitLookAtPointOffset + kVectorF3(lookAtShift(wallRunMode) * shift, 0.0f, 0.0f));
    // While the camera tracks the ground it holds the offset it had.
    if (!trackedObject->trackGroundNotObject())
      desiredOffset = kVectorF3Spherical::fromVector(
          q.rotated(DEFAULT_FOCUS_TARGET_OFFSET + kVectorF3(cameraShift(wallRunMode) * shift, 0.0f, 0.0f)));
  }
  kCameraParams& params = engineCamera.getActualParams();
  const kVectorF3 position = lookAtPoint + desiredOffset.toDirection() * desiredOffset.rho;
  params.setPosition(position);
  aCameraSupport::lookAt(params, position, lookAtPoint);
  params.setFovVerticalRad(fovVertical);
  params.setFar(farDistance);
  engineCamera.tick(dt);
  if (focusTarget != nullptr) alphaPropHandler.tick(dt, position, focusTarget->getPosition());
}
