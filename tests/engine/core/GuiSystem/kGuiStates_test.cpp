#include <gtest/gtest.h>

#include <string>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

class GuiStateTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("states"), kCameraParams(), kLightDesc()};

  // A state whose entry at time 0 sets the object's slider to value, so a run shows.
  static kGuiTimeline marking(float value, float duration = kGuiTimeline::cMaximumDuration) {
    kGuiTimeline timeline(duration);
    timeline.addActionList(
        0.0f, kGuiActionList(kGuiSetPropertyAction<float>(kGuiAction::cTargetSelf, kGuiProperties::slider(), value, 0,
                                                          1.0f)));
    return timeline;
  }
  static kGuiNamedArgs args(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    kGuiNamedArgs named;
    for (const auto& pair : pairs) named.setText(kToken(pair.first), kString(pair.second));
    return named;
  }
  void perform(kGuiObject& object, const kGuiNamedArgs& named) {
    presentation.performTargetedAction(object.getName(), kGuiAction(kToken("setState"), object.getName(), named),
                                       kGuiNamedArgs());
  }
};

TEST_F(GuiStateTest, AStateTheObjectLacksIsCurrentButRunsNothing) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  object->insertState(kToken("a"), marking(1.0f), false);
  object->insertState(kToken("b"), marking(2.0f), false);
  kGuiTimeline handling(kGuiTimeline::cMaximumDuration);
  handling.addEventHandler(kGuiEventHandler(kGuiPressEvent::name(), kGuiActionList(kGuiToggleAction(kToken("x"), false))));
  object->insertState(kToken("a"), handling, false);
  object->tick(1.0f);
  object->setState(kToken("c"), kGuiNamedArgs(), false, true, true);
  EXPECT_EQ(object->getCurrentStateName(), kToken("c"));
  EXPECT_EQ(object->getStateTime(), 0.0f);
  object->tick(0.5f);
  object->handleEvent(kGuiPressAcceptEvent(0));
  EXPECT_EQ(object->getSlider(), 0.0f);
  EXPECT_EQ(presentation.getDeferredActionCount(), 0u);
  EXPECT_EQ(object->getTimeline(kToken("c")), nullptr);
  // Inserting under a taken name keeps only the second timeline.
  EXPECT_EQ(object->getStateCount(), 2u);
  EXPECT_EQ(object->getTimeline(kToken("a"))->getEntries().getCount(), 0);
  EXPECT_EQ(object->getTimeline(kToken("a"))->getEventHandlers().getCount(), 1);
}

TEST_F(GuiStateTest, InsertingStatesAroundTheCurrentOneKeepsItRunning) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  object->insertState(kToken("m"), marking(1.0f), false);
  object->setState(kToken("m"), kGuiNamedArgs(), false, true, true);
  // Every insertion may move the stored timelines.
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "x", "y", "z"})
    object->insertState(kToken(name), marking(9.0f), false);
  object->tick(0.1f);
  EXPECT_EQ(object->getSlider(), 1.0f);
  // Replacing the current state's timeline runs the new one from the next tick on.
  object->insertState(kToken("m"), marking(2.0f), false);
  object->tick(0.1f);
  EXPECT_EQ(object->getSlider(), 2.0f);
}

TEST_F(GuiStateTest, PropagationReachesOnlyChildrenThatHaveTheState) {
  struct Case {
    const char* name;
    bool propagate;
    bool groupFlag;
    bool childFlag;  // B's own flag: B lacks x either way, so C is never reached
    const char* expected;  // current states of A, B and C
  } cases[] = {
      {"propagated", true, true, true, "x idle idle"},
      {"not asked to propagate", false, true, true, "idle idle idle"},
      {"group does not propagate", true, false, true, "idle idle idle"},
      {"middle group passes nothing it lacks", true, true, false, "x idle idle"},
  };
  s32 round = 0;
  for (const Case& c : cases) {
    const std::string n = std::to_string(round++);
    kGuiGroup* g = presentation.createGroup(kToken(("g" + n).c_str()));
    kGuiGroup* a = presentation.createGroup(kToken(("a" + n).c_str()));
    kGuiGroup* b = presentation.createGroup(kToken(("b" + n).c_str()));
    kGuiGroup* child = presentation.createGroup(kToken(("c" + n).c_str()));
    g->addChild(a);
    g->addChild(b);
    b->addChild(child);
    for (kGuiObject* o : {static_cast<kGuiObject*>(a), static_cast<kGuiObject*>(b), static_cast<kGuiObject*>(child)})
      o->insertState(kToken("idle"), kGuiTimeline(), true);
    a->insertState(kToken("x"), kGuiTimeline(), false);
    child->insertState(kToken("x"), kGuiTimeline(), false);
    g->setBooleanProperty(kGuiProperties::propagateStates(), c.groupFlag, 0);
    b->setBooleanProperty(kGuiProperties::propagateStates(), c.childFlag, 0);
    g->setState(kToken("x"), kGuiNamedArgs(), c.propagate, true, true);
    const std::string states = std::string(a->getCurrentStateName().str()) + " " + b->getCurrentStateName().str() +
                               " " + child->getCurrentStateName().str();
    EXPECT_EQ(states, c.expected) << c.name;
  }
}

TEST_F(GuiStateTest, APropagatedStateResetsTimeAndInterpolationsAndCarriesTheArguments) {
  kGuiGroup* g = presentation.createGroup(kToken("g"));
  kGuiGroup* a = presentation.createGroup(kToken("a"));
  g->addChild(a);
  a->insertState(kToken("x"), kGuiTimeline(), true);
  a->tick(2.0f);
  a->actionInterpolatePropertyTo(args({{"propertyName", "alpha"}, {"propertyValue", "0"}, {"duration", "1"},
                                       {"bezier", "false"}, {"Y1", "0.33"}, {"Y2", "0.67"}}));
  ASSERT_EQ(a->getInterpolatorCount(), 1u);
  // The group keeps its interpolations and time, as asked; the child always resets both.
  g->setState(kToken("x"), args({{"level", "3"}}), true, false, false);
  EXPECT_EQ(a->getStateTime(), 0.0f);
  EXPECT_EQ(a->getInterpolatorCount(), 0u);
  EXPECT_STREQ(a->getStateArguments().findText(kToken("level"))->str(), "3");
}

TEST_F(GuiStateTest, SetStateActionReadsItsFlagsAndRestartsTheCurrentState) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  kGuiTimeline timeline = marking(1.0f);
  timeline.addActionList(
      1.0f, kGuiActionList(kGuiSetPropertyToParameterAction(kGuiAction::cTargetSelf, kGuiProperties::alpha(),
                                                            kToken("level"), 0, 1.0f)));
  object->insertState(kToken("run"), timeline, false);
  perform(*object, args({{"state", "run"}, {"level", "0.25"}}));
  EXPECT_EQ(object->getCurrentStateName(), kToken("run"));
  object->tick(1.0f);
  EXPECT_EQ(object->getSlider(), 1.0f);
  EXPECT_EQ(object->getAlpha(), 0.25f);

  // Malformed flags change nothing.
  for (const char* flag : {"propagate", "resetTime", "resetInterpolators"}) {
    perform(*object, args({{"state", "other"}, {flag, "yes"}}));
    EXPECT_EQ(object->getCurrentStateName(), kToken("run")) << flag;
  }

  // Without "state": the current state restarts with the other arguments as its own.
  object->setFloatProperty(kGuiProperties::slider(), 0.0f, 0);
  object->actionInterpolatePropertyBy(args({{"propertyName", "slider"}, {"delta", "1"}, {"duration", "5"},
                                            {"bezier", "false"}, {"Y1", "0.33"}, {"Y2", "0.67"}}));
  perform(*object, args({{"level", "0.75"}}));
  EXPECT_EQ(object->getCurrentStateName(), kToken("run"));
  EXPECT_EQ(object->getStateTime(), 0.0f);
  EXPECT_EQ(object->getInterpolatorCount(), 0u);
  EXPECT_EQ(object->getStateArguments().getArgumentCount(), 1u);
  object->tick(1.0f);
  EXPECT_EQ(object->getSlider(), 1.0f);
  EXPECT_EQ(object->getAlpha(), 0.75f);
}

TEST_F(GuiStateTest, InitialStatesAreEnteredWithoutRunningAndGroupsPassTheCallDown) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  object->changeToInitialState();
  EXPECT_EQ(object->getCurrentStateName(), kGuiObject::cInitialStateName);
  EXPECT_EQ(object->getStateTime(), 0.0f);

  object->tick(0.5f);
  object->insertState(kToken("initialState"), marking(1.0f), true);
  EXPECT_EQ(object->getInitialStateName(), kToken("initialState"));
  EXPECT_EQ(object->getCurrentStateName(), kToken("initialState"));
  EXPECT_EQ(object->getStateTime(), 0.5f);
  EXPECT_EQ(object->getSlider(), 0.0f);
  object->tick(0.1f);
  EXPECT_EQ(object->getSlider(), 1.0f);

  kGuiGroup* child = presentation.createGroup(kToken("child"));
  kGuiGroup* plain = presentation.createGroup(kToken("plain"));
  object->addChild(child);
  object->addChild(plain);
  child->insertState(kToken("mine"), marking(2.0f), true);
  child->setState(kToken("elsewhere"), kGuiNamedArgs(), false, true, true);
  plain->setState(kToken("elsewhere"), kGuiNamedArgs(), false, true, true);
  object->changeToInitialState();
  EXPECT_EQ(child->getCurrentStateName(), kToken("mine"));
  EXPECT_EQ(plain->getCurrentStateName(), kGuiObject::cInitialStateName);
}

TEST_F(GuiStateTest, DisabledObjectsChangeStateAndHandleEventsButTheirTimeStands) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  kGuiTimeline timeline = marking(1.0f);
  timeline.addEventHandler(
      kGuiEventHandler(kGuiPressEvent::name(), kGuiActionList(kGuiToggleAction(kGuiAction::cTargetSelf, false))));
  object->insertState(kToken("s"), timeline, false);
  object->setEnabled(false);
  object->setState(kToken("s"), kGuiNamedArgs(), true, true, true);
  object->tick(1.0f);
  EXPECT_EQ(object->getStateTime(), 0.0f);
  EXPECT_EQ(object->getSlider(), 0.0f);
  object->handleEvent(kGuiPressAcceptEvent(0));
  EXPECT_EQ(presentation.getDeferredActionCount(), 1u);
  object->setEventEnabled(false);
  object->handleEvent(kGuiPressAcceptEvent(0));
  EXPECT_EQ(presentation.getDeferredActionCount(), 1u);
  object->setEnabled(true);
  object->tick(0.1f);
  EXPECT_EQ(object->getSlider(), 1.0f);
}

TEST_F(GuiStateTest, ATimelineThatRestartsItsOwnStateFinishesItsCallSafely) {
  kGuiGroup* object = presentation.createGroup(kToken("object"));
  kGuiTimeline loop(1.0f);
  loop.addActionList(0.0f, kGuiActionList(kGuiSetPropertyAction<float>(kGuiAction::cTargetSelf,
                                                                        kGuiProperties::localTranslateX(), 1.0f, 0, 1.0f)));
  loop.setTerminatingActionList(kGuiActionList(kGuiSetStateAction(kGuiAction::cTargetSelf, true, true, true)));
  object->insertState(kToken("loop"), loop, true);
  object->changeToInitialState();
  s32 restarts = 0;
  for (s32 i = 0; i < 10; ++i) {
    object->tick(0.5f);
    if (object->getStateTime() == 0.0f) ++restarts;
  }
  EXPECT_EQ(restarts, 5);
}

}  // namespace
