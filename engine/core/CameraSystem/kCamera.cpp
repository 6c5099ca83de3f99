#include "engine/core/CameraSystem/kCamera.h"

#include <cmath>

kCamera::kCamera() : m_name("Uninitialized"), m_pController(nullptr), m_nextPriority(0) {}

bool kCamera::initialise(const kToken& name, const kCameraParams& params) {
  m_actual = params;
  m_output = params;
  m_name = name;
  return true;
}

void kCamera::tick(float dt) {
  if (m_pController != nullptr) m_pController->tick(dt, m_actual);
  m_output = m_actual;
  for (s32 i = 0; i < m_effects.getCount(); ++i) {
    if (m_effects[i].enabled) m_effects[i].effect->tick(dt, m_output);
  }
}

void kCamera::addCameraEffect(kABCCameraEffect* effect, s32 priority) {
  if (priority == -1) priority = m_nextPriority++;
  m_effects.add(kCameraEffectState{effect, priority, true});
  // Stable bubble sort: only strictly smaller priorities move forward.
  for (s32 pass = m_effects.getCount() - 1; pass > 0; --pass) {
    bool swapped = false;
    for (s32 i = 0; i < pass; ++i) {
      if (sortCameraEffectState(m_effects[i + 1], m_effects[i])) {
        const kCameraEffectState held = m_effects[i];
        m_effects[i] = m_effects[i + 1];
        m_effects[i + 1] = held;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

void kCamera::removeCameraEffect(kABCCameraEffect* effect) {
  for (s32 i = m_effects.getCount() - 1; i >= 0; --i) {
    if (m_effects[i].effect == effect) m_effects.removeAt(i);
  }
}

kRay kCamera::getViewportRay(float x, float y) const {
  const float sx = (x - 0.5f) * 2.0f;
  const float sy = (0.5f - y) * 2.0f;
  const float h = std::tan(m_output.getFovVerticalRad() * 0.5f) * m_output.getNear();
  kVectorF3 p = static_cast<const kVectorF3&>(m_output.getDirection()) * m_output.getNear() +
                static_cast<const kVectorF3&>(m_output.getStrafe()) * (h * m_output.getAspectRatio() * sx) +
                static_cast<const kVectorF3&>(m_output.getUp()) * (h * sy);
  p.normalize();
  return kRay(m_output.getPosition(), p, kMath::K_FLOAT_MAX);
}
