#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Application/kApplication.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "main/aQuorvel.h"
#include "platform/nand/nand.h"

namespace {

class QuorvelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(QV_TEST_BINARY_DIR) / "save";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    NANDHostReset();
    NANDHostSetRoot(root_.c_str());
  }
  void TearDown() override {
    unsetenv("QV_FRAME_LIMIT");
    NANDHostReset();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(QuorvelTest, RunsTheFrameLimitThenShutsDownWithExitZero) {
  setenv("QV_FRAME_LIMIT", "3", 1);
  kErrorSystem::create();
  aQuorvel app;
  ktArray<kString> args;
  ASSERT_TRUE(app.initialise(args));
  app.mainLoop();
  EXPECT_EQ(app.getFrameCount(), 3u);
  app.kill();
  EXPECT_EQ(app.getExitCode(), 0);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
  kErrorSystem::destroy();
}

TEST_F(QuorvelTest, ABadFrameLimitFailsStartup) {
  setenv("QV_FRAME_LIMIT", "many", 1);
  kErrorSystem::create();
  aQuorvel app;
  ktArray<kString> args;
  EXPECT_FALSE(app.initialise(args));
  app.getSystems().kill();
  app.killPlatformSystems();
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
  kErrorSystem::destroy();
}

TEST_F(QuorvelTest, FactoryRunsTheWholeProgram) {
  setenv("QV_FRAME_LIMIT", "2", 1);
  ktArray<kString> args;
  args.add(kString("quorvel"));
  EXPECT_EQ(kApplicationCreate(args), 0);
  EXPECT_EQ(ktSingleton<kApplication>::get(), nullptr);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

TEST_F(QuorvelTest, FailingStartupStillEndsCleanly) {
  NANDHostSetInitResult(NAND_RESULT_FATAL_ERROR);
  ktArray<kString> args;
  EXPECT_EQ(kApplicationCreate(args), 0);
  EXPECT_EQ(kRenderer::s_renderer, nullptr);
  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kVideoSystem>::destroy();
}

}  // namespace
