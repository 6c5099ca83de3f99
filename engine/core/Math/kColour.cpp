#include "engine/core/Math/kColour.h"

#include <cstdio>

#include "engine/core/External/kSystem.h"

void kColour::toString(char* buffer, uint32_t size) const {
  kSystem::snprintf(buffer, size, "colour(%f %f %f %f)", static_cast<double>(m_c[0]), static_cast<double>(m_c[1]),
                    static_cast<double>(m_c[2]), static_cast<double>(m_c[3]));
}

bool kColour::fromString(const char* text) {
  if (text == nullptr) return false;
  float r, g, b, a;
  if (std::sscanf(text, "colour(%f %f %f %f)", &r, &g, &b, &a) != 4) return false;
  setF(r, g, b, a);
  return true;
}
