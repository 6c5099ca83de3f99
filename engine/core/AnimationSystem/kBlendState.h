#pragma once
// How a blended model moves from one animation to the next: a cross-fade between two running
// animations or a blend from a frozen pose, weighted linearly or along a Bezier curve.
// A plain value, saved and restored by its owner.
#include "platform/types.h"

class kBlendState {
 public:
  kBlendState() : m_mode(0), m_type(0), m_elapsed(0.0f), m_duration(0.0f), m_weight(0.0f), m_control(0.0f) {}

  // The weight at a fraction of the blend: linear for type 0, otherwise the cubic Bezier with
  // control values 0, c, 1 - c, 1.
  static float weightAt(float t, s32 type, float control) {
    if (type == 0) return t;
    const float u = 1.0f - t;
    return 3.0f * control * t * u * u + 3.0f * (1.0f - control) * t * t * u + t * t * t;
  }

  s32 m_mode;  // kAnimationParams::keBlendMode
  s32 m_type;  // kAnimationParams::keBlendType
  float m_elapsed;
  float m_duration;  // negative: the blend never ends and its owner sets the weight
  float m_weight;
  float m_control;
};
