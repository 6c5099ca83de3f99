// The sample player's controller: its "se_" messages switch the traversal components and
// refuse wrong arguments without acting; a record missing an item leaves the components
// idle; only a collision world is searched.
#include <gtest/gtest.h>

#include <string>

#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "main/aSamplePlayer.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

kMessageVariantArray args() { return kMessageVariantArray(); }
template <class T>
kMessageVariantArray args(const T& value) {
  return kMessageVariantArray(value);
}

struct SamplePlayerController : ::testing::Test {
  void SetUp() override {
    kString error;
    ASSERT_TRUE(controller.initialiseTraversal(world.record.placed(), world.level, world.body, error)) << error.str();
  }
  travtest::tTraversalWorld world;
  aSamplePlayerController controller{kToken("Tester")};
};

TEST_F(SamplePlayerController, MessagesSwitchTheComponentsAndRefuseWrongArguments) {
  struct tCase {
    const char* name;
    kMessageVariantArray arguments;
    bool hanging;
    s32 ledge;
    bool ledgeSave;
  };
  // Each case runs after the ones above it: a refused message leaves the state as it was.
  const tCase cases[] = {
      {"se_attachToLedge", args(s32(7)), true, 7, false},
      {"se_detachFromLedge", args(s32(3)), true, 7, false},
      {"se_detachFromLedge", args(), false, -1, false},
      {"se_attachToLedge", args(true), false, -1, false},
      {"se_attachToLedge", args(), false, -1, false},
      {"se_enableLedgeSave", args(true), false, -1, true},
      {"se_enableLedgeSave", args(s32(0)), false, -1, true},
      {"se_enableLedgeSave", args(false), false, -1, false},
  };
  for (const tCase& c : cases) {
    EXPECT_TRUE(controller.handleStateMessage(kToken(c.name), c.arguments)) << c.name;
    EXPECT_EQ(controller.ledgeGrab.isCurrentlyHangingOnLedge(), c.hanging) << c.name;
    EXPECT_EQ(controller.ledgeGrab.getLedgeObjectId(), c.ledge) << c.name;
    EXPECT_EQ(controller.ledgeSave.enabled, c.ledgeSave) << c.name;
  }
  EXPECT_FALSE(controller.handleStateMessage(kToken("se_notAMessage"), args()));
  EXPECT_FALSE(controller.handleStateMessage(kToken("PUNCHED"), args()));
}

TEST_F(SamplePlayerController, TheComponentsSearchOnlyInACollisionWorld) {
  // A ledge ahead of a hero that may grab: a search finds it, no collision world no search.
  world.box(kVectorF3(0, -4, 1.5f), kVectorF3(1, 1, 0.5f), travtest::bit("LedgeGrab"));
  for (const bool withCollision : {true, false}) {
    aSamplePlayerController player{kToken("Tester")};
    kString error;
    ASSERT_TRUE(player.initialiseTraversal(world.record.placed(), world.level, world.body, error)) << error.str();
    kGameObjectManager manager;
    player.onPostCreate(manager, world.level, withCollision ? &world.collision() : nullptr, world.shapeOwner(), 0.5f);
    ASSERT_TRUE(player.handleStateMessage(kToken("se_shouldLedgeGrab"), args(true)));
    aControllerCommandStructure commands;
    player.tickWithPad(1.0f / 60.0f, travtest::heroAt(kVectorF3(0, 0, 1)), nullptr, commands);
    const travtest::tAsked asked = travtest::asked(commands);
    if (withCollision) {
      ASSERT_EQ(asked.size(), 4u);
      EXPECT_EQ(asked[2], "GRAB_LEDGE");
      EXPECT_TRUE(player.ledgeGrab.isCurrentlyHangingOnLedge());
    } else {
      EXPECT_TRUE(asked.empty()) << asked.front();
      EXPECT_FALSE(player.ledgeGrab.isCurrentlyHangingOnLedge());
    }
    EXPECT_EQ(player.getWalkVelocity().squaredLength(), 0.0f);
  }
}

TEST(SamplePlayerControllerRecord, AMissingItemLeavesTheTraversalOff) {
  for (const char* item : {"grabbableLedgeSurfaceMask", "findClimbableWallRayCastOffsets",
                           "verticalTerminatingSurfaceMask", "detectLedgeOverReadAheadDistance"}) {
    travtest::tTraversalWorld missing(travtest::itemsWith(item));
    aSamplePlayerController controller{kToken("Tester")};
    kString error;
    EXPECT_FALSE(controller.initialiseTraversal(missing.record.placed(), missing.level, missing.body, error)) << item;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + item);
    EXPECT_FALSE(controller.isTraversalReady()) << item;
  }
}

TEST_F(SamplePlayerController, TheStickIsIgnoredWhileThePadIsShutOut) {
  ctltest::ScriptedController pad;
  pad.axes[eAxisNunchukY] = 1.0f;
  const kTransform at = travtest::heroAt(kVectorF3(0, 0, 1));
  // Each row: the exclusion count raised (+1), released (-1) or left, an exclusion time, and
  // whether the stick walks the player in that frame.
  const struct {
    s32 raise;
    float time;
    bool walks;
  } frames[] = {{0, 0.0f, true}, {+1, 0.0f, false}, {-1, 0.0f, true}, {0, 0.5f, false}, {0, 0.0f, true}};
  for (const auto& f : frames) {
    if (f.raise != 0) controller.setGamePadAccessExclusion(f.raise > 0);
    controller.setGamePadAccessExclusionTime(f.time);
    aControllerCommandStructure commands;
    controller.tickWithPad(0.25f, at, &pad, commands);
    EXPECT_EQ(controller.getWalkVelocity().squaredLength() > 0.0f, f.walks) << f.raise << " " << f.time;
  }
}

}  // namespace
