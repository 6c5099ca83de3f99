#include <gtest/gtest.h>

#include <string>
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

// The power button as the player presses it: a press while the one before is still being
// answered (its callback was called, and nothing since installed a callback again, took it away
// or left the program) must not shut the system down under that answer.
std::vector<std::string> g_pushes;
void heardPush() { g_pushes.push_back("heard"); }
void recordPushCall(OSHostSystemCall call, u32, void*) { g_pushes.push_back("system " + std::to_string(call)); }

TEST(OSButtons, APowerPressWhileTheLastIsAnsweredWaitsForThatAnswer) {
  // Steps: 'i' installs the callback, 'n' takes it away, 'r' restarts (the program is left),
  // 'p' pushes the button.
  const struct {
    const char* name;
    const char* steps;
    std::vector<std::string> heard;
  } cases[] = {
      {"nobody listens", "np", {"system 3"}},
      {"heard", "ip", {"heard"}},
      {"twice before an answer", "ipp", {"heard"}},
      {"three times before an answer", "ippp", {"heard"}},
      {"answered by listening again", "ippip", {"heard", "heard"}},
      {"answered by no longer listening", "ipnp", {"heard", "system 3"}},
      {"answered by leaving", "iprp", {"heard", "system 1", "system 3"}},
  };
  OSHostSetSystemCallHook(&recordPushCall, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OSSetPowerCallback(nullptr);
    g_pushes.clear();
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'i': OSSetPowerCallback(&heardPush); break;
        case 'n': OSSetPowerCallback(nullptr); break;
        case 'r': OSRestart(0); break;
        case 'p': OSHostPushPowerButton(); break;
        default: FAIL() << "no step " << *step;
      }
    }
    EXPECT_EQ(g_pushes, c.heard);
  }
  OSSetPowerCallback(nullptr);
  OSHostSetSystemCallHook(nullptr, nullptr);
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
