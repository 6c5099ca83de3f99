#include "game/CameraSystem/aFollowCamera.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

const kTypeInfo aFollowCamera::s_typeinfo = {"aFollowCamera", nullptr};
const kToken aFollowCamera::FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN(
    "FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS");
const kToken aFollowCamera::FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN(
    "FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS");

K_IMPLEMENT_REGISTER_FACTORY(aFollowCamera)

namespace {
bool makeFollowCameraBlend(const void* camera, kiGameCameraTransition*& transition) {
  transition = new (kMemorySystem::whatHeap(camera)) kBasicGameCameraTransition();
  return transition != nullptr;
}
}  // namespace

aFollowCamera::aFollowCamera() : m_viewDirection(1.0f, kMath::K_PI * 0.5f, kMath::K_PI * 0.5f) {}

aFollowCamera::~aFollowCamera() { m_reference.release(*this); }

s32 aFollowCamera::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken asked(name);
  if (asked == kToken("kiGameCamera")) return 0;
  if (asked == kToken("kiGameObjectReferent"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kiGameObjectReferent*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kiGameCamera*>(this)));
  return -1;
}

bool aFollowCamera::initialise(const kToken& name, const kCameraPreferences& preferences) {
  m_pCameraPreferences = &preferences;
  return m_engineCamera.initialise(name, kCameraParams());
}

void aFollowCamera::onFocusTransitionStart(const kCameraParams&) { m_alphaPropHandler.setEnabled(true); }

void aFollowCamera::onDefocusTransitionStart() {
  m_inFocus = false;
  m_alphaPropHandler.setEnabled(false);
}

bool aFollowCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return makeFollowCameraBlend(this, transition);
}

bool aFollowCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return makeFollowCameraBlend(this, transition);
}

void aFollowCamera::reset() {
  m_farDistance = aCameraFocus::fitFarToWorld(m_pFocusTarget);
  if (m_pFocusTarget != nullptr) m_followPoint = m_pFocusTarget->getPosition();
  m_alphaPropHandler.reset();
}

void aFollowCamera::reset(const kTransform& transform) {
  reset();
  m_followPoint = transform.getTranslate();
  m_alphaPropHandler.reset();
}

void aFollowCamera::setFocusTarget(kGameObject& target) {
  m_pFocusTarget = &target;
  m_pFocusPlayer = aCameraFocus::playerOf(target);
  m_reference.hold(target, *this);
  aCameraFocus::giveAlphaPropServices(m_alphaPropHandler, target);
  reset();
}

void aFollowCamera::releaseFocusTarget() {
  m_reference.release(*this);
  m_pFocusTarget = nullptr;
  m_pFocusPlayer = nullptr;
  aCameraFocus::takeAlphaPropServices(m_alphaPropHandler);
}

kVectorF3 aFollowCamera::getFocusPoint() const {
  if (m_pFocusTarget != nullptr) return m_followPoint;
  const kCameraParams& params = m_engineCamera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * 100.0f;
}

void aFollowCamera::detachReference(kGameObject& object) {
  if (&object == m_pFocusTarget) releaseFocusTarget();
}

void aFollowCamera::updateManualControl(float dt) {
  aCameraFocus::updateManualOffsets(dt, m_pFocusPlayer, m_inFocus, m_pCameraPreferences,
                                    FOLLOW_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN,
                                    FOLLOW_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN, MANUAL_CONTROL_SCALE,
                                    m_manualThetaOffset, m_manualPhiOffset);
}

void aFollowCamera::tick(float dt) {
  updateManualControl(dt);
  if (m_pFocusTarget != nullptr) m_targetPosition = m_pFocusTarget->getPosition();
  const float k = 10.0f * dt;
  m_followPoint = m_followPoint * (1.0f - k) + m_targetPosition * k;
  // The camera never turns towards the target: only the look-around moves the view.
  m_viewDirection = kVectorF3Spherical::fromVector(m_faceDirection);
  m_viewDirection.theta += m_manualThetaOffset;
  m_viewDirection.phi += m_manualPhiOffset;
  if (m_pFocusTarget == nullptr) return;
  kCameraParams& params = m_engineCamera.getActualParams();
  params.setViewDirection(m_viewDirection.toDirection().getNormalizedAsUnitVector(), kVectorF3(0.0f, 0.0f, 1.0f));
  params.setPosition(m_followPoint + m_positionOffset);
  params.setFovVerticalRad(aCameraFocus::levelFov());
  params.setFar(m_farDistance);
  m_engineCamera.tick(dt);
  m_alphaPropHandler.tick(dt, params.getPosition(), m_pFocusTarget->getPosition());
}
