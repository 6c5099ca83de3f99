#include "engine/framework/GameCameraSystem/kGameCameraTransitions.h"

#include <cmath>
#include <cstring>

#include "engine/core/CameraSystem/kCamera.h"
#include "engine/framework/GameCameraSystem/kiGameCamera.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"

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
}

float kBasicGameCameraTransition::blendWeight(float elapsed, float duration) {
  // A blend without length is over at once rather than dividing by zero.
  if (!(duration > 0.0f)) return 1.0f;
  const float t = (elapsed < duration ? elapsed : duration) / duration;
  return 0.5f + 0.5f * std::cos(EASE_CONSTANT * t - EASE_CONSTANT);
}

void kBasicGameCameraTransition::tick(float dt, kCameraParams& params) {
  if (m_pTargetCamera == nullptr) return;
  m_elapsedTime += dt;
  const kCameraParams* target = targetView(m_pTargetCamera);
  if (target == nullptr) return;
  const kCameraParams& from = m_startParams;
  const float w = blendWeight(m_elapsedTime, m_duration);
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
  keepFocusInView(*m_pTargetCamera, *target, blended);
  params = blended;
}

namespace {

// The angle between the view's direction and the way to the point from the view's position;
// the way (a unit vector) and the point's distance are given back too.
float angleTo(const kCameraParams& view, const kVectorF3& point, kVectorF3& toPoint, float& distance) {
  toPoint = point - view.getPosition();
  distance = toPoint.length();
  if (!(distance > 0.0f)) return 0.0f;
  toPoint = toPoint * (1.0f / distance);
  const float c = toPoint.dot(view.getDirection().getReinterpretedAsVectorF3());
  return std::acos(c > 1.0f ? 1.0f : (c < -1.0f ? -1.0f : c));
}

}  // namespace

void kBasicGameCameraTransition::keepFocusInView(const kiGameCamera& target, const kCameraParams& targetParams,
                                                 kCameraParams& view) {
  // The start view is a still picture while the target's subject moves on, and the two cameras
  // may look at it from opposite sides: a straight blend between them can look at the floor or
  // away while the subject runs out of the picture. The view turns toward the subject just
  // enough to keep it within the middle of the picture.
  const kGameObject* subject = target.getFocusTarget();
  if (subject == nullptr) return;
  const kVectorF3 focus = target.getFocusPoint();
  kVectorF3 toFocus;
  float distance = 0.0f;
  const float angle = angleTo(view, focus, toFocus, distance);
  // Only where the camera looks at its subject: a first-person camera's focus is far ahead of it.
  if (!((focus - subject->getPosition()).length() <= SUBJECT_SHARE * distance)) return;
  float limit = FOCUS_ANGLE_SHARE * 0.5f * view.getFovVerticalRad();
  // However far off its own centre the target frames its subject is allowed, so the blend ends
  // on the target's view.
  kVectorF3 unusedWay;
  float unusedDistance = 0.0f;
  const float own = angleTo(targetParams, focus, unusedWay, unusedDistance);
  if (own > limit) limit = own;
  if (!(angle > limit)) return;
  const kVectorF3 direction = view.getDirection().getReinterpretedAsVectorF3();
  const kVectorF3 up = view.getUp().getReinterpretedAsVectorF3();
  // Turn in the plane of the direction and the way to the subject; one straight behind turns
  // over the top.
  kVectorF3 side = toFocus - direction * toFocus.dot(direction);
  if (side.squaredLength() < kMath::K_ZERO_MARGIN) side = up;
  side = side.getNormalizedAsUnitVector().getReinterpretedAsVectorF3();
  const float turn = angle - limit;
  const kVectorF3 turned = direction * std::cos(turn) + side * std::sin(turn);
  const kUnitVectorF3 upHint = view.getUp();
  view.setViewDirection(turned.getNormalizedAsUnitVector(), upHint);
}
