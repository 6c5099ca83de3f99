#pragma once
// Number conversions of data texts. They read what the C library's atoi and atof read, but
// results out of range saturate instead of being undefined: the integer to the 32-bit
// limits, the float to infinity of the same sign.
#include "platform/types.h"

struct kTextNumber {
  // Leading whitespace, an optional sign, decimal digits; 0 when there are no digits.
  static s32 toLong(const char* text);
  // strtod's syntax (decimal, exponent, hex, inf, nan), narrowed to float; 0 when nothing
  // converts.
  static float toFloat(const char* text);
};
