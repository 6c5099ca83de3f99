#pragma once
// One play request, from the game or the state engine's play action down to the models and
// animated instances: speed, blend settings and the state's bits. A plain value.
#include "platform/types.h"

class kAnimationParams {
 public:
  enum keBlendMode {
    BLEND_NONE = 0,
    BLEND_CROSS_FADE = 1,  // between two running animations
    BLEND_FROM_POSE = 2,   // from a frozen pose
  };
  enum keBlendType {
    BLEND_LINEAR = 0,
    BLEND_BEZIER = 1,  // any value other than linear
  };

  kAnimationParams()
      : m_playSpeed(1.0f), m_blendMode(BLEND_NONE), m_blendType(BLEND_LINEAR), m_blendTime(0.1f),
        m_blendControl(0.0f), m_loop(false), m_held(false), m_clockSynchronised(false) {}

  float m_playSpeed;
  s32 m_blendMode;      // keBlendMode; the play action leaves it to the owner
  s32 m_blendType;      // keBlendType
  float m_blendTime;    // seconds of clock time
  float m_blendControl; // inner control value of the Bezier weight curve
  bool m_loop : 1;
  bool m_held : 1;
  // The state starts as if it had been started at clock time 0.
  bool m_clockSynchronised : 1;
};
