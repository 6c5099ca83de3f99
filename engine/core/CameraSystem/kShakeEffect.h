#pragma once
// Shakes the eye position by a uniform random offset per axis whose amplitude falls
// linearly from the strength to 0 over the lifetime; the orientation is untouched.
#include "engine/core/CameraSystem/kABCCameraEffect.h"

class kShakeEffect : public kABCCameraEffect {
 public:
  kShakeEffect() = default;
  kShakeEffect(float strength, float lifetime) : m_strength(strength), m_lifetime(lifetime) {}

  void tick(float dt, kCameraParams& params) override;
  bool isFinished() const { return m_elapsed > m_lifetime; }
  float getStrength() const { return m_strength; }
  float getElapsed() const { return m_elapsed; }
  float getLifetime() const { return m_lifetime; }

 private:
  float m_strength = 40.0f;
  float m_elapsed = 0.0f;
  float m_lifetime = 1000.0f;
};
