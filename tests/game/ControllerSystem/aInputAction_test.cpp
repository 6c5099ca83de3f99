#include <gtest/gtest.h>

#include "tests/game/ControllerSystem/ControllerTestSupport.h"

namespace {

using ctltest::answer;
using ctltest::flagsOf;
using ctltest::ScriptedController;

template <class T, class... tArgs>
ktAutoPtr<aInputAction> node(tArgs&&... args) {
  return ktAutoPtr<aInputAction>(new (kMemorySystem::getDefaultHeap()) T(args...));
}

ktAutoPtr<aInputAction> button(keDigitalButton b) { return node<aDigitalButton>(b); }

template <class T>
ktAutoPtr<aInputAction> binary(ktAutoPtr<aInputAction> left, ktAutoPtr<aInputAction> right) {
  return node<T>(left, right);
}

template <class T, class... tArgs>
ktAutoPtr<aInputAction> wrap(ktAutoPtr<aInputAction> inner, tArgs... args) {
  return node<T>(inner, args...);
}

// One tick of a script: what is held, then the answer expected after the node's tick.
struct Tick {
  std::set<s32> held;
  const char* flags;
  float value;
};

void run(aInputAction& action, ScriptedController& controller, const std::vector<Tick>& ticks,
         void (*heldTo)(ScriptedController&, const std::set<s32>&)) {
  for (size_t i = 0; i < ticks.size(); ++i) {
    heldTo(controller, ticks[i].held);
    action.tick(controller);
    EXPECT_EQ(answer(action), flagsOf(ticks[i].flags, ticks[i].value)) << "tick " << i;
  }
}
void holdButtons(ScriptedController& c, const std::set<s32>& held) { c.step(held); }
void holdKeys(ScriptedController& c, const std::set<s32>& held) { c.step({}, held); }
void holdTriggers(ScriptedController& c, const std::set<s32>& held) { c.step({}, {}, held); }

constexpr s32 A = eButtonRemoteA;
constexpr s32 B = eButtonRemoteB;

TEST(InputActionTest, LeavesReportEdgesFromTheController) {
  ScriptedController controller;
  const std::vector<Tick> press = {{{}, "---", 0}, {{1}, "TA-", 1}, {{1}, "-A-", 1}, {{}, "--R", 0}, {{}, "---", 0}};
  std::vector<Tick> buttonPress = press;
  for (Tick& t : buttonPress)
    if (!t.held.empty()) t.held = {A};
  auto b = button(eButtonRemoteA);
  run(*b, controller, buttonPress, holdButtons);
  EXPECT_FALSE(b->isAnalog());
  EXPECT_FALSE(b->isAlwaysActive());

  std::vector<Tick> keyPress = press;
  for (Tick& t : keyPress)
    if (!t.held.empty()) t.held = {eKeyPageUp};
  auto key = node<aKey>(eKeyPageUp);
  run(*key, controller, keyPress, holdKeys);

  // The analog button's value is the controller's, whatever its flags.
  controller.triggerValues[eAnalogButton360LeftTrigger] = 0.25f;
  std::vector<Tick> triggerPress = press;
  for (Tick& t : triggerPress) {
    if (!t.held.empty()) t.held = {eAnalogButton360LeftTrigger};
    t.value = 0.25f;
  }
  auto trigger = node<aAnalogButton>(eAnalogButton360LeftTrigger);
  run(*trigger, controller, triggerPress, holdTriggers);
  EXPECT_TRUE(trigger->isAnalog());
  trigger->initialiseToDefaultState();
  EXPECT_EQ(answer(*trigger), flagsOf("---", 0.0f));
}

TEST(InputActionTest, AnAxisIsAlwaysActiveWithTheAxisValue) {
  ScriptedController controller;
  auto axis = node<aAnalogAxis>(eAxisNunchukY);
  EXPECT_EQ(answer(*axis), flagsOf("-A-", 0.0f));
  controller.axes[eAxisNunchukY] = -0.75f;
  axis->tick(controller);
  EXPECT_EQ(answer(*axis), flagsOf("-A-", -0.75f));
  EXPECT_TRUE(axis->isAlwaysActive());
  EXPECT_TRUE(axis->isAnalog());
  axis->initialiseToDefaultState();
  EXPECT_EQ(axis->getInputValue(), 0.0f);
}

TEST(InputActionTest, AMotionLastsTheTicksItIsRecognisedAndReleasesTheTickAfter) {
  ScriptedController controller;
  auto motion = node<aInputMotion>(eAccelerometerNunchuk, eMotionRotateLeft);
  struct Step {
    std::vector<keInputMotion> remote, nunchuk;
    const char* flags;
  };
  const std::vector<Step> steps = {
      {{eMotionRotateLeft}, {}, "---"},                         // the other accelerometer
      {{}, {eMotionTranslateUp}, "---"},                        // another motion
      {{}, {eMotionTranslateUp, eMotionRotateLeft}, "TA-"},     // recognised
      {{}, {eMotionRotateLeft}, "TAR"},                         // again in the next tick
      {{}, {}, "--R"},
      {{}, {}, "---"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    controller.motions[eAccelerometerRemote] = steps[i].remote;
    controller.motions[eAccelerometerNunchuk] = steps[i].nunchuk;
    motion->tick(controller);
    EXPECT_EQ(answer(*motion), flagsOf(steps[i].flags, 0.0f)) << "tick " << i;
  }
}

TEST(InputActionTest, AnOrientationIsActiveWhileOneIsAvailable) {
  ScriptedController controller;
  auto y = node<aDeviceOrientation>(eAccelerometerRemote, 1);
  y->tick(controller);
  EXPECT_EQ(answer(*y), flagsOf("---", 0.0f));
  controller.hasOrientation[eAccelerometerRemote] = true;
  controller.orientation[eAccelerometerRemote] = kVectorF3(0.1f, -0.9f, 0.3f);
  y->tick(controller);
  EXPECT_EQ(answer(*y), flagsOf("TA-", -0.9f));
  controller.orientation[eAccelerometerRemote] = kVectorF3(0.2f, -0.5f, 0.4f);
  y->tick(controller);
  EXPECT_EQ(answer(*y), flagsOf("-A-", -0.5f));
  controller.hasOrientation[eAccelerometerRemote] = false;
  y->tick(controller);
  EXPECT_EQ(answer(*y), flagsOf("--R", 0.0f));
  y->tick(controller);
  EXPECT_EQ(answer(*y), flagsOf("---", 0.0f));

  controller.hasOrientation[eAccelerometerRemote] = true;
  auto z = node<aDeviceOrientation>(eAccelerometerRemote, 2);
  z->tick(controller);
  EXPECT_EQ(z->getInputValue(), 0.4f);
  // Over an orientation a comparison holds only while one is available.
  auto above = wrap<aInputCompare<aInputCompareGreater>>(node<aDeviceOrientation>(eAccelerometerRemote, 0), -1.0f);
  above->tick(controller);
  EXPECT_TRUE(above->isInputActive());
  controller.hasOrientation[eAccelerometerRemote] = false;
  above->tick(controller);
  EXPECT_EQ(answer(*above), flagsOf("--R", 0.0f));
}

TEST(InputActionTest, AndIsAChordOfOnePressWhileTheOtherIsHeld) {
  ScriptedController controller;
  auto chord = binary<aAndInputAction>(button(eButtonRemoteA), button(eButtonRemoteB));
  run(*chord, controller,
      {
          {{A}, "---", 0},     // A alone
          {{A, B}, "TA-", 1},  // B pressed while A is held
          {{A, B}, "-A-", 1},
          {{B}, "--R", 0},     // releasing A releases the chord at once
          {{A, B}, "TA-", 1},  // A pressed while B is held
          {{A}, "--R", 0},     // releasing B too
          {{}, "---", 0},
          {{A, B}, "TA-", 1},  // both pressed in the same tick
          {{}, "--R", 0},      // both released
      },
      holdButtons);

  // Two operands already held when the node starts never make it active until one is pressed again.
  ScriptedController held;
  held.step({A, B});
  auto late = binary<aAndInputAction>(button(eButtonRemoteA), button(eButtonRemoteB));
  held.step({A, B});
  late->tick(held);
  EXPECT_EQ(answer(*late), flagsOf("---", 0.0f));
  // Releasing an operand reports a release even so.
  run(*late, held, {{{A, B}, "---", 0}, {{A}, "--R", 0}, {{A, B}, "TA-", 1}}, holdButtons);
  EXPECT_FALSE(late->isAlwaysActive());
  late->initialiseToDefaultState();
  EXPECT_EQ(answer(*late), flagsOf("---", 0.0f));
}

TEST(InputActionTest, OrTriggersOnceAndReleasesWithTheLastOperand) {
  ScriptedController controller;
  auto either = binary<aOrInputAction>(button(eButtonRemoteA), button(eButtonRemoteB));
  run(*either, controller,
      {
          {{B}, "TA-", 0},     // the right operand alone: active, but the value is the left's
          {{A, B}, "-A-", 1},  // a second press while the first is held does not trigger
          {{A}, "-A-", 1},     // releasing one of two held operands does not release
          {{}, "--R", 0},      // releasing the last does
          {{A, B}, "TA-", 1},  // both pressed in the same tick: one trigger
          {{}, "--R", 0},
      },
      holdButtons);
}

TEST(InputActionTest, AddSumsAndIsAlwaysActive) {
  ScriptedController controller;
  auto sum = binary<aAddInputAction>(node<aAnalogAxis>(eAxisNunchukX), button(eButtonRemoteA));
  controller.axes[eAxisNunchukX] = 0.5f;
  controller.step({A});
  sum->tick(controller);
  EXPECT_EQ(answer(*sum), flagsOf("-A-", 1.5f));
  EXPECT_TRUE(sum->isAlwaysActive());
  EXPECT_TRUE(sum->isAnalog());
  sum->initialiseToDefaultState();
  EXPECT_EQ(sum->getInputValue(), 0.0f);
}

TEST(InputActionTest, ComparisonsFollowTheInnerValueAndEdgeOnTheirOwnResult) {
  ScriptedController controller;
  auto above = wrap<aInputCompare<aInputCompareGreater>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f);
  const float values[] = {0.2f, 0.6f, 0.9f, 0.5f, 0.4f};
  const char* flags[] = {"---", "TA-", "-A-", "--R", "---"};
  for (int i = 0; i < 5; ++i) {
    controller.axes[eAxisNunchukX] = values[i];
    above->tick(controller);
    EXPECT_EQ(answer(*above), flagsOf(flags[i], values[i])) << "tick " << i;
  }

  // Every policy at and around its threshold of 0.5.
  struct Case {
    ktAutoPtr<aInputAction> (*make)();
    bool below, at, above;
  };
  const Case cases[] = {
      {[] { return wrap<aInputCompare<aInputCompareLess>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f); }, true, false, false},
      {[] { return wrap<aInputCompare<aInputCompareLessEqual>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f); }, true, true, false},
      {[] { return wrap<aInputCompare<aInputCompareEqual>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f); }, false, true, false},
      {[] { return wrap<aInputCompare<aInputCompareGreater>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f); }, false, false, true},
      {[] { return wrap<aInputCompare<aInputCompareGreaterEqual>>(node<aAnalogAxis>(eAxisNunchukX), 0.5f); }, false, true, true},
  };
  for (const Case& c : cases) {
    auto compare = c.make();
    const float probe[] = {0.25f, 0.5f, 0.75f};
    const bool expected[] = {c.below, c.at, c.above};
    for (int i = 0; i < 3; ++i) {
      controller.axes[eAxisNunchukX] = probe[i];
      compare->tick(controller);
      EXPECT_EQ(compare->isInputActive(), expected[i]) << ctltest::describe(compare.get()) << " at " << probe[i];
    }
  }

  // Over an inner action that is not active it never becomes active, whatever the value.
  auto idle = wrap<aInputCompare<aInputCompareLess>>(button(eButtonRemoteA), 0.5f);
  controller.step();
  idle->tick(controller);
  EXPECT_EQ(answer(*idle), flagsOf("---", 0.0f));

  // Equal to 1 over a button, bare or held active, is active exactly while the button is held.
  auto bare = wrap<aInputCompare<aInputCompareEqual>>(button(eButtonRemoteA), 1.0f);
  auto always = wrap<aInputCompare<aInputCompareEqual>>(wrap<aAlwaysActiveInputAction>(button(eButtonRemoteA)), 1.0f);
  for (aInputAction* action : {bare.get(), always.get()}) {
    ScriptedController c;
    run(*action, c, {{{}, "---", 0}, {{A}, "TA-", 1}, {{A}, "-A-", 1}, {{}, "--R", 0}}, holdButtons);
    action->initialiseToDefaultState();
    EXPECT_EQ(answer(*action), flagsOf("---", 0.0f));
  }
}

TEST(InputActionTest, WrappersReshapeTheirInnerAction) {
  ScriptedController controller;
  auto doubled = wrap<aScaleBiasInputAction>(button(eButtonRemoteA), 2.0f, 0.0f);
  run(*doubled, controller, {{{A}, "TA-", 2}, {{A}, "-A-", 2}, {{}, "--R", 0}}, holdButtons);
  auto shifted = wrap<aScaleBiasInputAction>(node<aAnalogAxis>(eAxisNunchukX), -1.0f, 0.25f);
  controller.axes[eAxisNunchukX] = 0.5f;
  shifted->tick(controller);
  EXPECT_EQ(answer(*shifted), flagsOf("-A-", -0.25f));
  EXPECT_TRUE(shifted->isAlwaysActive());

  auto always = wrap<aAlwaysActiveInputAction>(button(eButtonRemoteA));
  run(*always, controller, {{{}, "-A-", 0}, {{A}, "-A-", 1}, {{}, "-A-", 0}}, holdButtons);
  EXPECT_TRUE(always->isAlwaysActive());
  EXPECT_FALSE(always->isAnalog());

  aNoInputAction none;
  none.tick(controller);
  EXPECT_EQ(answer(none), flagsOf("---", 0.0f));
  EXPECT_FALSE(none.isAlwaysActive());
}

TEST(InputActionTest, AResettableActionStaysSilentUntilItsInputIsFirstPressed) {
  ScriptedController controller;
  controller.step({A});
  ktAutoPtr<aInputAction> inner = button(eButtonRemoteA);
  aResettableInputAction action(inner);
  EXPECT_TRUE(action.isSilenced());
  EXPECT_FALSE(action.isAlwaysActive());
  // Held when the mapping was loaded: nothing until pressed again.
  run(action, controller, {{{A}, "---", 0}, {{A}, "---", 0}, {{}, "---", 0}, {{A}, "TA-", 1}, {{A}, "-A-", 1}},
      holdButtons);

  // A reset while held silences it until the next press; the release is not reported.
  action.reset();
  EXPECT_EQ(answer(action), flagsOf("---", 0.0f));
  run(action, controller, {{{A}, "---", 0}, {{}, "---", 0}, {{A}, "TA-", 1}, {{}, "--R", 0}}, holdButtons);

  // A reset with the button up changes nothing.
  action.reset();
  EXPECT_FALSE(action.isSilenced());
  run(action, controller, {{{A}, "TA-", 1}}, holdButtons);

  // Back to its initial state: silent again.
  action.initialiseToDefaultState();
  EXPECT_TRUE(action.isSilenced());
  run(action, controller, {{{A}, "---", 0}, {{}, "---", 0}, {{A}, "TA-", 1}}, holdButtons);
}

TEST(InputActionTest, AResettableAxisOrSumIsNeverSilenced) {
  ScriptedController controller;
  controller.axes[eAxisNunchukX] = 0.5f;
  ktAutoPtr<aInputAction> axis = node<aAnalogAxis>(eAxisNunchukX);
  aResettableInputAction wrappedAxis(axis);
  ktAutoPtr<aInputAction> sum = binary<aAddInputAction>(node<aAnalogAxis>(eAxisNunchukX), node<aAnalogAxis>(eAxisNunchukX));
  aResettableInputAction wrappedSum(sum);
  EXPECT_TRUE(axis.isNull());
  for (aResettableInputAction* action : {&wrappedAxis, &wrappedSum}) {
    EXPECT_FALSE(action->isSilenced());
    action->tick(controller);
    EXPECT_TRUE(action->isInputActive());
    action->reset();
    EXPECT_FALSE(action->isSilenced());
    action->initialiseToDefaultState();
    EXPECT_FALSE(action->isSilenced());
    EXPECT_TRUE(action->isAnalog());
  }
  wrappedSum.tick(controller);
  EXPECT_EQ(wrappedSum.getInputValue(), 1.0f);
}

}  // namespace
