#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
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

void exitSaysFirst() { std::fputs("first finished\n", stderr); }
void exitSaysSecond() { std::fputs("second finished\n", stderr); }

// The exit functions run when a call ends the process, the last registered first and each once
// (the process ends without atexit's run of them), before the call's line.
TEST(OSSystemCallsDeathTest, TheExitFunctionsRunBeforeACallEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    void (*call)();
    const char* line;
  } calls[] = {{[] { OSRestart(1); }, "restart"},
               {&OSReturnToMenu, "return to the system menu"},
               {&OSShutdownSystem, "shut down"}};
  for (const auto& c : calls) {
    SCOPED_TRACE(c.line);
    EXPECT_EXIT(
        {
          OSHostAtExit(&exitSaysFirst);
          OSHostAtExit(&exitSaysSecond);
          OSHostAtExit(&exitSaysFirst);  // again: changes nothing
          c.call();
        },
        ::testing::ExitedWithCode(0), std::string("^second finished\nfirst finished\nOS: ") + c.line + "\n$");
  }
}

// They are atexit functions too: returning from main or exit runs them.
TEST(OSSystemCallsDeathTest, TheExitFunctionsRunAtANormalExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        OSHostAtExit(&exitSaysFirst);
        OSHostAtExit(&exitSaysSecond);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^second finished\nfirst finished\n$");
}

template <int N>
void exitDoesNothing() {}

// Registers more functions than there is room for; its status says what went wrong.
void registerTooManyExitFns() {
  const OSHostExitFn fns[] = {&exitDoesNothing<0>, &exitDoesNothing<1>, &exitDoesNothing<2>,
                              &exitDoesNothing<3>, &exitDoesNothing<4>, &exitDoesNothing<5>,
                              &exitDoesNothing<6>, &exitDoesNothing<7>, &exitDoesNothing<8>};
  static_assert(std::size(fns) == OS_HOST_MAX_EXIT_FNS + 1);
  for (u32 i = 0; i < OS_HOST_MAX_EXIT_FNS; ++i) {
    if (!OSHostAtExit(fns[i])) std::_Exit(1);
  }
  if (!OSHostAtExit(fns[0]) || OSHostAtExit(fns[OS_HOST_MAX_EXIT_FNS]) || OSHostAtExit(nullptr)) std::_Exit(2);
  std::_Exit(0);
}

TEST(OSSystemCallsDeathTest, TheExitFunctionsAreFew) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(registerTooManyExitFns(), ::testing::ExitedWithCode(0),
              "^OS: no more functions can be run when the program ends\n$");
}

int g_exitFnRuns = 0;
void countExitFnRun() { ++g_exitFnRuns; }

// A test's hook receives the calls, and the program goes on: nothing is finished.
TEST(OSSystemCalls, WithAHookTheExitFunctionsDoNotRun) {
  std::vector<SystemCall> calls;
  OSHostSetSystemCallHook(&recordCall, &calls);
  ASSERT_TRUE(OSHostAtExit(&countExitFnRun));
  OSRestart(0);
  OSReturnToMenu();
  OSShutdownSystem();
  OSHostSetSystemCallHook(nullptr, nullptr);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(g_exitFnRuns, 0);
}

}  // namespace
