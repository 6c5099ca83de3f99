#include "game/CameraSystem/aFirstPersonCamera.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Math/kMath.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"

const kTypeInfo aFirstPersonCamera::s_typeinfo = {"aFirstPersonCamera", nullptr};

K_IMPLEMENT_REGISTER_FACTORY(aFirstPersonCamera)

aFirstPersonCamera::aFirstPersonCamera()
    : cameraPreferences(nullptr),
      currentRotation(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      desiredRotation(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      focusTarget(nullptr),
      focusPlayer(nullptr),
      trackedObject(nullptr),
      farDistance(aCameraSupport::FAR_WITHOUT_TARGET) {}

s32 aFirstPersonCamera::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiGameCamera")) return aCameraSupport::offsetOf<kiGameCamera>(this);
  if (wanted == kToken("kiGameObjectReferent")) return aCameraSupport::offsetOf<kiGameObjectReferent>(this);
  return -1;
}

bool aFirstPersonCamera::initialise(const kToken& name, const kCameraPreferences& preferences) {
  cameraPreferences = &preferences;
  engineCamera.initialise(name, kCameraParams());
  return true;
}

void aFirstPersonCamera::tick(float dt) {
  kCameraParams& params = engineCamera.getActualParams();
  // The rotation read last tick: the view turns one tick after the hero does.
  params.setViewDirection(currentRotation.toDirection().getNormalizedAsUnitVector(), kUnitVectorF3(kMathUnitZ));
  if (focusPlayer != nullptr) params.setPosition(focusPlayer->getFirstPersonPosition());
  params.setFovVerticalRad(45.0f * kMath::K_DEG_TO_RAD);
  params.setFar(farDistance);
  if (focusPlayer != nullptr) {
    const kVectorF3Spherical rotation = focusPlayer->getFirstPersonRotation();
    desiredRotation.theta = rotation.theta;
    desiredRotation.phi = rotation.phi;
    currentRotation = desiredRotation;
  }
  engineCamera.tick(dt);
}

void aFirstPersonCamera::onFocusTransitionEnd() {
  if (focusPlayer != nullptr) focusPlayer->onFirstPersonCameraReady();
}

void aFirstPersonCamera::onDefocusTransitionEnd() {
  if (focusPlayer != nullptr) focusPlayer->onThirdPersonCameraReady();
}

bool aFirstPersonCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, TRANSITION_TIME, transition);
}

bool aFirstPersonCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, TRANSITION_TIME, transition);
}

void aFirstPersonCamera::reset() {
  farDistance = focusTarget != nullptr ? aCameraSupport::farPlaneFor(*focusTarget) : aCameraSupport::FAR_WITHOUT_TARGET;
}

void aFirstPersonCamera::setFocusTarget(kGameObject& target) {
  focusTarget = &target;
  focusPlayer = target.getInterface<aiPlayer>("aiPlayer");
  trackedObject = target.getInterface<aiTrackedObject>("aiTrackedObject");
  targetReference.hold(target, *this);
  reset();
}

void aFirstPersonCamera::releaseFocusTarget() {
  targetReference.release();
  focusTarget = nullptr;
  focusPlayer = nullptr;
  trackedObject = nullptr;
}

void aFirstPersonCamera::detachReference(kGameObject& object) {
  if (&object == focusTarget) releaseFocusTarget();
}
