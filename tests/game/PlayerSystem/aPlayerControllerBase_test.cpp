// The player controller base: the assigned pad, the exclusion count and time that shut it
// out, and the tick that reads the analogue states before the buttons only while the pad is
// available.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/AvatarSystem/aControllerCommandStructure.h"
#include "tests/game/PlayerSystem/PlayerTestSupport.h"

namespace {

using playertest::FakePad;
using playertest::RecordingPlayerController;

class PlayerControllerBase : public ::testing::Test {
 protected:
  // One tick; true when the pad was read in it.
  bool tick(float seconds) {
    controller.trace.clear();
    controller.tick(seconds, kTransform(), commands);
    return !controller.trace.empty();
  }
  FakePad pad;
  RecordingPlayerController controller;
  aControllerCommandStructure commands;
};

TEST_F(PlayerControllerBase, ReadsAnalogueBeforeButtonsOnlyWithAnAssignedPad) {
  EXPECT_FALSE(controller.isUnderHumanControl());
  EXPECT_EQ(controller.getGamePadController(), nullptr);
  EXPECT_FALSE(tick(0.5f));

  controller.assignController(&pad);
  EXPECT_TRUE(controller.isUnderHumanControl());
  EXPECT_EQ(controller.getGamePadController(), &pad);
  ASSERT_TRUE(tick(0.5f));
  EXPECT_EQ(controller.trace, (std::vector<std::string>{"analog 0.500000", "buttons 0.500000"}));

  EXPECT_EQ(controller.relinquishController(), &pad);
  EXPECT_EQ(controller.getAssignedController(), nullptr);
  EXPECT_EQ(controller.relinquishController(), nullptr);
  EXPECT_FALSE(tick(0.5f));
}

TEST_F(PlayerControllerBase, ExclusionTimeKeepsTheLongerTime) {
  const struct {
    float remaining;
    float asked;
    float kept;
  } cases[] = {{2.0f, 0.5f, 2.0f}, {2.0f, 3.0f, 3.0f}, {0.0f, -1.0f, 0.0f},
               {1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}};
  for (const auto& c : cases) {
    RecordingPlayerController fresh;
    fresh.setGamePadAccessExclusionTime(c.remaining);
    fresh.setGamePadAccessExclusionTime(c.asked);
    EXPECT_EQ(fresh.getGamePadAccessExclusionTime(), c.kept) << c.remaining << " then " << c.asked;
  }
}

TEST_F(PlayerControllerBase, ThePadIsReadInTheFrameTheExclusionTimeRunsOut) {
  controller.assignController(&pad);
  controller.setGamePadAccessExclusionTime(0.5f);
  EXPECT_EQ(controller.getGamePadController(), nullptr);
  EXPECT_FALSE(tick(0.25f));
  EXPECT_FLOAT_EQ(controller.getGamePadAccessExclusionTime(), 0.25f);
  // 0.25 more reaches 0 exactly; a longer frame would go below it and is clamped.
  EXPECT_TRUE(tick(0.25f));
  EXPECT_EQ(controller.getGamePadAccessExclusionTime(), 0.0f);

  controller.setGamePadAccessExclusionTime(0.1f);
  EXPECT_TRUE(tick(1.0f));
  EXPECT_EQ(controller.getGamePadAccessExclusionTime(), 0.0f);
}

TEST_F(PlayerControllerBase, ABrokenFrameTimeDoesNotShutThePadOutForGood) {
  controller.assignController(&pad);
  controller.setGamePadAccessExclusionTime(0.5f);
  tick(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(controller.getGamePadAccessExclusionTime(), 0.0f);
  EXPECT_TRUE(tick(0.1f));
}

TEST_F(PlayerControllerBase, ExclusionCountNeedsAsManyReleasesAndIsNotClamped) {
  controller.assignController(&pad);
  // Each row: raise (+) or release (-), then whether the pad is available.
  const struct {
    bool raise;
    s32 count;
    bool available;
  } steps[] = {{true, 1, false}, {true, 2, false}, {false, 1, false}, {false, 0, true},
               // A release without a raise goes below zero, so the next raise leaves the pad free.
               {false, -1, true}, {true, 0, true}, {true, 1, false}};
  for (const auto& s : steps) {
    controller.setGamePadAccessExclusion(s.raise);
    EXPECT_EQ(controller.getGamePadAccessExclusionCount(), s.count);
    EXPECT_EQ(controller.getGamePadController() != nullptr, s.available) << "count " << s.count;
    EXPECT_EQ(tick(0.1f), s.available) << "count " << s.count;
  }
}

TEST_F(PlayerControllerBase, RumblesOnlyAnAssignedPad) {
  controller.shakeMyController(1.0f, 0.5f);
  controller.assignController(&pad);
  // Excluded or not, the pad still rumbles.
  controller.setGamePadAccessExclusion(true);
  controller.shakeMyController(0.25f, 0.75f);
  ASSERT_EQ(pad.rumbles.size(), 1u);
  EXPECT_EQ(pad.rumbles[0], std::make_pair(0.25f, 0.75f));
}

TEST_F(PlayerControllerBase, KeepsPreferenceAndLogicalNumber) {
  EXPECT_EQ(controller.getLogicalPlayerNumber(), -1);
  EXPECT_FALSE(controller.getPlayerInvertXCameraPreference());
  controller.setPlayerInvertXCameraPreference(true);
  controller.setLogicalPlayerNumber(2);
  EXPECT_TRUE(controller.getPlayerInvertXCameraPreference());
  EXPECT_EQ(controller.getLogicalPlayerNumber(), 2);
}

}  // namespace
