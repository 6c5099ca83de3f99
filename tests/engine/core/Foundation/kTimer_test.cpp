#include "engine/core/Foundation/kTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/os.h"

namespace {
// A time base the test moves by hand.
class kTimerTest : public ::testing::Test {
 protected:
  static OSTime readClock(void* context) { return *static_cast<OSTime*>(context); }
  void SetUp() override {
    m_now = 0;
    OSHostSetClock(&readClock, &m_now);
  }
  void TearDown() override {
    m_now = 0;
    kTimer::initialise();  // leave the start count at the origin for other tests
    OSHostSetClock(nullptr, nullptr);
  }
  OSTime m_now = 0;
};

constexpr double kTicksPerSecond = OS_BUS_CLOCK_HZ / 4;
}  // namespace

TEST_F(kTimerTest, CountsAre1024thsOfATickFromTheStartCount) {
  m_now = 1000;
  kTimer::initialise();
  EXPECT_EQ(kTimer::getCounter(), 0u);
  m_now = 1003;
  EXPECT_EQ(kTimer::getCounter(), 3u * 1024u);
  m_now = 1000 + static_cast<OSTime>(kTicksPerSecond);
  EXPECT_DOUBLE_EQ(kTimer::toTime(kTimer::getCounter()), 1.0);
}

TEST(kTimerFreshProcessTest, BeforeInitialiseCountsRunFromTheTimeBaseOrigin) {
  // A new process, so that no earlier test has set the start count.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static OSTime now = 7;
        OSHostSetClock([](void*) { return now; }, nullptr);
        std::exit(kTimer::getCounter() == (7u << 10) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(kTimerTest, ConversionsTable) {
  struct Case {
    double seconds;
    uint64_t count;
  };
  const Case cases[] = {
      {0.0, 0},
      {1.0, static_cast<uint64_t>(kTicksPerSecond) << 10},
      {1.0 / 60.0, static_cast<uint64_t>(kTicksPerSecond / 60.0) << 10},
      {0.001, static_cast<uint64_t>(kTicksPerSecond * 0.001) << 10},
      {-1.0, 0},  // no negative durations
  };
  for (const Case& c : cases) EXPECT_EQ(kTimer::toCounter(c.seconds), c.count) << c.seconds;

  // Sub-tick counts are dropped when converting back.
  EXPECT_DOUBLE_EQ(kTimer::toTime(1023), 0.0);
  EXPECT_DOUBLE_EQ(kTimer::toTime(1024), 1.0 / kTicksPerSecond);
}

TEST_F(kTimerTest, RoundTripIsWithinOneTick) {
  const double oneTick = 1.0 / kTicksPerSecond;
  for (double x : {1e-9, 1e-6, 0.0005, 0.0166, 0.1, 1.0, 3.75, 600.0, 86400.0}) {
    const double back = kTimer::toTime(kTimer::toCounter(x));
    EXPECT_LE(back, x);
    EXPECT_LT(x - back, oneTick) << x;
  }
}

TEST_F(kTimerTest, DeadlinePrimeTimeUpAndRemaining) {
  m_now = 100;
  kTimer::initialise();

  kTimer fresh;
  EXPECT_EQ(fresh.getEnd(), 0u);
  EXPECT_TRUE(fresh.timeUp());

  kTimer zero;
  zero.prime(0);
  EXPECT_TRUE(zero.timeUp());

  kTimer deadline;
  deadline.prime(10u << 10);
  EXPECT_FALSE(deadline.timeUp());
  EXPECT_EQ(deadline.remaining(), 10u << 10);
  m_now = 104;
  EXPECT_EQ(deadline.remaining(), 6u << 10);
  m_now = 110;
  EXPECT_TRUE(deadline.timeUp());
  EXPECT_EQ(deadline.remaining(), 0u);
  m_now = 111;
  EXPECT_TRUE(deadline.timeUp());
  EXPECT_EQ(deadline.remaining(), ~uint64_t(0) - 1023u);  // wraps once past; callers test timeUp
}

TEST_F(kTimerTest, FrameStartDoesNotMoveTheOrigin) {
  m_now = 50;
  kTimer::initialise();
  m_now = 80;
  kTimer::frameStart();
  EXPECT_EQ(kTimer::getCounter(), 30u << 10);
  kTimer::destroy();
  EXPECT_EQ(kTimer::getCounter(), 30u << 10);
}
