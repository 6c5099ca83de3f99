#pragma once
// One view: eye position, a right-handed orthonormal basis (right = view x up, world Z-up),
// the projection and the screen rectangle it draws into. The default looks along +Y with
// +Z up from the origin: near 1, far 100, 45 degrees of vertical field of view and the
// default aspect ratio (set by the camera system from the display at start-up).
#include <cmath>

#include "engine/core/CameraSystem/kViewport.h"
#include "engine/core/Math/kUnitVectorF3.h"
#include "engine/core/Math/kVectorF3.h"

class kFrustum;

// The aspect ratio default-constructed parameters take; 4/3 until start-up sets it.
extern float g_aspectRatio;

class kCameraParams {
 public:
  enum keProjectionType { PROJECTION_PERSPECTIVE = 0, PROJECTION_ORTHOGRAPHIC = 1 };

  kCameraParams();
  // position, look-at point, up hint, near, far, vertical field of view, aspect, viewport,
  // projection type. The basis is built from the look-at point and made orthonormal.
  kCameraParams(const kVectorF3& position, const kVectorF3& lookAt, const kUnitVectorF3& upHint, float nearDistance,
                float farDistance, float fovVertical, float aspect, const kViewport& viewport,
                keProjectionType projection);
  // position, view, right, up, near, far, vertical field of view, aspect, viewport,
  // projection type. The three vectors are stored as given.
  kCameraParams(const kVectorF3& position, const kUnitVectorF3& view, const kUnitVectorF3& right,
                const kUnitVectorF3& up, float nearDistance, float farDistance, float fovVertical, float aspect,
                const kViewport& viewport, keProjectionType projection);

  // A view parallel to the up hint (or a target at the position) has no basis: the
  // previous one is kept.
  void lookAtWorldPoint(const kVectorF3& position, const kVectorF3& target, const kUnitVectorF3& upHint);
  void setViewDirection(const kUnitVectorF3& view, const kUnitVectorF3& upHint);
  void setFovVerticalRad(float fov) {
    m_fovVertical = fov;
    m_tanHalfFov = std::tan(fov * 0.5f);
  }
  void setPosition(const kVectorF3& position) { m_position = position; }
  void setNear(float nearDistance) { m_near = nearDistance; }
  void setFar(float farDistance) { m_far = farDistance; }
  void setProjectionType(keProjectionType projection) { m_projection = projection; }
  // Stores the ratio with its inverse. A ratio without a finite, non-zero inverse (zero,
  // tiny, infinite or not a number) would break every screen mapping: it changes nothing.
  bool setAspectRatio(float aspect) {
    if (aspect == 0.0f || !std::isfinite(aspect)) return false;
    const float inverse = 1.0f / aspect;
    if (!std::isfinite(inverse)) return false;
    m_aspectRatio = aspect;
    m_inverseAspectRatio = inverse;
    return true;
  }

  kVectorF3& getPosition() { return m_position; }
  const kVectorF3& getPosition() const { return m_position; }
  kUnitVectorF3& getDirection() { return m_view; }
  const kUnitVectorF3& getDirection() const { return m_view; }
  kUnitVectorF3& getStrafe() { return m_right; }
  const kUnitVectorF3& getStrafe() const { return m_right; }
  const kUnitVectorF3& getUp() const { return m_up; }
  // Vertical field of view in radians; the view volume's full height for orthographic.
  float getFovVerticalRad() const { return m_fovVertical; }
  float getAspectRatio() const { return m_aspectRatio; }
  float getInverseAspectRatio() const { return m_inverseAspectRatio; }
  float getNear() const { return m_near; }
  float getFar() const { return m_far; }
  keProjectionType getProjectionType() const { return m_projection; }
  const kViewport& getViewport() const { return m_viewport; }

  // The view volume (far unscaled), placed at the position along the view with the up.
  void getFrustum(kFrustum& frustum) const;
  // Screen x and y run -1..1 across the view volume (+x right, +y up), z 0 at near to 1 at
  // far x m_farScale. False, with screen untouched, outside that depth range.
  bool worldToScreen(const kVectorF3& world, kVectorF3& screen) const;
  kVectorF3 screenToWorld(const kVectorF3& screen) const;
  // The far distance at which the frustum's far corners lie on a sphere of the radius
  // around the eye.
  static float fitFarWithinSphere(float fovVertical, float aspect, float radius);

  static inline float m_farScale = 1.0f;

 private:
  bool setBasis(const kVectorF3& view, const kVectorF3& upHint);
  float halfHeight(float depth) const;

  kVectorF3 m_position;
  kUnitVectorF3 m_up;
  kUnitVectorF3 m_view;
  kUnitVectorF3 m_right;
  float m_fovVertical;
  float m_aspectRatio;
  float m_inverseAspectRatio;
  float m_near;
  float m_far;
  keProjectionType m_projection;
  kViewport m_viewport;
  // tan(fov / 2), kept with the field of view: the screen mappings use it for every point.
  float m_tanHalfFov;
};
