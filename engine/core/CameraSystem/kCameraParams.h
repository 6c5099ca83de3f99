#pragma once
// A camera description. The default is the start-up frame's camera: at the origin looking
// along +Z with +Y up, near plane 1, far plane 100, 45 degrees of vertical field of view and
// the default aspect ratio (set by the camera system from the display).
#include "engine/core/Math/kVectorF3.h"

class kFrustum;

class kCameraParams {
 public:
  enum keProjection { ePerspective = 0, eOrthographic = 1 };

  kCameraParams();

  const kVectorF3& getPosition() const { return m_position; }
  const kVectorF3& getLookAt() const { return m_lookAt; }
  const kVectorF3& getUp() const { return m_up; }
  float getNear() const { return m_near; }
  float getFar() const { return m_far; }
  // Vertical field of view in radians.
  float getFieldOfView() const { return m_fieldOfView; }
  float getAspectRatio() const { return m_aspectRatio; }
  keProjection getProjection() const { return m_projection; }

  // The view direction (the look-at field holds a direction).
  const kVectorF3& getDirection() const { return m_lookAt; }
  void setPosition(const kVectorF3& position) { m_position = position; }
  // Stores the view direction and the up vector as given.
  void setDirection(const kVectorF3& direction, const kVectorF3& up) {
    m_lookAt = direction;
    m_up = up;
  }
  void setFar(float farDistance) { m_far = farDistance; }
  // The view volume from near, far, field of view and aspect, placed at the position
  // looking along the direction with the up vector.
  void getFrustum(kFrustum& frustum) const;

  static float getDefaultAspectRatio() { return s_defaultAspectRatio; }
  static void setDefaultAspectRatio(float aspect) { s_defaultAspectRatio = aspect; }

 private:
  static inline float s_defaultAspectRatio = 4.0f / 3.0f;

  keProjection m_projection;
  kVectorF3 m_position;
  kVectorF3 m_lookAt;
  kVectorF3 m_up;
  float m_near;
  float m_far;
  float m_fieldOfView;
  float m_aspectRatio;
};
