#include "game/BallisticTrapSystem/aBallisticTrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "tests/engine/core/AnimationSystem/ClipFixture.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"
#include "tests/game/PropSystem/FakePropSupport.h"
#include "tests/support/FakeProp.h"

namespace {

using projtest::TestProjectile;
using projtest::TestProjectileArchetype;

const char* const kTrapModel = "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nclip spit 2\npos root 0 0 0 0\n";

// A prop whose world placement the test sets.
class PlacedProp : public proptest::FakeProp {
 public:
  void placeAt(const kTransform& transform) { m_transform = transform; }
};

std::string trapDDF(const char* projectile, const char* extra) {
  return std::string("inherits Thing;\noverride string typeName = \"aBallisticTrap\";\n"
                     "override float activationRadius = 40.0;\n"
                     "string projectileName = \"") +
         projectile +
         "\";\n"
         "instance propInstance = null;\n"
         "child element[] elements = {};\n"
         "vector spawnProjectilePosition = (0, 0, 1);\n"
         "vector spawnProjectileDirection = (2, 0, 0);\n"
         "string toggleWhileEvent = \"\";\n"
         "bool startsNotShooting = false;\n" + proptest::kAlphaItems + extra;
}

class TrapFixture : public projtest::ProjectileFixture {
 protected:
  void SetUp() override {
    ProjectileFixture::SetUp();
    registerFactory_aBallisticTrapArchetype();
    owner.add("Trap", trapDDF("Bolt", "float[] timesToFire = {0.5, 1.0};\nfloat lengthOfPatternLoop = 1.0;\n").c_str());
    owner.add("FlashTrap", trapDDF("Flash", "float[] timesToFire = {0.5};\nfloat lengthOfPatternLoop = 1.0;\n").c_str());
    owner.add("LostTrap", trapDDF("NoSuchKind", "float[] timesToFire = {0.5};\nfloat lengthOfPatternLoop = 1.0;\n").c_str());
    owner.add("AnimatedTrap", trapDDF("Bolt", "float[] timesToFire = {2.0};\nfloat lengthOfPatternLoop = 0.0;\n").c_str());
    owner.add("NoTimes", trapDDF("Bolt", "float lengthOfPatternLoop = 1.0;\n").c_str());
    owner.add("NoProjectile", "inherits Thing;\noverride string typeName = \"aBallisticTrap\";\n");
    begin();
  }
  void TearDown() override {
    manager.clear();
    playing.stop();
    ProjectileFixture::TearDown();
  }

  // The trap of the kind, its record edited before it is made, activated with a still clock;
  // null with the manager's report in error.
  aBallisticTrap* trap(const char* kind, const kTransform& at = objtest::at(0.0f), kInstance* prop = nullptr,
                       const std::function<void(kGameObjectRecord*)>& edit = {}) {
    const std::string name = "trap" + std::to_string(nextId);
    kGameObjectRecord* record = place(kind, name.c_str(), nextId++, at);
    if (record == nullptr) return nullptr;
    setInstanceValue(record, "propInstance", kDDFVariant(prop));
    if (edit) edit(record);
    error = kString();
    const keResult made = manager.initialise2(record, records, error);
    manager.initialise3(error);
    if (made != eResultSucceeded) return nullptr;
    update({kVectorF3(0.0f, 0.0f, 0.0f)}, 0.0f);
    return dynamic_cast<aBallisticTrap*>(manager.getGameObject(kToken(name.c_str())));
  }
  // Shots made by one tick of the trap.
  int shotsIn(aBallisticTrap& t, float dt) {
    const s32 before = manager.getRegisteredCount();
    t.tick(dt);
    return manager.getRegisteredCount() - before;
  }
  PlacedProp& posedProp() {
    if (!playing.model) playing.start(kTrapModel, "trap.kmf", "spit");
    prop.lend(playing.model.get());
    return prop;
  }

  qvtest::PlayingModel playing;
  PlacedProp prop;
  kString error;
};

TEST_F(TrapFixture, ReadsItsItemsAndRefusesAMissingOne) {
  aBallisticTrap* t = trap("Trap");
  ASSERT_NE(t, nullptr) << error.str();
  EXPECT_EQ(t->getArchetype()->getProjectileName(), kToken("Bolt"));
  ASSERT_EQ(t->getTimesToFire().getCount(), 2);
  EXPECT_FLOAT_EQ(t->getLengthOfPatternLoop(), 1.0f);
  EXPECT_FALSE(t->getLoopFollowsAnimation());
  // Direction (2, 0, 0), normalised: a projectile leaving along -y turns to +x.
  const kVectorF3 along = t->getSpawnProjectileRotation().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(along.x, 1.0f, 1e-5f);
  EXPECT_NEAR(along.y, 0.0f, 1e-5f);
  EXPECT_EQ(t->getAudioComponent(), nullptr) << "no prop, no sounds";
  EXPECT_GE(t->getThunk("kABCCollisionListener"), 0);
  EXPECT_GE(t->getThunk("kiAnimationStateListener"), 0);
  EXPECT_GE(t->getThunk("aiAlphaProp"), 0);
  EXPECT_LT(t->getThunk("aiSpawnedChild"), 0);

  EXPECT_EQ(trap("NoTimes"), nullptr);
  EXPECT_NE(std::string(error.str()).find("Could not get item: timesToFire"), std::string::npos) << error.str();
  EXPECT_EQ(trap("NoProjectile"), nullptr);
  EXPECT_NE(std::string(error.str()).find("Could not get item: projectileName"), std::string::npos) << error.str();
}

TEST_F(TrapFixture, AProjectileKindThatCannotLoadIsReportedButTheTrapStands) {
  aBallisticTrap* t = trap("LostTrap");
  ASSERT_NE(t, nullptr) << error.str();
  EXPECT_EQ(std::string(error.str()).find("Failed to load projectile"), std::string::npos) << error.str();
  EXPECT_EQ(shotsIn(*t, 0.6f), 0) << "a kind that cannot be made is skipped";
}

TEST_F(TrapFixture, EachShotIsSentItsFiringMessageThenToldItsCreatorAndRadius) {
  aBallisticTrap* t = trap("Trap");
  ASSERT_NE(t, nullptr) << error.str();
  TestProjectileArchetype::lastMade = nullptr;
  ASSERT_EQ(shotsIn(*t, 0.6f), 1);
  TestProjectile* shot = TestProjectileArchetype::lastMade;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getCreatorID(), t->getID());
  EXPECT_FLOAT_EQ(shot->getActivationRadius(), t->getActivationRadius());

  aBallisticTrap* flash = trap("FlashTrap");
  ASSERT_NE(flash, nullptr) << error.str();
  projtest::TargetArchetype::lastMade = nullptr;
  ASSERT_EQ(shotsIn(*flash, 0.6f), 1);
  ASSERT_NE(projtest::TargetArchetype::lastMade, nullptr);
  const std::vector<std::string>& heard = projtest::TargetArchetype::lastMade->messages;
  EXPECT_NE(std::find(heard.begin(), heard.end(), "message_fireProjectile()"), heard.end());
}

TEST_F(TrapFixture, TheFixedLoopFiresAtEachTimeItPassesOnceATick) {
  aBallisticTrap* t = trap("Trap");
  ASSERT_NE(t, nullptr) << error.str();
  // 0.3 s ticks: 0.3, 0.6 (0.5), 0.9, 1.2 (1.0; restart at 0), 0.3, 0.6 (0.5), ...
  const int expected[] = {0, 1, 0, 1, 0, 1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shotsIn(*t, 0.3f), expected[i]) << "tick " << i;
  EXPECT_FLOAT_EQ(t->getPatternTime(), 0.0f) << "the overshoot is dropped";
  // Exactly at the loop's end: the end is inclusive and the clock has not yet passed it.
  EXPECT_EQ(shotsIn(*t, 0.5f), 1);
  EXPECT_EQ(shotsIn(*t, 0.5f), 1);
  EXPECT_FLOAT_EQ(t->getPatternTime(), 1.0f);
  EXPECT_EQ(shotsIn(*t, 0.1f), 0);
  EXPECT_FLOAT_EQ(t->getPatternTime(), 0.0f) << "restarted after 1.1";
  // Both times in one tick: one shot.
  aBallisticTrap* both = trap("Trap");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(shotsIn(*both, 1.0f), 1) << "0.5 and 1.0 passed together";
}

TEST_F(TrapFixture, ATimeBeyondTheLoopFiresOnlyWhenOneTickOvershootsIt) {
  aBallisticTrap* t = trap("Trap", objtest::at(0.0f), nullptr, [this](kGameObjectRecord* r) {
    ktArray<float> times;
    times.add(1.5f);
    setInstanceValue(r, "timesToFire", kDDFVariant(times));
  });
  ASSERT_NE(t, nullptr) << error.str();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(shotsIn(*t, 0.3f), 0) << "tick " << i;
  EXPECT_EQ(shotsIn(*t, 0.9f) + shotsIn(*t, 0.7f), 1) << "1.6 passes 1.5 before the restart";
}

TEST_F(TrapFixture, TheAnimatedLoopFiresAtItsWrapWhenTheLastTickFellShort) {
  PlacedProp& body = posedProp();
  aBallisticTrap* t = trap("AnimatedTrap", objtest::at(0.0f), &body);
  ASSERT_NE(t, nullptr) << error.str();
  EXPECT_TRUE(t->getLoopFollowsAnimation());
  ASSERT_NE(t->getAudioComponent(), nullptr);
  kAnimationState& clock = playing.model->getState();
  clock.m_duration = 2.0f;
  clock.m_position = 1.9f;
  EXPECT_EQ(shotsIn(*t, 0.1f), 0);
  const s32 before = manager.getRegisteredCount();
  t->onAnimationLoop(kToken("spit"));
  EXPECT_EQ(manager.getRegisteredCount() - before, 1) << "2.0 lies between 1.9 and the wrap";
  EXPECT_FLOAT_EQ(t->getPreviousPatternTime(), 0.0f);
  clock.m_position = 0.1f;
  EXPECT_EQ(shotsIn(*t, 0.1f), 0);
  // A tick that reached the end fired already; the wrap adds nothing.
  clock.m_position = 2.5f;
  EXPECT_EQ(shotsIn(*t, 0.1f), 1) << "capped at the length, 2.0 is passed";
  const s32 after = manager.getRegisteredCount();
  t->onAnimationLoop(kToken("spit"));
  EXPECT_EQ(manager.getRegisteredCount(), after);
}

TEST_F(TrapFixture, ATrapWithoutAPropNeedsItsOwnLoop) {
  owner.add("Loopless", trapDDF("Bolt", "float[] timesToFire = {0.5};\nfloat lengthOfPatternLoop = 0.0;\n").c_str());
  EXPECT_EQ(trap("Loopless"), nullptr);
  EXPECT_NE(std::string(error.str())
                .find("does not have a lengthOfPatternLoop value but also doesn't have a "
                      "propInstance to specify its loop time."),
            std::string::npos)
      << error.str();
}

TEST_F(TrapFixture, TheToggleEventInvertsShootingWhileAnyRunOfItLasts) {
  struct tCase {
    bool startsNotShooting;
    bool runningAtActivation;
  };
  const tCase cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  const kToken quiet("levelEvent_quiet");
  for (const tCase& c : cases) {
    if (c.runningAtActivation) level.events.startEvent(900, quiet, kMessageVariantArray());
    aBallisticTrap* t = trap("Trap", objtest::at(0.0f), nullptr, [&](kGameObjectRecord* r) {
      setInstanceValue(r, "toggleWhileEvent", kDDFVariant(quiet));
      setInstanceValue(r, "startsNotShooting", kDDFVariant(c.startsNotShooting));
    });
    ASSERT_NE(t, nullptr) << error.str();
    const bool outside = !c.startsNotShooting;
    EXPECT_EQ(t->getIsShooting(), c.runningAtActivation ? !outside : outside);
    EXPECT_EQ(t->getToggleEventCount(), c.runningAtActivation ? 1 : 0);
    level.events.startEvent(901, quiet, kMessageVariantArray());
    level.events.startEvent(902, quiet, kMessageVariantArray());
    EXPECT_EQ(t->getIsShooting(), !outside) << "overlapping runs count as one";
    level.events.endEvent(901, quiet);
    EXPECT_EQ(t->getIsShooting(), !outside);
    level.events.endEvent(902, quiet);
    EXPECT_EQ(t->getIsShooting(), c.runningAtActivation ? !outside : outside);
    if (c.runningAtActivation) level.events.endEvent(900, quiet);
    EXPECT_EQ(t->getIsShooting(), outside);
    EXPECT_EQ(t->getToggleEventCount(), 0);
    // Silenced, the clock runs on and the missed time is not made up.
    level.events.startEvent(903, quiet, kMessageVariantArray());
    EXPECT_EQ(shotsIn(*t, 0.6f), outside ? 0 : 1);
    level.events.endEvent(903, quiet);
    EXPECT_EQ(shotsIn(*t, 0.1f), 0);
  }
}

TEST_F(TrapFixture, ShotsLeaveFromTheSpawnPointInTheBoneOfThePlacedProp) {
  PlacedProp& body = posedProp();
  aBallisticTrap* t = trap("Trap", objtest::at(0.0f), &body);
  ASSERT_NE(t, nullptr) << error.str();
  // The prop at (10, 0, 0), a quarter turn about z, scale 2; the bone at (1, 0, 0), scale 1.5.
  const kQuatF4 quarter = kQuatF4::aligned(kVectorF3(1, 0, 0), kVectorF3(0, 1, 0));
  body.placeAt(kTransform(kVectorF3(10, 0, 0), quarter, 2.0f));
  ASSERT_TRUE(body.poseBone("AnimNode", kTransform(kVectorF3(1, 0, 0), kQuatF4(), 1.5f)));
  const kTransform spawn = t->getSpawnTransform();
  // Bone (1, 0, 0) x 2 turned to (0, 2, 0); the spawn point (0, 0, 1) x 3 above it.
  EXPECT_NEAR(spawn.getTranslate().x, 10.0f, 1e-4f);
  EXPECT_NEAR(spawn.getTranslate().y, 2.0f, 1e-4f);
  EXPECT_NEAR(spawn.getTranslate().z, 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(spawn.getScale(), 1.0f);
  const kVectorF3 forward = spawn.getRotate().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(forward.y, 1.0f, 1e-4f) << "+x in the bone's frame is +y in the world";
  TestProjectileArchetype::lastMade = nullptr;
  t->fireProjectile();
  ASSERT_NE(TestProjectileArchetype::lastMade, nullptr);
  EXPECT_NEAR(TestProjectileArchetype::lastMade->getTransform().getTranslate().z, 3.0f, 1e-4f);

  // Without a prop the trap's own placement is the frame, its scale included.
  aBallisticTrap* bare = trap("Trap", kTransform(kVectorF3(0, 5, 0), quarter, 2.0f));
  ASSERT_NE(bare, nullptr) << error.str();
  const kTransform own = bare->getSpawnTransform();
  EXPECT_NEAR(own.getTranslate().y, 5.0f, 1e-4f);
  EXPECT_NEAR(own.getTranslate().z, 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(own.getScale(), 1.0f);
}

}  // namespace
