#include "engine/core/SoundSystem/kSoundUtil.h"

#include <cmath>

#include "engine/core/Math/kMath.h"

const float kSoundUtil::cInvdBScalar = 0.05f;
// Computed once at start-up, in single precision.
const float kSoundUtil::cInvLogTenScalar = 2.0f * (10.0f * (1.0f / std::log(10.0f)));
const float kSoundUtil::cInvLogTwo = 1.0f / std::log(2.0f);
const float kSoundUtil::cInvSemitonesScalar = 1.0f / 12.0f;

float kSoundUtil::linearToDecibels(float gain) {
  if (!(gain >= kMath::K_EPSILON)) return cSilentDecibels;
  const float db = cInvLogTenScalar * std::log(gain);
  return db < cSilentDecibels ? cSilentDecibels : db;
}

float kSoundUtil::decibelsToLinear(float decibels) { return std::pow(10.0f, decibels * cInvdBScalar); }
