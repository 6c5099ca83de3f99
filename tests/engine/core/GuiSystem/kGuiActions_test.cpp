#include "engine/core/GuiSystem/kGuiActions.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GuiSystem/kGuiParams.h"

namespace {

// "name" for a required argument, "name=default" for a defaulted one, in definition order.
std::string describe(const kGuiActionDef& def) {
  std::string text;
  for (const auto& argument : def.getArguments()) {
    if (!text.empty()) text += ' ';
    text += argument.name.str();
    if (!argument.required) text += std::string("=") + argument.defaultValue.str();
  }
  return text;
}

TEST(kGuiActions, CatalogueHoldsTheSixteenDefinitions) {
  const std::string fMax = "340282346638528859811704183484516925440.00";
  struct Case {
    const kGuiActionDef& def;
    const char* name;
    std::string arguments;
    kGuiActionDef::tMemberCallback callback;
  } cases[] = {
      {kGuiActions::cDefinitionActivateSlide, "activateSlide",
       "slide state= reinit=false visible=true enabled=true eventEnabled=true modal=false",
       &kiGuiActionPuppet::actionActivateSlide},
      {kGuiActions::cDefinitionDeactivateSlide, "deactivateSlide",
       "slide state= hide=true disabled=true eventDisabled=true", &kiGuiActionPuppet::actionDeactivateSlide},
      {kGuiActions::cDefinitionEnableToggleState, "enableToggleState", "toggleState enabled",
       &kiGuiActionPuppet::actionEnableToggleState},
      {kGuiActions::cDefinitionFireEvent, "fireEvent", "eventName", &kiGuiActionPuppet::actionFireEvent},
      {kGuiActions::cDefinitionInterpolatePropertyTo, "interpolatePropertyTo",
       "propertyName duration propertyValue bezier=false Y1=0.33 Y2=0.67",
       &kiGuiActionPuppet::actionInterpolatePropertyTo},
      {kGuiActions::cDefinitionInterpolatePropertyBy, "interpolatePropertyBy",
       "propertyName duration delta bezier=false Y1=0.33 Y2=0.67", &kiGuiActionPuppet::actionInterpolatePropertyBy},
      {kGuiActions::cDefinitionMoveFocus, "moveFocus", "direction channel=0", &kiGuiActionPuppet::actionMoveFocus},
      {kGuiActions::cDefinitionPickObject, "pickObject", "picked channel=0", &kiGuiActionPuppet::actionPickObject},
      {kGuiActions::cDefinitionPlayAnimation, "playAnimation",
       "animationName reset=true loop=false manual=false timeScale=1.00", &kiGuiActionPuppet::actionPlayAnimation},
      {kGuiActions::cDefinitionPlayMusic, "playMusic", "streamName= loop=true ambient=false",
       &kiGuiActionPuppet::actionPlayMusic},
      {kGuiActions::cDefinitionPlaySoundEffect, "playSoundEffect", "cueName=",
       &kiGuiActionPuppet::actionPlaySoundEffect},
      {kGuiActions::cDefinitionSetProperty, "setProperty", "propertyName propertyValue channel=0 scalar=1.00",
       &kiGuiActionPuppet::actionSetProperty},
      {kGuiActions::cDefinitionSetState, "setState", "propagate=true resetTime=true resetInterpolators=true",
       &kiGuiActionPuppet::actionSetState},
      {kGuiActions::cDefinitionSetToggleState, "setToggleState", "toggleState",
       &kiGuiActionPuppet::actionSetToggleState},
      {kGuiActions::cDefinitionToggle, "toggle", "toggleBackward=false", &kiGuiActionPuppet::actionToggle},
      {kGuiActions::cDefinitionUpdateSliderProperty, "updateSliderProperty",
       "delta changedState minimum=-" + fMax + " maximum=" + fMax, &kiGuiActionPuppet::actionUpdateSliderProperty},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.def.getName().str(), c.name);
    EXPECT_EQ(describe(c.def), c.arguments) << c.name;
    EXPECT_TRUE(c.def.getMemberCallback() == c.callback) << c.name;
  }
  EXPECT_EQ(kGuiActions::setStateName(), kGuiActions::cDefinitionSetState.getName());
  EXPECT_FLOAT_EQ(kGuiActions::interpolatePropertyToDefaultY1(), 0.33333334f);
}

TEST(kGuiActionDef, ArgumentNamesAreAddedOnce) {
  kGuiActionDef def(kToken("probe"), &kiGuiActionPuppet::actionToggle);
  EXPECT_TRUE(def.addRequiredArgument(kToken("a")));
  EXPECT_FALSE(def.addRequiredArgument(kToken("a")));
  def.addDefaultArgument(kToken("a"), s32(5));  // already named: ignored
  def.addDefaultArgument(kToken("b"), true);
  def.addDefaultArgument(kToken("b"), false);
  EXPECT_EQ(describe(def), "a b=true");
  ktArray<kToken> names;
  names.add(kToken("stale"));
  def.getRequiredArgumentNames(names);
  ASSERT_EQ(names.getCount(), 1);
  EXPECT_EQ(names[0], kToken("a"));
  def.getDefaultArgumentNames(names);
  ASSERT_EQ(names.getCount(), 1);
  EXPECT_EQ(names[0], kToken("b"));
  const kGuiActionDef copy(def);
  def.addRequiredArgument(kToken("c"));
  EXPECT_EQ(describe(copy), "a b=true");  // deep copy
}

TEST(kGuiAction, ValidationEnforcesRequiredArgumentsAndFillsDefaults) {
  struct Case {
    const char* what;
    const char* given[2];
    bool valid;
    const char* channel;
  } cases[] = {
      {"missing value", {"propertyName", nullptr}, false, nullptr},
      {"all required", {"propertyName", "propertyValue"}, true, "0"},
  };
  for (const Case& c : cases) {
    kGuiNamedArgs args;
    for (const char* name : c.given)
      if (name) args.setArgumentValue(kToken(name), kString("x"));
    args.setArgumentValue(kToken("extra"), kString("kept"));
    kGuiAction action(kGuiActions::setPropertyName(), kToken("target"), args);
    EXPECT_EQ(action.validateAction(kGuiActions::cDefinitionSetProperty), c.valid) << c.what;
    const kGuiNamedArgs& out = action.getArguments();
    EXPECT_TRUE(out.argumentExists(kToken("extra"))) << c.what;
    if (c.valid) {
      EXPECT_STREQ(out.grabArgumentValue(kGuiParams::channel(), kString()).str(), c.channel);
      EXPECT_STREQ(out.grabArgumentValue(kGuiParams::scalar(), kString()).str(), "1.00");
    } else {
      EXPECT_EQ(out.getArgumentCount(), 2u) << "unchanged: " << c.what;
    }
  }
}

TEST(kGuiAction, GivenArgumentsBeatDefaults) {
  kGuiNamedArgs args;
  args.setArgumentValue(kGuiParams::loop(), false);
  kGuiAction action(kGuiActions::playMusicName(), kToken("p"), args);
  ASSERT_TRUE(action.validateAction(kGuiActions::cDefinitionPlayMusic));
  EXPECT_STREQ(action.getArguments().grabArgumentValue(kGuiParams::loop(), kString()).str(), "false");
  EXPECT_STREQ(action.getArguments().grabArgumentValue(kGuiParams::ambient(), kString()).str(), "false");
  EXPECT_TRUE(action.getArguments().argumentExists(kGuiParams::streamName()));
}

}  // namespace
