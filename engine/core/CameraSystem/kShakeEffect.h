#pragma once
// Shakes the eye position by a uniform random offset per axis whose amplitude falls
// linearly from the strength to 0 over the lifetime; the orientation is untouched.
#include "engine/core/CameraSystem/kABCCameraEffect.h"
#include "engine/core/MemorySystem/kObject.h"

class kShakeEffect : public kABCCameraEffect, public kObject {
 public:
  kShakeEffect() = default;
  kShakeEffect(float strength, float lifetime) : m_strength(strength), m_lifetime(lifetime) {}

  void tick(float dt, kCameraParams& params) override;
  void setStrength(float strength) { m_strength = strength; }
  void setLifeTime(float lifetime) { m_lifetime = lifetime; }
  void resetTime() { m_elapsed = 0.0f; }
  bool isFinished() const { return m_elapsed > m_lifetime; }
  float getStrength() const { return m_strength; }
  float getElapsed() const { return m_elapsed; }
  float getLifetime() const { return m_lifetime; }

 private:
  float m_strength = 40.0f;
  float m_elapsed = 0.0f;
  float m_lifetime = 1000.0f;
};
