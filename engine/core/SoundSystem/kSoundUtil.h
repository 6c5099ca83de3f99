#pragma once
// Level and pitch conversions of the sound engine. Levels are attenuations in decibels:
// 0 dB is full level, -80 dB is silence.
struct kSoundUtil {
  // A level in dB becomes the gain 10^(dB * cInvdBScalar).
  static const float cInvdBScalar;
  // A gain g becomes cInvLogTenScalar * ln(g) dB (20 / ln 10).
  static const float cInvLogTenScalar;
  // 1 / ln 2, for base-2 logarithms.
  static const float cInvLogTwo;
  // Semitones to octaves.
  static const float cInvSemitonesScalar;

  static constexpr float cSilentDecibels = -80.0f;

  // A gain below the single-precision epsilon (NaN included) gives -80 dB, and so does any
  // result below -80.
  static float linearToDecibels(float gain);
  static float decibelsToLinear(float decibels);
};
