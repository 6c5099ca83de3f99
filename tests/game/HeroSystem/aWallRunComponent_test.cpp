// The wall run beside and in front of walls in a box world.
#include "game/HeroSystem/aWallRunComponent.h"

#include <gtest/gtest.h>

#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

using travtest::asked;
using travtest::bit;
using travtest::heroAt;
using travtest::tAsked;

const kVectorF3 HERO(0, 0, 1);
const char* const LEFT = "START_HORIZONTAL_WALL_RUN_LEFT";
const char* const RIGHT = "START_HORIZONTAL_WALL_RUN_RIGHT";
const char* const TERMINATE = "TERMINATE_WALL_RUN";

class WallRun : public ::testing::Test {
 protected:
  void SetUp() override { start(travtest::heroItems()); }
  bool start(const std::string& items, kString* error = nullptr) {
    world = std::make_unique<travtest::tTraversalWorld>(items);
    run = std::make_unique<aWallRunComponent>();
    kString text;
    const bool ok = run->initialise(world->record.placed(), world->body, text);
    if (error != nullptr) *error = text;
    EXPECT_TRUE(error != nullptr || ok) << text.str();
    run->onPostCreate(0.5f, world->collision());
    return ok;
  }
  // Walls 1 unit from the hero at (0, 0, 1), which faces -Y: its left is +X.
  void leftWall() { world->box(kVectorF3(2, 0, 2), kVectorF3(1, 10, 2), bit("WallRunAlong")); }
  void rightWall() { world->box(kVectorF3(-2, 0, 2), kVectorF3(1, 10, 2), bit("WallRunAlong")); }
  void frontWall() { world->box(kVectorF3(0, -2, 2), kVectorF3(0.9f, 1, 2), bit("WallRunUp")); }
  tAsked tick(float ratio = 1.0f, float seconds = 0.1f, const kVectorF3& hero = HERO) {
    aControllerCommandStructure commands;
    run->tick(seconds, heroAt(hero), ratio, false, commands);
    return asked(commands);
  }

  std::unique_ptr<travtest::tTraversalWorld> world;
  std::unique_ptr<aWallRunComponent> run;
};

TEST_F(WallRun, TheStartIntensityMustBeARatio) {
  const std::string message =
      "Invalid value for requiredMovementIntensity - it must be ratio between 0.0 and 1.0 representing how intensely "
      "the stick is being held on the controller.";
  struct {
    const char* value;
    bool ok;
  } const cases[] = {{"0.0", true}, {"1.0", true}, {"0.5", true}, {"1.01", false}, {"-0.01", false}};
  for (const auto& c : cases) {
    kString error;
    EXPECT_EQ(start(travtest::itemsWith("requiredMovementIntensityToInitiateWallRun",
                                        std::string("float requiredMovementIntensityToInitiateWallRun = ") + c.value + ";\n"),
                    &error),
              c.ok)
        << c.value;
    EXPECT_EQ(std::string(error.str()), c.ok ? "" : message) << c.value;
  }
}

TEST_F(WallRun, AWallMustBeFoundLongerThanTheMinimumWithoutAMiss) {
  leftWall();
  run->setTestingForHorizontalWallRuns(true);
  EXPECT_EQ(tick(0.5f), tAsked{}) << "0.1 s; a ratio equal to the intensity searches";
  EXPECT_EQ(tick(), tAsked{}) << "0.2 s is not more than the minimum";
  EXPECT_EQ(tick(1.0f, 0.1f, kVectorF3(-5, 0, 1)), tAsked{}) << "a miss";
  EXPECT_EQ(tick(), tAsked{});
  EXPECT_EQ(tick(), tAsked{});
  EXPECT_EQ(tick(), tAsked{LEFT});
  EXPECT_EQ(tick(), tAsked{LEFT}) << "again until a run starts";
  EXPECT_EQ(tick(0.4f), tAsked{}) << "a weak push does not search";
}

TEST_F(WallRun, WallsOnBothSidesAreReportedInOneTick) {
  leftWall();
  rightWall();
  EXPECT_EQ(tick(), tAsked{}) << "not testing";
  run->setTestingForHorizontalWallRuns(true);
  tick();
  tick();
  EXPECT_EQ(tick(), (tAsked{LEFT, RIGHT}));
}

TEST_F(WallRun, AVerticalSearchRunsWhenAskedFor) {
  frontWall();
  run->setTestingForVerticalWallRuns(true);
  tick();
  tick();
  EXPECT_EQ(tick(), tAsked{"START_VERTICAL_WALL_RUN"});
  run->setTestingForVerticalWallRuns(false);
  EXPECT_EQ(tick(), tAsked{});
}

TEST_F(WallRun, ARequestedRunStartsAgainstTheWall) {
  struct {
    const char* name;
    bool vertical, left, right;
    aWallRunComponent::aeWallRunningState state;
    tAsked expected;
  } const cases[] = {
      {"all three: vertical", true, true, true, aWallRunComponent::RUNNING_UP,
       {"turn (0.00,-1.00,0.00) forced", "teleport (0.00,-0.35,1.00)"}},
      {"left and right: left", false, true, true, aWallRunComponent::RUNNING_LEFT,
       {"turn (0.00,-1.00,0.00) forced", "teleport (0.35,0.00,1.00)"}},
      {"right", false, false, true, aWallRunComponent::RUNNING_RIGHT,
       {"turn (0.00,-1.00,0.00) forced", "teleport (-0.35,0.00,1.00)"}},
  };
  leftWall();
  rightWall();
  frontWall();
  for (const auto& c : cases) {
    run->reset(false);
    if (c.vertical) run->beginVerticalWallRun();
    if (c.left) run->beginHorizontalWallLeftRun();
    if (c.right) run->beginHorizontalWallRightRun();
    EXPECT_EQ(tick(), c.expected) << c.name;
    EXPECT_EQ(run->getRunningState(), c.state) << c.name;
    EXPECT_EQ(tick().size(), 0u) << c.name << ": every begin flag was cleared";
  }
}

TEST_F(WallRun, ARequestedRunWithoutAWallIsRefusedOnce) {
  run->beginHorizontalWallLeftRun();
  EXPECT_EQ(tick(), tAsked{TERMINATE});
  EXPECT_FALSE(run->isCurrentlyWallRunning());
  EXPECT_EQ(tick(), tAsked{});
}

TEST_F(WallRun, YouMayJumpOffOnceFourTenthsOfASecondIn) {
  leftWall();
  run->beginHorizontalWallLeftRun();
  tick(1.0f, 0.2f);
  EXPECT_EQ(tick(1.0f, 0.2f), tAsked{}) << "0.2 s";
  EXPECT_EQ(tick(1.0f, 0.2f), tAsked{"CAN_JUMP_FROM_WALL"});
  EXPECT_EQ(tick(1.0f, 0.2f), tAsked{});
  EXPECT_EQ(tick(1.0f, 0.2f), tAsked{});
}

TEST_F(WallRun, TheRunEndsWithTheWallThePushOrATerminatingSurface) {
  leftWall();
  world->box(kVectorF3(0, 0, 0), kVectorF3(0.5f, 0.5f, 0.5f), bit("Floor"));  // top 0.5 below the hero
  run->beginHorizontalWallLeftRun();
  tick();
  EXPECT_EQ(tick(1.0f, 0.4f), tAsked{"CAN_JUMP_FROM_WALL"}) << "not testing for terminating surfaces";
  run->setTestingForTerminatingSurfaces(true);
  EXPECT_EQ(tick(), tAsked{TERMINATE});
  EXPECT_EQ(tick(1.0f, 0.1f, kVectorF3(0, 5, 1)), tAsked{}) << "no floor below here";
  EXPECT_EQ(tick(0.5f, 0.1f, kVectorF3(0, 5, 1)), tAsked{}) << "a ratio equal to the intensity goes on";
  EXPECT_EQ(tick(0.4f, 0.1f, kVectorF3(0, 5, 1)), tAsked{TERMINATE});
  EXPECT_EQ(tick(1.0f, 0.1f, kVectorF3(-5, 5, 1)), (tAsked{"ATTEMPT_VERTICAL_CLIMB_OVER", TERMINATE}));
  EXPECT_TRUE(run->isCurrentlyWallRunning()) << "only the state machine ends a run";
}

TEST_F(WallRun, AnEndedRunBlocksTheSearchForTheRestartDelay) {
  leftWall();
  run->setTestingForHorizontalWallRuns(true);
  run->beginHorizontalWallLeftRun();
  tick();
  tick(1.0f, 0.4f);
  run->endWallRun();
  EXPECT_FALSE(run->isCurrentlyWallRunning());
  EXPECT_EQ(tick(1.0f, 0.25f), tAsked{});
  EXPECT_EQ(tick(1.0f, 0.25f), tAsked{});
  EXPECT_EQ(tick(1.0f, 0.25f), tAsked{});
  EXPECT_EQ(tick(1.0f, 0.25f), tAsked{LEFT}) << "1.0 s later the search runs again";
}

TEST_F(WallRun, EachMissingItemFailsInitialising) {
  for (const std::string& item : travtest::itemNames("requiredMovementIntensityToInitiateWallRun", nullptr)) {
    kString error;
    EXPECT_FALSE(start(travtest::itemsWith(item), &error)) << item;
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + item);
  }
  kString error;
  EXPECT_FALSE(start(travtest::itemsWith("horizontalRunnableWallMask",
                                         "string[] horizontalRunnableWallMask = {\"WallRunAlong\"};\n"),
                     &error));
  EXPECT_STREQ(error.str(), "Could not get item: horizontalRunnableWallMask");
}

}  // namespace
