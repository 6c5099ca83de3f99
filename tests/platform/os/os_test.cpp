#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

OSTime fixedClock(void* context) { return *static_cast<OSTime*>(context); }

TEST(OSTimeBase, InjectedClockDrivesTimeAndTick) {
  OSTime now = 0x1'0000'0005;
  OSHostSetClock(&fixedClock, &now);
  EXPECT_EQ(OSGetTime(), 0x1'0000'0005);
  EXPECT_EQ(OSGetTick(), 5u);  // the tick is the low 32 bits of the time base
  now += OSSecondsToTicks(2);
  EXPECT_EQ(OSGetTime(), 0x1'0000'0005 + 2 * static_cast<OSTime>(OS_TIMER_CLOCK_HZ));
  OSHostSetClock(nullptr, nullptr);
  const OSTime a = OSGetTime();
  const OSTime b = OSGetTime();
  EXPECT_LE(a, b);  // host clock is monotonic again
  EXPECT_NE(a, 0x1'0000'0005 + 2 * static_cast<OSTime>(OS_TIMER_CLOCK_HZ));
}

TEST(OSTimeBase, TickConversions) {
  EXPECT_EQ(OS_TIMER_CLOCK_HZ * 4, OSGetBusClock());
  EXPECT_EQ(OSTicksToMilliseconds(OSMillisecondsToTicks(1500)), 1500);
}

TEST(OSThreads, CurrentThreadIsStablePerThread) {
  OSThread* self = OSGetCurrentThread();
  EXPECT_EQ(self, OSGetCurrentThread());
  OSThread* other = nullptr;
  std::thread([&] { other = OSGetCurrentThread(); }).join();
  EXPECT_NE(self, other);
}

TEST(OSMutex, IsRecursiveAndExcludesOtherThreads) {
  OSMutex m;
  OSInitMutex(&m);
  OSLockMutex(&m);
  EXPECT_TRUE(OSTryLockMutex(&m));  // same thread may lock again
  bool otherGot = true;
  std::thread([&] { otherGot = OSTryLockMutex(&m); }).join();
  EXPECT_FALSE(otherGot);
  OSUnlockMutex(&m);
  OSUnlockMutex(&m);

  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        OSLockMutex(&m);
        ++counter;
        OSUnlockMutex(&m);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  OSHostDestroyMutex(&m);
}

TEST(OSSemaphore, CountsReturnPreviousValues) {
  OSSemaphore s;
  OSInitSemaphore(&s, 2);
  EXPECT_EQ(OSWaitSemaphore(&s), 2);
  EXPECT_EQ(OSTryWaitSemaphore(&s), 1);
  EXPECT_EQ(OSTryWaitSemaphore(&s), 0);  // nothing taken
  EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
  std::thread waiter([&] { OSWaitSemaphore(&s); });
  EXPECT_EQ(OSSignalSemaphore(&s), 0);
  waiter.join();
  EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
  OSHostDestroySemaphore(&s);
}

}  // namespace

namespace {

// Waiters that block and signallers that race them: every unit signalled is taken exactly
// once, and nobody sleeps through a signal.
TEST(OSSemaphore, NoLostWakeUpsUnderContention) {
  OSSemaphore s;
  OSInitSemaphore(&s, 0);
  constexpr int kThreads = 4, kUnits = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kUnits; ++i) OSWaitSemaphore(&s);
    });
    threads.emplace_back([&] {
      for (int i = 0; i < kUnits; ++i) OSSignalSemaphore(&s);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
  OSHostDestroySemaphore(&s);
}

}  // namespace
