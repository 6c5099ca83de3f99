#include "engine/core/Foundation/kTimer.h"

#include "platform/os/os.h"

uint64_t kTimer::s_start = 0;
uint64_t kTimer::s_frameCount = 0;
uint64_t kTimer::s_marginCount = 0;
uint64_t kTimer::s_frameStart = 0;

namespace {
// The bus clock is read on every conversion: the OS may report a different rate.
double kTimerTicksPerSecond() { return static_cast<double>(OSGetBusClock() / 4u); }
}  // namespace

void kTimer::initialise() {
  s_start = static_cast<uint64_t>(OSGetTime());
  s_frameCount = toCounter(1.0 / 60.0);
  s_marginCount = toCounter(0.001);
  s_frameStart = getCounter();
}

void kTimer::destroy() {}

void kTimer::frameStart() { s_frameStart = getCounter(); }

uint64_t kTimer::getCounter() { return (static_cast<uint64_t>(OSGetTime()) - s_start) << 10; }

uint64_t kTimer::toCounter(double seconds) {
  const double ticks = seconds * kTimerTicksPerSecond();
  // Negative or NaN durations would be undefined as an unsigned conversion: they are no time.
  if (!(ticks > 0.0)) return 0;
  // Past 2^54 ticks the shift would wrap a "forever" into a short time: saturate instead.
  if (ticks >= 18014398509481984.0) return ~uint64_t(0);
  return static_cast<uint64_t>(ticks) << 10;
}

double kTimer::toTime(uint64_t count) {
  return static_cast<double>(count >> 10) / kTimerTicksPerSecond();
}

void kTimer::prime(uint64_t duration) { m_end = getCounter() + duration; }

bool kTimer::timeUp() const { return getCounter() >= m_end; }

uint64_t kTimer::remaining() const { return m_end - getCounter(); }
