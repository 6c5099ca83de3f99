#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"

#include <cmath>
#include <cstring>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"

const kTypeInfo kInstantGameCameraTransition::s_typeinfo = {"kInstantGameCameraTransition", nullptr};
const kTypeInfo kBasicGameCameraTransition::s_typeinfo = {"kBasicGameCameraTransition", nullptr};

namespace {

s32 transitionThunk(const char* name) {
  return name != nullptr && std::strcmp(name, "kiGameCameraTransition") == 0 ? 0 : -1;
}

// The view the target camera is given this tick, or null when it has no engine camera.
const kCameraParams* targetView(const kiGameCamera* target) {
  const kCamera* camera = target != nullptr ? target->getTessericCamera() : nullptr;
  return camera != nullptr ? &camera->getActualParams() : nullptr;
}

}  // namespace

s32 kInstantGameCameraTransition::getThunk(const char* name) const { return transitionThunk(name); }

void kInstantGameCameraTransition::start(const kCameraParams& from, const kiGameCamera& target) {
  m_startParams = from;
  m_pTargetCamera = &target;
  m_elapsedTime = 0.0f;
}

void kInstantGameCameraTransition::tick(float dt, kCameraParams& params) {
  m_elapsedTime += dt;
  const kCameraParams* target = targetView(m_pTargetCamera);
  params = (target == nullptr || m_elapsedTime < m_cutTime) ? m_startParams : *target;
}

s32 kBasicGameCameraTransition::getThunk(const char* name) const { return transitionThunk(name); }

void kBasicGameCameraTransition::start(const kCameraParams& from, const kiGameCamera& target) {
  m_startParams = from;
  m_pTargetCamera = &target;
  m_elapsedTime = 0.0f;
  m_orbit = ORBIT_UNDECIDED;
  decideOrbit();
}

void kBasicGameCameraTransition::decideOrbit() {
  // A camera switched to before it is given its target (a zone's) decides at its first tick
  // with one.
  if (m_orbit != ORBIT_UNDECIDED || m_pTargetCamera->getFocusTarget() == nullptr) return;
  m_orbit = ORBIT_NONE;
  const kCameraParams* to = targetView(m_pTargetCamera);
  const kCameraParams& from = m_startParams;
  if (to == nullptr || from.getProjectionType() != kCameraParams::PROJECTION_PERSPECTIVE ||
      to->getProjectionType() != kCameraParams::PROJECTION_PERSPECTIVE)
    return;
  // The start view's subject: the point of its line of sight nearest the target's.
  const kVectorF3 focus = m_pTargetCamera->getFocusPoint();
  const kVectorF3 along = from.getDirection().getReinterpretedAsVectorF3();
  const float reach = (focus - from.getPosition()).dot(along);
  if (!(reach > kMinimumOrbitRadius)) return;
  const kVectorF3 subject = from.getPosition() + along * reach;
  m_startFocusGap = subject - focus;
  m_startOffset = from.getPosition() - subject;
  m_orbit = ORBIT_ROUND_FOCUS;
}

float kBasicGameCameraTransition::blendWeight(float elapsed, float duration) {
  // A blend without length is over at once rather than dividing by zero.
  if (!(duration > 0.0f)) return 1.0f;
  const float t = (elapsed < duration ? elapsed : duration) / duration;
  return 0.5f + 0.5f * std::cos(EASE_CONSTANT * t - EASE_CONSTANT);
}

bool kBasicGameCameraTransition::orbit(float w, const kCameraParams& target, kCameraParams& out) const {
  if (m_orbit != ORBIT_ROUND_FOCUS || !(w < 1.0f) || m_pTargetCamera->getFocusTarget() == nullptr) return false;
  const kCameraParams& from = m_startParams;
  const float v = 1.0f - w;
  const kVectorF3 focus = m_pTargetCamera->getFocusPoint();
  const kVectorF3 targetOffset = target.getPosition() - focus;
  const float fromRho = m_startOffset.length();
  const float toRho = targetOffset.length();
  if (!(toRho > kMinimumOrbitRadius)) return false;
  // Distance and both angles blend on their own, the azimuth the short way round.
  const float fromTheta = std::atan2(m_startOffset.y, m_startOffset.x);
  const float toTheta = std::atan2(targetOffset.y, targetOffset.x);
  const float fromPhi = std::acos(kMath::clamp(m_startOffset.z / fromRho, -1.0f, 1.0f));
  const float toPhi = std::acos(kMath::clamp(targetOffset.z / toRho, -1.0f, 1.0f));
  const float turn = std::remainder(toTheta - fromTheta, 2.0f * kMath::K_PI);
  const float rho = v * fromRho + w * toRho;
  const float theta = fromTheta + w * turn;
  const float phi = v * fromPhi + w * toPhi;
  const kVectorF3 offset(std::cos(theta) * std::sin(phi) * rho, std::sin(theta) * std::sin(phi) * rho,
                         std::cos(phi) * rho);
  // The start view's subject moves with the target's, so a subject on the move stays in view.
  const kVectorF3 subject = focus + m_startFocusGap * v;
  const kVectorF3 position = subject + offset;
  // Looking at the subject, turned towards the target's own aim as the blend ends.
  const kVectorF3 aimError = target.getDirection().getReinterpretedAsVectorF3() - targetOffset * (-1.0f / toRho);
  const kVectorF3 aim = offset * (-1.0f / rho) + aimError * w;
  if (!(aim.squaredLength() > 0.0f)) return false;
  // The lens keeps the height the view spans at its subject blending evenly between the two.
  const float span = v * fromRho * std::tan(from.getFovVerticalRad() * 0.5f) +
                     w * toRho * std::tan(target.getFovVerticalRad() * 0.5f);
  const float fov = 2.0f * std::atan(span / rho);
  const kUnitVectorF3 up =
      (from.getUp().getReinterpretedAsVectorF3() * v + target.getUp().getReinterpretedAsVectorF3() * w)
          .getNormalizedAsUnitVector();
  kCameraParams blended(position, out.getDirection(), out.getStrafe(), out.getUp(),
                        v * from.getNear() + w * target.getNear(), v * from.getFar() + w * target.getFar(), fov,
                        out.getAspectRatio(), out.getViewport(), w < 0.5f ? from.getProjectionType()
                                                                          : target.getProjectionType());
  blended.setViewDirection(aim.getNormalizedAsUnitVector(), up);
  out = blended;
  return true;
}

void kBasicGameCameraTransition::tick(float dt, kCameraParams& params) {
  if (m_pTargetCamera == nullptr) return;
  m_elapsedTime += dt;
  const kCameraParams* target = targetView(m_pTargetCamera);
  if (target == nullptr) return;
  const kCameraParams& from = m_startParams;
  const float w = blendWeight(m_elapsedTime, m_duration);
  decideOrbit();
  if (orbit(w, *target, params)) return;
  const float v = 1.0f - w;
  const kVectorF3 position = from.getPosition() * v + target->getPosition() * w;
  const kUnitVectorF3 direction =
      (from.getDirection().getReinterpretedAsVectorF3() * v + target->getDirection().getReinterpretedAsVectorF3() * w)
          .getNormalizedAsUnitVector();
  const kUnitVectorF3 up =
      (from.getUp().getReinterpretedAsVectorF3() * v + target->getUp().getReinterpretedAsVectorF3() * w)
          .getNormalizedAsUnitVector();
  const float fov =
      (v * from.getFovVerticalRad() * kMath::K_RAD_TO_DEG + w * target->getFovVerticalRad() * kMath::K_RAD_TO_DEG) *
      kMath::K_DEG_TO_RAD;
  const float nearDistance = v * from.getNear() + w * target->getNear();
  const float farDistance = v * from.getFar() + w * target->getFar();
  const kCameraParams::keProjectionType projection =
      w < 0.5f ? from.getProjectionType() : target->getProjectionType();
  // Aspect ratio and viewport stay as the output has them; the basis is then rebuilt from
  // the blended direction and up (a degenerate pair keeps the output's previous basis).
  kCameraParams blended(position, params.getDirection(), params.getStrafe(), params.getUp(), nearDistance,
                        farDistance, fov, params.getAspectRatio(), params.getViewport(), projection);
  blended.setViewDirection(direction, up);
  params = blended;
}
