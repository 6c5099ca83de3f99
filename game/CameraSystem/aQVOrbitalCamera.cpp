#include "game/CameraSystem/aQVOrbitalCamera.h"

#include <cmath>

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameLevelSystem/kiGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/CameraSystem/aCameraSupport.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"

const kTypeInfo aQVOrbitalCamera::s_typeinfo = {"aQVOrbitalCamera", nullptr};
const kVectorF3 aQVOrbitalCamera::DEFAULT_FOLLOW_TARGET_OFFSET(0.0f, 0.0f, 10.0f);

K_IMPLEMENT_REGISTER_FACTORY(aQVOrbitalCamera)

aQVOrbitalCamera::aQVOrbitalCamera()
    : lastOffset(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      offset(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
      farPlane(aCameraSupport::FAR_WITHOUT_TARGET),
      manualControlAllowed(false),
      commitCount(0),
      engineTicked(false) {}

aQVOrbitalCamera::~aQVOrbitalCamera() { forgetTarget(); }

s32 aQVOrbitalCamera::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken wanted(name);
  if (wanted == kToken("kiGameCamera")) return aCameraSupport::offsetOf<kiGameCamera>(this);
  if (wanted == kToken("kiGameObjectReferent")) return aCameraSupport::offsetOf<kiGameObjectReferent>(this);
  return -1;
}

bool aQVOrbitalCamera::initialise(const kToken& name, const kCameraPreferences& preferences) {
  engineCamera.initialise(name, kCameraParams());
  context.collisionComponent = &collision;
  context.lineOfSightComponent = &lineOfSight;
  context.sweepMasks[0] = kObjectMask::getMaskFromToken(kToken("CameraSolid"));
  context.sweepMasks[1] = kObjectMask();
  context.rayMasks[0] = kObjectMask::getMaskFromToken(kToken("CameraSolid"));
  context.rayMasks[1] = kObjectMask::getMaskFromToken(kToken("AlphaProp"));
  context.defaultRhoDistance = 60.0f;
  context.defaultPhiAngle = 1.38f;
  context.defaultOffset = kVectorF3Spherical(60.0f, kMath::K_PI / 2.0f, 1.38f).toEuclidean();
  context.followTargetOffset = DEFAULT_FOLLOW_TARGET_OFFSET;
  context.collisionRadius = 3.0f;
  context.rhoSpeed = 50.0f;
  context.lineOfSightClearDistance = 30.0f;
  context.preferences = &preferences;
  collision.context = &context;
  dragTrackPoint.context = &context;
  manualControl.context = &context;
  lookAhead.context = &context;
  panWithMovement.context = &context;
  maintainDistance.context = &context;
  tiltManagement.context = &context;
  lineOfSight.context = &context;
  return true;
}

void aQVOrbitalCamera::forgetTarget() {
  targetReference.release();
  context.focusTarget = nullptr;
  context.player = nullptr;
  context.trackedObject = nullptr;
  context.worldCollision = nullptr;
}

void aQVOrbitalCamera::setFocusTarget(kGameObject& target) {
  context.focusTarget = &target;
  context.player = target.getInterface<aiPlayer>("aiPlayer");
  context.trackedObject = target.getInterface<aiTrackedObject>("aiTrackedObject");
  context.worldCollision = aCameraSupport::worldCollisionOf(target);
  alphaPropHandler.setCollisionComponent(context.worldCollision);
  alphaPropHandler.setObjectManager(target.getGameObjectManager());
  targetReference.hold(target, *this);
  reset();
}

void aQVOrbitalCamera::releaseFocusTarget() {
  forgetTarget();
  resetComponents();
  alphaPropHandler.releaseFocusServices();
}

void aQVOrbitalCamera::detachReference(kGameObject& object) {
  if (&object == context.focusTarget) releaseFocusTarget();
}

kVectorF3 aQVOrbitalCamera::getFocusPoint() const {
  if (context.focusTarget != nullptr) return trackPoint;
  return aCameraSupport::pointAhead(engineCamera);
}

void aQVOrbitalCamera::onFocusTransitionStart(const kCameraParams&) { alphaPropHandler.setEnabled(true); }

void aQVOrbitalCamera::onDefocusTransitionStart() {
  manualControlAllowed = false;
  alphaPropHandler.setEnabled(false);
}

bool aQVOrbitalCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 1.0f, transition);
}

bool aQVOrbitalCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraSupport::blend(*this, 1.0f, transition);
}

void aQVOrbitalCamera::reset() {
  performReset(false, context.focusTarget != nullptr ? context.focusTarget->getTransform() : kTransform());
}

void aQVOrbitalCamera::reset(const kTransform& transform) { performReset(false, transform); }

void aQVOrbitalCamera::setDesiredRhoDistance(const kToken& name, float rho) const {
  aQVOrbitalCameraContext::setOverride(context.desiredRhoDistances, name, rho);
}

void aQVOrbitalCamera::removeDesiredRhoDistance(const kToken& name) const {
  aQVOrbitalCameraContext::removeOverride(context.desiredRhoDistances, name);
}

void aQVOrbitalCamera::setDesiredPhiAngle(const kToken& name, float phi) const {
  aQVOrbitalCameraContext::setOverride(context.desiredPhiAngles, name, phi);
}

void aQVOrbitalCamera::removeDesiredPhiAngle(const kToken& name) const {
  aQVOrbitalCameraContext::removeOverride(context.desiredPhiAngles, name);
}

void aQVOrbitalCamera::resetComponents() {
  collision.reset();
  dragTrackPoint.reset();
  manualControl.reset();
  lookAhead.reset();
  panWithMovement.reset();
  maintainDistance.reset();
  tiltManagement.reset();
  lineOfSight.reset();
  alphaPropHandler.reset();
}

void aQVOrbitalCamera::performReset(bool fromTick, const kTransform& transform) {
  context.desiredRhoDistances.clear();
  context.desiredPhiAngles.clear();
  resetComponents();
  if (context.focusTarget == nullptr) return;
  farPlane = aCameraSupport::farPlaneFor(*context.focusTarget, fovVertical);
  trackPoint = previousTrackPoint =
      transform.getTranslate() + transform.getRotate().rotated(context.followTargetOffset);
  float theta = offset.theta;
  if (!fromTick) {
    const kVectorF3 back = transform.getRotate().rotated(kVectorF3(0.0f, 1.0f, 0.0f));
    theta = std::atan2(back.y, back.x);
  }
  const float rho = context.defaultRhoDistance;
  if (fromTick) theta = lineOfSight.getBestThetaOffsetForReset(kVectorF3Spherical(rho, theta, context.defaultPhiAngle));
  const float phi = context.defaultPhiAngle;
  const kVectorF3 p = collision.sweepToDesiredPosition(trackPoint, trackPoint, kVectorF3Spherical(0.1f, theta, phi),
                                                       kVectorF3Spherical(rho, theta, phi));
  offset = kVectorF3Spherical::fromVector(p - trackPoint);
  lastOffset = offset;
  // Shown before its first tick (a level's first frame), the camera already looks at the target.
  if (!engineTicked) {
    placeEngineCamera();
    engineCamera.tick(0.0f);
  }
}

void aQVOrbitalCamera::placeEngineCamera() {
  kCameraParams& params = engineCamera.getActualParams();
  const kVectorF3 position = trackPoint + offset.toEuclidean();
  params.setPosition(position);
  aCameraSupport::lookAt(params, position, trackPoint);
  params.setFovVerticalRad(fovVertical);
  params.setFar(farPlane);
}

void aQVOrbitalCamera::tryToMatchCameraParameters(const kCameraParams& params) {
  if (context.focusTarget == nullptr) return;
  const kVectorF3 target = context.focusTarget->getPosition();
  trackPoint = previousTrackPoint = target;
  offset = kVectorF3Spherical::fromVector(params.getPosition() - target);
  offset.phi = context.defaultPhiAngle;
  const kVectorF3 p = collision.sweepToDesiredPosition(previousTrackPoint, trackPoint,
                                                       kVectorF3Spherical(1.0f, kMath::K_PI / 2.0f, kMath::K_PI / 2.0f),
                                                       offset);
  offset = kVectorF3Spherical::fromVector(p - trackPoint);
}

void aQVOrbitalCamera::commitTrackPointOffsetChanges(float rhoChange, float thetaChange, float phiChange) {
  const auto counts = [](float x) { return !(std::fabs(x) <= kMath::K_EPSILON); };
  if (!counts(rhoChange) && !counts(thetaChange) && !counts(phiChange)) return;
  lastOffset = offset;
  if (counts(rhoChange)) offset.rho = offset.rho + rhoChange;
  if (offset.rho < MIN_RHO) offset.rho = MIN_RHO;
  if (counts(thetaChange)) offset.theta = kVectorF3Spherical::wrapAngle(offset.theta + thetaChange);
  if (counts(phiChange)) offset.phi = kVectorF3Spherical::wrapAngle(offset.phi + phiChange);
  const kVectorF3 p = collision.sweepToDesiredPosition(trackPoint, trackPoint, lastOffset, offset);
  offset = kVectorF3Spherical::fromVector(p - trackPoint);
  ++commitCount;
}

void aQVOrbitalCamera::updateTrackPointOffset(float dt) {
  const kVectorF3 camera = trackPoint + offset.toEuclidean();
  const kVectorF3 target = context.focusTarget->getPosition();
  const auto moving = [](float x) { return !(std::fabs(x) <= kMath::K_EPSILON); };
  const bool otherControl = moving(manualControl.getThetaAngleChange()) || moving(manualControl.getPhiAngleChange()) ||
                            moving(panWithMovement.getThetaAngleChange());
  float r = 0.0f, t = 0.0f, p = 0.0f;
  lineOfSight.tick(dt, camera, offset, target, otherControl);
  lineOfSight.getOffsetChanges(r, t, p);
  commitTrackPointOffsetChanges(r, t, p);

  manualControl.tick(dt, trackPoint, offset, target);
  manualControl.getOffsetChanges(r, t, p);
  if (manualControlAllowed) commitTrackPointOffsetChanges(r, t, p);
  const bool manualRho = moving(manualControl.getRhoDistanceChange());
  const bool manualTheta = moving(manualControl.getThetaAngleChange());

  const kVectorF3 facing = kVectorF3Spherical(offset.rho, offset.theta, kMath::K_PI / 2.0f).toDirection().negated();
  panWithMovement.tick(dt, facing, trackPoint, offset, target);
  panWithMovement.getOffsetChanges(r, t, p);
  if (!manualRho && !manualTheta) commitTrackPointOffsetChanges(r, t, p);

  maintainDistance.tick(dt, trackPoint, offset, target);
  maintainDistance.getOffsetChanges(r, t, p);
  if (!manualRho) commitTrackPointOffsetChanges(r, t, p);

  tiltManagement.tick(dt, trackPoint, offset);
  tiltManagement.getOffsetChanges(r, t, p);
  commitTrackPointOffsetChanges(r, t, p);
}

void aQVOrbitalCamera::tick(float dt) {
  if (context.focusTarget == nullptr || context.player == nullptr || context.trackedObject == nullptr) return;
  // Half the height the view spans at its distance: the target stays well inside the frame.
  dragTrackPoint.maxHeightLag = 0.5f * offset.rho * std::tan(fovVertical * 0.5f);
  dragTrackPoint.tick(dt, context.trackedObject->trackGroundNotObject());
  trackPoint = dragTrackPoint.getOutput();
  lookAhead.tick(dt);
  trackPoint += lookAhead.getOffset();
  const kVectorF3 moved = collision.sweepToDesiredPosition(previousTrackPoint, trackPoint, offset, offset);
  offset = kVectorF3Spherical::fromVector(moved - trackPoint);
  updateTrackPointOffset(dt);
  placeEngineCamera();
  engineCamera.tick(dt);
  engineTicked = true;
  if (lineOfSight.isResetRequested() || offset.rho > RESET_RHO) {
    performReset(true, context.focusTarget->getTransform());
  } else {
    previousTrackPoint = trackPoint;
    lastOffset = kVectorF3Spherical::fromVector(engineCamera.getActualParams().getPosition() - trackPoint);
  }
  if (context.focusTarget != nullptr)
    alphaPropHandler.tick(dt, engineCamera.getActualParams().getPosition(), context.focusTarget->getPosition());
}
