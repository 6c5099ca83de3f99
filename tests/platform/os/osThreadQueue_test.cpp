#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

class OSThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OSHostResetInterrupts();
    VIHostReset();
    VIHostSetPacing(FALSE);
  }
  void TearDown() override { VIHostReset(); }
};

OSThreadQueue g_queue;
u32 g_wakeAt = 0;
void wakeAtRetrace(u32 count) {
  if (count == g_wakeAt) OSWakeupThread(&g_queue);
}

TEST_F(OSThreadQueueTest, ASleeperStepsRetracesUntilWokenAndGetsItsInterruptStateBack) {
  OSInitThreadQueue(&g_queue);
  g_wakeAt = 5;
  VISetPostRetraceCallback(&wakeAtRetrace);
  OSSleepThread(&g_queue);
  EXPECT_EQ(VIGetRetraceCount(), 5u);
  EXPECT_FALSE(OSHostInterruptsDisabled());
  // Sleeping with interrupts disabled (nested twice): they run meanwhile, and are disabled
  // again, as deeply, on waking.
  g_wakeAt = 7;
  OSDisableInterrupts();
  OSDisableInterrupts();
  OSSleepThread(&g_queue);
  EXPECT_EQ(VIGetRetraceCount(), 7u);
  EXPECT_EQ(OSRestoreInterrupts(FALSE), FALSE);
  EXPECT_TRUE(OSHostInterruptsDisabled());
  OSRestoreInterrupts(TRUE);
  EXPECT_FALSE(OSHostInterruptsDisabled());
}

TEST_F(OSThreadQueueTest, AWakeUpWithNoSleeperIsLostAndAnEndlessSleepGivesUp) {
  OSInitThreadQueue(&g_queue);
  OSWakeupThread(&g_queue);
  VISetPostRetraceCallback(nullptr);
  OSSleepThread(&g_queue);
  EXPECT_EQ(VIGetRetraceCount(), OS_HOST_SLEEP_RETRACE_LIMIT);
}

OSThread* g_suspended = nullptr;
void resumeAtRetrace(u32 count) {
  if (count == 2) OSResumeThread(g_suspended);
}

TEST_F(OSThreadQueueTest, ASuspendedThreadRunsOnOnceResumed) {
  g_suspended = OSGetCurrentThread();
  VISetPostRetraceCallback(&resumeAtRetrace);
  EXPECT_EQ(OSSuspendThread(g_suspended), 0);
  EXPECT_EQ(VIGetRetraceCount(), 2u);
  EXPECT_EQ(g_suspended->suspendCount, 0);
}

std::vector<int> g_order;
void note(u32 arg) { g_order.push_back(static_cast<int>(arg)); }

TEST_F(OSThreadQueueTest, InterruptsRaisedWhileDisabledRunInOrderWhenEnabled) {
  g_order.clear();
  OSHostRaiseInterrupt(&note, 1);
  const BOOL outer = OSDisableInterrupts();
  EXPECT_EQ(outer, TRUE);
  OSHostRaiseInterrupt(&note, 2);
  const BOOL inner = OSDisableInterrupts();
  EXPECT_EQ(inner, FALSE);
  OSHostRaiseInterrupt(&note, 3);
  OSRestoreInterrupts(inner);
  EXPECT_EQ(g_order, (std::vector<int>{1}));
  OSRestoreInterrupts(outer);
  EXPECT_EQ(g_order, (std::vector<int>{1, 2, 3}));
}

struct Panic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(OSPanicTest, TestsCatchThePanicWithItsLocationAndMessage) {
  OSHostSetPanicHook([](const char* file, int line, const char* message) {
    throw Panic(std::string(file) + ":" + std::to_string(line) + " " + message);
  });
  try {
    OSPanic("queue.cpp", 12, "RenderQueue %s", "Overflow");
    FAIL() << "the panic returned";
  } catch (const Panic& p) {
    EXPECT_EQ(std::string(p.what()), "queue.cpp:12 RenderQueue Overflow");
  }
  OSHostSetPanicHook(nullptr);
}

}  // namespace
