#include "game/CameraSystem/aFixedCamera.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

const kTypeInfo aFixedCamera::s_typeinfo = {"aFixedCamera", nullptr};
const kToken aFixedCamera::FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN("FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS");
const kToken aFixedCamera::FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN(
    "FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS");

K_IMPLEMENT_REGISTER_FACTORY(aFixedCamera)

namespace {
// The default blend of the level cameras, from the heap that holds the camera.
bool makeFixedCameraBlend(const void* camera, kiGameCameraTransition*& transition) {
  transition = new (kMemorySystem::whatHeap(camera)) kBasicGameCameraTransition();
  return transition != nullptr;
}
}  // namespace

aFixedCamera::aFixedCamera() : m_viewDirection(1.0f, kMath::K_PI * 0.5f, kMath::K_PI * 0.5f) {}

aFixedCamera::~aFixedCamera() { m_reference.release(*this); }

s32 aFixedCamera::getThunk(const char* name) const {
  if (name == nullptr) return -1;
  const kToken asked(name);
  if (asked == kToken("kiGameCamera")) return 0;
  if (asked == kToken("kiGameObjectReferent"))
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const kiGameObjectReferent*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kiGameCamera*>(this)));
  return -1;
}

bool aFixedCamera::initialise(const kToken& name, const kCameraPreferences& preferences) {
  m_pCameraPreferences = &preferences;
  return m_engineCamera.initialise(name, kCameraParams());
}

void aFixedCamera::onFocusTransitionStart(const kCameraParams&) { m_alphaPropHandler.setEnabled(true); }

void aFixedCamera::onDefocusTransitionStart() {
  m_inFocus = false;
  m_alphaPropHandler.setEnabled(false);
}

bool aFixedCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return makeFixedCameraBlend(this, transition);
}

bool aFixedCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return makeFixedCameraBlend(this, transition);
}

void aFixedCamera::reset() {
  m_farDistance = aCameraFocus::fitFarToWorld(m_pFocusTarget);
  if (m_pFocusTarget != nullptr) m_lookAtPoint = m_pFocusTarget->getPosition();
  m_alphaPropHandler.reset();
}

void aFixedCamera::reset(const kTransform& transform) {
  reset();
  m_lookAtPoint = transform.getTranslate();
}

void aFixedCamera::setFocusTarget(kGameObject& target) {
  m_pFocusTarget = &target;
  m_pFocusPlayer = aCameraFocus::playerOf(target);
  m_reference.hold(target, *this);
  aCameraFocus::giveAlphaPropServices(m_alphaPropHandler, target);
  reset();
}

void aFixedCamera::releaseFocusTarget() {
  m_reference.release(*this);
  m_pFocusTarget = nullptr;
  m_pFocusPlayer = nullptr;
  aCameraFocus::takeAlphaPropServices(m_alphaPropHandler);
}

kVectorF3 aFixedCamera::getFocusPoint() const {
  if (m_pFocusTarget != nullptr) return m_lookAtPoint;
  const kCameraParams& params = m_engineCamera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * 100.0f;
}

void aFixedCamera::detachReference(kGameObject& object) {
  if (&object == m_pFocusTarget) releaseFocusTarget();
}

void aFixedCamera::updateManualControl(float dt) {
  aCameraFocus::updateManualOffsets(dt, m_pFocusPlayer, m_inFocus, m_pCameraPreferences,
                                    FIXED_CAMERA_MANUAL_CONTROL_ROTATION_AXIS_TOKEN,
                                    FIXED_CAMERA_MANUAL_CONTROL_ELEVATION_AXIS_TOKEN, MANUAL_CONTROL_SCALE,
                                    m_manualThetaOffset, m_manualPhiOffset);
}

void aFixedCamera::tick(float dt) {
  updateManualControl(dt);
  if (m_pFocusTarget != nullptr) m_targetPosition = m_pFocusTarget->getPosition();
  // Not clamped: the frame time is capped at a tenth of a second, where k reaches 1.
  const float k = 10.0f * dt;
  m_lookAtPoint = m_lookAtPoint * (1.0f - k) + m_targetPosition * k;
  m_viewDirection = kVectorF3Spherical::fromVector(m_lookAtPoint - m_cameraPosition);
  m_viewDirection.theta += m_manualThetaOffset;
  m_viewDirection.phi += m_manualPhiOffset;
  if (m_pFocusTarget == nullptr) return;
  kCameraParams& params = m_engineCamera.getActualParams();
  // A vertical view keeps the previous basis (the parameters' own rule for a view along up).
  params.setViewDirection(m_viewDirection.toDirection().getNormalizedAsUnitVector(), kVectorF3(0.0f, 0.0f, 1.0f));
  params.setPosition(m_cameraPosition);
  params.setFovVerticalRad(aCameraFocus::levelFov());
  params.setFar(m_farDistance);
  m_engineCamera.tick(dt);
  m_alphaPropHandler.tick(dt, params.getPosition(), m_pFocusTarget->getPosition());
}
