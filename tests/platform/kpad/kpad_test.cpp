#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kpad/kpad.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

class KPADTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WPADHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);  // frames as fast as the test makes them
  }
  void TearDown() override {
    WPADHostReset();
    VIHostReset();
  }

  static KPADStatus sample(u32 hold, float accX = 0.0f) {
    KPADStatus s = KPADHostRestingSample();
    s.hold = hold;
    s.acc.x = accX;
    return s;
  }
};

TEST_F(KPADTest, InitStartsTheRemoteLibrary) {
  EXPECT_EQ(WPADGetStatus(), WPAD_STATE_DISABLED);
  KPADInit();
  EXPECT_EQ(WPADGetStatus(), WPAD_STATE_SETUP);
}

TEST_F(KPADTest, ReadsNewestFirstAndForgetsWhatItRead) {
  for (u32 i = 0; i < 3; ++i) KPADHostPushSample(0, sample(0, static_cast<float>(i)));
  KPADStatus buffer[16];
  ASSERT_EQ(KPADRead(0, buffer, 16), 3);
  EXPECT_EQ(buffer[0].acc.x, 2.0f);
  EXPECT_EQ(buffer[2].acc.x, 0.0f);
  EXPECT_EQ(KPADRead(0, buffer, 16), 0);
}

TEST_F(KPADTest, ReadLengthAndTheLibrarysSixteenRecords) {
  for (u32 i = 0; i < 20; ++i) KPADHostPushSample(0, sample(0, static_cast<float>(i)));
  EXPECT_EQ(KPADHostGetPendingCount(0), 16);
  KPADStatus buffer[4];
  ASSERT_EQ(KPADRead(0, buffer, 4), 4);
  EXPECT_EQ(buffer[0].acc.x, 19.0f);
  EXPECT_EQ(buffer[3].acc.x, 16.0f);
  EXPECT_EQ(KPADHostGetPendingCount(0), 0);
}

TEST_F(KPADTest, DerivedFieldsOfPushedRecords) {
  KPADEnableDPD(0);
  KPADStatus first = sample(KPAD_BUTTON_A);
  first.pos = {0.5f, -0.5f};
  KPADHostPushSample(0, first);
  KPADStatus second = sample(KPAD_BUTTON_B, 3.0f);
  second.pos = {1.5f, 0.0f};
  KPADHostPushSample(0, second);
  KPADStatus buffer[2];
  ASSERT_EQ(KPADRead(0, buffer, 2), 2);
  EXPECT_EQ(buffer[1].trig, static_cast<u32>(KPAD_BUTTON_A));
  EXPECT_EQ(buffer[1].dpdValid, 1);
  EXPECT_EQ(buffer[0].trig, static_cast<u32>(KPAD_BUTTON_B));
  EXPECT_EQ(buffer[0].release, static_cast<u32>(KPAD_BUTTON_A));
  EXPECT_EQ(buffer[0].dpdValid, 0);  // off the screen
  EXPECT_FLOAT_EQ(buffer[0].accSpeed, 3.0f);
  EXPECT_FLOAT_EQ(buffer[0].accValue, std::sqrt(10.0f));
}

TEST_F(KPADTest, UnconnectedAndInvalidChannelsReadNothing) {
  KPADHostPushSample(1, sample(0));
  KPADStatus buffer[2];
  EXPECT_EQ(KPADRead(1, buffer, 2), 0);
  EXPECT_EQ(KPADRead(-1, buffer, 2), 0);
  EXPECT_EQ(KPADRead(4, buffer, 2), 0);
  EXPECT_EQ(KPADRead(0, nullptr, 2), 0);
  KPADEnableDPD(7);
  EXPECT_FALSE(KPADHostIsDPDEnabled(7));
}

TEST_F(KPADTest, PointerAndAccelerometerSwitches) {
  KPADEnableDPD(2);
  KPADEnableAimingMode(2);
  EXPECT_TRUE(KPADHostIsDPDEnabled(2));
  EXPECT_TRUE(KPADHostIsAimingMode(2));
  KPADDisableDPD(2);
  KPADDisableAimingMode(2);
  EXPECT_FALSE(KPADHostIsDPDEnabled(2));
  EXPECT_FALSE(KPADHostIsAimingMode(2));
  KPADSetAccParam(2, 0.0f, 1.0f);
  float radius = -1.0f, sensitivity = -1.0f;
  KPADHostGetAccParam(2, &radius, &sensitivity);
  EXPECT_EQ(radius, 0.0f);
  EXPECT_EQ(sensitivity, 1.0f);
}

TEST_F(KPADTest, ScriptProducesEachFramesSamplesFromItsState) {
  ASSERT_EQ(KPADHostLoadScript("# remote on channel 1\n"
                               "0 1 nunchuk stick=0.5,-0.25\n"
                               "2 1 buttons=A+Z pointer=0.1,0.2 acc=0.5,-1,0\n"
                               "3 1 buttons=none\n"),
            0);
  // The script owns every remote: the power-on remote is gone.
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
  u32 type = 0;
  EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_NUNCHUK);

  KPADStatus buffer[16];
  EXPECT_EQ(KPADRead(1, buffer, 16), 3);  // frame 0
  EXPECT_EQ(buffer[0].ext.stick.x, 0.5f);
  VIWaitForRetrace();
  EXPECT_EQ(KPADRead(1, buffer, 16), 3);  // frame 1
  VIWaitForRetrace();
  ASSERT_EQ(KPADRead(1, buffer, 16), 4);  // frame 2: 200 samples a second at 60 frames
  EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_A | KPAD_BUTTON_Z));
  EXPECT_EQ(buffer[3].trig, static_cast<u32>(KPAD_BUTTON_A | KPAD_BUTTON_Z));
  EXPECT_EQ(buffer[0].trig, 0u);
  EXPECT_EQ(buffer[0].pos.x, 0.1f);
  EXPECT_EQ(buffer[0].acc.x, 0.5f);
  VIWaitForRetrace();
  ASSERT_EQ(KPADRead(1, buffer, 16), 3);
  EXPECT_EQ(buffer[2].release, static_cast<u32>(KPAD_BUTTON_A | KPAD_BUTTON_Z));
  EXPECT_EQ(buffer[0].pos.x, 0.1f);  // the pointer stays where it was
}

TEST_F(KPADTest, ScriptedRemoteWithoutNunchukHasNoZOrC) {
  ASSERT_EQ(KPADHostLoadScript("0 0 buttons=Z+C+B\n"), 0);
  KPADStatus buffer[16];
  ASSERT_GT(KPADRead(0, buffer, 16), 0);
  EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_B));
}

TEST_F(KPADTest, ScriptConnectsDisconnectsAndSetsTheBattery) {
  ASSERT_EQ(KPADHostLoadScript("0 0 battery=1\n1 0 disconnect\n2 0\n"), 0);
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);
  VIWaitForRetrace();
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NO_CONTROLLER);
  VIWaitForRetrace();
  EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_NONE);
}

// A remote that drops out and comes back keeps its nunchuk, as on the console; its buttons do
// not come back held.
TEST_F(KPADTest, ARemoteBroughtBackKeepsItsNunchukButNotItsButtons) {
  ASSERT_EQ(KPADHostLoadScript("0 0 nunchuk buttons=A\n1 0 disconnect\n2 0\n3 0 nonunchuk\n4 0 disconnect\n5 0\n"), 0);
  u32 type = 0;
  VIWaitForRetrace();
  EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NO_CONTROLLER);
  VIWaitForRetrace();
  ASSERT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
  KPADStatus buffer[16];
  ASSERT_GT(KPADRead(0, buffer, 16), 0);
  EXPECT_EQ(buffer[0].hold, 0u);
  EXPECT_EQ(buffer[0].devType, WPAD_DEV_NUNCHUK);
  // Pulled out, the nunchuk stays out across the next drop-out.
  VIWaitForRetrace();
  VIWaitForRetrace();
  VIWaitForRetrace();
  ASSERT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
  EXPECT_EQ(type, WPAD_DEV_CORE);
}

TEST_F(KPADTest, ALongGapReplaysOnlyWhatFitsAndKeepsLaterLines) {
  ASSERT_EQ(KPADHostLoadScript("0 0\n5 0 buttons=A\n900 0 buttons=B\n"), 0);
  for (int i = 0; i < 1000; ++i) VIWaitForRetrace();
  KPADStatus buffer[16];
  ASSERT_EQ(KPADRead(0, buffer, 16), 16);
  EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_B));
}

TEST_F(KPADTest, BadScriptLinesAreSkippedAndCounted) {
  const char* script =
      "0 0 buttons=A\n"
      "1 5\n"             // no such channel
      "x 0\n"             // no frame
      "2 0 buttons=Q\n"   // unknown button
      "3 0 acc=1,2\n"     // too few values
      "4 0 acc=1,2,nan\n" // not finite
      "5 0 battery=9\n"   // beyond full
      "6 0 wobble\n"      // unknown field
      "6 0 power A\n"     // power stands alone on its line
      "7\n"               // no channel
      "8 0 pointer=off\n"
      "1 0 buttons=B\n"   // out of order
      "level 3\n"         // a mark takes no frame
      "level\n"
      "0 0 buttons=B\n";  // frames count afresh after a mark
  EXPECT_EQ(KPADHostLoadScript(script), 11);
  EXPECT_TRUE(KPADHostHasScript());
  KPADHostClearScript();
  EXPECT_FALSE(KPADHostHasScript());
  EXPECT_EQ(KPADHostLoadScript(nullptr), 0);
}

int g_powerPresses = 0;
void countPowerPress() {
  ++g_powerPresses;
  OSSetPowerCallback(&countPowerPress);
}

// A "power" line presses the console's power button in its frame; no remote is touched by it.
TEST_F(KPADTest, ScriptPressesThePowerButtonWithoutTouchingTheRemotes) {
  g_powerPresses = 0;
  OSSetPowerCallback(&countPowerPress);
  ASSERT_EQ(KPADHostLoadScript("0 0 buttons=A\n2 0 power\n2 1 power\n"), 0);
  KPADStatus buffer[16];
  ASSERT_GT(KPADRead(0, buffer, 16), 0);
  EXPECT_EQ(g_powerPresses, 0);
  VIWaitForRetrace();
  KPADRead(0, buffer, 16);
  EXPECT_EQ(g_powerPresses, 0);
  VIWaitForRetrace();
  ASSERT_GT(KPADRead(0, buffer, 16), 0);
  EXPECT_EQ(g_powerPresses, 2);
  EXPECT_EQ(buffer[0].hold, u32(KPAD_BUTTON_A));
  EXPECT_EQ(WPADProbe(1, nullptr), WPAD_ERR_NO_CONTROLLER);
  OSSetPowerCallback(nullptr);
}

// The start hook runs at the end of KPADInit, with the library running and the script loaded.
TEST_F(KPADTest, TheStartHookRunsOnceTheLibraryRuns) {
  static bool running = false, scripted = false;
  static int calls = 0;
  calls = 0;
  KPADHostSetStartScript("0 0 buttons=1\n");
  KPADHostSetStartHook([] {
    ++calls;
    running = WPADGetStatus() == WPAD_STATE_SETUP;
    scripted = KPADHostHasScript() != FALSE;
  });
  KPADInit();
  KPADHostSetStartHook(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(running);
  EXPECT_TRUE(scripted);
}

// A "level" line holds the lines after it until the program signals that level play began;
// their frames then count from the frame after the signal.
TEST_F(KPADTest, LevelMarkTimesTheLinesAfterItFromTheSignal) {
  struct Check {
    u32 frame;
    u32 hold;
  };
  struct Case {
    const char* what;
    const char* script;
    std::vector<u32> signals;  // frames whose tick signals, after the frame's input is read
    std::vector<Check> checks;
  };
  const u32 A = KPAD_BUTTON_A, B = KPAD_BUTTON_B;
  const Case cases[] = {
      {"lines before the mark absolute, after it from the signal",
       "0 0\n2 0 buttons=A\nlevel\n0 0 buttons=B\n3 0 buttons=none\n", {5},
       {{1, 0}, {2, A}, {5, A}, {6, B}, {8, B}, {9, 0}}},
      {"a script without a mark ignores the signal", "0 0\n2 0 buttons=A\n4 0 buttons=B\n", {1},
       {{1, 0}, {2, A}, {3, A}, {4, B}}},
      {"a mark never signalled holds the remaining lines", "0 0 buttons=A\nlevel\n0 0 buttons=B\n", {},
       {{0, A}, {50, A}, {200, A}}},
      {"a signal before the mark is reached is kept for it", "0 0\n10 0 buttons=A\nlevel\n2 0 buttons=B\n20 0 buttons=A\n",
       {3}, {{9, 0}, {10, B}, {23, B}, {24, A}}},
      {"each mark takes the next signal", "0 0\nlevel\n1 0 buttons=A\nlevel\n1 0 buttons=B\n", {2, 6},
       {{3, 0}, {4, A}, {7, A}, {8, B}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WPADHostReset();
    VIHostReset();
    VIHostSetPacing(FALSE);
    ASSERT_EQ(KPADHostLoadScript(c.script), 0);
    size_t next = 0;
    for (u32 frame = 0; next < c.checks.size(); ++frame) {
      KPADStatus buffer[16];
      const s32 read = KPADRead(0, buffer, 16);
      if (frame == c.checks[next].frame) {
        ASSERT_GT(read, 0) << "frame " << frame;
        EXPECT_EQ(buffer[0].hold, c.checks[next].hold) << "frame " << frame;
        ++next;
      }
      for (u32 signal : c.signals)
        if (signal == frame) KPADHostMarkLevelStart();
      VIWaitForRetrace();
    }
  }
}

TEST_F(KPADTest, ScriptFileNamedByTheEnvironment) {
  const std::string path = std::string(QV_TEST_BINARY_DIR) + "/input_script.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0 3 buttons=HOME\n", f);
  std::fclose(f);
  ::setenv("QV_INPUT_SCRIPT", path.c_str(), 1);
  KPADInit();
  ::unsetenv("QV_INPUT_SCRIPT");
  EXPECT_TRUE(KPADHostHasScript());
  KPADStatus buffer[16];
  ASSERT_GT(KPADRead(3, buffer, 16), 0);
  EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_HOME));
  EXPECT_EQ(KPADHostLoadScriptFile((path + ".missing").c_str()), -1);
  EXPECT_EQ(KPADHostLoadScriptFile(nullptr), -1);
}

// A script handed over before start-up is loaded in place of the file the environment names,
// once; the file is not read again.
TEST_F(KPADTest, AScriptHandedOverIsLoadedAtStartInsteadOfTheFile) {
  const std::string path = std::string(QV_TEST_BINARY_DIR) + "/handed_script.txt";
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("0 2 buttons=HOME\n", f);
  std::fclose(f);
  std::string text;
  ASSERT_EQ(KPADHostReadScriptFile(path.c_str(), text), nullptr);
  EXPECT_EQ(text, "0 2 buttons=HOME\n");
  KPADHostSetStartScript(text.c_str());
  // The file changes after it was read: what was handed over is what loads.
  f = std::fopen(path.c_str(), "w");
  std::fputs("0 2 buttons=A\n", f);
  std::fclose(f);
  ::setenv("QV_INPUT_SCRIPT", path.c_str(), 1);
  KPADInit();
  ::unsetenv("QV_INPUT_SCRIPT");
  KPADStatus buffer[16];
  ASSERT_GT(KPADRead(2, buffer, 16), 0);
  EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_HOME));
  // Taken once: the next start without a handed script reads nothing handed.
  KPADHostClearScript();
  KPADInit();
  EXPECT_FALSE(KPADHostHasScript());

  EXPECT_STREQ(KPADHostReadScriptFile((path + ".missing").c_str(), text), "cannot be opened");
}

}  // namespace
