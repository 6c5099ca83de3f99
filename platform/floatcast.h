#pragma once
// Float to integer conversions that are defined for every input. Casting a float that the
// integer cannot hold is undefined (and std::clamp lets NaN through), while colours and
// sizes often come from disc data unchecked: NaN gives 0, anything else is clamped to the
// range first and then truncated toward zero.
#include <limits>

#include "platform/types.h"

template <typename T>
constexpr T FloatToInt(f32 v, T lo = std::numeric_limits<T>::lowest(), T hi = std::numeric_limits<T>::max()) {
  static_assert(std::numeric_limits<T>::is_integer);
  if (v != v) v = 0.0f;
  if (v <= static_cast<f32>(lo)) return lo;
  // A bound that the float rounds up (the top of a 32-bit range) is still caught here.
  if (v >= static_cast<f32>(hi)) return hi;
  return static_cast<T>(v);
}

// A colour channel of 0 to 1 as a byte: × 255, truncated, 0 to 255.
constexpr u8 FloatToColorByte(f32 c) { return FloatToInt<u8>(c * 255.0f); }

// The low 8 bits of the value truncated toward zero, as the console's conversion wraps.
constexpr u8 FloatToLowByte(f32 v) { return static_cast<u8>(FloatToInt<s32>(v)); }
