#pragma once
// The engine clock. A count is 1/1024 of a time-base tick since initialise(); the time
// base runs at a quarter of the bus clock. An instance is a deadline.
#include <cstdint>

class kTimer {
 public:
  static void initialise();
  static void destroy();
  static void frameStart();

  static uint64_t getCounter();
  static uint64_t toCounter(double seconds);
  static double toTime(uint64_t count);

  kTimer() = default;

  void prime(uint64_t duration);
  bool timeUp() const;
  // Wraps to a huge value once the deadline has passed: test timeUp() first.
  uint64_t remaining() const;
  uint64_t getEnd() const { return m_end; }

 private:
  uint64_t m_end = 0;

  static uint64_t s_start;
  static uint64_t s_frameCount;
  static uint64_t s_marginCount;
  static uint64_t s_frameStart;
};
