// The sample level's state inside the game's application: over the sample disc the release
// sequence pushes it and it loads the level with its placed objects, makes the lamp and runs
// it; either way the run leaves no framework system behind.
#include <gtest/gtest.h>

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
#include "game/aQuorvel.h"
#include "main/aSampleDoor.h"
#include "main/aSampleLamp.h"
#include "main/aSampleLevelState.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"

namespace {

class SampleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "sample-save";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
    registerSampleClasses();
    kErrorSystem::create();
  }
  void TearDown() override {
    OSHostSetFrameLimit(0);
    DVDHostSetRoot(nullptr);
    DVDHostReset();
    NANDHostReset();
    std::filesystem::remove_all(root_);
    ktSingleton<kSaveSystem>::destroy();
    ktSingleton<kVideoSystem>::destroy();
    kErrorSystem::destroy();
  }
  static void expectNoFrameworkSystems() {
    EXPECT_EQ(kTextPakSystem::get(), nullptr);
    EXPECT_EQ(kDDFSystem::get(), nullptr);
    EXPECT_EQ(kStateEngineSystem::get(), nullptr);
  }
  static const aSampleLevelState* sampleState(aQuorvel& app) {
    return static_cast<const aSampleLevelState*>(app.getGameEngine().getGameState(kString("Sample")));
  }
  std::filesystem::path root_;
};

TEST_F(SampleRunTest, TheReleaseSequenceRunsTheLevelAndTheLamp) {
  ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  OSHostSetFrameLimit(180);
  aQuorvel app;
  ktArray<kString> args;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.initialise(args));
  app.mainLoop();
  const aSampleLevelState* state = sampleState(app);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(app.getGameEngine().getCurrentState(), state);
  // The boot file names the sample's translation file.
  EXPECT_EQ(state->getTranslationText(kToken("CorruptFileTitle")), kToken("Corrupt File"));
  const aSampleRun& sample = state->getSampleRun();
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
  // The placed door is made of the sample's kind; the opening sequence leaves it open, its
  // event running.
  const kGameLevel& level = *sample.getLevel();
  const kGameObject* door = level.getGameObjectManager()->getGameObject(kToken("FrontDoor"));
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(door->typeinfo().isKindOf(aSampleDoor::s_typeinfo));
  EXPECT_TRUE(static_cast<const aSampleDoor*>(door)->isOpen());
  EXPECT_EQ(level.getEventManager()->getCurrentEventCount(aSampleDoor::EVENT_OPEN), 1);
  app.kill();
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("lamp Lamp1: state SwitchingOn -> BurntOut"), std::string::npos) << report;
  EXPECT_NE(report.find("script: Bell: ring"), std::string::npos) << report;
  EXPECT_EQ(app.getExitCode(), 0);
  expectNoFrameworkSystems();
  EXPECT_EQ(kWorldSystem::get(), nullptr);
}

// Stopping during the load (the frame limit comes first) deletes the half-loaded level.
TEST_F(SampleRunTest, StopsCleanlyInTheMiddleOfTheLoad) {
  ASSERT_TRUE(DVDHostSetRoot(QV_SAMPLE_DISC_DIR));
  OSHostSetFrameLimit(4);
  aQuorvel app;
  ktArray<kString> args;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(app.initialise(args));
  app.mainLoop();
  ASSERT_NE(sampleState(app), nullptr);
  EXPECT_EQ(sampleState(app)->getSampleRun().getPhase(), aSampleRun::ePhaseLoading);
  app.kill();
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("level: unloaded"), std::string::npos) << report;
  expectNoFrameworkSystems();
}

}  // namespace
