// A standard hero carrying real gear: creation at level start, the fuel the tick hands the
// state machine, the props placed on the tilted body and the view model, resets,
// back-tracking and destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kMath.h"
#include "game/HeroSystem/aHeroPlayerController.h"
#include "tests/game/HeroSystem/GearedHeroTestSupport.h"

namespace {

using gearedherotest::tGearedProbeHero;

class StandardHeroGearTest : public gearedherotest::GearedHeroFixture {};

// Which gear the hero holds after creation for each combination the kind gives, with the
// props on its visuals and the state machine told of a working weapon.
TEST_F(StandardHeroGearTest, HoldsOnlyTheGearItsKindGivesAtLevelStart) {
  const struct {
    const char* kind;
    bool ownsWeapon;  // the kind's weapon flag, which attacks wait for
    bool weapon;
    bool eye;
  } cases[] = {
      {"GearFromStart", true, true, true},
      {"GearLater", true, false, false},
      {"WeaponOnly", true, true, false},
      {"EyeOnly", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    tGearedProbeHero* hero = spawnGeared(c.kind);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getRangedWeapon() != nullptr, c.weapon);
    EXPECT_EQ(hero->getDezizerEvi() != nullptr, c.eye);
    EXPECT_EQ(boolVariable(*hero, "hasRangedWeapon"), c.weapon);
    EXPECT_EQ(boolVariable(*hero, "needsRangedWeaponToAttack"), c.ownsWeapon);
    // The weapon's third-person prop, the eye's actor and its cocoon.
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), (c.weapon ? 1 : 0) + (c.eye ? 2 : 0));
    if (c.weapon) {
      EXPECT_NE(hero->getRangedWeapon()->getThirdPersonPropInstance(), nullptr);
    }
    if (c.eye) {
      EXPECT_NE(hero->getDezizerEvi()->getActorInstance(), nullptr);
      EXPECT_NE(hero->getDezizerEvi()->getCocoonInstance(), nullptr);
    }
  }
}

// The fuel reaches the state machine only in changes of more than half a unit, and always
// when it runs out; resets make the next tick send it again.
TEST_F(StandardHeroGearTest, TheTickSendsTheFuelInStepsAndAlwaysItsEnd) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(eye, nullptr);
  // The eye burns one unit a second; the ticks are exact binary fractions.
  const struct {
    const char* what;
    float give;
    float tick;
    float fuel;  // after the tick
    float sent;  // the state variable after the tick
  } steps[] = {
      {"a full unit is sent", 1.0f, 0.25f, 0.75f, 0.75f},
      {"a quarter down is kept back", 0.0f, 0.25f, 0.5f, 0.75f},
      {"exactly a half down is kept back", 0.0f, 0.25f, 0.25f, 0.75f},
      {"running out is sent", 0.0f, 0.5f, 0.0f, 0.0f},
      {"empty stays empty", 0.0f, 0.25f, 0.0f, 0.0f},
      {"a half up is kept back", 0.625f, 0.125f, 0.5f, 0.0f},
      {"more than a half up is sent", 0.5f, 0.125f, 0.875f, 0.875f},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.give > 0.0f) eye->giveFuel(s.give);
    hero->tick(s.tick);
    EXPECT_FLOAT_EQ(eye->getFuelLevel(), s.fuel);
    EXPECT_FLOAT_EQ(fuelVariable(*hero), s.sent);
    EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, s.sent);
  }

  // A hard reset keeps the fuel and forgets what was sent: the next tick sends it again.
  eye->giveFuel(5.0f);
  hero->tick(0.125f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 5.75f);
  hero->processResetMessage(true);
  EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, 0.0f);
  EXPECT_FLOAT_EQ(eye->getFuelLevel(), 5.75f);
  hero->tick(0.125f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 5.625f);
  // A soft reset empties the tank.
  hero->processResetMessage(false);
  EXPECT_FLOAT_EQ(eye->getFuelLevel(), 0.0f);
  EXPECT_FLOAT_EQ(hero->lastFuelLevelSent, 0.0f);
  EXPECT_FALSE(hero->showDezizerEviFuelRatio());
  EXPECT_FLOAT_EQ(hero->getDezizerEviFuelRatio(), 0.0f);
  eye->giveFuel(2.5f);
  hero->tick(0.5f);
  EXPECT_FLOAT_EQ(fuelVariable(*hero), 2.0f);
  EXPECT_TRUE(hero->showDezizerEviFuelRatio());
  EXPECT_FLOAT_EQ(hero->getDezizerEviFuelRatio(), 0.2f);
}

// The props sit on their bones of the hero's actor, composed with the hero's transform and
// its lean; the view model is placed only in first person, at the screen offset from the
// first-person position.
TEST_F(StandardHeroGearTest, PropsFollowTheTiltedBodyAndTheViewModelItsOffset) {
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  ASSERT_TRUE(bringIn(hero->getVisualsComponent().getActorInstance()));
  aRangedWeapon* weapon = hero->getRangedWeapon();
  aDezizerEvi* eye = hero->getDezizerEvi();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(eye, nullptr);
  kTransform hand, back;
  ASSERT_TRUE(hero->getVisualsComponent().getModelSpaceBoneTransform(kToken("Hand"), hand));
  ASSERT_TRUE(hero->getVisualsComponent().getModelSpaceBoneTransform(kToken("Back"), back));

  const kQuatF4 quarterTurn(kAxisAngle<kMathRight>(kVectorF3(0.0f, 0.0f, 1.0f), kMath::K_PI * 0.5f));
  const kQuatF4 lean(kAxisAngle<kMathRight>(kVectorF3(0.0f, 1.0f, 0.0f), 0.3f));
  const struct {
    const char* what;
    kTransform at;
    kQuatF4 tilt;
  } cases[] = {
      {"at the origin", kTransform(kVectorF3(0.0f, 0.0f, 0.0f), kQuatF4(), 1.0f), kQuatF4()},
      {"moved, turned and scaled", kTransform(kVectorF3(10.0f, -4.0f, 2.0f), quarterTurn, 2.0f), kQuatF4()},
      {"leaning", kTransform(kVectorF3(10.0f, -4.0f, 2.0f), quarterTurn, 2.0f), lean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hero->setGearTilt(c.tilt);
    hero->onFinalizeTransform(c.at);
    world.flushSceneDatabase();
    const kQuatF4 body = c.at.getRotate() * c.tilt;
    for (const auto& [bone, instance, name] :
         {std::tuple<const kTransform*, kInstance*, const char*>{&hand, weapon->getThirdPersonPropInstance(), "weapon"},
          std::tuple<const kTransform*, kInstance*, const char*>{&back, eye->getActorInstance(), "eye"},
          std::tuple<const kTransform*, kInstance*, const char*>{&back, eye->getCocoonInstance(), "cocoon"}}) {
      ASSERT_NE(instance, nullptr) << name;
      const kTransform expected(c.at.getTranslate() + body.rotated(bone->getTranslate()) * c.at.getScale(),
                                body * bone->getRotate(), c.at.getScale() * bone->getScale());
      expectSameTransform(instance->getTransform(), expected, name);
    }
    // Rotation keeps the bone's distance from the hero, scaled.
    const kVectorF3 offset = weapon->getThirdPersonPropInstance()->getTransform().getTranslate() - c.at.getTranslate();
    EXPECT_NEAR(offset.length(), hand.getTranslate().length() * c.at.getScale(), 1e-4f);
  }
  // At the origin without a lean the props sit exactly on their bones.
  hero->setGearTilt(kQuatF4());
  hero->onFinalizeTransform(kTransform());
  world.flushSceneDatabase();
  expectSameTransform(weapon->getThirdPersonPropInstance()->getTransform(), hand, "weapon on its bone");

  // The view model: untouched in third person, placed in first person with the pointer at
  // the screen's centre, the screen offset turned by its own rotation.
  kInstance* view = weapon->getFirstPersonPropInstance();
  ASSERT_NE(view, nullptr);
  const kTransform before = view->getTransform();
  hero->onFinalizeTransform(objtest::at(3.0f, 0.0f, 0.0f));
  world.flushSceneDatabase();
  expectSameTransform(view->getTransform(), before, "third person leaves the view model");
  aHeroPlayerController* controller = hero->getHeroController();
  ASSERT_NE(controller, nullptr);
  controller->setFirstPersonMode(true);
  ASSERT_TRUE(controller->isInFirstPersonMode());
  ASSERT_FLOAT_EQ(controller->getFirstPersonPointerX(), 0.5f);
  ASSERT_FLOAT_EQ(controller->getFirstPersonPointerY(), 0.5f);
  hero->onFinalizeTransform(objtest::at(3.0f, 0.0f, 0.0f));
  world.flushSceneDatabase();
  const kTransform placed = view->getTransform();
  const kVectorF3 expected =
      hero->getFirstPersonPosition() + placed.getRotate().rotated(weapon->getFirstPersonWeaponScreenOffset());
  EXPECT_NEAR(placed.getTranslate().x, expected.x, 1e-4f);
  EXPECT_NEAR(placed.getTranslate().y, expected.y, 1e-4f);
  EXPECT_NEAR(placed.getTranslate().z, expected.z, 1e-4f);
  EXPECT_FLOAT_EQ(placed.getScale(), 1.0f);
  controller->setFirstPersonMode(false);
}

// Ticks, resets, hiding and deactivation with the gear in place, then destruction takes every
// prop and actor out of the world.
TEST_F(StandardHeroGearTest, GearLivesThroughTicksAndResetsAndLeavesWithTheHero) {
  const int before = animatedInstances();
  tGearedProbeHero* hero = spawnGeared("GearFromStart");
  ASSERT_NE(hero, nullptr);
  activate();
  // The hero's actor, the weapon's two props, the eye's actor and cocoon.
  EXPECT_EQ(animatedInstances(), before + 5);
  aRangedWeapon* weapon = hero->getRangedWeapon();
  aDezizerEvi* eye = hero->getDezizerEvi();
  hero->flags.turningTilt = true;
  hero->flags.idling = true;
  for (int i = 0; i < 30; ++i) {
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
  weapon->setWeaponOut(true);
  for (const bool hard : {true, false}) {
    hero->processResetMessage(hard);
    EXPECT_EQ(hero->getRangedWeapon(), weapon);
    EXPECT_EQ(hero->getDezizerEvi(), eye);
    EXPECT_TRUE(boolVariable(*hero, "hasRangedWeapon")) << hard;
    hero->tick(1.0f / 60.0f);
  }
  hero->setVisible(false);
  world.flushSceneDatabase();
  EXPECT_FALSE(weapon->getThirdPersonPropInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_FALSE(eye->getActorInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_FALSE(eye->getCocoonInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  hero->setVisible(true);
  world.flushSceneDatabase();
  EXPECT_TRUE(weapon->getThirdPersonPropInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  EXPECT_TRUE(eye->getCocoonInstance()->getPropertyMask().testFlag(kInstance::ePropertyVisible));
  hero->onDeactivate();
  hero->onActivate();
  manager.clear();
  EXPECT_EQ(animatedInstances(), before);
}

// Back-tracking takes away gear given after the last advance unless the kind gives it at level
// start; gear held at the advance stays.
TEST_F(StandardHeroGearTest, BackTrackingKeepsOnlyGearHeldAtTheAdvanceOrFromTheStart) {
  const struct {
    const char* what;
    const char* kind;
    bool giveBeforeAdvance;
    bool keeps;
  } cases[] = {
      {"given after the advance", "GearLater", false, false},
      {"given before the advance", "GearLater", true, true},
      {"held from the start", "GearFromStart", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tGearedProbeHero* hero = spawnGeared(c.kind);
    ASSERT_NE(hero, nullptr);
    activate();
    const auto give = [&] {
      level.events.startEvent(1, kToken("GiveGun"), kMessageVariantArray());
      level.events.startEvent(1, kToken("GiveEye"), kMessageVariantArray());
    };
    if (c.giveBeforeAdvance) give();
    hero->onLevelProgressionAdvance();
    if (!c.giveBeforeAdvance) give();
    ASSERT_NE(hero->getRangedWeapon(), nullptr);
    ASSERT_NE(hero->getDezizerEvi(), nullptr);
    EXPECT_TRUE(boolVariable(*hero, "hasRangedWeapon"));
    const int attachments = hero->getVisualsComponent().getRenderableAttachmentCount();
    EXPECT_EQ(attachments, 3);

    hero->onLevelProgressionBackTrackInitialiseState();
    hero->onLevelProgressionBackTrackPostInitialiseState();
    EXPECT_EQ(hero->getRangedWeapon() != nullptr, c.keeps);
    EXPECT_EQ(hero->getDezizerEvi() != nullptr, c.keeps);
    EXPECT_EQ(boolVariable(*hero, "hasRangedWeapon"), c.keeps);
    EXPECT_EQ(hero->getVisualsComponent().getRenderableAttachmentCount(), c.keeps ? 3 : 0);
    // The hero ticks and places itself with whatever it kept.
    hero->tick(1.0f / 60.0f);
    hero->onFinalizeTransform(hero->getTransform());
  }
}

}  // namespace
