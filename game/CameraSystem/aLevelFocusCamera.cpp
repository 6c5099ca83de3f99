#include "game/CameraSystem/aLevelFocusCamera.h"

#include "engine/core/Math/kMath.h"
#include "engine/core/Math/kTransform.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

aLevelFocusCamera::aLevelFocusCamera(const kToken& rotationAxis, const kToken& elevationAxis, float radiansPerUnit)
    : m_rotationAxis(rotationAxis),
      m_elevationAxis(elevationAxis),
      m_radiansPerUnit(radiansPerUnit),
      m_viewDirection(1.0f, kMath::K_PI * 0.5f, kMath::K_PI * 0.5f) {}

aLevelFocusCamera::~aLevelFocusCamera() { m_reference.release(*this); }

s32 aLevelFocusCamera::getThunk(const char* name) const { return aCameraFocus::referentCameraThunk(*this, *this, name); }

bool aLevelFocusCamera::initialise(const kToken& name, const kCameraPreferences& preferences) {
  m_pCameraPreferences = &preferences;
  return m_engineCamera.initialise(name, kCameraParams());
}

void aLevelFocusCamera::onFocusTransitionStart(const kCameraParams&) { m_alphaPropHandler.setEnabled(true); }

void aLevelFocusCamera::onDefocusTransitionStart() {
  m_inFocus = false;
  m_alphaPropHandler.setEnabled(false);
}

bool aLevelFocusCamera::createOnFocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraFocus::makeLevelBlend(this, transition);
}

bool aLevelFocusCamera::createOnDefocusTransition(kiGameCameraTransition*& transition) const {
  return aCameraFocus::makeLevelBlend(this, transition);
}

void aLevelFocusCamera::reset() {
  m_farDistance = aCameraFocus::fitFarToWorld(m_pFocusTarget, fovVertical);
  if (m_pFocusTarget != nullptr) m_easedPoint = m_pFocusTarget->getPosition();
  m_alphaPropHandler.reset();
}

void aLevelFocusCamera::reset(const kTransform& transform) {
  reset();
  m_easedPoint = transform.getTranslate();
}

void aLevelFocusCamera::setFocusTarget(kGameObject& target) {
  m_pFocusTarget = &target;
  m_pFocusPlayer = aCameraFocus::playerOf(target);
  m_reference.hold(target, *this);
  aCameraFocus::giveAlphaPropServices(m_alphaPropHandler, target);
  reset();
}

void aLevelFocusCamera::releaseFocusTarget() {
  m_reference.release(*this);
  m_pFocusTarget = nullptr;
  m_pFocusPlayer = nullptr;
  aCameraFocus::takeAlphaPropServices(m_alphaPropHandler);
}

kVectorF3 aLevelFocusCamera::getFocusPoint() const {
  if (m_pFocusTarget != nullptr) return m_easedPoint;
  const kCameraParams& params = m_engineCamera.getActualParams();
  return params.getPosition() + params.getDirection().getReinterpretedAsVectorF3() * 100.0f;
}

void aLevelFocusCamera::detachReference(kGameObject& object) {
  if (&object == m_pFocusTarget) releaseFocusTarget();
}

void aLevelFocusCamera::updateManualControl(float dt) {
  aCameraFocus::updateManualOffsets(dt, m_pFocusPlayer, m_inFocus, m_pCameraPreferences, m_rotationAxis,
                                    m_elevationAxis, m_radiansPerUnit, m_manualThetaOffset, m_manualPhiOffset);
}

void aLevelFocusCamera::tick(float dt) {
  updateManualControl(dt);
  if (m_pFocusTarget != nullptr) m_targetPosition = m_pFocusTarget->getPosition();
  // Not clamped: the frame time is capped at a tenth of a second, where k reaches 1.
  const float k = 10.0f * dt;
  m_easedPoint = m_easedPoint * (1.0f - k) + m_targetPosition * k;
  onEasedPointMoved();
  m_viewDirection = kVectorF3Spherical::fromVector(viewVector());
  m_viewDirection.theta += m_manualThetaOffset;
  m_viewDirection.phi += m_manualPhiOffset;
  if (m_pFocusTarget == nullptr) return;
  kCameraParams& params = m_engineCamera.getActualParams();
  // A vertical view keeps the previous basis (the parameters' own rule for a view along up).
  params.setViewDirection(m_viewDirection.toDirection().getNormalizedAsUnitVector(), kVectorF3(0.0f, 0.0f, 1.0f));
  params.setPosition(standPoint());
  params.setFovVerticalRad(fovVertical);
  params.setFar(m_farDistance);
  m_engineCamera.tick(dt);
  m_alphaPropHandler.tick(dt, params.getPosition(), m_pFocusTarget->getPosition());
}
