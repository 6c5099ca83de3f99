#include <gtest/gtest.h>

#include <vector>

#include "platform/os/os.h"

namespace {

int g_resetCalls = 0;
int g_powerCalls = 0;
void onReset() { ++g_resetCalls; }
void onPower() { ++g_powerCalls; }

TEST(OSButtons, CallbacksAreOneShot) {
  g_resetCalls = g_powerCalls = 0;
  EXPECT_EQ(OSSetResetCallback(&onReset), nullptr);
  EXPECT_EQ(OSSetPowerCallback(&onPower), nullptr);
  EXPECT_TRUE(OSHostPressReset());
  EXPECT_EQ(g_resetCalls, 1);
  // Taken away by the press: the next press reaches nobody until installed again.
  EXPECT_FALSE(OSHostPressReset());
  EXPECT_EQ(g_resetCalls, 1);
  EXPECT_EQ(OSSetResetCallback(&onReset), nullptr);
  EXPECT_TRUE(OSHostPressReset());
  EXPECT_EQ(g_resetCalls, 2);

  EXPECT_TRUE(OSHostPressPower());
  EXPECT_FALSE(OSHostPressPower());
  EXPECT_EQ(g_powerCalls, 1);
}

struct SystemCall {
  OSHostSystemCall call;
  u32 code;
};

void recordCall(OSHostSystemCall call, u32 code, void* context) {
  static_cast<std::vector<SystemCall>*>(context)->push_back({call, code});
}

TEST(OSSystemCalls, HookReceivesRestartMenuAndShutdown) {
  std::vector<SystemCall> calls;
  OSHostSetSystemCallHook(&recordCall, &calls);
  OSRestart(1);
  OSReturnToMenu();
  OSShutdownSystem();
  OSHostSetSystemCallHook(nullptr, nullptr);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].call, OS_HOST_CALL_RESTART);
  EXPECT_EQ(calls[0].code, 1u);
  EXPECT_EQ(calls[1].call, OS_HOST_CALL_RETURN_TO_MENU);
  EXPECT_EQ(calls[2].call, OS_HOST_CALL_SHUTDOWN);
}

TEST(OSSystemCallsDeathTest, WithoutHookTheProcessEndsWithExitZero) {
  EXPECT_EXIT(OSShutdownSystem(), ::testing::ExitedWithCode(0), "shut down");
}

}  // namespace
