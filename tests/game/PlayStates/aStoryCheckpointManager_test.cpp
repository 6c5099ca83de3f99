#include "game/PlayStates/aStoryCheckpointManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/PlayStates/aPlayerManager.h"
#include "tests/game/PlayStates/PlayLevelTestSupport.h"

namespace {

using playtest::TestCheckpoint;

TEST(aStoryCheckpointManager, ReachingANumberMarksTheEarlierCheckpointsReached) {
  const struct {
    const char* name;
    s32 reached;
    s32 current;
    std::vector<bool> reachedAfter;  // checkpoints 1, 3, 5
  } cases[] = {
      {"a checkpoint's number", 3, 3, {true, false, false}},
      {"the first", 1, 1, {false, false, false}},
      {"a number no checkpoint has", 4, -1, {true, true, false}},
      {"beyond the last", 9, -1, {true, true, true}},
      {"none", -1, -1, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    playtest::PlayLevel level;
    level.start({"Hero"}, 1);
    std::vector<TestCheckpoint*> checkpoints;
    for (s32 number : {1, 3, 5}) checkpoints.push_back(level.addCheckpoint(number, kVectorF3(), {}, kVectorF3()));
    aStoryCheckpointManager manager;
    aPlayerManager players;
    manager.initialise(level.work->getCheckpointSystem());
    EXPECT_EQ(manager.getCurrentCheckpoint(), -1);
    manager.onCheckpointReached(c.reached, players);
    EXPECT_EQ(manager.getCurrentCheckpoint(), c.current);
    for (std::size_t i = 0; i < checkpoints.size(); ++i) EXPECT_EQ(checkpoints[i]->isReached(), c.reachedAfter[i]) << i;
  }
}

TEST(aStoryCheckpointManager, SettingTheCurrentCheckpointMarksNothing) {
  playtest::PlayLevel level;
  level.start({"Hero"}, 1);
  TestCheckpoint* first = level.addCheckpoint(1, kVectorF3(), {}, kVectorF3());
  TestCheckpoint* second = level.addCheckpoint(2, kVectorF3(), {}, kVectorF3());
  aStoryCheckpointManager manager;
  manager.initialise(level.work->getCheckpointSystem());
  manager.setCurrentCheckpoint(2);
  EXPECT_EQ(manager.getCurrentCheckpoint(), 2);
  EXPECT_EQ(manager.getCurrentCheckpointObject(), second);
  EXPECT_FALSE(first->isReached());
  manager.setCurrentCheckpoint(8);
  EXPECT_EQ(manager.getCurrentCheckpoint(), -1);
  EXPECT_EQ(manager.getCurrentCheckpointObject(), nullptr);
}

TEST(aStoryCheckpointManager, UninitialisedItHasNoCheckpoint) {
  aStoryCheckpointManager manager;
  aPlayerManager players;
  manager.setCurrentCheckpoint(1);
  manager.onCheckpointReached(1, players);
  EXPECT_EQ(manager.getCurrentCheckpoint(), -1);
}

}  // namespace
