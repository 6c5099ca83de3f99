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
  m_orbit = ORBIT_UNDECIDED;
}

float kBasicGameCameraTransition::blendWeight(float elapsed, float duration) {
  // A blend without length is over at once rather than dividing by zero.
  if (!(duration > 0.0f)) return 1.0f;
  const float t = (elapsed < duration ? elapsed : duration) / duration;
  return 0.5f + 0.5f * std::cos(EASE_CONSTANT * t - EASE_CONSTANT);
}

namespace {

// A vector about a centre as azimuth (from +x toward +y), elevation (from the horizontal) and
// length.
struct tAround {
  float azimuth = 0.0f;
  float elevation = 0.0f;
  float distance = 0.0f;
  bool level = false;  // no horizontal part: the azimuth means nothing
};

tAround around(const kVectorF3& v) {
  tAround a;
  const float flat = std::sqrt(v.x * v.x + v.y * v.y);
  a.distance = v.length();
  a.level = flat < kMath::K_ZERO_MARGIN * (a.distance + 1.0f);
  a.azimuth = a.level ? 0.0f : std::atan2(v.y, v.x);
  a.elevation = std::atan2(v.z, flat);
  return a;
}

kVectorF3 fromAround(float azimuth, float elevation, float distance) {
  const float flat = distance * std::cos(elevation);
  return kVectorF3(flat * std::cos(azimuth), flat * std::sin(azimuth), distance * std::sin(elevation));
}

// How a view at the position looks off the way to the centre: azimuth and elevation offsets.
void lookOffset(const kVectorF3& position, const kVectorF3& direction, const kVectorF3& centre, float& yaw,
                float& pitch) {
  const tAround way = around(centre - position);
  const tAround look = around(direction);
  yaw = (way.level || look.level) ? 0.0f : kMath::wrapAngle(look.azimuth - way.azimuth);
  pitch = look.elevation - way.elevation;
}

// Half the picture's height at unit distance.
float halfHeightPerUnit(float fovVertical) { return std::tan(0.5f * fovVertical); }

}  // namespace

void kBasicGameCameraTransition::tick(float dt, kCameraParams& params) {
  if (m_pTargetCamera == nullptr) return;
  m_elapsedTime += dt;
  const kCameraParams* target = targetView(m_pTargetCamera);
  if (target == nullptr) return;
  const kCameraParams& from = m_startParams;
  const float w = blendWeight(m_elapsedTime, m_duration);
  const float v = 1.0f - w;
  const kCameraParams::keProjectionType projection =
      w < 0.5f ? from.getProjectionType() : target->getProjectionType();
  if (!(w < 1.0f)) {
    // The last frame is the target's own view, so handing over to it shows no step.
    params = kCameraParams(target->getPosition(), target->getDirection(), target->getStrafe(), target->getUp(),
                           target->getNear(), target->getFar(), target->getFovVerticalRad(), params.getAspectRatio(),
                           params.getViewport(), projection);
    return;
  }
  kVectorF3 position = from.getPosition() * v + target->getPosition() * w;
  kVectorF3 direction =
      from.getDirection().getReinterpretedAsVectorF3() * v + target->getDirection().getReinterpretedAsVectorF3() * w;
  const float fov =
      (v * from.getFovVerticalRad() * kMath::K_RAD_TO_DEG + w * target->getFovVerticalRad() * kMath::K_RAD_TO_DEG) *
      kMath::K_DEG_TO_RAD;
  const kUnitVectorF3 up =
      (from.getUp().getReinterpretedAsVectorF3() * v + target->getUp().getReinterpretedAsVectorF3() * w)
          .getNormalizedAsUnitVector();
  if (orbitsSubject(*target)) {
    // The straight blend stays the frame the stick steers in: the way round changes the picture,
    // not where a pushed stick runs the hero.
    m_steering = params;
    m_steering.setPosition(position);
    m_steering.setViewDirection(direction.getNormalizedAsUnitVector(), up);
    orbit(*target, w, fov, position, direction);
  }
  const float nearDistance = v * from.getNear() + w * target->getNear();
  const float farDistance = v * from.getFar() + w * target->getFar();
  // Aspect ratio and viewport stay as the output has them; the basis is then rebuilt from
  // the blended direction and up (a degenerate pair keeps the output's previous basis).
  kCameraParams blended(position, params.getDirection(), params.getStrafe(), params.getUp(), nearDistance,
                        farDistance, fov, params.getAspectRatio(), params.getViewport(), projection);
  blended.setViewDirection(direction.getNormalizedAsUnitVector(), up);
  keepFocusInView(*m_pTargetCamera, *target, blended);
  if (m_orbit == ORBIT_ROUND) {
    m_steering.setNear(nearDistance);
    m_steering.setFar(farDistance);
    m_steering.setFovVerticalRad(fov);
    m_steering.setProjectionType(projection);
    keepFocusInView(*m_pTargetCamera, *target, m_steering);
  }
  params = blended;
}

bool kBasicGameCameraTransition::orbitsSubject(const kCameraParams& target) {
  const kGameObject* subject = m_pTargetCamera->getFocusTarget();
  if (subject != nullptr) m_centre = m_pTargetCamera->getFocusPoint();
  if (m_orbit != ORBIT_UNDECIDED) return m_orbit == ORBIT_ROUND;
  // Decided once, on the first tick, so the path never changes kind half way. The centre is the
  // point the target camera holds its subject at; a first-person camera's point far ahead is no
  // centre, and neither is one the start view stands on (a view from inside the subject).
  m_orbit = ORBIT_STRAIGHT;
  if (subject == nullptr) return false;
  if (m_startParams.getProjectionType() != kCameraParams::PROJECTION_PERSPECTIVE ||
      target.getProjectionType() != kCameraParams::PROJECTION_PERSPECTIVE)
    return false;
  const float targetDistance = (target.getPosition() - m_centre).length();
  const float startDistance = (m_startParams.getPosition() - m_centre).length();
  if (!((m_centre - subject->getPosition()).length() <= SUBJECT_SHARE * targetDistance)) return false;
  if (!(startDistance >= ORBIT_NEAR_SHARE * targetDistance && targetDistance >= ORBIT_NEAR_SHARE * startDistance))
    return false;
  // Two views from the same side blend straight; round only where the straight way would pass
  // close by the subject (over its head, or through it).
  const kVectorF3 along = target.getPosition() - m_startParams.getPosition();
  const float length2 = along.squaredLength();
  float s = length2 > 0.0f ? (m_centre - m_startParams.getPosition()).dot(along) / length2 : 0.0f;
  s = kMath::clamp(s, 0.0f, 1.0f);
  const float passes = (m_startParams.getPosition() + along * s - m_centre).length();
  const float there = (1.0f - s) * startDistance + s * targetDistance;
  if (!(passes < ORBIT_CLEARANCE_SHARE * there)) return false;
  m_startOffset = m_startParams.getPosition() - m_centre;
  lookOffset(m_startParams.getPosition(), m_startParams.getDirection().getReinterpretedAsVectorF3(), m_centre,
             m_startYaw, m_startPitch);
  m_orbit = ORBIT_ROUND;
  return true;
}

void kBasicGameCameraTransition::orbit(const kCameraParams& target, float w, float fov, kVectorF3& position,
                                       kVectorF3& direction) const {
  // Round the followed subject rather than along the straight line between the two places: two
  // cameras on opposite sides of it would pass over its head, or through it. Azimuth, elevation
  // and the picture's height at the subject are blended, so the subject keeps about its size
  // while the lens changes; the start keeps its place about the subject as it moves on.
  const float v = 1.0f - w;
  const tAround start = around(m_startOffset);
  const tAround end = around(target.getPosition() - m_centre);
  const float startAzimuth = start.level ? end.azimuth : start.azimuth;
  const float endAzimuth = end.level ? startAzimuth : end.azimuth;
  const float azimuth = startAzimuth + w * kMath::wrapAngle(endAzimuth - startAzimuth);
  const float elevation = v * start.elevation + w * end.elevation;
  const float height = v * start.distance * halfHeightPerUnit(m_startParams.getFovVerticalRad()) +
                       w * end.distance * halfHeightPerUnit(target.getFovVerticalRad());
  const float lens = halfHeightPerUnit(fov);
  const float distance = lens > 0.0f ? height / lens : v * start.distance + w * end.distance;
  position = m_centre + fromAround(azimuth, elevation, distance);
  // The view looks off the way to the subject by a blend of how far each end's view does.
  float endYaw = 0.0f;
  float endPitch = 0.0f;
  lookOffset(target.getPosition(), target.getDirection().getReinterpretedAsVectorF3(), m_centre, endYaw, endPitch);
  const tAround way = around(m_centre - position);
  const float pitchLimit = 0.5f * kMath::K_PI - 0.01f;
  const float pitch = kMath::clamp(way.elevation + v * m_startPitch + w * endPitch, -pitchLimit, pitchLimit);
  direction = fromAround(way.azimuth + v * m_startYaw + w * endYaw, pitch, 1.0f);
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
