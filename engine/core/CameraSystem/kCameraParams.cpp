#include "engine/core/CameraSystem/kCameraParams.h"

#include <cmath>

#include "engine/core/Math/kFrustum.h"

float g_aspectRatio = 4.0f / 3.0f;

namespace {
constexpr float kDefaultFieldOfView = 45.0f * kMath::K_DEG_TO_RAD;
}

kCameraParams::kCameraParams()
    : m_position(0.0f, 0.0f, 0.0f),
      m_up(kMathUnitZ),
      m_view(kMathUnitY),
      m_right(kMathUnitX),
      m_fovVertical(kDefaultFieldOfView),
      m_aspectRatio(g_aspectRatio),
      m_inverseAspectRatio(1.0f / g_aspectRatio),
      m_near(1.0f),
      m_far(100.0f),
      m_projection(PROJECTION_PERSPECTIVE),
      m_viewport(kViewport::FULLSCREEN),
      m_tanHalfFov(std::tan(kDefaultFieldOfView * 0.5f)) {}

kCameraParams::kCameraParams(const kVectorF3& position, const kVectorF3& lookAt, const kUnitVectorF3& upHint,
                             float nearDistance, float farDistance, float fovVertical, float aspect,
                             const kViewport& viewport, keProjectionType projection)
    : kCameraParams() {
  lookAtWorldPoint(position, lookAt, upHint);
  m_near = nearDistance;
  m_far = farDistance;
  setFovVerticalRad(fovVertical);
  m_aspectRatio = aspect;
  m_inverseAspectRatio = 1.0f / aspect;
  m_viewport = viewport;
  m_projection = projection;
}

kCameraParams::kCameraParams(const kVectorF3& position, const kUnitVectorF3& view, const kUnitVectorF3& right,
                             const kUnitVectorF3& up, float nearDistance, float farDistance, float fovVertical,
                             float aspect, const kViewport& viewport, keProjectionType projection)
    : m_position(position),
      m_up(up),
      m_view(view),
      m_right(right),
      m_fovVertical(fovVertical),
      m_aspectRatio(aspect),
      m_inverseAspectRatio(1.0f / aspect),
      m_near(nearDistance),
      m_far(farDistance),
      m_projection(projection),
      m_viewport(viewport),
      m_tanHalfFov(std::tan(fovVertical * 0.5f)) {}

bool kCameraParams::setBasis(const kVectorF3& view, const kVectorF3& upHint) {
  kVectorF3 right = view.crossed(upHint);
  if (right.normalizeLen() == 0.0f) return false;
  kVectorF3 up = right.crossed(view);
  if (up.normalizeLen() == 0.0f) return false;
  m_view = view;
  m_right = right;
  m_up = up;
  return true;
}

void kCameraParams::lookAtWorldPoint(const kVectorF3& position, const kVectorF3& target,
                                     const kUnitVectorF3& upHint) {
  m_position = position;
  kVectorF3 view = target - position;
  if (view.normalizeLen() == 0.0f) return;
  setBasis(view, upHint);
}

void kCameraParams::setViewDirection(const kUnitVectorF3& view, const kUnitVectorF3& upHint) {
  setBasis(view, upHint);
}

void kCameraParams::getFrustum(kFrustum& frustum) const {
  frustum.initialise(m_near, m_far, m_fovVertical, m_aspectRatio, m_projection == PROJECTION_ORTHOGRAPHIC);
  frustum.lookAt(m_position, m_view, m_up);
}

float kCameraParams::halfHeight(float depth) const {
  if (m_projection == PROJECTION_ORTHOGRAPHIC) return m_fovVertical * 0.5f;
  return depth * m_tanHalfFov;
}

bool kCameraParams::worldToScreen(const kVectorF3& world, kVectorF3& screen) const {
  const float farDistance = m_far * m_farScale;
  const kVectorF3 v = world - m_position;
  const float d = m_view.dot(v);
  if (d < m_near || d > farDistance) return false;
  const float h = halfHeight(d);
  // A view volume of no height (a perspective eye point at near 0) has no screen position.
  if (!(h > 0.0f)) return false;
  const float range = farDistance - m_near;
  screen = kVectorF3(m_right.dot(v) / (h * m_aspectRatio), m_up.dot(v) / h, range > 0.0f ? (d - m_near) / range : 0.0f);
  return true;
}

kVectorF3 kCameraParams::screenToWorld(const kVectorF3& screen) const {
  const float d = m_near + screen.z * (m_far * m_farScale - m_near);
  const float h = halfHeight(d);
  return m_position + static_cast<const kVectorF3&>(m_view) * d +
         static_cast<const kVectorF3&>(m_right) * (screen.x * h * m_aspectRatio) +
         static_cast<const kVectorF3&>(m_up) * (screen.y * h);
}

float kCameraParams::fitFarWithinSphere(float fovVertical, float aspect, float radius) {
  const float tx = std::tan(fovVertical * aspect * 0.5f);
  const float ty = std::tan(fovVertical * 0.5f);
  const float s = 1.0f + tx * tx + ty * ty;
  if (kMath::fabsf(s) <= kMath::K_EPSILON) return radius;
  return std::sqrt(radius * radius / s);
}
