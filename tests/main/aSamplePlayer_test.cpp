// The sample player's controller, a hero player controller made from the hero's record: its
// "se_" messages switch the traversal components through the controller's setters and refuse
// wrong arguments without acting; a record missing an item leaves it idle; only a collision
// world is searched; its walk follows the controller's smoothed ratio and the jump event
// starts its jump, and a pad shut out walks nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/framework/MediatorSystem/kMediator.h"
#include "engine/framework/MediatorSystem/kiMediatedAttacker.h"
#include "main/aSamplePlayer.h"
#include "tests/game/HeroSystem/HeroControllerTestSupport.h"

namespace sample_player_controller_test {

using heroctltest::stick;
using heroctltest::tPad;

kMessageVariantArray args() { return kMessageVariantArray(); }
template <class T>
kMessageVariantArray args(const T& value) {
  return kMessageVariantArray(value);
}

class SamplePlayerController : public heroctltest::HeroControllerFixture {
 protected:
  void SetUp() override {
    heroctltest::HeroControllerFixture::SetUp();
    if (HasFatalFailure()) return;
    // The fixture's own record is let go once the manager is ready: a fresh placement.
    sampleRecord = place("Hero", "sampleData", 2);
    ASSERT_NE(sampleRecord, nullptr);
    sample = makeSample(*sampleRecord, true);
    ASSERT_NE(sample, nullptr);
  }
  void TearDown() override {
    sample.reset();
    heroctltest::HeroControllerFixture::TearDown();
  }

  std::unique_ptr<aSamplePlayerController> makeSample(const kGameObjectRecord& record, bool withCollision,
                                                      kString* error = nullptr) {
    std::unique_ptr<aSamplePlayerController> made(new (kMemorySystem::getDefaultHeap())
                                                      aSamplePlayerController(kToken("Tester")));
    kString text;
    if (!made->initialiseHero(record, trav.level, trav.body, manager, activeAudio.audio, hero, text)) {
      if (error != nullptr) *error = text;
      return nullptr;
    }
    made->onPostCreate(manager, trav.level, withCollision ? &trav.collision() : nullptr, trav.shapeOwner(), 0.5f);
    made->assignController(pad.get());
    return made;
  }

  // One frame of remote 0 through the sample controller (raw pad: none).
  aControllerCommandStructure& tickSample(const tPad& p, float dt = 1.0f / 60.0f) {
    inputFrame(p, dt);
    local->tick(dt);
    commands = std::make_unique<aControllerCommandStructure>();
    sample->tickWithPad(dt, heroTransform, nullptr, *commands);
    return *commands;
  }

  kGameObjectRecord* sampleRecord = nullptr;
  std::unique_ptr<aSamplePlayerController> sample;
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
  sample->getLedgeSave().enabled = false;
  for (const tCase& c : cases) {
    EXPECT_TRUE(sample->handleStateMessage(kToken(c.name), c.arguments)) << c.name;
    EXPECT_EQ(sample->getLedgeGrab().isCurrentlyHangingOnLedge(), c.hanging) << c.name;
    EXPECT_EQ(sample->getLedgeGrab().getLedgeObjectId(), c.ledge) << c.name;
    EXPECT_EQ(sample->getLedgeSave().enabled, c.ledgeSave) << c.name;
  }
  EXPECT_FALSE(sample->handleStateMessage(kToken("se_notAMessage"), args()));
  EXPECT_FALSE(sample->handleStateMessage(kToken("PUNCHED"), args()));
}

TEST_F(SamplePlayerController, TheComponentsSearchOnlyInACollisionWorld) {
  // A ledge ahead of a hero that may grab: a search finds it, no collision world no search.
  trav.box(kVectorF3(0, -4, 1.5f), kVectorF3(1, 1, 0.5f), travtest::bit("LedgeGrab"));
  for (const bool withCollision : {true, false}) {
    std::unique_ptr<aSamplePlayerController> player = makeSample(*sampleRecord, withCollision);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->handleStateMessage(kToken("se_shouldLedgeGrab"), args(true)));
    aControllerCommandStructure c;
    player->tickWithPad(1.0f / 60.0f, heroTransform, nullptr, c);
    const travtest::tAsked asked = travtest::asked(c);
    const bool grabbed = std::find(asked.begin(), asked.end(), "GRAB_LEDGE") != asked.end();
    EXPECT_EQ(grabbed, withCollision);
    EXPECT_EQ(player->getLedgeGrab().isCurrentlyHangingOnLedge(), withCollision);
    EXPECT_EQ(player->getWalkVelocity().squaredLength(), 0.0f);
  }
}

TEST_F(SamplePlayerController, AMissingItemLeavesTheControllerOff) {
  s32 id = 200;
  for (const char* item : {"grabbableLedgeSurfaceMask", "findClimbableWallRayCastOffsets",
                           "verticalTerminatingSurfaceMask", "detectLedgeOverReadAheadDistance",
                           "movementBlendingFastAnimName"}) {
    const std::string kind = std::string("SampleWithout_") + item;
    owner.add(kind.c_str(), "inherits Thing;\n" + travtest::itemsWith(item));
    kString error;
    std::unique_ptr<aSamplePlayerController> player(new (kMemorySystem::getDefaultHeap())
                                                        aSamplePlayerController(kToken("Tester")));
    EXPECT_FALSE(player->initialiseHero(*place(kind.c_str(), kind.c_str(), ++id), trav.level, trav.body, manager,
                                        activeAudio.audio, hero, error))
        << item;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + item);
    EXPECT_FALSE(player->isTraversalReady()) << item;
    // Idle, it reads no stick.
    player->assignController(pad.get());
    inputFrame(stick(0.0f, 1.0f), 0.25f);
    local->tick(0.25f);
    aControllerCommandStructure c;
    player->tickWithPad(0.25f, heroTransform, nullptr, c);
    EXPECT_EQ(player->getWalkVelocity().squaredLength(), 0.0f) << item;
  }
}

TEST_F(SamplePlayerController, TheWalkFollowsTheSmoothedRatioAndTheJumpEventJumps) {
  // The camera looks along +Y: the stick's up walks that way, faster each frame up to the
  // walking speed, and A's jump event starts a jump that stops the walk.
  float last = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    tickSample(stick(0.0f, 1.0f));
    const kVectorF3& walk = sample->getWalkVelocity();
    EXPECT_GT(walk.y, 0.0f) << frame;
    EXPECT_GE(walk.y, last) << frame;
    EXPECT_NEAR(walk.y, aSamplePlayerController::WALK_SPEED * sample->getCurrentMoveSpeedRatio(), 1e-4f) << frame;
    last = walk.y;
  }
  EXPECT_NEAR(last, aSamplePlayerController::WALK_SPEED, 1e-4f);
  const aControllerCommandStructure& jump = tickSample(stick(0.0f, 1.0f, KPAD_BUTTON_A));
  EXPECT_TRUE(jump.hasTeleportOverTimeRequest());
  EXPECT_GT(jump.getTeleportOverTimePosition().y, heroTransform.getTranslate().y);
  EXPECT_EQ(sample->getWalkVelocity().squaredLength(), 0.0f);
  // The jump carries the player until its time is up, then reports its end.
  bool ended = false;
  for (int frame = 0; frame < 30 && !ended; ++frame) {
    const aControllerCommandStructure& c = tickSample(stick(0.0f, 0.0f));
    const travtest::tAsked asked = travtest::asked(c);
    ended = std::find(asked.begin(), asked.end(), "JUMP_ENDED") != asked.end();
  }
  EXPECT_TRUE(ended);
}

TEST_F(SamplePlayerController, TheStickIsIgnoredWhileThePadIsShutOut) {
  // Each row: the exclusion count raised (+1), released (-1) or left, an exclusion time, and
  // whether the stick walks the player in that frame.
  const struct {
    s32 raise;
    float time;
    bool walks;
  } frames[] = {{0, 0.0f, true}, {+1, 0.0f, false}, {-1, 0.0f, true}, {0, 0.5f, false}, {0, 0.0f, true}};
  for (const auto& f : frames) {
    if (f.raise != 0) sample->setGamePadAccessExclusion(f.raise > 0);
    sample->setGamePadAccessExclusionTime(f.time);
    // Each frame starts from rest, so only this frame's reading can walk.
    aControllerCommandStructure reset;
    sample->processResetMessage(false, reset);
    tickSample(stick(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(sample->getWalkVelocity().squaredLength() > 0.0f, f.walks) << f.raise << " " << f.time;
  }
}

TEST_F(SamplePlayerController, ARespawnPointIsAskedForOnceByTheNextFullReset) {
  const kVectorF3 point(-10.0f, -6.0f, 3.05f);
  const kVectorF3 facing(0.0f, -1.0f, 0.0f);
  // Each row: whether the point is set before the reset, the reset's kind, and whether the
  // reset asks to be put there.
  const struct {
    bool set;
    bool partial;
    bool teleports;
  } resets[] = {{false, false, false}, {true, true, false}, {false, false, true}, {false, false, false},
                {true, false, true}};
  for (const auto& r : resets) {
    if (r.set) sample->setRespawnPoint(point, facing);
    aControllerCommandStructure c;
    sample->processResetMessage(r.partial, c);
    EXPECT_EQ(c.hasTeleportRequest(), r.teleports) << r.set << " " << r.partial;
    if (!r.teleports) continue;
    EXPECT_EQ(c.getTeleportPosition(), point);
    EXPECT_TRUE(c.hasFaceDirectionRequest());
    EXPECT_EQ(c.getFaceDirection(), facing);
    EXPECT_FALSE(sample->hasRespawnPoint());
  }
}

// An enemy's view of the sample player: it finds the defender through the player's thunk
// and registers against it with the level's mediator, as against the hero.
class SamplePlayerAttacker : public kiMediatedAttacker {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void giveAttackTicket() override { ++given; }
  void revokeAttackTicket() override {}
  s32 given = 0;
};

TEST(SamplePlayerDefender, EnemiesFindItAndRegisterAgainstIt) {
  aSamplePlayer player;
  const kGameObject& object = player;
  const struct {
    const char* name;
    bool answers;
  } names[] = {{"kiMediatedDefender", true}, {"aiPlayer", true}, {"aiTrackedObject", true}, {"aiNothing", false}};
  for (const auto& n : names) EXPECT_EQ(object.getThunk(n.name) >= 0, n.answers) << n.name;
  const s32 offset = object.getThunk("kiMediatedDefender");
  ASSERT_GE(offset, 0);
  kiMediatedDefender* defender = reinterpret_cast<kiMediatedDefender*>(
      reinterpret_cast<char*>(static_cast<kGameObject*>(&player)) + offset);
  EXPECT_EQ(defender, static_cast<kiMediatedDefender*>(&player));

  kMediator mediator;
  SamplePlayerAttacker first;
  SamplePlayerAttacker second;
  // Until the player registers (its activation does), nobody can attack it.
  EXPECT_FALSE(mediator.registerAttacker(defender, &first));
  ASSERT_TRUE(mediator.registerDefender(defender));
  EXPECT_TRUE(mediator.registerAttacker(defender, &first));
  EXPECT_TRUE(mediator.registerAttacker(defender, &second));
  EXPECT_EQ(mediator.getNoAttackers(defender), 2);
  EXPECT_TRUE(mediator.deregisterAttacker(&first));
  EXPECT_EQ(mediator.getNoAttackers(defender), 1);
  // Deactivated, it leaves the mediator: no attacker can register against it any more.
  EXPECT_TRUE(mediator.deregisterDefender(defender));
  EXPECT_EQ(mediator.getDefender(), nullptr);
  EXPECT_FALSE(mediator.registerAttacker(defender, &first));
}

}  // namespace sample_player_controller_test
