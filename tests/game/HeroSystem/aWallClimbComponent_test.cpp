// The wall climb against a climbable wall in a box world.
#include "game/HeroSystem/aWallClimbComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

using travtest::asked;
using travtest::bit;
using travtest::heroAt;
using travtest::tAsked;

const kVectorF3 INTO_WALL(0, -1, 0);

class WallClimb : public ::testing::Test {
 protected:
  void SetUp() override { start(travtest::heroItems()); }
  void start(const std::string& items) {
    world = std::make_unique<travtest::tTraversalWorld>(items);
    climb = std::make_unique<aWallClimbComponent>();
    kString error;
    ASSERT_TRUE(climb->initialise(world->record.placed(), world->body, error)) << error.str();
    climb->onPostCreate(0.5f, world->collision());
  }
  // A climbable wall facing +Y at y = -3, over x -4..4 and z 0..height.
  void wall(float height = 10.0f) {
    world->box(kVectorF3(0, -4, height * 0.5f), kVectorF3(4, 1, height * 0.5f), bit("WallClimbable"));
  }
  tAsked tick(const kVectorF3& position, float ratio = 1.0f, const kVectorF3& push = INTO_WALL) {
    aControllerCommandStructure commands;
    climb->tick(0.1f, heroAt(position), ratio, push, commands);
    return asked(commands);
  }

  std::unique_ptr<travtest::tTraversalWorld> world;
  std::unique_ptr<aWallClimbComponent> climb;
};

TEST_F(WallClimb, StartsOnlyWhenEveryRayFindsTheWallAndThePlayerPushesIntoIt) {
  wall();
  struct {
    const char* name;
    kVectorF3 hero;
    float ratio;
    kVectorF3 push;
    bool starts;
  } const cases[] = {
      {"pushing into the wall", kVectorF3(0, -1, 2), 0.6f, INTO_WALL, true},
      {"pushing at a slant, z ignored", kVectorF3(0, -1, 2), 0.6f, kVectorF3(0.3f, -1, 5), true},
      {"ratio equal to the start intensity", kVectorF3(0, -1, 2), 0.5f, INTO_WALL, false},
      {"pushing along the wall", kVectorF3(0, -1, 2), 1.0f, kVectorF3(1, 0, 0), false},
      {"not pushing", kVectorF3(0, -1, 2), 1.0f, kVectorF3(), false},
      {"one ray past the wall's end", kVectorF3(3.8f, -1, 2), 1.0f, INTO_WALL, false},
      {"wall out of reach", kVectorF3(0, 1, 2), 1.0f, INTO_WALL, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tick(c.hero, c.ratio, c.push), c.starts ? tAsked{"BEGIN_WALL_CLIMB"} : tAsked{}) << c.name;
}

TEST_F(WallClimb, WithNoStartRaysEverySearchStartsAClimb) {
  start(travtest::itemsWith("findClimbableWallRayCastOffsets", "vector[] findClimbableWallRayCastOffsets = {};\n"));
  EXPECT_EQ(tick(kVectorF3(50, 50, 0), 0.6f, kVectorF3()), tAsked{"BEGIN_WALL_CLIMB"});
  EXPECT_EQ(tick(kVectorF3(50, 50, 0), 0.6f, kVectorF3()), tAsked{"BEGIN_WALL_CLIMB"});
  EXPECT_EQ(tick(kVectorF3(50, 50, 0), 0.5f, kVectorF3()), tAsked{});
}

TEST_F(WallClimb, TheFirstCheckSnapsToTheWallAndLaterOnesOnlyTurn) {
  wall();
  climb->isWallClimbing(true);
  const tAsked snap = {"turn (0.00,-1.00,0.00) forced", "teleport (0.00,-2.50,2.00) over 0.25"};
  EXPECT_EQ(tick(kVectorF3(0, -1, 2)), snap);
  EXPECT_EQ(tick(kVectorF3(0, -2.5f, 2)), tAsked{"turn (0.00,-1.00,0.00) forced"});
  climb->resetWall();
  EXPECT_EQ(tick(kVectorF3(0, -1, 2)), snap);
}

TEST_F(WallClimb, AClimberAtAnAngleTurnsToTheWallAQuarterTurnASettleTimeAtMost) {
  wall();
  climb->isWallClimbing(true);
  // Facing 40 degrees off the wall, ticks of 0.1 s turn it 36 degrees, then the rest.
  const float off = 40.0f * 3.14159265f / 180.0f;
  kTransform hero = heroAt(kVectorF3(0, -1, 2));
  hero.setRotate(kQuatF4::aligned(INTO_WALL, kVectorF3(std::sin(off), -std::cos(off), 0)));
  const float expected[] = {4.0f, 0.0f};
  for (float left : expected) {
    aControllerCommandStructure commands;
    climb->tick(0.1f, hero, 1.0f, INTO_WALL, commands);
    ASSERT_TRUE(commands.hasFaceDirectionRequest());
    const kVectorF3 face = commands.getFaceDirection();
    EXPECT_NEAR(std::atan2(face.x, -face.y) * 180.0f / 3.14159265f, left, 0.01f);
    hero.setRotate(kQuatF4::aligned(INTO_WALL, face));
  }
}

TEST_F(WallClimb, LosingTheWallStartsTheReattachTimerWhichHoldsNothingBack) {
  wall();
  climb->isWallClimbing(true);
  tick(kVectorF3(0, -1, 2));
  EXPECT_EQ(tick(kVectorF3(9, -1, 2)), tAsked{"WALL_CLIMB_LOST"});
  EXPECT_EQ(climb->getCurrentWall(), nullptr);
  EXPECT_FLOAT_EQ(climb->getReattachTimer(), 0.4f) << "0.5 seconds, less this tick";
  climb->isWallClimbing(false);
  EXPECT_EQ(tick(kVectorF3(0, -1, 2)), tAsked{"BEGIN_WALL_CLIMB"});
  EXPECT_FLOAT_EQ(climb->getReattachTimer(), 0.3f);
}

TEST_F(WallClimb, MovementStopsWhereTheWallEnds) {
  wall();
  climb->isWallClimbing(true);
  struct {
    const char* name;
    kVectorF3 hero;
    s32 horizontal;
    s32 vertical;
    bool stops;
  } const cases[] = {
      {"right, wall goes on", kVectorF3(3.5f, -2.5f, 5), 1, 0, false},
      {"left, past the end", kVectorF3(3.5f, -2.5f, 5), -1, 0, true},
      {"left, wall goes on", kVectorF3(-3.5f, -2.5f, 5), -1, 0, false},
      {"right, past the end", kVectorF3(-3.5f, -2.5f, 5), 1, 0, true},
      {"up, past the top", kVectorF3(0, -2.5f, 9.5f), 0, 1, true},
      {"down from the top", kVectorF3(0, -2.5f, 9.5f), 0, -1, false},
      {"up and left, past the end", kVectorF3(3.5f, -2.5f, 5), -1, 1, true},
      {"not moving at the end", kVectorF3(3.9f, -2.5f, 5), 0, 0, false},
  };
  for (const auto& c : cases) {
    climb->isMovingAcrossWall(c.horizontal, c.vertical);
    const tAsked result = tick(c.hero);
    const bool stopped = std::find(result.begin(), result.end(), "STOP_WALL_CLIMB_MOVEMENT") != result.end();
    EXPECT_EQ(stopped, c.stops) << c.name;
  }
}

TEST_F(WallClimb, ExitsOverTheTopWinOverExitsDownToTheGround) {
  // A wall 3 high on a floor at z = 0: the hero at z = 0.8 can reach both.
  world->box(kVectorF3(0, 0, -1), kVectorF3(10, 10, 1), bit("Floor"));
  wall(3.0f);
  const kVectorF3 hero(0, -2.5f, 0.8f);
  struct {
    const char* name;
    bool over;
    bool down;
    bool blocked;
    tAsked expected;
  } const cases[] = {
      {"over", true, false, false, {"teleport (0.00,-2.50,0.80)", "CLIMB_OVER_WALL_ONTO_LEDGE"}},
      {"down", false, true, false, {"CLIMB_DOWN_FROM_WALL"}},
      {"both", true, true, false, {"teleport (0.00,-2.50,0.80)", "CLIMB_OVER_WALL_ONTO_LEDGE"}},
      {"over blocked, down", true, true, true, {"CLIMB_DOWN_FROM_WALL"}},
      {"neither", false, false, false, {"turn (0.00,-1.00,0.00) forced"}},
  };
  for (const auto& c : cases) {
    kCollisionInstance* block = c.blocked ? world->box(kVectorF3(0, -4, 3.8f), kVectorF3(4, 1, 0.5f), bit("Wall")) : nullptr;
    climb->reset(false);
    climb->isWallClimbing(true);
    tick(hero);
    climb->testForClimbOverWallOntoLedge(c.over);
    climb->testForClimbDownFromWallOntoGround(c.down);
    EXPECT_EQ(tick(hero), c.expected) << c.name;
    if (block != nullptr) {
      block->submitDestroyTransaction();
      world->world.flushSceneDatabase();
      world->boxes.pop_back();
    }
  }
}

TEST_F(WallClimb, TheStickDirectionIsSentOncePerChange) {
  struct {
    float h;
    float v;
    tAsked expected;
  } const steps[] = {
      {0.0f, 0.0f, {}},  // the last direction starts centred
      {0.0f, 0.5f, {"climbWallDirection=1"}},
      {0.1f, 0.9f, {}},
      {0.0f, -0.5f, {"climbWallDirection=2"}},
      {-0.5f, 0.2f, {"climbWallDirection=3"}},
      {0.5f, -0.2f, {"climbWallDirection=4"}},
      {-0.5f, 0.5f, {"climbWallDirection=5"}},
      {0.5f, 0.5f, {"climbWallDirection=6"}},
      {-0.5f, -0.5f, {"climbWallDirection=7"}},
      {0.5f, -0.5f, {"climbWallDirection=8"}},
      {0.2f, -0.2f, {"climbWallDirection=0"}},
  };
  for (const auto& s : steps) {
    aControllerCommandStructure commands;
    climb->processWallClimbMovement(s.h, s.v, commands);
    EXPECT_EQ(asked(commands), s.expected) << s.h << "," << s.v;
  }
}

TEST_F(WallClimb, EachMissingItemFailsInitialising) {
  for (const std::string& item : travtest::itemNames("climbableWallSurfaceMask", "requiredMovementIntensityToInitiateWallRun")) {
    travtest::tTraversalWorld missing(travtest::itemsWith(item));
    aWallClimbComponent component;
    kString error;
    EXPECT_FALSE(component.initialise(missing.record.placed(), missing.body, error)) << item;
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + item);
  }
}

}  // namespace
