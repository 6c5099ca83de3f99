// The sample run inside the program's application: over the sample disc it loads the level,
// makes the lamp and runs it; without a disc it reports the failed load and goes on; either
// way it leaves no framework system behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/StateSystem/kStateEngine.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "main/aQuorvel.h"
#include "main/aSampleLamp.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"

namespace {

class SampleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "sample-save";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
  }
  void TearDown() override {
    unsetenv("QV_FRAME_LIMIT");
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    std::filesystem::remove_all(root_);
  }
  static void expectNoFrameworkSystems() {
    EXPECT_EQ(kTextPakSystem::get(), nullptr);
    EXPECT_EQ(kDDFSystem::get(), nullptr);
    EXPECT_EQ(kStateEngineSystem::get(), nullptr);
  }
  static void destroyCoreLeftovers() {
    ktSingleton<kSaveSystem>::destroy();
    ktSingleton<kVideoSystem>::destroy();
    kErrorSystem::destroy();
  }
  std::filesystem::path root_;
};

TEST_F(SampleRunTest, RunsTheLevelAndTheLampOnTheSampleDisc) {
  ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  setenv("QV_FRAME_LIMIT", "180", 1);
  kErrorSystem::create();
  {
    aQuorvel app;
    ktArray<kString> args;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app.initialise(args));
    app.mainLoop();
    const aSampleRun& sample = app.getSampleRun();
    ASSERT_EQ(sample.getPhase(), aSampleRun::ePhaseRunning);
    EXPECT_GT(sample.getRunningFrames(), 0);
    ASSERT_NE(sample.getLevel(), nullptr);
    EXPECT_EQ(sample.getLevel()->getCurrentLoadStep(), kGameLevel::LOAD_STEP_COUNT);
    EXPECT_EQ(sample.getLevel()->getGameObjectManager()->getGameObject(kToken("Lamp1")), sample.getLamp());
    const aSampleLamp* lamp = static_cast<const aSampleLamp*>(sample.getLamp());
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isActive());
    ASSERT_NE(lamp->getStateEngine(), nullptr);
    EXPECT_FALSE(lamp->getStateName().isEmpty());
    // The shared definition is held by the lamp's kind (and counts on its include).
    EXPECT_EQ(kStateEngineSystem::get()->getCachedCount(), 2);
    app.kill();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("lamp Lamp1: state SwitchingOn -> BurntOut"), std::string::npos) << report;
    EXPECT_EQ(app.getExitCode(), 0);
    expectNoFrameworkSystems();
    EXPECT_EQ(kWorldSystem::get(), nullptr);
  }
  destroyCoreLeftovers();
}

TEST_F(SampleRunTest, WithoutADiscTheLoadFailsAndTheRunGoesOn) {
  setenv("QV_FRAME_LIMIT", "20", 1);
  kErrorSystem::create();
  {
    aQuorvel app;
    ktArray<kString> args;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(app.initialise(args));
    app.mainLoop();
    EXPECT_EQ(app.getFrameCount(), 20u);
    EXPECT_EQ(app.getSampleRun().getPhase(), aSampleRun::ePhaseFailed);
    EXPECT_EQ(app.getSampleRun().getLamp(), nullptr);
    app.kill();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("level: load failed at step 2"), std::string::npos) << report;
    EXPECT_NE(report.find("sample: framework systems down"), std::string::npos) << report;
    EXPECT_EQ(app.getExitCode(), 0);
    expectNoFrameworkSystems();
  }
  destroyCoreLeftovers();
}

// Stopping during the load (the frame limit comes first) deletes the half-loaded level.
TEST_F(SampleRunTest, StopsCleanlyInTheMiddleOfTheLoad) {
  ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  setenv("QV_FRAME_LIMIT", "4", 1);
  kErrorSystem::create();
  {
    aQuorvel app;
    ktArray<kString> args;
    ASSERT_TRUE(app.initialise(args));
    app.mainLoop();
    EXPECT_EQ(app.getSampleRun().getPhase(), aSampleRun::ePhaseLoading);
    app.kill();
    EXPECT_EQ(app.getSampleRun().getLevel(), nullptr);
    expectNoFrameworkSystems();
  }
  destroyCoreLeftovers();
}

}  // namespace
