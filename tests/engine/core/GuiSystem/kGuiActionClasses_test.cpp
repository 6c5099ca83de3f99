#include "engine/core/GuiSystem/kGuiActionClasses.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/core/GuiSystem/kGuiTestRegistry.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_gui_action_classes_test {

// "name@target: a=x b=y", arguments in their stored (name) order.
std::string describe(const kGuiAction& action) {
  return std::string(action.getName().str()) + "@" + action.getTarget().str() + ":" +
         kGuiDescribeArgs(action.getArguments());
}

TEST(kGuiActionClasses, ConstructorsFillEveryArgumentInTextForm) {
  const kToken t("t");
  kGuiNamedArgs eventArgs(kToken("eventName"), kString("old"));
  eventArgs.setText(kToken("extra"), kString("1"));
  const kTokenPath music(kString("MUSIC\\THEME"));
  struct Case {
    kGuiAction action;
    const char* expected;
  } cases[] = {
      {kGuiSetPropertyAction<bool>(t, kToken("visible"), true, 0, 1.0f),
       "setProperty@t: channel=0 propertyName=visible propertyValue=true scalar=1.00"},
      {kGuiSetPropertyAction<float>(t, kToken("alpha"), 0.25f, 3, 2.0f),
       "setProperty@t: channel=3 propertyName=alpha propertyValue=0.25 scalar=2.00"},
      {kGuiSetPropertyAction<kVectorF3>(t, kToken("translate"), kVectorF3(1, 2, 3), 0, 1.0f),
       "setProperty@t: channel=0 propertyName=translate propertyValue=vec3(1.000000 2.000000 3.000000) scalar=1.00"},
      {kGuiSetPropertyAction<kQuatF4>(t, kToken("rotation"), kQuatF4(), 0, 1.0f),
       "setProperty@t: channel=0 propertyName=rotation propertyValue=quat(0.000000 0.000000 0.000000 1.000000) "
       "scalar=1.00"},
      {kGuiSetPropertyAction<kColour>(t, kToken("tintDiffuse"), kColour(1, 0, 0, 1), 0, 1.0f),
       "setProperty@t: channel=0 propertyName=tintDiffuse propertyValue=colour(1.000000 0.000000 0.000000 "
       "1.000000) scalar=1.00"},
      {kGuiSetPropertyAction<kString>(t, kToken("toggleState"), kString("on"), 1, 1.0f),
       "setProperty@t: channel=1 propertyName=toggleState propertyValue=on scalar=1.00"},
      {kGuiSetPropertyToParameterAction(t, kToken("alpha"), kToken("level"), 0, 0.5f),
       "setProperty@t: channel=0 propertyName=alpha propertyValue={level} scalar=0.50"},
      {kGuiInterpolatePropertyToAction<float>(t, kToken("alpha"), 1.0f, 0.0f, 0.33f, 0.67f, true),
       "interpolatePropertyTo@t: Y1=0.33 Y2=0.67 bezier=true duration=1.00 propertyName=alpha propertyValue=0.00"},
      {kGuiInterpolatePropertyToAction<kVectorF3>(t, kToken("scale"), 0.5f, kVectorF3(2, 2, 2), 0.0f, 1.0f, false),
       "interpolatePropertyTo@t: Y1=0.00 Y2=1.00 bezier=false duration=0.50 propertyName=scale "
       "propertyValue=vec3(2.000000 2.000000 2.000000)"},
      {kGuiInterpolatePropertyToAction<kQuatF4>(t, kToken("rotation"), 2.0f, kQuatF4(), 0.33f, 0.67f, false),
       "interpolatePropertyTo@t: Y1=0.33 Y2=0.67 bezier=false duration=2.00 propertyName=rotation "
       "propertyValue=quat(0.000000 0.000000 0.000000 1.000000)"},
      {kGuiInterpolatePropertyToParameterAction(t, kToken("alpha"), 1.0f, kToken("to"), 0.33f, 0.67f, false),
       "interpolatePropertyTo@t: Y1=0.33 Y2=0.67 bezier=false duration=1.00 propertyName=alpha propertyValue={to}"},
      {kGuiInterpolatePropertyToPropertyAction(t, kToken("alpha"), 1.0f, kToken("other"), kToken("slider"), 0.33f,
                                               0.67f, false),
       "interpolatePropertyTo@t: Y1=0.33 Y2=0.67 bezier=false duration=1.00 propertyName=alpha "
       "propertyValue=[other]slider"},
      {kGuiPlayAnimationAction(t, kToken("spin"), true, false, true, 1.5f),
       "playAnimation@t: animationName=spin loop=false manual=true reset=true timeScale=1.50"},
      {kGuiSetStateAction(t, kToken("open"), true, false, true),
       "setState@t: propagate=true resetInterpolators=true resetTime=false state=open"},
      {kGuiSetStateAction(t, false, true, true), "setState@t: propagate=false resetInterpolators=true resetTime=true"},
      {kGuiActivateSlideAction(kToken("s"), true, true, false, true, false),
       "activateSlide@presentation: enabled=false eventEnabled=true modal=false reinit=true slide=s visible=true"},
      {kGuiActivateSlideAction(kToken("s"), kToken("in"), false, true, true, true, true),
       "activateSlide@presentation: enabled=true eventEnabled=true modal=true reinit=false slide=s state=in "
       "visible=true"},
      {kGuiDeactivateSlideAction(kToken("s"), true, false, true),
       "deactivateSlide@presentation: disabled=false eventDisabled=true hide=true slide=s"},
      // The event name given wins over an "eventName" among the arguments.
      {kGuiFireEventAction(kToken("go"), eventArgs), "fireEvent@presentation: eventName=go extra=1"},
      {kGuiPlaySoundEffectAction(kToken("click")), "playSoundEffect@presentation: cueName=click"},
      {kGuiPlayMusicAction(music, true, false),
       "playMusic@presentation: ambient=false loop=true streamName=MUSIC\\THEME"},
      {kGuiToggleAction(t, true), "toggle@t: toggleBackward=true"},
      {kGuiSetToggleStateAction(t, kToken("on")), "setToggleState@t: toggleState=on"},
      {kGuiUpdateSliderAction(t, 0.1f, kToken("moved"), kToken("capped"), 0.0f, 1.0f),
       "updateSliderProperty@t: cappedState=capped changedState=moved delta=0.10 maximum=1.00 minimum=0.00"},
      {kGuiPickObjectAction(t, true, 2), "pickObject@t: channel=2 picked=true"},
      {kGuiMoveFocusAction(t), "moveFocus@t: channel={channel} direction={direction}"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.action), c.expected);
}

TEST(kGuiActionClasses, ListsKeepOrderAndCopiesKeepTheExecutedFlag) {
  const kGuiToggleAction a(kToken("a"), false);
  const kGuiToggleAction b(kToken("b"), false);
  const kGuiToggleAction c(kToken("c"), false);
  kGuiActionList list(a, b, c);
  ASSERT_EQ(list.getActionCount(), 3u);
  EXPECT_FALSE(list.isExecuted());
  const char* order[] = {"a", "b", "c"};
  for (u32 i = 0; i < 3; ++i) EXPECT_STREQ(list.getAction(i).getTarget().str(), order[i]);
  list.addAction(kGuiToggleAction(kToken("d"), true));
  ASSERT_EQ(list.getActionCount(), 4u);
  EXPECT_STREQ(list.getAction(3).getTarget().str(), "d");

  const kGuiActionList seven(a, b, c, a, b, c, a);
  EXPECT_EQ(seven.getActionCount(), 7u);
  EXPECT_STREQ(seven.getAction(6).getTarget().str(), "a");

  kGuiTestRegistry registry;
  list.execute(registry, kToken("src"), kGuiNamedArgs(), false);
  EXPECT_TRUE(list.isExecuted());
  EXPECT_EQ(registry.log.size(), 4u);
  const kGuiActionList copy(list);
  EXPECT_TRUE(copy.isExecuted());
  EXPECT_EQ(copy.getActionCount(), 4u);
  // A spent list does not run again until its flag is cleared.
  list.execute(registry, kToken("src"), kGuiNamedArgs(), false);
  EXPECT_EQ(registry.log.size(), 4u);
}

}  // namespace k_gui_action_classes_test
