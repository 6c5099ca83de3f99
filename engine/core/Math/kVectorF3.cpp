#include "engine/core/Math/kVectorF3.h"

#include <cstdio>

#include "engine/core/External/kSystem.h"

void kVectorF3::toString(char* buffer, uint32_t size) const {
  kSystem::snprintf(buffer, size, "vec3(%f %f %f)", static_cast<double>(x), static_cast<double>(y),
                    static_cast<double>(z));
}

bool kVectorF3::fromString(const char* text) {
  if (text == nullptr) return false;
  float a, b, c;
  if (std::sscanf(text, "vec3(%f %f %f)", &a, &b, &c) != 3) return false;
  x = a;
  y = b;
  z = c;
  return true;
}
