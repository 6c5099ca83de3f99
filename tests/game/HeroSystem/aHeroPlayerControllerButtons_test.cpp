// The hero player controller's buttons, actionables, melee auto-aim, grabbable checks, reset
// and record, driven from remote 0 through a real local controller.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/framework/GameObjectSystem/kReferenceManager.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "game/AvatarSystem/aAvatar.h"
#include "game/TarvinGrabbableObjectSystem/aiClimbablePole.h"
#include "tests/game/HeroSystem/HeroControllerTestSupport.h"

namespace hero_controller_buttons_test {

using heroctltest::buttons;
using heroctltest::commandsOf;
using heroctltest::events;
using heroctltest::otherCommands;
using heroctltest::stick;
using heroctltest::tActionable;
using heroctltest::tList;
using heroctltest::tPad;

const char* const LOCK_OFF = "controller_lockCameraBehindPlayer(false)";
const char* const LOCK_ON = "controller_lockCameraBehindPlayer(true)";

class HeroButtons : public heroctltest::HeroControllerFixture {};

TEST_F(HeroButtons, ButtonTableInOrder) {
  struct tFrame {
    u32 hold;
    const char* tap;  // an action pressed and released within the frame
    tList events;
    tList variables;
    tList commands;
  };
  const tFrame frames[] = {
      {0, nullptr, {}, {}, {LOCK_OFF}},
      {KPAD_BUTTON_A, nullptr, {"JUMP", "CHANGE_MOVESPEEDRATIO"}, {"jumpButtonBeingHeldDown=true"}, {LOCK_OFF}},
      {KPAD_BUTTON_A, nullptr, {}, {}, {LOCK_OFF}},
      {0, nullptr, {}, {"jumpButtonBeingHeldDown=false"}, {LOCK_OFF}},
      // Several at once keep the table's order.
      {KPAD_BUTTON_B | KPAD_BUTTON_Z | KPAD_BUTTON_C | KPAD_BUTTON_2, nullptr, {"FRONT_ATTACK", "THROW_OBJECT"}, {},
       {LOCK_ON, "controller_firingWeapon(true)"}},
      {KPAD_BUTTON_C | KPAD_BUTTON_2, nullptr, {}, {}, {LOCK_ON}},
      {0, nullptr, {}, {}, {LOCK_OFF, "controller_firingWeapon(false)"}},
      // With nothing to action the button lets go of everything, held or not.
      {KPAD_BUTTON_1, nullptr, {"DROP_THROWABLE_OBJECT", "STOP_DEZIZEREVI", "LEDGE_DROP", "WALL_CLIMB_DROP", "TARVIN_GRABBABLE_DROP"}, {}, {LOCK_OFF}},
      {KPAD_BUTTON_1, nullptr, {}, {}, {LOCK_OFF}},
      // A jump pressed and let go within one frame: the release is not looked at.
      {0, "JUMP", {"JUMP", "CHANGE_MOVESPEEDRATIO"}, {"jumpButtonBeingHeldDown=true"}, {LOCK_OFF}},
      // The trigger pressed and let go within one frame fires and stops.
      {0, "RANGED_ATTACK", {}, {}, {LOCK_OFF, "controller_firingWeapon(true)", "controller_firingWeapon(false)"}},
  };
  int row = 0;
  for (const tFrame& f : frames) {
    if (f.tap != nullptr) pad->taps.insert(f.tap);
    const aControllerCommandStructure& c = tick(buttons(f.hold));
    EXPECT_EQ(events(c), f.events) << "frame " << row;
    EXPECT_EQ(herotest::changes(c), f.variables) << "frame " << row;
    EXPECT_EQ(commandsOf(c), f.commands) << "frame " << row;
    ++row;
  }
}

TEST_F(HeroButtons, FirstPersonStartWaitsForTheTimerAndTheCamera) {
  const char* START = "START_FIRST_PERSON_MODE";
  ASSERT_TRUE(controller->isFirstPersonModeAvailable());
  // Held with no timer: asked for every frame until the hero acts on it.
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{START});
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{START});
  // The timer runs two frames: refused in both, including the one in which it reaches 0.
  controller->setDisableFirstPersonTimer(2.0f / 60.0f);
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{});
  EXPECT_GT(controller->getDisableFirstPersonTimer(), 0.0f);
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{});
  EXPECT_EQ(controller->getDisableFirstPersonTimer(), 0.0f);
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{START});
  // In first person: no start; the end every frame while the input rests.
  controller->setFirstPersonMode(true);
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{});
  EXPECT_EQ(events(tick()), tList{"END_FIRST_PERSON_MODE"});
  EXPECT_EQ(events(tick()), tList{"END_FIRST_PERSON_MODE"});
  controller->setFirstPersonMode(false);
  EXPECT_EQ(events(tick()), tList{});
  // A level's special camera refuses it.
  showCamera(kVectorF3(0, 1, 0), "LEVEL_SPECIAL");
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{});
}

TEST_F(HeroButtons, FirstPersonUnavailableNeverStartsButStillEnds) {
  owner.add("Grounded", "inherits Hero;\noverride bool firstPersonModeAvailable = false;\n");
  controller = makeController(*place("Grounded", "grounded", 2));
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->isFirstPersonModeAvailable());
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_MINUS))), tList{});
  controller->setFirstPersonMode(true);
  EXPECT_EQ(events(tick()), tList{"END_FIRST_PERSON_MODE"});
}

TEST_F(HeroButtons, ActionButtonActsOnThePreviousFramesChoice) {
  tActionable& door = actionable(7, kVectorF3(0, -1, 1));
  controller->addActionableObject(7);
  // Pressed in the frame the object arrives: it is chosen only at the end of that tick.
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_1))).size(), 5u);
  EXPECT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&door));
  EXPECT_EQ(door.indicator, tList{"show"});
  tick();
  const aControllerCommandStructure& c = tick(buttons(KPAD_BUTTON_1));
  EXPECT_EQ(events(c), tList{});
  EXPECT_EQ(otherCommands(c), tList{"controller_onAction(7)"});
}

TEST_F(HeroButtons, TheNearestActionableIsShown) {
  tActionable& a = actionable(11, kVectorF3(3, 0, 1));
  tActionable& b = actionable(12, kVectorF3(-3, 0, 1));
  tActionable& c = actionable(13, kVectorF3(0, 2, 1));
  // Equal distances: the first listed wins.
  controller->addActionableObject(11);
  controller->addActionableObject(12);
  tick();
  EXPECT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&a));
  // A nearer one takes over; the old one hides.
  controller->addActionableObject(13);
  tick();
  EXPECT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&c));
  EXPECT_EQ(a.indicator, (tList{"show", "hide"}));
  EXPECT_EQ(c.indicator, tList{"show"});
  // Nothing changes while it stays the nearest.
  tick();
  EXPECT_EQ(c.indicator, tList{"show"});
  EXPECT_TRUE(b.indicator.empty());
}

TEST_F(HeroButtons, AddingTwiceListsOnceWithOneReference) {
  tActionable& a = actionable(21, kVectorF3(1, 0, 1));
  controller->addActionableObject(21);
  controller->addActionableObject(21);
  EXPECT_EQ(controller->getActionableCount(), 1);
  EXPECT_EQ(referencesTo(a), 1);
  // One removal gives the one reference up, so the object's death reaches nobody.
  controller->removeActionableObject(21);
  EXPECT_EQ(controller->getActionableCount(), 0);
  EXPECT_EQ(referencesTo(a), 0);
  // Unknown ids and objects that cannot be actioned are ignored.
  kString error;
  objtest::TestThing plain;
  ASSERT_TRUE(plain.initialise(*place("Thing", "plain", 22), thingArchetype, error)) << error.str();
  manager.registerGameObject(plain);
  controller->addActionableObject(22);
  controller->addActionableObject(999);
  controller->removeActionableObject(999);
  EXPECT_EQ(controller->getActionableCount(), 0);
  EXPECT_EQ(referencesTo(plain), 0);
  manager.deregisterGameObject(plain);
}

TEST_F(HeroButtons, RemovedOrDestroyedWhileCurrent) {
  tActionable& removed = actionable(31, kVectorF3(1, 0, 1));
  tActionable& dying = actionable(32, kVectorF3(2, 0, 1));
  controller->addActionableObject(31);
  controller->addActionableObject(32);
  tick();
  ASSERT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&removed));
  controller->removeActionableObject(31);
  EXPECT_EQ(removed.indicator, (tList{"show", "hide"}));
  EXPECT_EQ(controller->getCurrentActionable(), nullptr);
  tick();
  ASSERT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&dying));
  // Its death: forgotten without an indicator call.
  destroy(dying);
  EXPECT_EQ(dying.indicator, tList{"show"});
  EXPECT_EQ(controller->getCurrentActionable(), nullptr);
  EXPECT_EQ(controller->getActionableCount(), 0);
  EXPECT_EQ(events(tick(buttons(KPAD_BUTTON_1))).size(), 5u);
}

TEST_F(HeroButtons, AnAutomaticActionableIsActionedOnceEachTimeItBecomesTheNearest) {
  tActionable& pickup = actionable(41, kVectorF3(1, 0, 1), true);
  tActionable& sign = actionable(42, kVectorF3(0.5f, 0, 1));
  controller->addActionableObject(41);
  EXPECT_EQ(otherCommands(tick()), tList{"controller_onAction(41)"});
  EXPECT_EQ(otherCommands(tick()), tList{});
  EXPECT_TRUE(pickup.indicator.empty());
  // Another comes nearer and goes: the automatic one is actioned again.
  controller->addActionableObject(42);
  EXPECT_EQ(otherCommands(tick()), tList{});
  controller->removeActionableObject(42);
  EXPECT_EQ(otherCommands(tick()), tList{"controller_onAction(41)"});
  EXPECT_EQ(pickup.indicator, tList{"hide"});
  EXPECT_EQ(sign.indicator, (tList{"show", "hide"}));
}

// A character whose death the test decides.
class tAimTarget : public aAvatar {
 public:
  bool isDead() const override { return dead; }
  bool dead = false;
};

TEST_F(HeroButtons, MeleeAutoAim) {
  struct tCase {
    float angle;
    float cosine;
  };
  for (const tCase& c : {tCase{0.0f, 1.0f}, tCase{180.0f, -1.0f}, tCase{60.0f, 0.5f}, tCase{400.0f, 0.766044f}}) {
    controller->enableMeleeAttackAutoAiming(c.angle);
    EXPECT_NEAR(controller->getAutoAimCosine(), c.cosine, 1e-5f) << c.angle;
  }
  controller->enableMeleeAttackAutoAiming(0.0f);
  EXPECT_FALSE(controller->isAutoAimingMeleeAttacks());

  // The hero at (0, 0, 1) faces -Y.
  tAimTarget ahead, aside, behind, dead, atHero;
  objtest::TestThing thing;
  ahead.setPosition(kVectorF3(0, -3, 1));
  aside.setPosition(kVectorF3(3, -0.1f, 1));
  behind.setPosition(kVectorF3(0, 3, 1));
  dead.setPosition(kVectorF3(0, -2, 1));
  dead.dead = true;
  atHero.setPosition(kVectorF3(0, 0, 1));
  thing.setPosition(kVectorF3(0, -1, 1));
  struct tAim {
    float angle;
    std::vector<kGameObject*> selection;
    const char* turn;  // null: no turn
  };
  const tAim aims[] = {
      {0.0f, {&ahead}, nullptr},
      {45.0f, {&ahead}, "turn (0.00,-1.00,0.00) forced"},
      {45.0f, {&aside}, nullptr},
      {100.0f, {&aside, &ahead}, "turn (1.00,-0.03,0.00) forced"},
      {180.0f, {&behind}, nullptr},  // exactly behind: the dot product is -1, not above it
      {180.0f, {&dead, &thing}, nullptr},
      // At the hero's position the direction is zero, which passes only a cosine below 0.
      {100.0f, {&atHero}, "turn (0.00,0.00,0.00) forced"},
      {80.0f, {&atHero}, nullptr},
  };
  for (const tAim& a : aims) {
    kGameObjectSelection selection;
    bool inserted = false;
    for (kGameObject* o : a.selection) selection.add(o, nullptr, inserted);
    controller->setMeleeAutoAimTargets(selection);
    controller->enableMeleeAttackAutoAiming(a.angle);
    const travtest::tAsked asked = travtest::asked(tick());
    const std::string turn = asked.empty() || asked[0].rfind("turn", 0) != 0 ? "" : asked[0];
    EXPECT_EQ(turn, a.turn != nullptr ? a.turn : "") << a.angle << " with " << a.selection.size();
  }
  controller->disableMeleeAttackAutoAiming();
  EXPECT_FALSE(controller->isAutoAimingMeleeAttacks());
}

// A pole for the grab checks.
class tPole : public objtest::TestThing, public aiClimbablePole {
 public:
  s32 getThunk(const char* name) const override {
    if (name != nullptr && std::string(name) == "aiClimbablePole") return aInterfaceThunk<aiClimbablePole>(*this);
    return kGameObject::getThunk(name);
  }
  const kTransform& getPlayerWorldTransform() const override { return getTransform(); }
  bool movePlayerAlongPole(float) override { return false; }
  bool inHandStandPosition() override { return false; }
  void rotatePlayerAroundPole(float) override {}
  void onGrabbedPole() override {}
  void onStopGrabbingPole() override {}
};

TEST_F(HeroButtons, CanGrabChecksInOrder) {
  objtest::TestThing vine, other;
  tPole pole;
  pole.setPosition(kVectorF3(0, 3, 1));  // ahead of the camera, which looks along +Y
  aTarvinGrabbableHandlingComponent& grab = controller->getGrabbableHandling();
  // Grabbing is off until enabled.
  EXPECT_FALSE(controller->canGrabTarvinGrabbableObject(&vine));
  controller->enableTarvinGrabbableGrabbing(true);
  EXPECT_TRUE(controller->canGrabTarvinGrabbableObject(&vine));
  // The don't-grab timer.
  controller->setTarvinGrabbableDontGrabTime(1.0f);
  EXPECT_FALSE(controller->canGrabTarvinGrabbableObject(&vine));
  controller->setTarvinGrabbableDontGrabTime(0.0f);
  // Holding one, no other; let go, not the same one again until cleared.
  kToken event;
  controller->tryGrabbingTarvinGrabbableObject(&other, event);
  controller->succeedGrabbingTarvinGrabbableObject(false);
  EXPECT_EQ(controller->getCurrentTarvinGrabbableObjectRotation().w, other.getTransform().getRotate().w);
  EXPECT_FALSE(controller->canGrabTarvinGrabbableObject(&vine));
  controller->stopGrabbingTarvinGrabbableObject();
  EXPECT_EQ(grab.getPreviousObject(), &other);
  EXPECT_FALSE(controller->canGrabTarvinGrabbableObject(&other));
  EXPECT_TRUE(controller->canGrabTarvinGrabbableObject(&vine));
  controller->clearPreviousTarvinGrabbableObject();
  EXPECT_TRUE(controller->canGrabTarvinGrabbableObject(&other));
  const kQuatF4 none = controller->getCurrentTarvinGrabbableObjectRotation();
  EXPECT_EQ(none.w, 1.0f);
  // A pole needs the stick pushed towards it, hard enough.
  struct tPush {
    float x, y;
    bool grabs;
  };
  for (const tPush& p : {tPush{0.0f, 0.0f, false}, tPush{0.0f, 0.7f, false}, tPush{0.0f, 1.0f, true},
                         tPush{1.0f, 0.0f, false}, tPush{0.65f, 0.76f, false}, tPush{0.3f, 0.95f, true},
                         tPush{0.0f, -1.0f, false}}) {
    tick(stick(p.x, p.y));
    EXPECT_EQ(controller->canGrabTarvinGrabbableObject(&pole), p.grabs) << p.x << "," << p.y;
  }
  // Without a camera there is no push.
  hideCamera();
  tick(stick(0.0f, 1.0f));
  EXPECT_FALSE(controller->canGrabTarvinGrabbableObject(&pole));
  EXPECT_TRUE(controller->canGrabTarvinGrabbableObject(&vine));
}

TEST_F(HeroButtons, ResetClearsTheStateAndKeepsTheRest) {
  tActionable& a = actionable(51, kVectorF3(1, 0, 1));
  controller->addActionableObject(51);
  controller->enableMeleeAttackAutoAiming(90.0f);
  controller->useNormalBlendedMovement(true);
  controller->useStrafeBlendedMovement(true);
  controller->overrideDirectionToFaceCamera(true, true);
  controller->setTurningAffectsMoveSpeed(true);
  controller->setHasGroundContact(true);
  controller->updateTurningInformation(0.5f);
  controller->setDisableFirstPersonTimer(3.0f);
  controller->setFirstPersonMode(true);
  controller->setFirstPersonRotation(kVectorF3(0, 0, 2));
  controller->setCurrentMoveSpeedRatio(0.75f);
  for (int i = 0; i < 3; ++i) tick(stick(1.0f, 0.0f));
  ASSERT_EQ(controller->getCurrentActionable(), static_cast<aiActionable*>(&a));
  const float blend = controller->getMovementBlendRatio();

  aControllerCommandStructure commands;
  controller->processResetMessage(false, commands);
  EXPECT_EQ(controller->getActionableCount(), 0);
  EXPECT_EQ(referencesTo(a), 0);
  EXPECT_EQ(a.indicator, (tList{"show", "hide"}));
  EXPECT_EQ(controller->getCurrentActionable(), nullptr);
  EXPECT_FALSE(controller->isAutoAimingMeleeAttacks());
  EXPECT_FALSE(controller->isInFirstPersonMode());
  EXPECT_FALSE(controller->hasPointerMoved());
  EXPECT_EQ(controller->getCurrentMoveSpeedRatio(), 0.0f);
  EXPECT_EQ(controller->getDisableFirstPersonTimer(), 0.0f);
  EXPECT_EQ(controller->getLastAnalogDirection(), 0);
  EXPECT_EQ(travtest::text(controller->getSavedFacing()), "(0.00,-1.00,0.00)");
  EXPECT_EQ(controller->getFirstPersonPointerX(), 0.5f);
  EXPECT_EQ(controller->getFirstPersonPointerY(), 0.5f);
  EXPECT_EQ(controller->getFirstPersonRotation().rho, 1.0f);
  EXPECT_EQ(controller->getFirstPersonRotation().theta, 0.0f);
  EXPECT_EQ(controller->getFirstPersonRotation().phi, 1.57f);
  EXPECT_EQ(controller->getRotationFilter().getSampleCount(), 0);
  // Kept: the blend ratio, and the record's items.
  EXPECT_EQ(controller->getMovementBlendRatio(), blend);
  EXPECT_TRUE(controller->isFirstPersonModeAvailable());
  kToken slow, fast;
  controller->getMovementBlendingAnimNames(slow, fast);
  EXPECT_STREQ(slow.str(), "WALK");
  EXPECT_STREQ(fast.str(), "RUN");
  // The modes are off: the stick turns the hero gradually again, with no blend command.
  const aControllerCommandStructure& c = tick(stick(1.0f, 0.0f));
  EXPECT_EQ(otherCommands(c), tList{});
  EXPECT_TRUE(c.hasFaceDirectionRequest());
  EXPECT_FALSE(c.isFaceInstantly());
}

TEST_F(HeroButtons, EveryItemOfTheRecordIsRequired) {
  const char* items[] = {"strafeLeftAnimName",           "strafeRightAnimName",          "strafeForwardsAnimName",
                         "strafeBackwardsAnimName",      "movementBlendingSlowAnimName", "movementBlendingFastAnimName",
                         "firstPersonModeAvailable",     "firstPersonElevationSpeed",    "firstPersonRotationSpeed",
                         "firstPersonElevationMin",      "firstPersonElevationMax"};
  s32 id = 100;
  for (const char* item : items) {
    const std::string kind = std::string("Without_") + item;
    owner.add(kind.c_str(), "inherits Thing;\n" + travtest::itemsWith(item));
    kString error;
    EXPECT_EQ(makeController(*place(kind.c_str(), kind.c_str(), ++id), &error), nullptr) << item;
    EXPECT_EQ(std::string(error.str()), std::string("Could not get item: ") + item);
  }
  // A mistyped item fails the same way; a component's failure comes first with its own text.
  owner.add("Mistyped", "inherits Thing;\n" + travtest::itemsWith("firstPersonRotationSpeed",
                                                                  "string firstPersonRotationSpeed = \"fast\";\n"));
  kString error;
  EXPECT_EQ(makeController(*place("Mistyped", "mistyped", ++id), &error), nullptr);
  EXPECT_EQ(std::string(error.str()), "Could not get item: firstPersonRotationSpeed");
  owner.add("NoLedge", "inherits Thing;\n" + travtest::itemsWith("grabbableLedgeSurfaceMask"));
  EXPECT_EQ(makeController(*place("NoLedge", "noLedge", ++id), &error), nullptr);
  EXPECT_EQ(std::string(error.str()), "Could not get item: grabbableLedgeSurfaceMask");
}

}  // namespace hero_controller_buttons_test
