#pragma once
// Sets the shared generator so that its next draw is the value asked for: the generator's
// step (state * 1103515245 + 12345, the value in bits 16 to 30) run backwards.
#include <cstdint>

#include "engine/core/External/kSystem.h"

namespace enemytest {

inline uint32_t lcgInverse() {
  const uint32_t a = 1103515245u;
  uint32_t x = a;  // a is odd: Newton's step doubles the correct low bits each time
  for (int i = 0; i < 5; ++i) x *= 2u - a * x;
  return x;
}

// The next kSystem::rand() gives value (0 to 32767).
inline void nextRandIs(int32_t value) {
  const uint32_t wanted = static_cast<uint32_t>(value) << 16;
  kSystem::srand((wanted - 12345u) * lcgInverse());
}

// The draw after next gives value; the next one is whatever leads there.
inline void secondRandIs(int32_t value) {
  const uint32_t wanted = static_cast<uint32_t>(value) << 16;
  const uint32_t before = (wanted - 12345u) * lcgInverse();
  kSystem::srand((before - 12345u) * lcgInverse());
}

}  // namespace enemytest
