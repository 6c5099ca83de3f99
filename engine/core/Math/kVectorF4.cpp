#include "engine/core/Math/kVectorF4.h"

#include <cstdio>

#include "engine/core/External/kSystem.h"

void kVectorF4::toString(char* buffer, uint32_t size) const {
  kSystem::snprintf(buffer, size, "vec4(%f %f %f %f)", static_cast<double>(x), static_cast<double>(y),
                    static_cast<double>(z), static_cast<double>(w));
}

bool kVectorF4::fromString(const char* text) {
  if (text == nullptr) return false;
  float a, b, c, d;
  if (std::sscanf(text, "vec4(%f %f %f %f)", &a, &b, &c, &d) != 4) return false;
  x = a;
  y = b;
  z = c;
  w = d;
  return true;
}
