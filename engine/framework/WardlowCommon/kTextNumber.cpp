#include "engine/framework/WardlowCommon/kTextNumber.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

s32 kTextNumber::toLong(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Accumulate the magnitude in 64 bits and stop growing once past the limit.
  const s64 limit = negative ? 2147483648LL : 2147483647LL;
  s64 magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (magnitude <= limit) magnitude = magnitude * 10 + (*p - '0');
  }
  if (magnitude > limit) magnitude = limit;
  return static_cast<s32>(negative ? -magnitude : magnitude);
}

float kTextNumber::toFloat(const char* text) {
  if (text == nullptr) return 0.0f;
  const double value = std::strtod(text, nullptr);
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX))
    return value > 0.0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(value);
}
