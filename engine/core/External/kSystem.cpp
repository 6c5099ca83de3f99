#include "engine/core/External/kSystem.h"

#include <cstdio>
#include <cstdlib>

namespace {
uint32_t g_kSystemRandState = 1u;
}  // namespace

// A null text reads as no number (the C functions would crash on it).
int32_t kSystem::atoi32(const char* text) { return text ? static_cast<int32_t>(std::atoi(text)) : 0; }

double kSystem::atof64(const char* text) { return text ? std::atof(text) : 0.0; }

int32_t kSystem::snprintf(char* buffer, uint32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return result;
}

int32_t kSystem::vsnprintf(char* buffer, uint32_t size, const char* format, va_list args) {
  return std::vsnprintf(buffer, size, format, args);
}

int32_t kSystem::sprintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = std::vsprintf(buffer, format, args);
  va_end(args);
  return result;
}

int32_t kSystem::rand() {
  g_kSystemRandState = g_kSystemRandState * 1103515245u + 12345u;
  return static_cast<int32_t>((g_kSystemRandState >> 16) & 0x7FFFu);
}

void kSystem::srand(uint32_t seed) { g_kSystemRandState = seed; }
