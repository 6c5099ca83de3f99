#include "engine/core/CameraSystem/kShakeEffect.h"

#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/External/kSystem.h"

void kShakeEffect::tick(float dt, kCameraParams& params) {
  m_elapsed += dt;
  const float a = m_strength * (1.0f - kMath::minimum(m_elapsed / m_lifetime, 1.0f));
  float offset[3];
  for (float& o : offset) o = (static_cast<float>(kSystem::rand()) / 32767.0f) * a - a / 2.0f;
  params.getPosition() += kVectorF3(offset[0], offset[1], offset[2]);
}
