#pragma once
// Thin wrappers over the C library. Every engine call to these goes through here so the
// behaviour (notably the random generator) is the console's on every host.
#include <cstdarg>
#include <cstdint>

class kSystem {
 public:
  kSystem() = delete;

  static int32_t atoi32(const char* text);
  static double atof64(const char* text);

  // Each returns what the C function returns (characters that would have been written,
  // or a negative value on an encoding error).
  static int32_t snprintf(char* buffer, uint32_t size, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  static int32_t vsnprintf(char* buffer, uint32_t size, const char* format, va_list args)
      __attribute__((format(printf, 3, 0)));
  static int32_t sprintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The console C library's generator: one shared state, state = state * 1103515245 + 12345,
  // result = bits 16 to 30 of the new state (0 to 32767). The host's rand() differs, so it
  // is never used: recorded runs and tests must see the same sequence everywhere.
  static int32_t rand();
  // Sets the generator's state, as srand does; the state is 1 at start-up.
  static void srand(uint32_t seed);

  static constexpr int32_t RAND_MAXIMUM = 32767;
};
