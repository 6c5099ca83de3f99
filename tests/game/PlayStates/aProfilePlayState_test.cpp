// The profile state's output file name and its completion time text; its set-up, the phases
// of a cell over frames (four frames per position per view, the first measuring frame not
// counted), the status line, an empty world and the return request that ends a run.
#include "game/PlayStates/aProfilePlayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/framework/DDFSystem/kDDFSystem.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "platform/kpad/kpad.h"
#include "platform/wpad/wpad.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "tests/game/PlayStates/PlayStateTestSupport.h"

namespace profile_state_test {

TEST(ProfilePlayState, TheOutputIsTheWorldFileNameWithTheProfileExtension) {
  const struct {
    const char* world;
    const char* output;  // "" for none
  } cases[] = {
      {"GAMEDATA/LEVELS/SampleFlying.lvl", "SampleFlying.KPF"},
      {"Sample.lvl", "Sample.KPF"},
      {"Sample", "Sample.KPF"},
      {"../../outside/Evil.lvl", "Evil.KPF"},
      {"/rooted/Level.lvl", "Level.KPF"},
      {"GAMEDATA/..", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.world);
    kTokenPath world;
    world.set(c.world);
    const kTokenPath out = aProfilePlayState::makeOutputPath(world);
    kTokenPath expected;
    expected.set(c.output);
    EXPECT_EQ(std::string(out.asString('/').str()), std::string(expected.asString('/').str()));
    if (c.output[0] != '\0') {
      EXPECT_EQ(out.getCount(), 2u);
      EXPECT_EQ(out.getFlags() & kTokenPath::FLAG_ROOTED, 0u);
    }
  }
}

TEST(ProfilePlayState, RunTimesReadAsSecondsMinutesOrHours) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{59.5f, "59.50 sec"}, {61.0f, "1 min, 1 sec"}, {3725.0f, "1 hour, 2 min, 5.00 sec"}, {0.0f, "0.00 sec"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(aProfilePlayState::formatDuration(c.seconds).str()), c.text) << c.seconds;
}

// A state that can be handed a cell, as the grid walk would hand one.
class CellProfilePlayState : public aProfilePlayState {
 public:
  using aProfilePlayState::startCell;
};

class ProfileRun : public ::testing::Test, public playstatetest::PlayStateHost {
 protected:
  void SetUp() override {
    ctltest::startConsoleInput();
    WPADHostConnect(0, WPAD_DEV_CORE);
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    ctltest::inputFrame();
    ctltest::loadMappingText(*aControllerSystem::get(), R"(<Base><Mappings>
      <Controller name="Remote" priority="1" devices="WiiRemote">
        <Action name="START" input="WiiRemote_2"/>
        <Action name="MENUBACK" input="WiiRemote_B"/>
      </Controller></Mappings></Base>)");
    aControllerSystem::get()->activateController(0);
    kDDFSystem::set(new (kMemorySystem::getDefaultHeap()) kDDFSystem());
    registerFactory_aDebugFlyCamera();
    options_.worldPath.set("GAMEDATA/LEVELS/SampleFlying.lvl");
    options_.profile = true;
    makePlayData();
    state_ = new (kMemorySystem::getDefaultHeap()) CellProfilePlayState();
    ASSERT_TRUE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
    engine_.pushState(state_);
  }
  void TearDown() override {
    releasePlayData();
    kDDFSystem::destroy();
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
  }
  // One frame as the engine runs it: input, tick, render, finalise.
  void frame(u32 held = 0, float dt = 0.5f) {
    ctltest::inputFrame(held, 0);
    aControllerSystem::get()->tick(dt);
    state_->tick(dt, engine_);
    state_->render(engine_);
    state_->finalise(engine_);
  }
  std::string status() const { return state_->getStatusText()->m_text.str(); }

  CellProfilePlayState* state_ = nullptr;
};

TEST_F(ProfileRun, SetUpNamesTheOutputAndShowsTheStatusLine) {
  EXPECT_EQ(std::string(state_->getOutputFile().asString('/').str()), "SAMPLEFLYING.KPF");
  ASSERT_TRUE(state_->getStatusText().isValid());
  EXPECT_EQ(state_->getStatusText()->m_x, 30);
  EXPECT_EQ(state_->getStatusText()->m_y, 30);
  EXPECT_TRUE(state_->getStatusText()->isVisible());
  EXPECT_EQ(state_->getStatusText()->m_colour, kColour::WHITE);
  EXPECT_EQ(state_->getHud(), nullptr);
  EXPECT_EQ(state_->getPhase(), aProfilePlayState::PHASE_NOT_SET_UP);
  // The play state's set-up runs once only.
  EXPECT_FALSE(state_->initialise(*levelData_, *playOptions_, engine_, *this, extra_));
}

TEST_F(ProfileRun, AnEmptyWorldCompletesAtOnceAndStartPlusBEndsTheRun) {
  frame();
  EXPECT_EQ(state_->getPhase(), aProfilePlayState::PHASE_COMPLETE);
  EXPECT_EQ(status(), "Profile completed in 0.00 sec. Please press Start+B to return to the main menu.");
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(onStack(state_));
  frame(KPAD_BUTTON_2);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_B);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_TRUE(reports_[0].level.isEmpty());
  EXPECT_FALSE(reports_[0].completed);
  EXPECT_EQ(reports_[0].playTime, 0.0f);
  // Pressed again during the delay: still one report; the level ends after the delay.
  EXPECT_TRUE(onStack(state_));
  frame(KPAD_BUTTON_2);
  frame(KPAD_BUTTON_2 | KPAD_BUTTON_B);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(onStack(state_));
  EXPECT_TRUE(levelData_->isLevelEnded());
}

TEST_F(ProfileRun, ACellIsPrimedThenMeasuredFourFramesPerPositionPerView) {
  const kVectorF3 positions[2] = {kVectorF3(1, 2, 18), kVectorF3(1, 2, 40)};
  state_->startCell(positions, 2);
  EXPECT_EQ(state_->getPhase(), aProfilePlayState::PHASE_PRIMING);
  // Frame by frame: phase, view, position index and frame counter after the frame.
  struct tStep {
    s32 phase, view;
    u32 position, counter;
  };
  std::vector<tStep> expected;
  // Primed during the first tick (nothing to prime), measuring from its render on; that
  // frame is not counted.
  expected.push_back({aProfilePlayState::PHASE_MEASURING, 0, 0, 0});
  for (s32 view = 0; view < 4; ++view)
    for (u32 position = 0; position < 2; ++position)
      for (u32 f = 1; f <= 4; ++f) {
        const bool lastOfView = position == 1 && f == 4;
        const bool lastOfCell = lastOfView && view == 3;
        expected.push_back({lastOfCell ? aProfilePlayState::PHASE_NEXT_CELL : aProfilePlayState::PHASE_MEASURING,
                            lastOfView ? (view + 1) % 4 : view, f == 4 ? (position + 1) % 2 : position, f % 4});
      }
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    frame();
    EXPECT_EQ(state_->getPhase(), expected[i].phase);
    EXPECT_EQ(state_->getView(), expected[i].view);
    EXPECT_EQ(state_->getPositionIndex(), expected[i].position);
    EXPECT_EQ(state_->getFrameCounter(), expected[i].counter);
  }
  EXPECT_EQ(state_->getPrimeTime(), 0.5f);
  EXPECT_EQ(status().rfind("Profiling... [", 0), 0u) << status();
  // 33 frames of half a second ran; the grid walk then has no cell left.
  EXPECT_FLOAT_EQ(state_->getRunTime(), 16.5f);
  frame();
  EXPECT_EQ(state_->getPhase(), aProfilePlayState::PHASE_COMPLETE);
  EXPECT_EQ(status(), "Profile completed in 16.50 sec. Please press Start+B to return to the main menu.");
}

TEST_F(ProfileRun, TheStatusLineKeepsTheLowestAndHighestMemory) {
  const kVectorF3 positions[1] = {kVectorF3(0, 0, 15)};
  state_->startCell(positions, 1);
  frame();
  const std::string first = status();
  char completion[32], available[32], lowest[32], highest[32];
  ASSERT_EQ(std::sscanf(first.c_str(), "Profiling... [%31[^%]%% complete][%31[^M]MB available, %31[^M]MB min, %31[^M]MB max]",
                        completion, available, lowest, highest),
            4)
      << first;
  EXPECT_STREQ(available, lowest);
  EXPECT_STREQ(available, highest);
}

}  // namespace profile_state_test
