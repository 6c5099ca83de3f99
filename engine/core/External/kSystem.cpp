#include "engine/core/External/kSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
uint32_t g_kSystemRandState = 1u;
}  // namespace

// A null text reads as no number (the C functions would crash on it); a number beyond 32 bits
// is held at the nearest end of the range, where atoi's result is undefined.
int32_t kSystem::atoi32(const char* text) {
  if (text == nullptr) return 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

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
