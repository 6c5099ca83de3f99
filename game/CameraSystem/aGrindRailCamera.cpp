#include "game/CameraSystem/aGrindRailCamera.h"

#include <cmath>

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/HeroSystem/aiTrackedRailGrindingObject.h"
#include "game/PlayerSystem/aiTrackedObject.h"

const kTypeInfo aGrindRailCamera::s_typeinfo = {"aGrindRailCamera", nullptr};
const kVectorF3 aGrindRailCamera::DEFAULT_FOCUS_TARGET_OFFSET(0.0f, 60.0f, 0.0f);
const kVectorF3 aGrindRailCamera::ADD_FOCUS_TARGET_OFFSET_ABSOLUTE(0.0f, 0.0f, 8.0f);
const kVectorF3 aGrindRailCamera::DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET(0.0f, 0.0f, 10.0f);

K_IMPLEMENT_REGISTER_FACTORY(aGrindRailCamera)

namespace {
bool makeGrindRailBlend(const void* camera, kiGameCameraTransition*& transition) {
  kBasicGameCameraTransition* blend = new (kMemorySystem::whatHeap(camera)) kBasicGameCameraTransition();
  if (blend != nullptr) blend->setDuration(aGrindRailCamera::TRANSITION_DURATION);
  transition = blend;
  return blend != nullptr;
}
}  // namespace

aGrindRailCamera::aGrindRailCamera()
    : orbitLookAtPointOffset(DEFAULT_ORBIT_LOOK_AT_POINT_OFFSET),
      m_trackPointOffset(1.0f, kMath::K_PI * 0.5f, kMath::K_PI * 0.5f),
      m_desiredTrackPointOffset(1.0f, kMath::K_PI * 0.5f, kMath::K_PI * 0.5f) {}

aGrindRailCamera::~aGrindRailCamera() { m_reference.release(*this); }

s32 aGrindRailCamera::getThunk(const char* name) const {
  return name != nullptr && kToken(name) == kToken("kiGameCamera") ? 0 : -1;
}

bool aGrindRailCamera::initialise(const kToken& name, const kCameraPreferences&) {
  return m_engineCamera.initialise(name, kCameraParams());
}

bool aGrindRailCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return makeGrindRailBlend(this, transition);
}

bool aGrindRailCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return makeGrindRailBlend(this, transition);
}

bool aGrindRailCamera::isTracking() const {
  return m_pFocusTarget != nullptr && m_pTrackedObject != nullptr && m_pTrackedRailGrindingObject != nullptr;
}

kQuatF4 aGrindRailCamera::railFrame() const {
  kQuatF4 frame;
  if (m_pTrackedRailGrindingObject == nullptr || !m_pTrackedRailGrindingObject->getCurrentSegmentRotation(frame))
    frame = m_pFocusTarget != nullptr ? m_pFocusTarget->getTransform().getRotate() : kQuatF4();
  return frame;
}

kVectorF3 aGrindRailCamera::lookAtOffset(bool positive) const {
  const float shift = LOOK_AT_SIDE_SHIFT * aCameraSupport::shiftScaleFor(fovVertical);
  return orbitLookAtPointOffset + kVectorF3(positive ? shift : -shift, 0.0f, 0.0f);
}

kVectorF3 aGrindRailCamera::trackOffset(const kQuatF4& frame, bool positive) const {
  const float shift = CAMERA_SIDE_SHIFT * aCameraSupport::shiftScaleFor(fovVertical);
  kVectorF3 v = frame.rotated(DEFAULT_FOCUS_TARGET_OFFSET + kVectorF3(positive ? shift : -shift, 0.0f, 0.0f));
  v.z = 0.0f;
  return v + ADD_FOCUS_TARGET_OFFSET_ABSOLUTE;
}

void aGrindRailCamera::tick(float dt) {
  if (isTracking()) {
    const kQuatF4 frame = railFrame();
    m_desiredLookAtPoint = m_pFocusTarget->getPosition() + frame.rotated(lookAtOffset(m_onPositiveSide));
    // A cosine ease over a twentieth of a second that falls back to half way where it
    // comes round to nothing (at a tenth of a second).
    float k = 0.5f * (1.0f - std::cos(20.0f * dt * kMath::K_PI));
    if (k <= 0.0f) k = 0.5f;
    m_lookAtPoint = m_lookAtPoint * (1.0f - k) + m_desiredLookAtPoint * k;
    updateTrackPointOffset(dt);
  }
  const kVectorF3 position = m_lookAtPoint + m_trackPointOffset.toDirection() * m_trackPointOffset.rho;
  kCameraParams& params = m_engineCamera.getActualParams();
  params.setPosition(position);
  params.setViewDirection((m_lookAtPoint - position).getNormalizedAsUnitVector(), kVectorF3(0.0f, 0.0f, 1.0f));
  params.setFovVerticalRad(fovVertical);
  params.setFar(m_farDistance);
  m_engineCamera.tick(dt);
  if (m_pFocusTarget != nullptr) m_alphaPropHandler.tick(dt, position, m_pFocusTarget->getPosition());
}

void aGrindRailCamera::updateTrackPointOffset(float dt) {
  if (m_pTrackedObject == nullptr || m_pTrackedObject->trackGroundNotObject()) return;
  const float k = 0.25f * (1.0f - std::cos(12.0f * dt * kMath::K_PI));
  const kQuatF4 frame = railFrame();
  const float oldTheta = m_desiredTrackPointOffset.theta;
  m_desiredTrackPointOffset = kVectorF3Spherical::fromVector(trackOffset(frame, m_onPositiveSide));
  const float newTheta = m_desiredTrackPointOffset.theta;
  // Across the -X direction the azimuth jumps by 2 pi: shift the current one to the same
  // side so that the blend swings the short way.
  const float halfPi = kMath::K_PI * 0.5f;
  if (oldTheta > 0.0f && newTheta < 0.0f) {
    if (m_trackPointOffset.theta > halfPi) m_trackPointOffset.theta -= 2.0f * kMath::K_PI;
  } else if (oldTheta < 0.0f && newTheta > 0.0f) {
    if (m_trackPointOffset.theta < -halfPi) m_trackPointOffset.theta += 2.0f * kMath::K_PI;
  }
  m_trackPointOffset.theta = (1.0f - k) * m_trackPointOffset.theta + k * newTheta;
  m_trackPointOffset.phi = (1.0f - k) * m_trackPointOffset.phi + k * m_desiredTrackPointOffset.phi;
}

void aGrindRailCamera::reset() {
  m_lookAtPoint = m_pFocusTarget != nullptr ? m_pFocusTarget->getPosition() : kVectorF3();
  m_trackPointOffset = kVectorF3Spherical::fromVector(DEFAULT_FOCUS_TARGET_OFFSET);
  m_desiredTrackPointOffset = m_trackPointOffset;
  m_alphaPropHandler.reset();
  m_farDistance = aCameraFocus::fitFarToWorld(m_pFocusTarget);
}

void aGrindRailCamera::reset(const kTransform& transform) {
  const kQuatF4& frame = transform.getRotate();
  m_lookAtPoint = transform.getTranslate() + frame.rotated(lookAtOffset(m_onPositiveSide));
  m_trackPointOffset = kVectorF3Spherical::fromVector(trackOffset(frame, m_onPositiveSide));
  m_desiredTrackPointOffset = m_trackPointOffset;
  m_alphaPropHandler.reset();
}

void aGrindRailCamera::onFocusTransitionStart(const kCameraParams& previous) {
  if (isTracking()) {
    const kQuatF4 frame = railFrame();
    const kVectorF3 hero = m_pFocusTarget->getPosition();
    const kVectorF3 positive = hero + frame.rotated(lookAtOffset(true)) + trackOffset(frame, true);
    const kVectorF3 negative = hero + frame.rotated(lookAtOffset(false)) + trackOffset(frame, false);
    // A tie keeps the negative side.
    m_onPositiveSide = (positive - previous.getPosition()).length() < (negative - previous.getPosition()).length();
    reset(kTransform(hero, frame));
  }
  m_alphaPropHandler.setEnabled(true);
}

void aGrindRailCamera::setFocusTarget(kGameObject& target) {
  m_pFocusTarget = &target;
  m_pTrackedObject = target.getInterface<aiTrackedObject>("aiTrackedObject");
  m_pTrackedRailGrindingObject = target.getInterface<aiTrackedRailGrindingObject>("aiTrackedRailGrindingObject");
  m_reference.hold(target, *this);
  aCameraFocus::giveAlphaPropServices(m_alphaPropHandler, target);
  reset();
}

void aGrindRailCamera::releaseFocusTarget() {
  m_reference.release(*this);
  m_pFocusTarget = nullptr;
  m_pTrackedObject = nullptr;
  m_pTrackedRailGrindingObject = nullptr;
  aCameraFocus::takeAlphaPropServices(m_alphaPropHandler);
}

kVectorF3 aGrindRailCamera::getFocusPoint() const {
  if (m_pFocusTarget != nullptr) return m_lookAtPoint;
  const kCameraParams& params = m_engineCamera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * 100.0f;
}

void aGrindRailCamera::detachReference(kGameObject& object) {
  if (&object == m_pFocusTarget) releaseFocusTarget();
}
