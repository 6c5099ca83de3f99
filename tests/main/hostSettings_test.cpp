#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "main/hostSettings.h"
#include "platform/ai/ai.h"
#include "platform/dvd/dvd.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"
#include "platform/os/osHostKill.h"

namespace {

std::map<std::string, std::string> g_environment;

const char* lookupHostSetting(const char* name) {
  auto found = g_environment.find(name);
  return found != g_environment.end() ? found->second.c_str() : nullptr;
}

struct ReadCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool ok;
  std::string saveRoot;  // or the start of the message when !ok
  u32 frameLimit;
  u32 killFrame = 0;
  u32 gxThreads = 0;
};

const ReadCase kReadCases[] = {
    {"SaveRootFromItsVariable", {{"QV_DISC_ROOT", "/d"}, {"QV_SAVE_ROOT", "/s"}, {"HOME", "/h"}}, true, "/s", 180},
    {"SaveRootUnderXdgDataHome", {{"QV_DISC_ROOT", "/d"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, true,
     "/x/quorvel/save", 180},
    {"SaveRootUnderHome", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}}, true, "/h/.local/share/quorvel/save", 180},
    {"EmptyVariablesCountAsUnset", {{"QV_DISC_ROOT", "/d"}, {"QV_SAVE_ROOT", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
     true, "/h/.local/share/quorvel/save", 180},
    {"AFrameLimit", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_FRAME_LIMIT", "7"}}, true,
     "/h/.local/share/quorvel/save", 7},
    {"AnAudioFileNeedsNoCheckHere", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_AUDIO_WAV", "/a.wav"}}, true,
     "/h/.local/share/quorvel/save", 180},
    {"NoDiscRoot", {{"HOME", "/h"}}, false, "no disc root", 0},
    {"NoSaveFolderAtAll", {{"QV_DISC_ROOT", "/d"}}, false, "no save folder", 0},
    {"AWordForAFrameLimit", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_FRAME_LIMIT", "many"}}, false,
     "QV_FRAME_LIMIT must be", 0},
    {"ANegativeFrameLimit", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_FRAME_LIMIT", "-3"}}, false,
     "QV_FRAME_LIMIT must be", 0},
    {"ZeroFrames", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_FRAME_LIMIT", "0"}}, false, "QV_FRAME_LIMIT must be", 0},
    {"TrailingText", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_FRAME_LIMIT", "5x"}}, false,
     "QV_FRAME_LIMIT must be", 0},
    {"AKillFrame", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_KILL_AT_FRAME", "1234"}}, true,
     "/h/.local/share/quorvel/save", 180, 1234},
    {"KillingBeforeTheFirstFrame", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_KILL_AT_FRAME", "0"}}, false,
     "QV_KILL_AT_FRAME must be", 0},
    {"AWordForAKillFrame", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_KILL_AT_FRAME", "soon"}}, false,
     "QV_KILL_AT_FRAME must be", 0},
    {"RasteriserThreads", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_GX_THREADS", "64"}}, true,
     "/h/.local/share/quorvel/save", 180, 0, 64},
    {"NoRasteriserThreads", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_GX_THREADS", "0"}}, false,
     "QV_GX_THREADS must be", 0},
    {"MoreRasteriserThreadsThanThePoolHolds", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_GX_THREADS", "65"}},
     false, "QV_GX_THREADS must be", 0},
    {"AWordForRasteriserThreads", {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_GX_THREADS", "all"}}, false,
     "QV_GX_THREADS must be", 0},
};

class ReadHostSettingsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadHostSettingsTest, ReadsTheEnvironment) {
  g_environment = GetParam().environment;
  hostSettings settings;
  std::string error;
  const bool ok = readHostSettings(&lookupHostSetting, settings, error);
  ASSERT_EQ(ok, GetParam().ok) << error;
  if (ok) {
    EXPECT_EQ(settings.discRoot, "/d");
    EXPECT_EQ(settings.saveRoot, GetParam().saveRoot);
    EXPECT_EQ(settings.frameLimit, GetParam().frameLimit);
    EXPECT_EQ(settings.killFrame, GetParam().killFrame);
    EXPECT_EQ(settings.gxThreads, GetParam().gxThreads);
    const auto wav = GetParam().environment.find("QV_AUDIO_WAV");
    EXPECT_EQ(settings.audioWav, wav != GetParam().environment.end() ? wav->second : "");
  } else {
    EXPECT_EQ(error.rfind(GetParam().saveRoot, 0), 0u) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadHostSettingsTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ReadHostSettingsTest, TheInputScriptIsNamedOnlyByANonEmptyVariable) {
  hostSettings settings;
  std::string error;
  g_environment = {{"QV_DISC_ROOT", "/d"}, {"HOME", "/h"}, {"QV_INPUT_SCRIPT", "/in/press.txt"}};
  ASSERT_TRUE(readHostSettings(&lookupHostSetting, settings, error)) << error;
  EXPECT_EQ(settings.inputScript, "/in/press.txt");
  g_environment["QV_INPUT_SCRIPT"] = "";
  ASSERT_TRUE(readHostSettings(&lookupHostSetting, settings, error)) << error;
  EXPECT_EQ(settings.inputScript, "");
}

class ApplyHostSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "host-settings";
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "disc");
    settings_.discRoot = (scratch_ / "disc").string();
    settings_.saveRoot = (scratch_ / "deep" / "save").string();
    settings_.frameLimit = 9;
  }
  void TearDown() override {
    AIHostUseNullSink();
    OSHostSetFrameLimit(0);
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    // A script handed over would be loaded by the next remote start-up in this process.
    KPADHostSetStartScript(nullptr);
    std::filesystem::remove_all(scratch_);
  }
  std::filesystem::path scratch_;
  hostSettings settings_;
  std::string error_;
};

TEST_F(ApplyHostSettingsTest, MakesTheSaveFolderAndHandsEverythingToTheHost) {
  ASSERT_TRUE(applyHostSettings(settings_, error_)) << error_;
  EXPECT_TRUE(std::filesystem::is_directory(settings_.saveRoot));
  EXPECT_TRUE(std::filesystem::is_empty(settings_.saveRoot));  // the write check leaves nothing
  EXPECT_EQ(std::string(NANDHostGetRoot()), settings_.saveRoot);
  EXPECT_EQ(OSHostGetFrameLimit(), 9u);
}

TEST_F(ApplyHostSettingsTest, ADiscRootThatIsNoFolderFails) {
  settings_.discRoot = (scratch_ / "missing").string();
  EXPECT_FALSE(applyHostSettings(settings_, error_));
  EXPECT_NE(error_.find("names no folder"), std::string::npos) << error_;
}

TEST_F(ApplyHostSettingsTest, ASaveFolderThatCannotBeMadeFails) {
  std::ofstream(scratch_ / "a-file") << "x";
  settings_.saveRoot = (scratch_ / "a-file" / "save").string();
  EXPECT_FALSE(applyHostSettings(settings_, error_));
  EXPECT_NE(error_.find("cannot be made or written"), std::string::npos) << error_;
}

struct ScriptCase {
  const char* name;
  const char* script;  // the input script's path under the scratch folder
  const char* problem;  // the end of the message; null when the settings are taken
};

const ScriptCase kScriptCases[] = {
    {"AReadableScript", "press.txt", nullptr},
    {"NoSuchFile", "no-such-file.txt", "(QV_INPUT_SCRIPT) cannot be opened"},
    {"AFolder", "disc", "(QV_INPUT_SCRIPT) cannot be read"},
    {"NotText", "binary.txt", "(QV_INPUT_SCRIPT) is not text"},
};

class ApplyInputScriptTest : public ApplyHostSettingsTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ApplyInputScriptTest, AScriptThatCannotBeLoadedStopsTheRun) {
  std::ofstream(scratch_ / "press.txt") << "0 0 buttons=A\n";
  std::ofstream(scratch_ / "binary.txt", std::ios::binary) << std::string("0 0 buttons=A\n\0\1", 16);
  settings_.inputScript = (scratch_ / GetParam().script).string();
  const bool ok = applyHostSettings(settings_, error_);
  if (GetParam().problem == nullptr) {
    EXPECT_TRUE(ok) << error_;
    // The script read here reaches the remotes when they start.
    KPADInit();
    KPADStatus buffer[16];
    EXPECT_TRUE(KPADHostHasScript());
    EXPECT_GT(KPADRead(0, buffer, 16), 0);
    EXPECT_EQ(buffer[0].hold, static_cast<u32>(KPAD_BUTTON_A));
    WPADHostReset();
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(error_, "the input script \"" + settings_.inputScript + "\" " + GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyInputScriptTest, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });


TEST_F(ApplyHostSettingsTest, AnAudioFileGetsTheOutputAndOneThatCannotBeWrittenFails) {
  settings_.audioWav = (scratch_ / "out.wav").string();
  ASSERT_TRUE(applyHostSettings(settings_, error_)) << error_;
  EXPECT_TRUE(std::filesystem::exists(settings_.audioWav));
  AIHostUseNullSink();
  settings_.audioWav = (scratch_ / "missing" / "out.wav").string();
  EXPECT_FALSE(applyHostSettings(settings_, error_));
  EXPECT_NE(error_.find("(QV_AUDIO_WAV) cannot be written"), std::string::npos) << error_;
}

TEST(HostFrameLimitTest, TheLastAllowedFrameIsReported) {
  OSHostSetFrameLimit(3);
  EXPECT_FALSE(OSHostCountFrame());
  EXPECT_FALSE(OSHostCountFrame());
  EXPECT_TRUE(OSHostCountFrame());
  EXPECT_EQ(OSHostGetFrameCount(), 3u);
  OSHostSetFrameLimit(0);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(OSHostCountFrame());
}

// The crash tests' kill frame: the flash host's write points kill only while that frame runs,
// and counting the frame kills at its end.
TEST(HostKillFrameDeathTest, TheProcessDiesDuringItsKillFrameAndNotBefore) {
  EXPECT_EXIT(
      {
        OSHostSetFrameLimit(0);
        OSHostSetKillFrame(3);
        OSHostCountFrame();
        OSHostKillIfKillFrame();  // frame 2 runs: no kill
        OSHostCountFrame();
        OSHostKillIfKillFrame();  // frame 3 runs
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EXIT(
      {
        OSHostSetFrameLimit(0);
        OSHostSetKillFrame(2);
        OSHostCountFrame();
        OSHostCountFrame();  // frame 2 ends without a write point
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EXIT(
      {
        OSHostSetFrameLimit(0);
        OSHostSetKillFrame(0);
        for (int i = 0; i < 5; ++i) {
          OSHostCountFrame();
          OSHostKillIfKillFrame();
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
