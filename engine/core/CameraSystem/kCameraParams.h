#pragma once
// A camera description. The default is the start-up frame's camera: at the origin looking
// along +Z with +Y up, near plane 1, far plane 100, 45 degrees of vertical field of view and
// the default aspect ratio (set by the camera system from the display).
#include "engine/core/Math/kVectorF3.h"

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
