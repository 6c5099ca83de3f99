#pragma once
// How an owner is asked to play an animation: speed, blend and loop, handed over by value.
#include "platform/types.h"

class kAnimationParams {
 public:
  enum keBlendType {
    BLEND_LINEAR = 0,
    BLEND_BEZIER = 1,
  };

  kAnimationParams()
      : m_playSpeed(1.0f), m_reserved(0), m_blendType(BLEND_LINEAR), m_blendTime(0.1f), m_reservedTime(0.0f),
        m_loop(false), m_reservedFlag1(false), m_reservedFlag2(false) {}

  float m_playSpeed;
  s32 m_reserved;    // not set by the state engine
  s32 m_blendType;   // keBlendType
  float m_blendTime; // seconds
  float m_reservedTime;
  bool m_loop : 1;
  bool m_reservedFlag1 : 1;
  bool m_reservedFlag2 : 1;
};
