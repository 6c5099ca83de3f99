// The ledge grab in a box world: a block whose top can be grabbed and whose sides are wall.
#include "game/HeroSystem/aLedgeGrabComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

using travtest::asked;
using travtest::bit;
using travtest::heroAt;
using travtest::tAsked;

// The block spans x -2..2, y -6..-2, z -2..2; a hero at (0, 0, 1) facing -Y finds its top
// 3 units ahead and its wall 2 units ahead.
const kVectorF3 BLOCK_CENTRE(0, -4, 0);
const kVectorF3 BLOCK_EXTENTS(2, 2, 2);
const kVectorF3 HANG(0, -1.35f, 0.5f);

class LedgeGrab : public ::testing::Test {
 protected:
  void SetUp() override { start(travtest::heroItems()); }
  void start(const std::string& items) {
    world = std::make_unique<travtest::tTraversalWorld>(items);
    grab = std::make_unique<aLedgeGrabComponent>();
    kString error;
    ASSERT_TRUE(grab->initialise(world->record.placed(), world->level, world->body, error)) << error.str();
    grab->onPostCreate(0.5f, world->collision());
  }
  kCollisionInstance* block(u32 mask = bit("LedgeGrab") | bit("Wall"), kABCCollisionListener* owner = nullptr) {
    return world->box(BLOCK_CENTRE, BLOCK_EXTENTS, mask, owner);
  }
  tAsked tick(const kVectorF3& position, float seconds = 0.1f) {
    aControllerCommandStructure commands;
    grab->tick(seconds, heroAt(position), commands);
    return asked(commands);
  }
  tAsked strafe(float horizontal, const kVectorF3& position) {
    aControllerCommandStructure commands;
    grab->processLedgeStrafeMovement(horizontal, 0.0f, heroAt(position), commands);
    return asked(commands);
  }
  // Hanging at the position, with the last tick there.
  void hangAt(const kVectorF3& position) {
    grab->attachToLedge(5);
    tick(position);
  }

  std::unique_ptr<travtest::tTraversalWorld> world;
  std::unique_ptr<aLedgeGrabComponent> grab;
};

const tAsked GRABBED = {"turn (0.00,-1.00,0.00) forced", "teleport (0.00,-1.35,0.50) over 0.25", "GRAB_LEDGE",
                        "attachableLedgeObjectID=-1"};

TEST_F(LedgeGrab, GrabsTheLedgeAheadAndHangsFlushAgainstItsWall) {
  block();
  EXPECT_EQ(tick(kVectorF3(0, 0, 1)), tAsked{}) << "grabbing is off after initialising";
  grab->setLedgeGrabbing(true);
  EXPECT_EQ(tick(kVectorF3(0, 0, 1)), GRABBED);
  EXPECT_TRUE(grab->isCurrentlyHangingOnLedge());
  EXPECT_EQ(tick(HANG), tAsked{}) << "the ledge is still there";
}

TEST_F(LedgeGrab, WithoutAWallTheHeroFacesTheLedgeFromWhereItIs) {
  block(bit("LedgeGrab"));
  grab->setLedgeGrabbing(true);
  EXPECT_EQ(tick(kVectorF3(0, 0, 1)), (tAsked{"turn (0.00,-1.00,0.00) forced", "teleport (0.00,0.65,-0.50) over 0.25",
                                             "GRAB_LEDGE", "attachableLedgeObjectID=-1"}));
}

TEST_F(LedgeGrab, AnOwnedLedgeNamesItsObject) {
  block(bit("LedgeGrab") | bit("Wall"), &world->shapeOwner());
  grab->setLedgeGrabbing(true);
  const tAsked result = tick(kVectorF3(0, 0, 1));
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[3], "attachableLedgeObjectID=1");
  EXPECT_EQ(grab->getLedgeObjectId(), 1);
}

TEST_F(LedgeGrab, RefusedLedges) {
  struct {
    const char* name;
    std::string items;
    kVectorF3 hero;
    bool floorBelow;
    bool surfaceAbove;
  } const cases[] = {
      {"top at the ray origin", travtest::heroItems(), kVectorF3(0, 0, 0), false, false},
      {"top too steep", travtest::itemsWith("acceptableLedgeSurfaceAndGravityDirectionAngleCos",
                                            "float acceptableLedgeSurfaceAndGravityDirectionAngleCos = -1.5;\n"),
       kVectorF3(0, 0, 1), false, false},
      {"ground close below the hang", travtest::heroItems(), kVectorF3(0, 0, 1), true, false},
      {"a grabbable surface above the hero", travtest::heroItems(), kVectorF3(0, 0, 1), false, true},
  };
  for (const auto& c : cases) {
    start(c.items);
    block();
    if (c.floorBelow) world->box(kVectorF3(0, 0, -2), kVectorF3(6, 6, 0.5f), bit("Floor"));
    if (c.surfaceAbove) world->box(kVectorF3(0, 0, 1.8f), kVectorF3(0.5f, 0.5f, 0.1f), bit("LedgeGrab"));
    grab->setLedgeGrabbing(true);
    EXPECT_EQ(tick(c.hero), tAsked{}) << c.name;
    EXPECT_FALSE(grab->isCurrentlyHangingOnLedge()) << c.name;
  }
}

TEST_F(LedgeGrab, TheTopAtTheRayOriginIsHitAtDistanceZero) {
  // What the refusal above relies on: the ray does hit, at 0.0.
  block();
  kRaycastData hit;
  kCollisionInstance* instance = nullptr;
  ASSERT_FALSE(world->collision().raycast(kVectorF3(0, -3, 2), kVectorF3(0, 0, -1), 2.0f, bit("LedgeGrab"), 0u,
                                          nullptr, hit, instance));
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(hit.getDistance(), 0.0f);
}

TEST_F(LedgeGrab, LosingTheLedgeWaitsForTheCoolDown) {
  block();
  grab->setLedgeGrabbing(true);
  hangAt(HANG);
  world->clearBoxes();
  EXPECT_EQ(tick(HANG), tAsked{"LOSE_LEDGE"});
  EXPECT_FALSE(grab->isCurrentlyHangingOnLedge());
  EXPECT_EQ(grab->getLedgeObjectId(), -1);
  block();
  EXPECT_EQ(tick(kVectorF3(0, 0, 1), 0.25f), tAsked{}) << "0.25 of 0.5 seconds";
  EXPECT_EQ(tick(kVectorF3(0, 0, 1), 0.25f), GRABBED);
}

TEST_F(LedgeGrab, LettingGoWaitsForTheCoolDownAndAResetDoesNot) {
  block();
  grab->setLedgeGrabbing(true);
  hangAt(HANG);
  grab->detachLedgeGrab();
  EXPECT_EQ(tick(kVectorF3(0, 0, 1), 0.25f), tAsked{});
  grab->reset(false);
  grab->setLedgeGrabbing(true);
  EXPECT_EQ(tick(kVectorF3(0, 0, 1), 0.0f), GRABBED);
}

TEST_F(LedgeGrab, ShimmiesTowardsTheScreenSideTheCameraMakesRight) {
  // Hanging near the block's -X end: only the hero's left (local +X) has ledge beside it.
  block();
  const kVectorF3 hang(-1.5f, -1.35f, 0.5f);
  struct {
    const char* name;
    int camera;  // 0 none, 1 behind the hero, -1 in front of it
    float input;
    tAsked expected;
  } const cases[] = {
      {"no camera, right", 0, 1.0f, {}},
      {"no camera, left", 0, -1.0f, {"ledgeStrafeDirection=1"}},
      {"camera behind, right", 1, 1.0f, {}},
      {"camera behind, left", 1, -1.0f, {"ledgeStrafeDirection=1"}},
      {"camera in front, right", -1, 1.0f, {"ledgeStrafeDirection=1"}},
      {"camera in front, left", -1, -1.0f, {}},
      {"weak push", -1, 0.5f, {}},
  };
  for (const auto& c : cases) {
    if (c.camera != 0) world->showCamera(kVectorF3(0, -1.0f * static_cast<float>(c.camera), 0));
    hangAt(hang);
    EXPECT_EQ(strafe(c.input, hang), c.expected) << c.name;
    world->level.cameras = nullptr;
  }
}

TEST_F(LedgeGrab, AShimmyInProgressStopsWhereTheLedgeEnds) {
  block();
  const kVectorF3 hang(-1.5f, -1.35f, 0.5f);
  hangAt(hang);
  EXPECT_EQ(strafe(0.0f, hang), tAsked{}) << "no side is checked";
  grab->setStrafeSafetySide(aLedgeGrabComponent::STRAFE_LEFT);
  EXPECT_EQ(strafe(0.0f, hang), tAsked{});
  grab->setStrafeSafetySide(aLedgeGrabComponent::STRAFE_RIGHT);
  EXPECT_EQ(strafe(0.0f, hang), tAsked{"STOP_STRAFE_MOVEMENT"});
  grab->detachLedgeGrab();
  EXPECT_EQ(strafe(1.0f, hang), tAsked{}) << "not hanging";
}

TEST_F(LedgeGrab, TheJumpUpTestReportsWhetherTheWayUpIsClear) {
  block();
  hangAt(HANG);
  grab->testForLedgeGrabJumpUp();
  EXPECT_EQ(tick(HANG), (tAsked{"LEDGE_GRAB_JUMP_UP_TESTED", "canLedgeGrabJumpUp=true"}));
  EXPECT_EQ(tick(HANG), tAsked{}) << "the request is used up";
  world->box(kVectorF3(0, -4, 3), kVectorF3(2, 2, 1), bit("Wall"));
  grab->testForLedgeGrabJumpUp();
  EXPECT_EQ(tick(HANG), (tAsked{"LEDGE_GRAB_JUMP_UP_TESTED", "canLedgeGrabJumpUp=false"}));
}

TEST_F(LedgeGrab, ThePathMovedIsSampledEveryOneAndAHalfUnitsUpToACap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct {
    const char* name;
    kVectorF3 from;
    kVectorF3 to;
    int samples;
  } const cases[] = {
      {"4 units", kVectorF3(10, 10, 1), kVectorF3(10, 6, 1), 3},
      {"1 unit", kVectorF3(10, 10, 1), kVectorF3(10, 9, 1), 1},
      {"exactly the cap", kVectorF3(10, 10, 1), kVectorF3(10, 10 - 1.5f * aLedgeGrabComponent::MAX_SAMPLES, 1),
       aLedgeGrabComponent::MAX_SAMPLES},
      {"30 units: current position only", kVectorF3(10, 10, 1), kVectorF3(10, -20, 1), 1},
      {"not finite", kVectorF3(10, 10, 1), kVectorF3(nan, 0, 1), 0},
      {"infinite", kVectorF3(10, 10, 1), kVectorF3(inf, 0, 1), 0},
      {"from a non-finite position", kVectorF3(nan, 10, 1), kVectorF3(10, 6, 1), 1},
  };
  for (const auto& c : cases) {
    grab->reset(false);
    grab->setLedgeGrabbing(true);
    tick(c.from);
    tick(c.to);
    EXPECT_EQ(grab->getLastSampleCount(), c.samples) << c.name;
  }
}

TEST_F(LedgeGrab, AFallPastALedgeCatchesItOnTheWay) {
  block();
  grab->setLedgeGrabbing(true);
  // 22 units down, sampled at 18.8, 17.3, ... 2.3, 0.8: the 13th sample finds the top.
  tick(kVectorF3(0, 0, 20.3f));
  EXPECT_EQ(tick(kVectorF3(0, 0, -1.7f)).size(), 4u);
  EXPECT_EQ(grab->getLastSampleCount(), 13);
  EXPECT_TRUE(grab->isCurrentlyHangingOnLedge());
}

TEST_F(LedgeGrab, EachMissingItemFailsInitialising) {
  for (const std::string& item :
       travtest::itemNames("grabbableLedgeSurfaceMask", "detectLedgeOverCollisionMask")) {
    travtest::tTraversalWorld missing(travtest::itemsWith(item));
    aLedgeGrabComponent component;
    kString error;
    EXPECT_FALSE(component.initialise(missing.record.placed(), missing.level, missing.body, error)) << item;
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + item);
  }
}

}  // namespace
