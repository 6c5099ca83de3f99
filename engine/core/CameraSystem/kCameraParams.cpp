#include "engine/core/CameraSystem/kCameraParams.h"

#include "engine/core/Math/kFrustum.h"

namespace {
constexpr float kDefaultFieldOfView = 0.785398163f;  // 45 degrees
}

kCameraParams::kCameraParams()
    : m_projection(ePerspective),
      m_position(0.0f, 0.0f, 0.0f),
      m_lookAt(0.0f, 0.0f, 1.0f),
      m_up(0.0f, 1.0f, 0.0f),
      m_near(1.0f),
      m_far(100.0f),
      m_fieldOfView(kDefaultFieldOfView),
      m_aspectRatio(s_defaultAspectRatio) {}

void kCameraParams::getFrustum(kFrustum& frustum) const {
  frustum.initialise(m_near, m_far, m_fieldOfView, m_aspectRatio, m_projection == eOrthographic);
  frustum.lookAt(m_position, kUnitVectorF3(m_lookAt), kUnitVectorF3(m_up));
}
