#include "game/HeroSystem/aGrindableRailRiderComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/AudioSystem/aAudioSystem.h"
#include "game/AvatarSystem/aMovementComponent.h"
#include "game/AvatarSystem/aVisualsComponent.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

using herotest::expectNear;

const char* riderItems() {
  return "float railGrindingMaxSpeed = 10.0;\n"
         "float railGrindingAccelerationPerSecond = 5.0;\n"
         "float railGrindingJumpMomentumDecayRate = 2.0;\n"
         "float minimumSquaredDistanceBeforeClearingPreviousRail = 4.0;\n"
         "float distanceFromEndOfRailToNullifyBehaviour = 3.0;\n"
         "string soundCueGrindingLoop = \"GRIND\";\n";
}

// A hero (a plain test object) and an L-shaped rail of 10 + 10 units in one level.
class RiderFixture : public herotest::WorldFixture {
 protected:
  void SetUp() override {
    herotest::WorldFixture::SetUp();
    registerFactory_aGrindableRailArchetype();
    owner.add("Hero", (std::string("inherits Thing;\n") + riderItems()).c_str());
    owner.add("StillHero", "inherits Hero;\noverride float railGrindingMaxSpeed = 0.0;\n");
    owner.add("Rail", "inherits Thing;\noverride string typeName = \"aGrindableRail\";\n"
                      "vector[] grindRailPoints = {(0, 0, 0), (10, 0, 0), (10, 10, 0)};\n"
                      "float collisionWidth = 0.5;\n");
  }
  void TearDown() override {
    rider.reset();
    herotest::WorldFixture::TearDown();
  }

  void start(const char* heroKind = "Hero", const kVectorF3& at = kVectorF3(2, 0.3f, 0)) {
    load({place(heroKind, "hero", 1, kTransform(at, kQuatF4(), 1.0f)), place("Rail", "rail", 2)});
    // The level lets its placements go once made: the rider reads a copy that stays.
    heroRecord = place(heroKind, "heroData", 3);
    hero = find("hero");
    railObject = manager.getGameObject(kToken("rail"));
    ASSERT_NE(railObject, nullptr);
    rail = railObject->getInterface<aiGrindableRail>("aiGrindableRail");
    newRider();
  }
  void newRider() {
    rider = std::make_unique<aGrindableRailRiderComponent>();
    kString error;
    ASSERT_TRUE(rider->initialise(*heroRecord, *hero, visuals, *state.engine, movement, audio, error)) << error.str();
  }
  // The hero's side of a touch: a reference to the rail, then the offer.
  void touch() {
    manager.registerReference(*railObject, *rider);
    rider->attemptToGrindRail(rail, hero->getPosition());
  }
  // Arrives with a step of the given length over the last tick.
  void arriveWithStep(float step) {
    rider->tick(1.0f / 60.0f);
    hero->setPosition(hero->getPosition() + kVectorF3(step, 0, 0));
    rider->tick(1.0f / 60.0f);
  }

  herotest::SoundRig sound;
  herotest::StateRig state;
  aVisualsComponent visuals;
  aMovementComponent movement;
  soundtest::ActiveAudio activeAudio;  // the world and active sound instance the audio plays on
  aAudioComponent& audio = activeAudio.audio;
  kGameObjectRecord* heroRecord = nullptr;
  kGameObject* hero = nullptr;
  kGameObject* railObject = nullptr;
  aiGrindableRail* rail = nullptr;
  std::unique_ptr<aGrindableRailRiderComponent> rider;
};

TEST_F(RiderFixture, ReadsItsItemsInOrder) {
  owner.add("Bare", "inherits Thing;\n");
  struct tCase {
    const char* kind;
    const char* wrongItem;  // given a value of the other kind in the placement, or null
    bool asFloat;
    const char* error;
  };
  const tCase cases[] = {{"Bare", nullptr, false, "Could not get item: railGrindingMaxSpeed"},
                         {"Hero", "soundCueGrindingLoop", true, "Could not get item: soundCueGrindingLoop"},
                         {"Hero", "railGrindingJumpMomentumDecayRate", false, "Could not get item: railGrindingJumpMomentumDecayRate"}};
  s32 id = 10;
  for (const tCase& c : cases) {
    const std::string name = "placed" + std::to_string(id);
    kGameObjectRecord* record = place(c.kind, name.c_str(), id++);
    if (c.wrongItem != nullptr)
      setInstanceValue(record, c.wrongItem, c.asFloat ? kDDFVariant(1.0f) : kDDFVariant(kToken("x")));
    aGrindableRailRiderComponent bare;
    objtest::TestThing thing;
    kString error;
    EXPECT_FALSE(bare.initialise(*record, thing, visuals, *state.engine, movement, audio, error)) << c.kind;
    EXPECT_EQ(std::string(error.str()), c.error);
  }
  start();
  EXPECT_EQ(rider->getMaximumSpeed(), 10.0f);
  EXPECT_EQ(rider->getJumpMomentumDecayRate(), 2.0f);
  EXPECT_EQ(std::string(rider->getGrindingSound().str()), "GRIND");
}

TEST_F(RiderFixture, ArrivalSpeedIsTheLastStepPerSecondCapped) {
  struct tCase {
    float step;
    float speed;
  };
  const tCase cases[] = {{0.1f, 0.1f * 59.999996f}, {0.5f, 10.0f}, {0.0f, 0.0f}};
  start();
  for (const tCase& c : cases) {
    newRider();
    hero->setPosition(kVectorF3(2, 0.3f, 0));
    arriveWithStep(c.step);
    touch();
    rider->onSuccessfulAttachingToGrindableRail();
    EXPECT_NEAR(rider->getSpeed(), c.speed, 1e-4f) << c.step;
  }
}

TEST_F(RiderFixture, AttachPlacesAndTurnsAndStartsTheSound) {
  start();
  touch();
  EXPECT_EQ(state.events("START_GRINDING"), 1);
  EXPECT_EQ(rider->getCandidateRail(), rail);
  rider->onSuccessfulAttachingToGrindableRail();
  EXPECT_EQ(rider->getAttachedRail(), rail);
  EXPECT_EQ(state.events("BEGIN_FULL_RAIL_BEHAVIOUR"), 1);
  EXPECT_EQ(rider->getSegment(), 0);
  expectNear(rider->getRailPosition(), kVectorF3(2, 0, 0), "start");
  expectNear(movement.getTargetRotation().rotated(kVectorF3(0, -1, 0)), kVectorF3(1, 0, 0), "facing along the rail");
  EXPECT_FALSE(movement.isSnapToTarget()) << "turns at the hero's own rate";
  EXPECT_EQ(audio.getLoopingTrackQueueLength(0), 1);
  audio.tick(0.0f);
  EXPECT_EQ(std::string(audio.getLoopingTrackCue(0).str()), "GRIND");
}

TEST_F(RiderFixture, AHeroThatMayNotTurnFacesTheRailAtOnce) {
  start();
  movement.allowTurning(false);
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  expectNear(movement.getTargetRotation().rotated(kVectorF3(0, -1, 0)), kVectorF3(1, 0, 0), "facing along the rail");
  EXPECT_TRUE(movement.isSnapToTarget());
}

TEST_F(RiderFixture, TheHeroClosesInOnTheRailOverTheSettleTime) {
  // A rider without speed stays at its rail point: only the settling moves it.
  start("StillHero", kVectorF3(2, 0.3f, 0.8f));
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  rider->enableMovingAlongGrindRail(true);
  const kVectorF3 steps[] = {kVectorF3(2, 0.15f, 0.4f), kVectorF3(2, 0, 0), kVectorF3(2, 0, 0)};
  for (const kVectorF3& at : steps) {
    rider->tick(0.125f);
    expectNear(hero->getPosition(), at, "settling onto the rail");
  }
}

TEST_F(RiderFixture, NearTheEndNoFullBehaviour) {
  start("Hero", kVectorF3(10.2f, 8, 0));
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  EXPECT_EQ(state.events("START_GRINDING"), 1);
  EXPECT_EQ(state.events("BEGIN_FULL_RAIL_BEHAVIOUR"), 0);
}

TEST_F(RiderFixture, MovingAcceleratesKeepsTheFootOnTheRailAndSetsTheVolume) {
  start();
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  audio.tick(0.0f);
  rider->enableMovingAlongGrindRail(true);
  struct tStep {
    float speed;
    kVectorF3 position;
  };
  // From speed 0 at x = 2, accelerating by 5 per second up to 10, dt = 0.5.
  const tStep steps[] = {{2.5f, kVectorF3(3.25f, 0, 0)}, {5.0f, kVectorF3(5.75f, 0, 0)},
                         {7.5f, kVectorF3(9.5f, 0, 0)},  {10.0f, kVectorF3(10, 4.5f, 0)},
                         {10.0f, kVectorF3(10, 9.5f, 0)}};
  kVectorF3 total;
  for (const tStep& s : steps) {
    rider->tick(0.5f);
    EXPECT_NEAR(rider->getSpeed(), s.speed, 1e-5f);
    expectNear(hero->getPosition(), s.position, "hero on the rail");
    EXPECT_NEAR(herotest::SoundRig::volumeOf(audio.getLoopingTrackHandle(0)),
                kSoundSystem::gainToDecibels(s.speed / 10.0f), 1e-4f);
    total += rider->getAccumulatedGrindingMovement();
    expectNear(rider->getAccumulatedGrindingMovement(), kVectorF3(), "taken");
  }
  expectNear(total, kVectorF3(8, 9.5f, 0), "the rail moves summed");
  expectNear(movement.getTargetRotation().rotated(kVectorF3(0, -1, 0)), kVectorF3(0, 1, 0), "turned at the joint");
  kQuatF4 rotation;
  ASSERT_TRUE(rider->getCurrentSegmentRotation(rotation));
  expectNear(rotation.rotated(kVectorF3(0, -1, 0)), kVectorF3(0, 1, 0), "segment rotation");
  EXPECT_EQ(state.events("FALLEN_OFF_RAIL"), 0);
  rider->tick(0.5f);
  EXPECT_EQ(state.events("FALLEN_OFF_RAIL"), 1);
}

TEST_F(RiderFixture, NoTopSpeedMeansSilence) {
  start("StillHero");
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  audio.tick(0.0f);
  rider->enableMovingAlongGrindRail(true);
  rider->tick(0.5f);
  EXPECT_EQ(rider->getSpeed(), 0.0f);
  EXPECT_EQ(herotest::SoundRig::volumeOf(audio.getLoopingTrackHandle(0)), kSoundSystem::SILENT_DB);
}

TEST_F(RiderFixture, DetachWithAndWithoutMomentum) {
  struct tCase {
    bool keep;
    kVectorF3 momentum;
  };
  // Without momentum first: the movement component is shared by both cases.
  const tCase cases[] = {{false, kVectorF3()}, {true, kVectorF3(6.0f, 0, 0)}};
  start();
  for (const tCase& c : cases) {
    newRider();
    hero->setPosition(kVectorF3(2, 0.3f, 0));
    arriveWithStep(0.1f);
    touch();
    rider->onSuccessfulAttachingToGrindableRail();
    rider->detachFromGrindRail(c.keep);
    expectNear(rider->getDetachMomentum(), c.momentum * (0.1f * 59.999996f / 6.0f), "momentum");
    // The movement component carries it on from the rail, fading at the rider's decay rate.
    if (c.keep) {
      EXPECT_TRUE(movement.isAffectedByForce());
    }
    expectNear(movement.getForce(), c.momentum * (0.1f * 59.999996f / 6.0f), "force");
    EXPECT_EQ(movement.getForceDamping(), c.keep ? rider->getJumpMomentumDecayRate() : 0.0f);
    EXPECT_EQ(rider->getAttachedRail(), nullptr);
    EXPECT_EQ(rider->getPreviousRail(), rail);
    EXPECT_EQ(rider->getSpeed(), 0.0f);
    expectNear(rider->getLastDetachPoint(), hero->getPosition(), "detach point");
    EXPECT_EQ(audio.getLoopingTrackHandle(0), -1);
    EXPECT_FALSE(rider->getCurrentSegmentRotation(*std::make_unique<kQuatF4>()));
  }
}

TEST_F(RiderFixture, TheRailJustLeftIsShunnedUntilTheHeroMovesAway) {
  start();
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  rider->detachFromGrindRail(false);
  // The candidate named the rail left: a stray confirmation takes nothing.
  EXPECT_EQ(rider->getCandidateRail(), nullptr);
  rider->onSuccessfulAttachingToGrindableRail();
  EXPECT_EQ(rider->getAttachedRail(), nullptr);
  touch();
  EXPECT_EQ(state.events("START_GRINDING"), 1);
  hero->setPosition(hero->getPosition() + kVectorF3(0, 0, 1.9f));
  rider->tick(0.0f);
  EXPECT_EQ(rider->getPreviousRail(), rail);
  hero->setPosition(hero->getPosition() + kVectorF3(0, 0, 0.2f));
  rider->tick(0.0f);
  EXPECT_EQ(rider->getPreviousRail(), nullptr);
  touch();
  EXPECT_EQ(state.events("START_GRINDING"), 2);
}

TEST_F(RiderFixture, ReferencesAreGivenUp) {
  start();
  touch();
  EXPECT_EQ(referencesTo(*railObject), 1);
  rider->onSuccessfulAttachingToGrindableRail();
  rider->detachFromGrindRail(true);
  EXPECT_EQ(referencesTo(*railObject), 0);
  rider->tick(0.0f);
  hero->setPosition(kVectorF3(50, 0, 0));
  rider->tick(0.0f);
  touch();
  rider.reset();
  EXPECT_EQ(referencesTo(*railObject), 0);
}

TEST_F(RiderFixture, ARailRemovedWhileRiddenDropsTheRider) {
  start();
  touch();
  rider->onSuccessfulAttachingToGrindableRail();
  rider->enableMovingAlongGrindRail(true);
  manager.destroyGameObject(*railObject);
  update({});
  EXPECT_EQ(state.events("FALLEN_OFF_RAIL"), 1);
  EXPECT_EQ(rider->getAttachedRail(), nullptr);
  EXPECT_EQ(rider->getCandidateRail(), nullptr);
  rider->tick(0.5f);
  rider->onSuccessfulAttachingToGrindableRail();
  EXPECT_EQ(rider->getAttachedRail(), nullptr);
}

}  // namespace
