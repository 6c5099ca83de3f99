// The ranged weapon: its foundation's messages, the fire gate (one shot per hold, automatic
// fire once per cool-down, nothing in third person, a fresh deploy and tag after a retract),
// refused shots, the routing of the state machine's animations and the restart rule, the
// view model shown as its deploy starts, which animation ends advance the state machine,
// trail sampling from the prop's bones, resets, and a weapon whose initialisation failed.
#include <gtest/gtest.h>

#include <string>

#include "engine/framework/MessageSystem/kMessageComponent.h"
#include "engine/framework/StateSystem/kState.h"
#include "game/HeroSystem/aRangedWeapon.h"
#include "tests/game/HeroSystem/GearTestSupport.h"

namespace {

class Weapon : public geartest::GearWorld {
 protected:
  // Loads a foundation from the gear items with the given lines replaced (an empty line
  // drops the item); the error text.
  std::string load(aRangedWeaponFoundation& foundation, const std::map<std::string, std::string>& changes = {},
                   bool* result = nullptr) {
    return loadGear("Gun", foundation, changes, result);
  }
  // A weapon made, activated and with both props in the world's ring.
  void make(aRangedWeapon& weapon, const aRangedWeaponFoundation& foundation, const kTransform& at = objtest::at(10.0f)) {
    kString error;
    ASSERT_TRUE(weapon.initialise(at, foundation, true, level, error)) << error.str();
    weapon.onActivate();
    weapon.tick(0.0f);  // the machine enters its default state
    ASSERT_TRUE(activate(*weapon.getThirdPersonPropInstance()));
    ASSERT_TRUE(activate(*weapon.getFirstPersonPropInstance()));
  }
  static s32 events(const aRangedWeapon& weapon, const char* name) {
    return weapon.getStateEngine()->getWorkingData()->eventOccurranceCount(kToken(name));
  }
  static std::string state(const aRangedWeapon& weapon) {
    const kState* current = weapon.getStateEngine()->getWorkingData()->getCurrentState();
    return current != nullptr ? current->getName().str() : "none";
  }
  static bool variable(const aRangedWeapon& weapon, const char* name) {
    bool value = false;
    EXPECT_TRUE(weapon.getStateEngine()->getVariable(kToken(name), value)) << name;
    return value;
  }
  // Deploys the view model and lets its tag through: ready to fire.
  static void ready(aRangedWeapon& weapon) {
    weapon.deployFirstPersonModel(true);
    weapon.onAnimationTag(kToken("VM_Deploy"), aRangedWeapon::ALLOW_FIRE_EVENT, 0.25f);
  }
};

TEST_F(Weapon, FoundationReadsItsItemsAndLoadsItsParts) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  EXPECT_EQ(foundation.getThirdpersonPropElementBoneName(), kToken("Hand"));
  EXPECT_FLOAT_EQ(foundation.firstPersonWeaponScreenOffset.y, 2.0f);
  EXPECT_FLOAT_EQ(foundation.firstPersonReticuleTargetMinDistance, 1.5f);
  EXPECT_FLOAT_EQ(foundation.firstPersonReticuleTargetMaxDistance, 40.0f);
  EXPECT_EQ(foundation.firstPersonReticuleTargetMask.toMask(),
            kObjectMask::getMaskFromToken(kToken("Enemy")).toMask() | kObjectMask::getMaskFromToken(kToken("Switch")).toMask());
  EXPECT_NE(foundation.thirdpersonPropElement, nullptr);
  EXPECT_NE(foundation.firstpersonPropElement, nullptr);
  EXPECT_NE(foundation.thirdpersonPropElement, foundation.firstpersonPropElement);
  ASSERT_NE(foundation.stateEngineDefinition, nullptr);
  EXPECT_EQ(foundation.getAmmoComponentFoundation().getAmmoTypesCount(), 3);
  EXPECT_EQ(foundation.traceFoundation.traceNames.getCount(), 1);
}

// Each step runs only while the error text is empty; the first failure is the message.
TEST_F(Weapon, FoundationMessagesInOrder) {
  const struct {
    const char* what;
    std::map<std::string, std::string> changes;
    std::string error;
  } cases[] = {
      {"third file", {{"rangedWeaponThirdpersonPropFileName", ""}, {"rangedWeaponThirdpersonPropBoneName", ""}},
       "Could not get item: rangedWeaponThirdpersonPropFileName"},
      {"first file", {{"rangedWeaponFirstpersonPropFileName", ""}}, "Could not get item: rangedWeaponFirstpersonPropFileName"},
      {"machine", {{"rangedWeaponStateEngineFileName", "float rangedWeaponStateEngineFileName = 1.0;"}},
       "Could not get item: rangedWeaponStateEngineFileName"},
      {"bone", {{"rangedWeaponThirdpersonPropBoneName", ""}}, "Could not get item: rangedWeaponThirdpersonPropBoneName"},
      {"empty bone", {{"rangedWeaponThirdpersonPropBoneName", "string rangedWeaponThirdpersonPropBoneName = \"\";"},
                      {"traceNames", ""}},
       "A bone name was not supplied for the ranged weapon prop to attach to."},
      {"trace before offset", {{"traceAlphas", ""}, {"firstPersonWeaponScreenOffset", ""}}, "Could not get item: traceAlphas"},
      {"offset", {{"firstPersonWeaponScreenOffset", ""}}, "Could not get item: firstPersonWeaponScreenOffset"},
      {"min", {{"firstPersonReticuleTargetMinDistance", ""}}, "Could not get item: firstPersonReticuleTargetMinDistance"},
      {"max", {{"firstPersonReticuleTargetMaxDistance", ""}}, "Could not get item: firstPersonReticuleTargetMaxDistance"},
      {"masks", {{"firstPersonReticuleTargetMasks", ""}, {"rangedWeaponThirdpersonPropFileName",
                                                          "string rangedWeaponThirdpersonPropFileName = \"\";"}},
       "Could not get item: firstPersonReticuleTargetMasks"},
      {"third prop", {{"rangedWeaponThirdpersonPropFileName", "string rangedWeaponThirdpersonPropFileName = \"\";"}},
       "Third person prop element failed to load while trying to create from file ."},
      {"first prop", {{"rangedWeaponFirstpersonPropFileName", "string rangedWeaponFirstpersonPropFileName = \"\";"},
                      {"rangedWeaponStateEngineFileName", "string rangedWeaponStateEngineFileName = \"NONE.SEL\";"}},
       "First person prop element failed to load while trying to create from file ."},
      {"machine file", {{"rangedWeaponStateEngineFileName", "string rangedWeaponStateEngineFileName = \"GAMEDATA/SEL/NONE.SEL\";"},
                        {"defaultAmmoLimit", ""}},
       "The state engine GAMEDATA\\SEL\\NONE.SEL failed to load."},
      {"ammo last", {{"defaultAmmoLimit", ""}}, "Could not get item: defaultAmmoLimit"},
      {"no traces", {{"traceNames", "string[] traceNames = {};"}}, "Ranged weapon: the weapon has no traces"},
  };
  for (const auto& c : cases) {
    aRangedWeaponFoundation foundation;
    bool ok = true;
    EXPECT_EQ(load(foundation, c.changes, &ok), c.error) << c.what;
    EXPECT_FALSE(ok) << c.what;
  }
}

TEST_F(Weapon, InitialisationShowsThePropAndHidesTheViewModel) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  world_->flushSceneDatabase();
  kPropInstance* third = weapon.getThirdPersonPropInstance();
  kPropInstance* first = weapon.getFirstPersonPropInstance();
  EXPECT_TRUE(visible(*third));
  EXPECT_FALSE(visible(*first));
  EXPECT_TRUE(third->getPropertyMask().testFlag(kInstance::ePropertyShadowCaster));
  EXPECT_TRUE(third->getPropertyMask().testFlag(kInstance::ePropertyProjectedShadowCaster));
  EXPECT_EQ(third->getListeners().getCount(), 1);
  EXPECT_EQ(weapon.getCurrentAnimationName(), kToken("UNSPECIFIED"));
  EXPECT_EQ(weapon.getAmmoComponent().getAmmoCount(), 10);
  EXPECT_EQ(weapon.getTraceComponent().traceCountGet(), 1);
  EXPECT_FALSE(weapon.getTraceComponent().isEnabled());
  EXPECT_FLOAT_EQ(weapon.getFirstPersonWeaponScreenOffset().x, 0.5f);
  EXPECT_FLOAT_EQ(weapon.getFirstPersonReticuleTargetMaxDistance(), 40.0f);
  EXPECT_FLOAT_EQ(weapon.getFirstPersonReticuleTargetMinDistance(), 1.5f);
  EXPECT_EQ(weapon.getFirstPersonReticuleTargetMask().toMask(), foundation.firstPersonReticuleTargetMask.toMask());
  weapon.setThirdPersonPropVisible(false);
  world_->flushSceneDatabase();
  EXPECT_FALSE(visible(*third));
}

// The fire gate, tick by tick: how many fire commands each scenario gives.
TEST_F(Weapon, FireGate) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  const struct {
    const char* what;
    u32 ammo;
    bool firstPerson;
    std::vector<int> commands;  // per tick of 0.25 s with the trigger held; the hero fires each
  } cases[] = {
      {"single shot: one per hold", 0, true, {1, 0, 0, 0, 0, 0}},
      {"automatic: once per cool-down", 1, true, {1, 0, 1, 0, 1, 0}},
      {"third person: never", 0, false, {0, 0, 0, 0}},
      {"automatic in third person: never", 1, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    aRangedWeapon weapon;
    make(weapon, foundation);
    ASSERT_TRUE(weapon.changeAmmoType(c.ammo));
    if (c.firstPerson) ready(weapon);
    weapon.setFiringWeapon(true);
    std::vector<int> got;
    for (size_t t = 0; t < c.commands.size(); ++t) {
      weapon.tick(0.25f);
      const bool command = weapon.getFireCommand();
      EXPECT_FALSE(weapon.getFireCommand()) << c.what << ": a command is given once";
      got.push_back(command ? 1 : 0);
      kToken projectile;
      if (command) {
        EXPECT_TRUE(weapon.fireWeapon(projectile)) << c.what;
      }
    }
    EXPECT_EQ(got, c.commands) << c.what;
  }
}

TEST_F(Weapon, SingleShotNeedsANewPressAndTheStateMachineCanShoot) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  ready(weapon);
  EXPECT_TRUE(weapon.isFireAllowed());
  EXPECT_TRUE(variable(weapon, "allowFire"));
  weapon.setFiringWeapon(true);
  weapon.tick(0.1f);
  ASSERT_TRUE(weapon.getFireCommand());
  kToken projectile;
  ASSERT_TRUE(weapon.fireWeapon(projectile));
  EXPECT_EQ(projectile, kToken("BOLT"));
  EXPECT_FLOAT_EQ(weapon.getCoolDown(), 0.25f);
  EXPECT_EQ(events(weapon, "SHOOT"), 1);
  // Pressed again during the cool-down: the command waits for it to end.
  weapon.setFiringWeapon(false);
  weapon.setFiringWeapon(true);
  weapon.tick(0.1f);
  EXPECT_FALSE(weapon.getFireCommand());
  EXPECT_FALSE(weapon.fireWeapon(projectile)) << "refused during the cool-down";
  weapon.tick(0.2f);
  EXPECT_TRUE(weapon.getFireCommand());
  // The state machine's own shot acts as a fresh press.
  weapon.tick(0.5f);
  EXPECT_FALSE(weapon.getFireCommand());
  EXPECT_TRUE(weapon.processMessage(aRangedWeapon::FUNCNAME_SE_SHOOT_PROJECTILE, kMessageVariantArray()));
  weapon.tick(0.1f);
  EXPECT_TRUE(weapon.getFireCommand());
}

// After a retract, firing needs a new deploy and a new tag; a deploy while ready does nothing;
// the tag outside first-person mode allows nothing.
TEST_F(Weapon, DeployAndRetract) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  weapon.onAnimationTag(kToken("Swing"), aRangedWeapon::ALLOW_FIRE_EVENT, 0.0f);
  EXPECT_FALSE(weapon.isFireAllowed());
  EXPECT_EQ(events(weapon, "ALLOWFIRE"), 1);  // tags are events all the same
  weapon.deployFirstPersonModel(true);
  EXPECT_EQ(events(weapon, "DEPLOY_FIRSTPERSON"), 1);
  EXPECT_TRUE(weapon.isFirstPersonMode());
  EXPECT_TRUE(variable(weapon, "inFirstPersonMode"));
  EXPECT_FALSE(weapon.isFireAllowed());
  weapon.onAnimationTag(kToken("VM_Deploy"), aRangedWeapon::ALLOW_FIRE_EVENT, 0.25f);
  EXPECT_TRUE(weapon.isFireAllowed());
  weapon.deployFirstPersonModel(true);
  EXPECT_EQ(events(weapon, "DEPLOY_FIRSTPERSON"), 1) << "no second deploy while ready";

  weapon.deployFirstPersonModel(false);
  world_->flushSceneDatabase();
  EXPECT_FALSE(visible(*weapon.getFirstPersonPropInstance()));
  EXPECT_FALSE(weapon.isFireAllowed());
  EXPECT_FALSE(weapon.isFirstPersonMode());
  EXPECT_FALSE(variable(weapon, "allowFire"));
  EXPECT_FALSE(variable(weapon, "inFirstPersonMode"));
  weapon.setFiringWeapon(true);
  weapon.tick(0.1f);
  EXPECT_FALSE(weapon.getFireCommand());
  weapon.deployFirstPersonModel(true);
  weapon.tick(0.1f);
  EXPECT_FALSE(weapon.getFireCommand()) << "deployed but not yet tagged";
  weapon.onAnimationTag(kToken("VM_Deploy"), aRangedWeapon::ALLOW_FIRE_EVENT, 0.25f);
  weapon.setFiringWeapon(true);
  weapon.tick(0.1f);
  EXPECT_TRUE(weapon.getFireCommand());
}

TEST_F(Weapon, RefusedShotsAndAmmoChanges) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  kToken projectile("none");
  // The heavy type needs more than the limit: never fired, though it can be selected.
  ASSERT_TRUE(weapon.changeAmmoType(2));
  EXPECT_FALSE(weapon.fireWeapon(projectile));
  EXPECT_EQ(projectile, kToken("none"));
  EXPECT_EQ(events(weapon, "SHOOT"), 0);
  EXPECT_FALSE(weapon.changeAmmoType(3));
  EXPECT_FALSE(weapon.changeAmmoType(0xFFFFFFFFu));
  EXPECT_EQ(weapon.getCurrentAmmoType(), 2);
  weapon.getAmmoComponent().addAmmo(-10);
  EXPECT_FALSE(weapon.changeAmmoType(0)) << "no ammunition, no change";
  // A reset refills and clears the cool-down but keeps the type.
  weapon.getAmmoComponent().addAmmo(10);
  ASSERT_TRUE(weapon.changeAmmoType(1));
  ASSERT_TRUE(weapon.fireWeapon(projectile));
  EXPECT_GT(weapon.getCoolDown(), 0.0f);
  weapon.setWeaponOut(true);
  ready(weapon);
  weapon.getAmmoComponent().addAmmo(-4);
  weapon.processResetMessage(false);
  EXPECT_EQ(weapon.getCurrentAmmoType(), 1);
  EXPECT_FLOAT_EQ(weapon.getCoolDown(), 0.0f);
  EXPECT_EQ(weapon.getAmmoComponent().getAmmoCount(), 10);
  EXPECT_FALSE(weapon.isWeaponOut());
  EXPECT_FALSE(weapon.isFireAllowed());
  EXPECT_FALSE(weapon.isFirstPersonMode());
  EXPECT_EQ(weapon.getCurrentAnimationName(), kToken("UNSPECIFIED"));
  weapon.tick(0.0f);
  EXPECT_EQ(state(weapon), "Idle");
}

// "VM_" animations go to the view model, the rest to the prop; the playing animation is not
// restarted unless asked or ended.
TEST_F(Weapon, AnimationRoutingAndRestart) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  kPropInstance* third = weapon.getThirdPersonPropInstance();
  kPropInstance* first = weapon.getFirstPersonPropInstance();
  world_->tick(0.1f);  // the props' default animations start
  ASSERT_EQ(third->getQueuedCount(), 0);
  weapon.playAnimation(kToken("VM_Idle"), kAnimationParams(), 0.0f, false);
  EXPECT_EQ(first->getQueuedCount(), 1);
  EXPECT_EQ(third->getQueuedCount(), 0);
  weapon.playAnimation(kToken("Swing"), kAnimationParams(), 0.0f, false);
  EXPECT_EQ(third->getQueuedCount(), 1);
  world_->tick(0.1f);
  ASSERT_EQ(third->getQueuedCount(), 0);
  EXPECT_EQ(weapon.getCurrentAnimationName(), kToken("Swing"));
  const struct {
    const char* what;
    bool restart;
    float wait;  // seconds ticked before asking
    int queued;
  } cases[] = {{"playing, no restart", false, 0.0f, 0}, {"playing, restart", true, 0.0f, 1},
               {"ended, no restart", false, 2.0f, 1}};
  for (const auto& c : cases) {
    weapon.playAnimation(kToken("Swing"), kAnimationParams(), 0.0f, true);
    world_->tick(0.1f);
    ASSERT_EQ(weapon.getCurrentAnimationName(), kToken("Swing")) << c.what;
    if (c.wait > 0.0f) world_->tick(c.wait);
    weapon.playAnimation(kToken("Swing"), kAnimationParams(), 0.0f, c.restart);
    EXPECT_EQ(third->getQueuedCount(), c.queued) << c.what;
    world_->tick(0.1f);
  }
}

// The deploy runs through the state machine: the view model shows as "VM_Deploy" starts,
// its tag readies firing, and its end moves the machine on.
TEST_F(Weapon, ViewModelShowsAsItsDeployStarts) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  world_->tick(0.1f);  // the props' default animations start
  weapon.deployFirstPersonModel(true);
  weapon.tick(0.0f);
  EXPECT_EQ(state(weapon), "Deploying");
  world_->flushSceneDatabase();
  EXPECT_FALSE(visible(*weapon.getFirstPersonPropInstance())) << "hidden until the deploy starts";
  world_->tick(0.1f);
  EXPECT_STREQ(weapon.getCurrentAnimationName().str(), "VM_Deploy");
  world_->flushSceneDatabase();
  EXPECT_TRUE(visible(*weapon.getFirstPersonPropInstance()));
  EXPECT_FALSE(weapon.isFireAllowed());
  world_->tick(0.2f);
  EXPECT_TRUE(weapon.isFireAllowed());
  world_->tick(0.5f);
  weapon.tick(0.0f);
  EXPECT_EQ(state(weapon), "Ready");
}

// Outside first-person mode any end finishes a visual state; in it, only "VM_" ends do.
TEST_F(Weapon, WhichEndsAdvanceTheStateMachine) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  const struct {
    bool firstPerson;
    const char* ended;
    const char* after;
  } cases[] = {{false, "Swing", "Idle"}, {false, "VM_Idle", "Idle"}, {true, "Swing", "Attack"}, {true, "VM_Idle", "Idle"}};
  for (const auto& c : cases) {
    aRangedWeapon weapon;
    make(weapon, foundation);
    weapon.performWeaponAttack(kToken("Slash"));
    weapon.tick(0.0f);
    ASSERT_EQ(state(weapon), "Attack");
    kToken attack;
    EXPECT_TRUE(weapon.getStateEngine()->getWorkingData()->getVariable(kToken("currentWeaponAttack"), attack, true));
    EXPECT_EQ(attack, kToken("Slash"));
    EXPECT_TRUE(weapon.getTraceComponent().getTraceActive(0)) << "the attack switched the trail on";
    if (c.firstPerson) weapon.deployFirstPersonModel(true);
    weapon.onAnimationEnd(kToken(c.ended));
    weapon.tick(0.0f);
    EXPECT_EQ(state(weapon), c.after) << c.ended << (c.firstPerson ? " in first person" : "");
    EXPECT_EQ(weapon.getTraceComponent().isEnabled(), std::string(c.after) == "Attack") << c.ended;
  }
  // The hero's end of the attack leaves too, switching the trail off.
  aRangedWeapon weapon;
  make(weapon, foundation);
  weapon.performWeaponAttack(kToken("Slash"));
  weapon.tick(0.0f);
  weapon.endWeaponAttack();
  weapon.tick(0.0f);
  EXPECT_EQ(state(weapon), "Idle");
  EXPECT_FALSE(weapon.getTraceComponent().isEnabled());
}

// Callbacks are registered once however often the hero activates.
TEST_F(Weapon, CallbacksRegisteredOnce) {
  aRangedWeaponFoundation foundation;
  ASSERT_EQ(load(foundation), "");
  aRangedWeapon weapon;
  make(weapon, foundation);
  weapon.onActivate();
  weapon.onActivate();
  for (const kToken* name : {&aRangedWeapon::FUNCNAME_SE_SET_ACTIVE_TRACE, &aRangedWeapon::FUNCNAME_SE_ENABLE_TRACE,
                             &aRangedWeapon::FUNCNAME_SE_SHOOT_PROJECTILE}) {
    const kMessageComponent::tHandlerList* handlers = weapon.getMessageComponent()->findHandlers(*name);
    ASSERT_NE(handlers, nullptr) << name->str();
    EXPECT_EQ(handlers->getCount(), 1) << name->str();
  }
  kMessageVariantArray args;
  args.add(kMessageVariant(true));
  EXPECT_TRUE(weapon.processMessage(aRangedWeapon::FUNCNAME_SE_ENABLE_TRACE, args));
  EXPECT_TRUE(weapon.getTraceComponent().isEnabled());
  EXPECT_FALSE(weapon.processMessage(kToken("se_unknown"), kMessageVariantArray()));
}

// Trails sample the prop's bones; a missing bone stops the frame's sampling and rebuild;
// inactive traces shrink a sample a frame.
TEST_F(Weapon, TrailSampling) {
  for (const char* bone : {"grip", "nobone"}) {
    aRangedWeaponFoundation foundation;
    ASSERT_EQ(load(foundation, {{"traceBoneNames", std::string("string[] traceBoneNames = {\"") + bone + "\"};"}}), "");
    aRangedWeapon weapon;
    make(weapon, foundation);
    world_->tick(0.1f);
    aTraceComponentData* trace = weapon.getTraceComponent().getTrace(0);
    weapon.se_setActiveTrace(kToken("Blade"));
    weapon.se_enableTrace(true);
    for (int f = 0; f < 3; ++f) weapon.finalizeThirdPersonPropTransform(objtest::at(10.0f));
    const bool found = std::string(bone) == "grip";
    EXPECT_EQ(trace->getFilled(), found ? 3 : 0) << bone;
    if (found) {
      // The grip's world transform: the prop's place plus the grip one unit up.
      const kTransform& sample = trace->getSample(0);
      EXPECT_NEAR(sample.getTranslate().x, 10.0f, 1e-4f);
      EXPECT_NEAR(sample.getTranslate().z, 1.0f, 1e-4f);
    }
    weapon.se_enableTrace(false);
    weapon.updateTraceComponent(objtest::at(10.0f));
    EXPECT_EQ(trace->getFilled(), found ? 2 : 0) << bone;
  }
}

TEST_F(Weapon, FirstPersonProjectilePosition) {
  const struct {
    const char* view;
    kVectorF3 expected;
  } cases[] = {{"view.xml", kVectorF3(10, -2, 1)}, {"bare.xml", kVectorF3(0, 0, 0)}};
  for (const auto& c : cases) {
    aRangedWeaponFoundation foundation;
    ASSERT_EQ(load(foundation, {{"rangedWeaponFirstpersonPropFileName",
                                 std::string("string rangedWeaponFirstpersonPropFileName = \"") + c.view + "\";"}}),
              "");
    aRangedWeapon weapon;
    make(weapon, foundation);
    world_->tick(0.1f);
    const kVectorF3 at = weapon.getFirstPersonProjectilePosition();
    EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.view;
    EXPECT_NEAR(at.y, c.expected.y, 1e-4f) << c.view;
    EXPECT_NEAR(at.z, c.expected.z, 1e-4f) << c.view;
  }
}

// A weapon whose initialisation failed keeps whatever it made; nothing it lacks is touched.
TEST_F(Weapon, AfterAFailedInitialise) {
  aRangedWeaponFoundation loaded;
  ASSERT_EQ(load(loaded), "");
  aRangedWeaponFoundation noMachine;
  noMachine.thirdpersonPropElement = loaded.thirdpersonPropElement;
  noMachine.firstpersonPropElement = loaded.firstpersonPropElement;
  aRangedWeaponFoundation empty;
  const struct {
    const char* what;
    const aRangedWeaponFoundation* foundation;
    std::string error;
  } cases[] = {{"no props", &empty, ""}, {"no state machine", &noMachine, "State engine could not be created due to an error"}};
  for (const auto& c : cases) {
    aRangedWeapon weapon;
    kString error;
    EXPECT_FALSE(weapon.initialise(objtest::at(0.0f), *c.foundation, false, level, error)) << c.what;
    EXPECT_EQ(std::string(error.str()), c.error) << c.what;
    weapon.onActivate();
    weapon.processResetMessage(false);
    weapon.tick(0.5f);
    weapon.setFiringWeapon(true);
    weapon.deployFirstPersonModel(true);
    weapon.onAnimationTag(kToken("VM_Deploy"), aRangedWeapon::ALLOW_FIRE_EVENT, 0.0f);
    weapon.onAnimationStart(kToken("VM_Deploy"));
    weapon.onAnimationEnd(kToken("VM_Deploy"));
    weapon.tick(0.5f);
    weapon.getFireCommand();
    kToken projectile;
    EXPECT_FALSE(weapon.fireWeapon(projectile)) << c.what;
    weapon.performWeaponAttack(kToken("Slash"));
    weapon.endWeaponAttack();
    weapon.playAnimation(kToken("Swing"), kAnimationParams(), 0.0f, true);
    weapon.playAnimation(kToken("VM_Idle"), kAnimationParams(), 0.0f, true);
    weapon.finalizeThirdPersonPropTransform(objtest::at(1.0f));
    weapon.setFirstPersonWeaponTransform(objtest::at(1.0f));
    weapon.setThirdPersonPropVisible(false);
    weapon.deployFirstPersonModel(false);
    EXPECT_FALSE(weapon.changeAmmoType(0));
    const kVectorF3 at = weapon.getFirstPersonProjectilePosition();
    EXPECT_FLOAT_EQ(at.x, 0.0f) << c.what;
    EXPECT_FALSE(weapon.processMessage(kToken("se_enableTrace"), kMessageVariantArray())) << c.what;
  }
  world_->flushSceneDatabase();
}

}  // namespace
