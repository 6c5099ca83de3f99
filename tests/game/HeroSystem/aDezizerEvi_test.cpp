// The flutter eye: its foundation's messages, the fuel rules (drain, lifting drain, fountain
// refill, pickups, the infinite-fuel cheat, resets), the drive's lift and gravity speeds with
// the forward glide while sinking, the animation after each end, and a device whose
// initialisation failed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/AudioSystem/aAudioSystem.h"
#include "game/HeroSystem/aDezizerEvi.h"
#include "tests/game/HeroSystem/GearTestSupport.h"

namespace {

class FlutterEye : public geartest::GearWorld {
 protected:
  std::string load(aDezizerEviFoundation& foundation, const std::map<std::string, std::string>& changes = {}) {
    bool ok = false;
    const std::string error = loadGear("Eye", foundation, changes, &ok);
    EXPECT_EQ(ok, error.empty()) << error;
    return error;
  }
  // A device on a hero facing -Y (the model's forward) at the origin.
  void make(aDezizerEvi& eye, const aDezizerEviFoundation& foundation, bool infinite = false) {
    kString error;
    ASSERT_TRUE(eye.initialise(hero, kTransform(), foundation, audio, true, infinite, error)) << error.str();
  }
  objtest::TestThing hero;
  aAudioComponent audio;
};

TEST_F(FlutterEye, FoundationReadsItsItemsInOrder) {
  aDezizerEviFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  EXPECT_EQ(foundation.getPropElementBoneName(), kToken("Back"));
  EXPECT_FLOAT_EQ(foundation.maxFuel, 10.0f);
  EXPECT_FLOAT_EQ(foundation.fuelUsagePerSecond, 1.0f);
  EXPECT_FLOAT_EQ(foundation.fuelUsageScaleWhileLifting, 3.0f);
  EXPECT_FLOAT_EQ(foundation.fountainFuelRatePerSecond, 4.0f);
  EXPECT_FLOAT_EQ(foundation.liftMaxSpeed, 6.0f);
  EXPECT_FLOAT_EQ(foundation.gravityMaxSpeed, 6.0f);  // read from the same item
  EXPECT_FLOAT_EQ(foundation.liftAcceleration, 8.0f);
  EXPECT_FLOAT_EQ(foundation.gravityAcceleration, 4.0f);
  EXPECT_NE(foundation.flutterEyeElement, nullptr);
  EXPECT_NE(foundation.cocoonElement, nullptr);

  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    std::string error;
  } cases[] = {
      {"file first", {{"dezizerEviPropFileName", ""}, {"gravityAcceleration", ""}}, "Could not get item: dezizerEviPropFileName"},
      {"cocoon", {{"dezizerEviPropCocoonFileName", ""}}, "Could not get item: dezizerEviPropCocoonFileName"},
      {"bone", {{"dezizerEviPropBoneName", ""}}, "Could not get item: dezizerEviPropBoneName"},
      {"fuel", {{"dezizerEviMaxFuel", "int dezizerEviMaxFuel = 10;"}}, "Could not get item: dezizerEviMaxFuel"},
      {"usage", {{"dezizerEviFuelUsagePerSecond", ""}}, "Could not get item: dezizerEviFuelUsagePerSecond"},
      {"scale", {{"dezizerEviFuelUsageScaleWhileLifting", ""}}, "Could not get item: dezizerEviFuelUsageScaleWhileLifting"},
      {"fountain", {{"fuelFountainGiveFuelRatePerSecond", ""}}, "Could not get item: fuelFountainGiveFuelRatePerSecond"},
      {"lift speed", {{"liftMaxSpeed", ""}}, "Could not get item: liftMaxSpeed"},
      {"lift", {{"liftAcceleration", ""}}, "Could not get item: liftAcceleration"},
      {"gravity", {{"gravityAcceleration", ""}}, "Could not get item: gravityAcceleration"},
      {"empty bone", {{"dezizerEviPropBoneName", "string dezizerEviPropBoneName = \"\";"},
                      {"dezizerEviPropFileName", "string dezizerEviPropFileName = \"\";"}},
       "A bone name was not supplied for the flutter eye to attach to."},
      {"actor", {{"dezizerEviPropFileName", "string dezizerEviPropFileName = \"\";"}},
       "Prop element creation failed while trying to create from file ."},
      {"cocoon file", {{"dezizerEviPropCocoonFileName", "string dezizerEviPropCocoonFileName = \"\";"}},
       "Cocoon prop element creation failed while trying to create from file ."},
  };
  for (const auto& c : cases) {
    aDezizerEviFoundation other;
    EXPECT_EQ(load(other, c.changes), c.error) << c.what;
  }
}

// Fuel after each step, from a full or empty device.
TEST_F(FlutterEye, FuelRules) {
  aDezizerEviFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  struct tStep {
    const char* what;
    void (*act)(aDezizerEvi&);
    float fuel;
  };
  const struct {
    const char* scenario;
    std::vector<tStep> steps;
  } cases[] = {
      {"starts empty and stays so", {{"tick", [](aDezizerEvi& e) { e.tick(1.0f); }, 0.0f}}},
      {"pickups cap at the maximum",
       {{"give 4", [](aDezizerEvi& e) { e.giveFuel(4.0f); }, 4.0f},
        {"give 100", [](aDezizerEvi& e) { e.giveFuel(100.0f); }, 10.0f}}},
      {"drains at the usage, faster while lifting, engaged or not",
       {{"fill", [](aDezizerEvi& e) { e.giveFuel(10.0f); }, 10.0f},
        {"idle second", [](aDezizerEvi& e) { e.tick(1.0f); }, 9.0f},
        {"lifting second", [](aDezizerEvi& e) {
           e.setCurrentlyLifting(true);
           e.tick(1.0f);
         }, 6.0f},
        {"down to zero", [](aDezizerEvi& e) { e.tick(5.0f); }, 0.0f}}},
      // The tick that reaches the level also drains; the next refills to it and drains again.
      {"a fountain fills at its rate up to its level without draining",
       {{"enter at 5", [](aDezizerEvi& e) { e.setInsideFuelFountainZone(true, 5.0f); }, 0.0f},
        {"half second", [](aDezizerEvi& e) { e.tick(0.5f); }, 2.0f},
        {"reaching the level", [](aDezizerEvi& e) { e.tick(1.0f); }, 4.0f},
        {"held just under it", [](aDezizerEvi& e) { e.tick(1.0f); }, 4.0f},
        {"left: drains", [](aDezizerEvi& e) {
           e.setInsideFuelFountainZone(false, 0.0f);
           e.tick(1.0f);
         }, 3.0f}}},
      {"a fountain below the fuel only drains",
       {{"fill", [](aDezizerEvi& e) { e.giveFuel(8.0f); }, 8.0f},
        {"enter at 3", [](aDezizerEvi& e) { e.setInsideFuelFountainZone(true, 3.0f); }, 8.0f},
        {"tick", [](aDezizerEvi& e) { e.tick(1.0f); }, 7.0f}}},
      {"a fountain level above the maximum is capped",
       {{"enter at 50", [](aDezizerEvi& e) { e.setInsideFuelFountainZone(true, 50.0f); }, 0.0f},
        {"a second", [](aDezizerEvi& e) { e.tick(1.0f); }, 4.0f},
        {"two", [](aDezizerEvi& e) { e.tick(1.0f); }, 8.0f},
        {"at the maximum", [](aDezizerEvi& e) { e.tick(1.0f); }, 9.0f}}},
      {"the cheat fills and keeps full",
       {{"cheat", [](aDezizerEvi& e) { e.applyInfiniteDezizerEviFuelCheat(); }, 10.0f},
        {"lifting", [](aDezizerEvi& e) {
           e.setCurrentlyLifting(true);
           e.tick(3.0f);
         }, 10.0f},
        {"reset", [](aDezizerEvi& e) { e.processResetMessage(false); }, 10.0f}}},
      {"a reset empties; a kept-fuel reset does not",
       {{"fill", [](aDezizerEvi& e) { e.giveFuel(6.0f); }, 6.0f},
        {"keep", [](aDezizerEvi& e) { e.processResetMessage(true); }, 6.0f},
        {"reset", [](aDezizerEvi& e) { e.processResetMessage(false); }, 0.0f}}},
  };
  for (const auto& c : cases) {
    aDezizerEvi eye;
    make(eye, foundation);
    EXPECT_FLOAT_EQ(eye.getMaximumFuelLevel(), 10.0f);
    for (const tStep& s : c.steps) {
      s.act(eye);
      EXPECT_NEAR(eye.getFuelLevel(), s.fuel, 1e-4f) << c.scenario << ": " << s.what;
    }
  }
  aDezizerEvi infinite;
  make(infinite, foundation, true);
  EXPECT_FLOAT_EQ(infinite.getFuelLevel(), 10.0f) << "infinite fuel starts full";
}

// Lift raises the speed by its acceleration to its maximum; release lowers it by gravity to
// the negative maximum, gliding forward at a quarter of the sinking speed.
TEST_F(FlutterEye, LiftGravityAndGlide) {
  aDezizerEviFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aDezizerEvi eye;
  make(eye, foundation);
  const struct {
    const char* what;
    bool drive, lifting;
    float dt;
    float speed;
    kVectorF3 moved;
  } steps[] = {
      {"lifting without the drive", false, true, 0.5f, 0.0f, {0, 0, 0}},
      {"half a second of lift", true, true, 0.5f, 4.0f, {0, 0, 2}},
      {"up to the maximum", true, true, 0.5f, 6.0f, {0, 0, 3}},
      {"stays at the maximum", true, true, 0.5f, 6.0f, {0, 0, 3}},
      {"released: slowing", true, false, 1.0f, 2.0f, {0, 0, 2}},
      {"sinking and gliding", true, false, 1.0f, -2.0f, {0, -0.5f, -2}},
      {"to the sinking maximum", true, false, 2.0f, -6.0f, {0, -3, -12}},
      {"disengaged: stops at once", false, false, 1.0f, 0.0f, {0, 0, 0}},
      {"engaged again from rest", true, true, 0.25f, 2.0f, {0, 0, 0.5f}},
  };
  for (const auto& s : steps) {
    eye.setIsUsingDezizerEviDrive(s.drive);
    eye.setCurrentlyLifting(s.lifting);
    const kVectorF3 before = hero.getPosition();
    eye.tick(s.dt);
    EXPECT_NEAR(eye.getLiftVelocity(), s.speed, 1e-4f) << s.what;
    const kVectorF3 moved = hero.getPosition() - before;
    EXPECT_NEAR(moved.x, s.moved.x, 1e-4f) << s.what;
    EXPECT_NEAR(moved.y, s.moved.y, 1e-4f) << s.what;
    EXPECT_NEAR(moved.z, s.moved.z, 1e-4f) << s.what;
  }
  // The glide follows the hero's facing.
  hero.setRotation(kQuatF4::aligned(kVectorF3(0, -1, 0), kVectorF3(1, 0, 0)));
  eye.setCurrentlyLifting(false);
  const kVectorF3 before = hero.getPosition();
  eye.tick(1.0f);
  EXPECT_NEAR((hero.getPosition() - before).x, 0.5f, 1e-3f);
}

// After "DezizerEviFold" the device idles in the pod; after any other end it glides.
TEST_F(FlutterEye, AnimationAfterEachEnd) {
  aDezizerEviFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aDezizerEvi eye;
  make(eye, foundation);
  kActorInstance* actor = eye.getActorInstance();
  ASSERT_NE(actor, nullptr);
  ASSERT_TRUE(activate(*actor));
  world_->tick(0.1f);
  EXPECT_STREQ(actor->getAnimatedModel()->getState().m_name.str(), "DezizerEviPodIdle");
  const struct {
    const char* played;
    const char* after;
  } cases[] = {{"DezizerEviExpand", "DezizerEviGlide"}, {"DezizerEviFold", "DezizerEviPodIdle"},
               {"DezizerEviGlide", "DezizerEviGlide"}};
  for (const auto& c : cases) {
    eye.visualInstancePlayAnimation(kToken(c.played), false);
    world_->tick(0.05f);
    EXPECT_STREQ(actor->getAnimatedModel()->getState().m_name.str(), c.played);
    world_->tick(1.5f);  // past the end; the follow-up is queued
    world_->tick(0.05f);
    EXPECT_STREQ(actor->getAnimatedModel()->getState().m_name.str(), c.after) << c.played;
  }
  world_->flushSceneDatabase();
  EXPECT_TRUE(visible(*actor));
  EXPECT_TRUE(actor->getPropertyMask().testFlag(kInstance::ePropertyShadowCaster));
  EXPECT_TRUE(audio.isListeningTo(*actor));
  eye.setVisible(false);
  world_->flushSceneDatabase();
  EXPECT_FALSE(visible(*actor));
  EXPECT_FALSE(visible(*eye.getCocoonInstance()));
  eye.setTransform(objtest::at(4.0f));
  world_->flushSceneDatabase();
  EXPECT_FLOAT_EQ(actor->getTransform().getTranslate().x, 4.0f);
  EXPECT_FLOAT_EQ(eye.getCocoonInstance()->getTransform().getTranslate().x, 4.0f);
}

// A device whose initialisation failed keeps what it made; nothing it lacks is touched.
TEST_F(FlutterEye, AfterAFailedInitialise) {
  aDezizerEviFoundation loaded;
  ASSERT_EQ(load(loaded), "");
  aDezizerEviFoundation noCocoon;
  noCocoon.flutterEyeElement = loaded.flutterEyeElement;
  noCocoon.maxFuel = 5.0f;
  aDezizerEviFoundation empty;
  const struct {
    const char* what;
    const aDezizerEviFoundation* foundation;
    const char* error;
  } cases[] = {{"no actor", &empty, "Failed to initialise actor instance."},
               {"no cocoon", &noCocoon, "Failed to initialise prop instance."}};
  for (const auto& c : cases) {
    aDezizerEvi eye;
    kString error;
    EXPECT_FALSE(eye.initialise(hero, kTransform(), *c.foundation, audio, false, true, error)) << c.what;
    EXPECT_STREQ(error.str(), c.error);
    eye.tick(1.0f);
    eye.giveFuel(1.0f);
    eye.setIsUsingDezizerEviDrive(true);
    eye.setCurrentlyLifting(true);
    eye.tick(1.0f);
    eye.processResetMessage(false);
    eye.setTransform(objtest::at(1.0f));
    eye.setVisible(true);
    eye.visualInstancePlayAnimation(kToken("DezizerEviGlide"), true);
    eye.onAnimationEnd(kToken("DezizerEviFold"));
    eye.applyInfiniteDezizerEviFuelCheat();
    EXPECT_LE(eye.getFuelLevel(), eye.getMaximumFuelLevel());
  }
  // Never initialised at all.
  aDezizerEvi bare;
  bare.tick(1.0f);
  bare.giveFuel(3.0f);
  EXPECT_FLOAT_EQ(bare.getFuelLevel(), 0.0f);
  bare.setTransform(kTransform());
  bare.onAnimationEnd(kToken("DezizerEviFold"));
  world_->flushSceneDatabase();
}

}  // namespace
