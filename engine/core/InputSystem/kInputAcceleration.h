#pragma once
// One accelerometer sample, as the platform reports it.
#include "engine/core/Math/kVectorF3.h"

struct kInputAcceleration {
  kVectorF3 acceleration;  // in units of g, in the device's axes
  float magnitude = 0.0f;
  float speed = 0.0f;
};
