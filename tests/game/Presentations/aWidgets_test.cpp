#include "game/Presentations/aWidgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AnimationSystem/kAnimationTemplateData.h"
#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiInputObject.h"
#include "engine/core/GuiSystem/kGuiPickable.h"
#include "engine/core/GuiSystem/kGuiRenderable.h"
#include "engine/core/GuiSystem/kGuiText.h"
#include "tests/game/Presentations/ScreenTestSupport.h"
#include "tests/support/RecordingRenderer.h"

using screentest::buttons;
using screentest::LogListener;
using screentest::prop;
using Log = std::vector<std::string>;

namespace {

// A screen of one slide that a test fills through its builder.
class WidgetScreen : public aBasePresentation {
 public:
  explicit WidgetScreen(std::function<void(kGuiPresentation&, kGuiSlide&)> build)
      : aBasePresentation(kToken("widgetScreen"), kCameraParams(), true), m_build(std::move(build)) {}
  bool createPresentation() override {
    kGuiSlide* slide = m_presentation.createSlide(false, kToken("widgets"));
    if (slide == nullptr) return false;
    m_build(m_presentation, *slide);
    return true;
  }
  using aBasePresentation::getPresentation;

 private:
  std::function<void(kGuiPresentation&, kGuiSlide&)> m_build;
};

const char* const cStateNames[] = {"initialState", "focusing", "focused",  "refocused",       "defocusing",
                                   "defocused",    "disabled", "pressed",  "refuseDefocus",   "changed",
                                   "capped",       "onState",  "offState", "forcePressState", "updateState"};

// "kind: states [initial]" with the states among the names above; "+n" when it has more.
std::string statesOf(const kGuiObject& object) {
  std::string text;
  u32 found = 0;
  for (const char* name : cStateNames) {
    if (object.getTimeline(kToken(name)) == nullptr) continue;
    text += std::string(text.empty() ? "" : ",") + name;
    ++found;
  }
  if (found != object.getStateCount()) text += " +" + std::to_string(object.getStateCount() - found);
  return text + " [" + object.getInitialStateName().str() + "]";
}

std::string kindOf(const kGuiObject* object) {
  if (dynamic_cast<const kGuiText*>(object) != nullptr) return "text";
  if (dynamic_cast<const kGuiModel*>(object) != nullptr) return "model";
  if (dynamic_cast<const kGuiPickable*>(object) != nullptr) return "pickable";
  if (dynamic_cast<const kGuiSlider*>(object) != nullptr) return "slider";
  if (dynamic_cast<const kGuiInputButton*>(object) != nullptr) return "button";
  return "group";
}

// One line per object of the tree under the root: kind, what sets it apart, states.
void describeTree(const kGuiObject& object, const std::string& indent, Log& out) {
  std::string line = indent + kindOf(&object);
  if (const auto* text = dynamic_cast<const kGuiText*>(&object)) {
    line += std::string(" '") + text->getString().str() + "' size " + prop(object, kGuiProperties::textSize()) +
            " emissive " + prop(object, kGuiProperties::tintEmissive()) + " ambient " +
            prop(object, kGuiProperties::tintAmbient());
  } else if (const auto* model = dynamic_cast<const kGuiModel*>(&object)) {
    const kAnimationTemplateData* data = model->getData().getTemplate().getData();
    if (data != nullptr) {
      line += std::string(" ") + data->m_modelPath.asString('/').str() + " " + data->m_meshPath.asString('/').str();
      for (s32 i = 0; i < data->m_animations.getCount(); ++i) {
        kToken name;
        kTokenPath file;
        data->getAnimation(i, name, file);
        line += std::string(" ") + name.str() + "=" + file.asString('/').str();
      }
    }
    line += " scale " + prop(object, kGuiProperties::localScale());
  } else if (dynamic_cast<const kGuiPickable*>(&object) != nullptr) {
    line += " extents " + rendertest::vec(object.getExtents());
  }
  if (!(kindOf(&object) == "pickable")) line += " translate " + prop(object, kGuiProperties::localTranslate());
  line += " : " + statesOf(object);
  out.push_back(line);
  for (u32 i = 0; i < object.getChildCount(); ++i) describeTree(*object.getChildAt(i), indent + "  ", out);
}

class WidgetsTest : public screentest::ScreenRig {
 protected:
  void TearDown() override {
    screen.reset();
    ScreenRig::TearDown();
  }

  // Builds, activates and runs the first tick of a screen holding what build makes, with a
  // listener for the events named.
  void start(std::function<void(kGuiPresentation&, kGuiSlide&)> build, std::initializer_list<const char*> heard = {}) {
    screen = std::make_unique<WidgetScreen>(std::move(build));
    for (const char* name : heard) screen->registerEventListener(kToken(name), &listener);
    ASSERT_TRUE(screen->createPresentation());
    screen->activate();
    frame(0);
  }
  // One frame of remote 0 at a fixed step.
  void frame(u32 hold) {
    input.sample(buttons(hold), buttons(0));
    screen->tick(1.0f / 60.0f);
  }
  // A press of the button on its own: one frame held, one frame let go.
  void press(u32 button) {
    frame(button);
    frame(0);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame(0);
  }
  kGuiPresentation& presentation() { return screen->getPresentation(); }
  static std::string state(const kGuiObject* object) { return object->getCurrentStateName().str(); }
  std::unique_ptr<WidgetScreen> screen;
};

kGuiActionList fire(const char* event) { return kGuiActionList(kGuiFireEventAction(kToken(event), kGuiNamedArgs())); }

}  // namespace

TEST_F(WidgetsTest, PushButtonsBuildTheirLabelModelAndBoxWithTheirStates) {
  struct Case {
    const char* what;
    bool wide;
    Log tree;
  };
  const Case cases[] = {
      {"square",
       false,
       {"button translate 0,0,0 : initialState,focusing,focused,refocused,defocusing,defocused,disabled,pressed,"
        "refuseDefocus [initialState]",
        "  text 'Play' size 1.00 emissive 0,0.7,0.7,1 ambient 0,0,0,1 translate 0,-0.1,0 : focused,refocused,defocused "
        "[__init]",
        "  model GAMEDATA/VISUALS/GUI/SQUAREBUTTON/SQUAREBUTTON.KM GAMEDATA/VISUALS/GUI/SQUAREBUTTON/SQUAREBUTTON.NIF "
        "squareButtonAnim=GAMEDATA/VISUALS/GUI/SQUAREBUTTON/SQUAREBUTTON.KA scale 0.035,0.035,0.035 translate 0,0,0 "
        ": focused,refocused,defocused [__init]",
        "  pickable extents 2.5,0.001,2.5 :  [__init]"}},
      {"wide",
       true,
       {"button translate 0,0,0 : initialState,focusing,focused,refocused,defocusing,defocused,disabled,pressed,"
        "refuseDefocus [initialState]",
        "  text 'Play' size 1.00 emissive 0,0.7,0.7,1 ambient 0,0,0,1 translate 0,-0.1,0 : focused,defocused [__init]",
        "  model GAMEDATA/VISUALS/GUI/WIDEBUTTON/WIDEBUTTON.KM GAMEDATA/VISUALS/GUI/WIDEBUTTON/WIDEBUTTON.NIF "
        "wideButtonAnim=GAMEDATA/VISUALS/GUI/WIDEBUTTON/WIDEBUTTON.KA scale 0.035,0.035,0.035 translate 0,0,0 "
        ": focused,defocused [__init]",
        "  pickable extents 4.5,0.001,2.5 :  [__init]"}},
  };
  for (const Case& c : cases) {
    kGuiInputButton* button = nullptr;
    start([&](kGuiPresentation& p, kGuiSlide& slide) {
      button = c.wide ? aWidgets::createWideButton(p, kToken("Play"), kGuiActionList(), false, kToken("play"), false)
                      : aWidgets::createSquareButton(p, kToken("Play"), kGuiActionList(), false, kToken("play"), false);
      if (button != nullptr) slide.addChild(button);
    });
    ASSERT_NE(button, nullptr) << c.what;
    EXPECT_STREQ(button->getName().str(), "play");
    Log tree;
    describeTree(*button, "", tree);
    EXPECT_EQ(tree, c.tree) << c.what;
    const auto* text = dynamic_cast<const kGuiText*>(button->getChildAt(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getExtentsCalculation(), kGuiRenderable::eExtentsManual);
    EXPECT_EQ(rendertest::vec(text->getExtents()), c.wide ? "4,0.01,2" : "2,0.01,2") << c.what;
  }
}

TEST_F(WidgetsTest, APushButtonStartsInItsFocusStateAndPlaysFocusOnlyWhenFocusComesBack) {
  struct Case {
    const char* what;
    bool wide, focused;
    const char *button, *text, *model;
  };
  const Case cases[] = {
      {"square, focused: refocused without the cue", false, true, "refocused", "refocused", "refocused"},
      {"square, not focused", false, false, "defocused", "defocused", "defocused"},
      {"wide, focused: its label and model have no refocused", true, true, "refocused", "focused", "focused"},
      {"wide, not focused", true, false, "defocused", "defocused", "defocused"},
  };
  for (const Case& c : cases) {
    kGuiInputButton* button = nullptr;
    start([&](kGuiPresentation& p, kGuiSlide& slide) {
      button = c.wide ? aWidgets::createWideButton(p, kToken("Go"), kGuiActionList(), c.focused, kToken(), true)
                      : aWidgets::createSquareButton(p, kToken("Go"), kGuiActionList(), c.focused, kToken(), true);
      slide.addChild(button);
    });
    frames(3);
    EXPECT_EQ(state(button), c.button) << c.what;
    EXPECT_EQ(state(button->getChildAt(0)), c.text) << c.what;
    EXPECT_EQ(state(button->getChildAt(1)), c.model) << c.what;
    EXPECT_EQ(button->isFocused(0), c.focused) << c.what;
    EXPECT_EQ(prop(*button->getChildAt(0), kGuiProperties::tintEmissive()), c.focused ? "0,1,1,1" : "0,0.7,0.7,1")
        << c.what;
    EXPECT_EQ(taken(), Log{}) << c.what << ": no cue at the start";
  }

  // Two square buttons side by side: focus moves right and back, "FOCUS" each time it
  // arrives; the pulse of the one left behind stops.
  kGuiInputButton* buttons[2] = {};
  start([&](kGuiPresentation& p, kGuiSlide& slide) {
    buttons[0] = aWidgets::createSquareButton(p, kToken("A"), kGuiActionList(), true, kToken("a"), true);
    buttons[1] = aWidgets::createSquareButton(p, kToken("B"), kGuiActionList(), false, kToken("b"), true);
    slide.addChild(buttons[0]);
    slide.addChild(buttons[1]);
    buttons[0]->setNeighbourLink(1, buttons[1]);
    buttons[1]->setNeighbourLink(0, buttons[0]);
  });
  struct Step {
    u32 hold;
    Log heard;
    const char *a, *b;
  };
  const Step steps[] = {
      {0, {}, "refocused", "defocused"},
      {KPAD_BUTTON_RIGHT, {"cue FOCUS"}, "defocused", "focused"},
      {KPAD_BUTTON_LEFT, {"cue FOCUS"}, "focused", "defocused"},
      {KPAD_BUTTON_LEFT, {}, "refocused", "defocused"},  // no neighbour that way: refused
  };
  for (const Step& s : steps) {
    press(s.hold);
    frames(2);
    EXPECT_EQ(taken(), s.heard) << s.hold;
    EXPECT_EQ(state(buttons[0]), s.a) << s.hold;
    EXPECT_EQ(state(buttons[1]), s.b) << s.hold;
    EXPECT_EQ(state(buttons[0]->getChildAt(1)), s.a) << "the model follows, " << s.hold;
  }
}

TEST_F(WidgetsTest, AcceptRunsTheActionsOfTheFocusedButtonOnlyAndThenItsCue) {
  struct Case {
    const char* what;
    bool wide, extend;
  };
  const Case cases[] = {
      {"square, fresh timelines", false, false},
      {"square, extended timelines", false, true},
      {"wide, fresh timelines", true, false},
      {"wide, extended timelines", true, true},
  };
  for (const Case& c : cases) {
    kGuiInputButton* on = nullptr;
    kGuiInputButton* off = nullptr;
    start(
        [&](kGuiPresentation& p, kGuiSlide& slide) {
          auto make = c.wide ? &aWidgets::createWideButton : &aWidgets::createSquareButton;
          // The caller's cue shows where its actions run; the event reaches the listener
          // once the press's actions are done.
          kGuiActionList chosen(kGuiPlaySoundEffectAction(kToken("CHOSEN")),
                                kGuiFireEventAction(kToken("onChosen"), kGuiNamedArgs()));
          on = make(p, kToken("On"), chosen, true, kToken("on"), c.extend);
          off = make(p, kToken("Off"), fire("offChosen"), false, kToken("off"), c.extend);
          slide.addChild(on);
          slide.addChild(off);
        },
        {"onChosen", "offChosen"});
    frames(2);
    press(KPAD_BUTTON_A);
    EXPECT_EQ(taken(), (Log{"cue CHOSEN", "cue SELECT", "heard: onChosen"})) << c.what;
    // A press on the unfocused one alone does nothing.
    on->setFocused(false, 0);
    press(KPAD_BUTTON_A);
    EXPECT_EQ(taken(), Log{}) << c.what;
  }
}

TEST_F(WidgetsTest, ADisabledPushButtonHidesItsLabelAndRefusesFocus) {
  kGuiInputButton* button = nullptr;
  start([&](kGuiPresentation& p, kGuiSlide& slide) {
    button = aWidgets::createSquareButton(p, kToken("Go"), fire("chosen"), false, kToken("go"), true);
    slide.addChild(button);
  });
  screen->fireEvent(kGuiEvent(kToken("unused"), kGuiNamedArgs()));
  presentation().performAction(kToken("go"),
                               kGuiSetStateAction(kGuiAction::cTargetSelf, kToken("disabled"), true, true, true),
                               kGuiNamedArgs(), false);
  frames(1);
  EXPECT_FALSE(button->getChildAt(0)->isVisible());
  EXPECT_EQ(state(button->getChildAt(1)), "defocused");
  EXPECT_FALSE(button->isEnabled());
}

// A locked button is locked whether it was built locked (as the menus lock what the player has not
// reached) or locked later: no label, no
// focus from the pointer, and its first state brings it all back when it is unlocked.
TEST_F(WidgetsTest, ALockedPushButtonTakesNoFocusFromThePointerUntilUnlocked) {
  using tFactory = kGuiInputButton* (*)(kGuiPresentation&, const kToken&, const kGuiActionList&, bool, const kToken&,
                                        bool);
  const struct {
    const char* what;
    tFactory factory;
    bool lockedAtBuild;
  } cases[] = {
      {"square, built locked", &aWidgets::createSquareButton, true},
      {"square, locked later", &aWidgets::createSquareButton, false},
      {"wide, built locked", &aWidgets::createWideButton, true},
      {"wide, locked later", &aWidgets::createWideButton, false},
  };
  const kGuiSetStateAction lock(kGuiAction::cTargetSelf, kToken("disabled"), true, true, true);
  for (const auto& c : cases) {
    kGuiInputButton* button = nullptr;
    start([&](kGuiPresentation& p, kGuiSlide& slide) {
      button = c.factory(p, kToken("Go"), fire("chosen"), false, kToken("go"), true);
      if (c.lockedAtBuild) aWidgets::startLocked(*button);
      slide.addChild(button);
    });
    if (!c.lockedAtBuild) presentation().performAction(kToken("go"), lock, kGuiNamedArgs(), false);
    frames(2);
    EXPECT_FALSE(button->getChildAt(0)->isVisible()) << c.what;
    EXPECT_EQ(state(button->getChildAt(1)), "defocused") << c.what;
    EXPECT_FALSE(button->isEnabled()) << c.what;
    EXPECT_FALSE(button->isFocusable(0)) << c.what;
    presentation().performAction(kToken("go"), kGuiPickObjectAction(kGuiAction::cTargetSelf, true, 0, true),
                                 kGuiNamedArgs(), false);
    frames(1);
    EXPECT_FALSE(button->isFocused(0)) << c.what << ": the pointer over it";

    button->setEnabled(true);
    presentation().performAction(
        kToken("go"), kGuiSetStateAction(kGuiAction::cTargetSelf, kToken("initialState"), true, true, true),
        kGuiNamedArgs(), false);
    frames(1);
    EXPECT_TRUE(button->getChildAt(0)->isVisible()) << c.what << ": unlocked";
    EXPECT_TRUE(button->isFocusable(0)) << c.what << ": unlocked";
    presentation().performAction(kToken("go"), kGuiPickObjectAction(kGuiAction::cTargetSelf, true, 0, true),
                                 kGuiNamedArgs(), false);
    EXPECT_TRUE(button->isFocused(0)) << c.what << ": unlocked, the pointer over it";
  }
}

TEST_F(WidgetsTest, ACheckButtonTogglesOnEachAcceptAndIsBackAfterTwo) {
  kGuiInputButton* check = nullptr;
  start(
      [&](kGuiPresentation& p, kGuiSlide& slide) {
        // The caller's action reports the toggle state it reads, the new one.
        kGuiNamedArgs args;
        args.setArgumentValueToProperty(kToken("now"), kToken("vibrationButton"), kGuiProperties::toggleState());
        check = aWidgets::createCheckButton(p, aWidgets::cVibrationButton, kToken("Vibration"),
                                            kGuiActionList(kGuiFireEventAction(kToken("toggled"), args)), true);
        slide.addChild(check);
      },
      {"toggled"});
  ASSERT_NE(check, nullptr);
  Log tree;
  describeTree(*check, "", tree);
  EXPECT_EQ(tree, (Log{"button translate 0,0,0 : focusing,focused,refocused,defocusing,defocused,disabled,pressed,"
                       "refuseDefocus [refocused]",
                       "  model GAMEDATA/VISUALS/GUI/TOGGLE/TOGGLE.KM GAMEDATA/VISUALS/GUI/TOGGLE/TOGGLE.NIF "
                       "toggleAnim=GAMEDATA/VISUALS/GUI/TOGGLE/TOGGLE.KA scale 0.037,0.037,0.037 translate "
                       "0,-0.2,0.75 : onState,offState [offState]",
                       "  model GAMEDATA/VISUALS/GUI/SQUAREBUTTON/SQUAREBUTTON.KM "
                       "GAMEDATA/VISUALS/GUI/CHECKBUTTON/CHECKBUTTON.NIF "
                       "squareButtonAnim=GAMEDATA/VISUALS/GUI/SQUAREBUTTON/SQUAREBUTTON.KA scale 0.035,0.035,0.035 "
                       "translate 0,0,0 : initialState,focused,defocused [initialState]",
                       "  text 'Vibration' size 1.00 emissive 0,1,1,1 ambient 0,0,0,1 translate 0,-0.5,-1.2 : "
                       "focused,refocused,defocused [__init]",
                       "  pickable extents 2.5,0.001,2.3 :  [__init]"}));
  EXPECT_EQ(check->getTimeline(kToken("pressed"))->getDuration(), 0.02f);
  struct Step {
    Log heard;
    const char* toggle;
  };
  const Step steps[] = {
      {{"cue TOGGLE", "heard: toggled now=onState"}, "onState"},
      {{"cue TOGGLE", "heard: toggled now=offState"}, "offState"},
  };
  for (const Step& s : steps) {
    press(KPAD_BUTTON_A);
    frames(2);
    EXPECT_EQ(taken(), s.heard);
    EXPECT_EQ(prop(*check, kGuiProperties::toggleState()), s.toggle);
    EXPECT_EQ(state(check->getChildAt(0)), s.toggle) << "the tick mark follows";
  }
}

TEST_F(WidgetsTest, TheSliderStepsByATenthWithinItsRangeFromArrowsAndMoves) {
  kGuiSlider* slider = nullptr;
  kGuiGroup* group = nullptr;
  start(
      [&](kGuiPresentation& p, kGuiSlide& slide) {
        kGuiNamedArgs args;
        args.setArgumentValueToProperty(kToken("value"), aWidgets::cMusicSlider, kGuiProperties::slider());
        slider =
            aWidgets::createSliderButton(p, aWidgets::cMusicSlider, kToken("Music"),
                                         kGuiActionList(kGuiFireEventAction(kToken("volume"), args)), false, group);
        if (group != nullptr) slide.addChild(group);
      },
      {"volume"});
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(group, nullptr);
  Log tree;
  describeTree(*group, "", tree);
  const std::string arrow =
      "model GAMEDATA/VISUALS/GUI/LEFT/LEFT.KM GAMEDATA/VISUALS/GUI/LEFT/LEFT.NIF leftAnim=GAMEDATA/VISUALS/GUI/"
      "LEFT/LEFT.KA scale 0.025,0.025,0.025 translate 0,0.1,0 : focused,refocused,defocused,pressed,forcePressState "
      "[defocused]";
  // Besides its presses, an arrow has the lock of a carousel with nowhere to step ("disabled")
  // and its way back ("initialState").
  const std::string arrowButton =
      "initialState,focusing,focused,refocused,defocusing,defocused,disabled,pressed,refuseDefocus,forcePressState "
      "[defocusing]";
  EXPECT_EQ(
      tree,
      (Log{"group translate 0,0,0 :  [__init]",
           "  text 'Music' size 1.00 emissive 0,0.7,0.7,1 ambient 0,0,0,1 translate 0,-0.5,0 :  [__init]",
           "  button translate -4,0,0 : " + arrowButton, "    " + arrow, "    pickable extents 2,0.001,2 :  [__init]",
           "  button translate 4,0,-0.1 : " + arrowButton, "    " + arrow, "    pickable extents 2,0.001,2 :  [__init]",
           "  slider translate 0,0,0 : focusing,focused,refocused,defocusing,defocused,disabled,refuseDefocus,"
           "changed,capped [defocused]",
           "    model GAMEDATA/VISUALS/GUI/SLIDER/SLIDER.KM GAMEDATA/VISUALS/GUI/SLIDER/SLIDER.NIF "
           "sliderAnim=GAMEDATA/VISUALS/GUI/SLIDER/SLIDER.KA scale 0.03,0.03,0.03 translate 0,0,0 : "
           "changed,updateState [__init]"}));
  EXPECT_STREQ(slider->getChildAt(0)->getName().str(), "musicSliderModel");
  auto* decrease = static_cast<kGuiInputButton*>(group->getChildAt(1));
  auto* increase = static_cast<kGuiInputButton*>(group->getChildAt(2));
  kGuiObject* label = group->getChildAt(0);
  // Defocused, the slider keeps the alpha of 8 it is given (it draws opaque) and its label
  // is smaller.
  EXPECT_EQ(prop(*slider, kGuiProperties::alpha()), "8.00");
  EXPECT_EQ(prop(*label, kGuiProperties::localScale()), "0.8,0.8,0.8");

  // Pointing at an arrow focuses it and lights the label; accept steps the value.
  auto point = [&](kGuiInputButton* at) {
    for (kGuiInputButton* arrowButton : {decrease, increase})
      presentation().performAction(arrowButton->getName(),
                                   kGuiPickObjectAction(kGuiAction::cTargetSelf, arrowButton == at, 0), kGuiNamedArgs(),
                                   false);
    frames(2);
  };
  slider->setFloatProperty(kGuiProperties::slider(), 0.8f, 0);
  point(increase);
  EXPECT_EQ(taken(), Log{"cue FOCUS"});
  EXPECT_EQ(prop(*label, kGuiProperties::tintEmissive()), "0,1,1,1");
  struct Step {
    kGuiInputButton* arrow;
    const char* value;
    const char* state;
    Log heard;
  };
  const Step steps[] = {
      {increase, "0.90", "refocused", {"cue TOGGLE", "heard: volume value=0.90"}},
      {increase, "1.00", "refocused", {"cue TOGGLE", "heard: volume value=1.00"}},
      {increase, "1.00", "refocused", {"cue TOGGLE"}},  // capped: the caller hears nothing
      {decrease, "0.90", "refocused", {"cue FOCUS", "cue TOGGLE", "heard: volume value=0.90"}},
  };
  for (const Step& s : steps) {
    if (!s.arrow->isFocused(0)) point(s.arrow);
    frame(KPAD_BUTTON_A);
    const std::string entered = state(slider);
    frame(0);
    frames(12);  // a pressed arrow takes no press for 0.2 s
    EXPECT_EQ(prop(*slider, kGuiProperties::slider()), s.value);
    EXPECT_TRUE(entered == "changed" || entered == "capped" || entered == "refocused") << entered;
    EXPECT_EQ(taken(), s.heard) << s.value;
  }
  // Capped against changed, straight from the update action.
  struct Update {
    float from, delta;
    const char *value, *state;
  };
  const Update updates[] = {{0.0f, -0.1f, "0.00", "capped"},  {0.1f, -0.1f, "0.00", "changed"},
                            {0.05f, -0.1f, "0.00", "capped"}, {0.9f, 0.1f, "1.00", "changed"},
                            {0.95f, 0.1f, "1.00", "capped"},  {0.5f, 0.1f, "0.60", "changed"}};
  for (const Update& u : updates) {
    slider->setFloatProperty(kGuiProperties::slider(), u.from, 0);
    presentation().performAction(
        decrease->getName(),
        kGuiUpdateSliderAction(aWidgets::cMusicSlider, u.delta, kToken("changed"), kToken("capped"), 0.0f, 1.0f),
        kGuiNamedArgs(), false);
    EXPECT_EQ(prop(*slider, kGuiProperties::slider()), u.value) << u.from;
    EXPECT_EQ(state(slider), u.state) << u.from;
  }
  taken();

  // Focused, the slider takes left and right moves and pushes the matching arrow.
  point(nullptr);
  frames(20);
  slider->setFloatProperty(kGuiProperties::slider(), 0.5f, 0);
  slider->setFocused(true, 0);
  presentation().performAction(slider->getName(),
                               kGuiSetStateAction(kGuiAction::cTargetSelf, kToken("focused"), true, true, true),
                               kGuiNamedArgs(), false);
  frames(1);
  EXPECT_EQ(prop(*slider, kGuiProperties::alpha()), "1.00");
  taken();
  struct Move {
    u32 hold;
    const char* value;
    kGuiInputButton* pushed;
  };
  const Move moves[] = {{KPAD_BUTTON_LEFT, "0.40", decrease}, {KPAD_BUTTON_RIGHT, "0.50", increase}};
  for (const Move& m : moves) {
    frame(m.hold);
    EXPECT_EQ(state(m.pushed), "forcePressState");
    EXPECT_EQ(state(m.pushed->getChildAt(0)), "forcePressState");
    frame(0);
    EXPECT_EQ(prop(*slider, kGuiProperties::slider()), m.value);
    EXPECT_EQ(taken(), (Log{"cue TOGGLE", std::string("heard: volume value=") + m.value}));
    frames(15);  // the push lasts 0.2 s
    EXPECT_EQ(state(m.pushed), "defocused");
  }
}

TEST_F(WidgetsTest, TheDialogButtonShowsTheLabelItsShowEventCarriesAndHidesOnItsHideEvent) {
  struct Case {
    const char *what, *show, *hide;
    bool focused;
  };
  const Case cases[] = {
      {"show and hide", "showOk", "hideOk", true},
      {"no show or hide", "", "", false},
  };
  for (const Case& c : cases) {
    kGuiInputButton* button = nullptr;
    start(
        [&](kGuiPresentation& p, kGuiSlide& slide) {
          button = aWidgets::createDialogButton(p, kToken("OK"), kToken(c.show), kToken("okPressed"), kToken(c.hide),
                                                c.focused);
          slide.addChild(button);
        },
        {"okPressed"});
    ASSERT_NE(button, nullptr);
    auto* text = static_cast<kGuiText*>(button->getChildAt(0));
    kGuiObject* highlight = button->getChildAt(1);
    EXPECT_EQ(rendertest::vec(text->getExtents()), "110,0,33");
    EXPECT_EQ(prop(*text, kGuiProperties::textSize()), "33.00");
    EXPECT_EQ(rendertest::vec(button->getChildAt(2)->getExtents()), "110,0.001,40");
    EXPECT_EQ(prop(*highlight, kGuiProperties::localScale()), "7.3,7.3,7.3");
    EXPECT_EQ(state(button), c.focused ? "focused" : "defocused") << c.what;
    // Texts run their timelines once their font is in; here the states show what they hold.
    EXPECT_EQ(state(text), state(button)) << c.what;
    EXPECT_EQ(state(highlight), state(button)) << c.what;
    EXPECT_EQ(prop(*highlight, kGuiProperties::alpha()), c.focused ? "1.00" : "0.08") << c.what;

    kGuiNamedArgs label(kGuiParams::propertyValue(), kString("abc"));
    for (const char* event : {"showOk", "hideOk"}) {
      screen->fireEvent(kGuiEvent(kToken(event), kGuiNamedArgs()));
      frames(1);
      EXPECT_TRUE(button->isVisible() == (std::string(event) == "showOk" || c.show[0] == '\0')) << c.what << event;
    }
    screen->fireEvent(kGuiEvent(kToken("showOk"), label));
    frames(1);
    EXPECT_TRUE(button->isVisible()) << c.what;
    EXPECT_STREQ(text->getString().str(), c.show[0] != '\0' ? "abc" : "OK") << c.what;

    // Accept fires the press event while the button is focused.
    press(KPAD_BUTTON_A);
    EXPECT_EQ(taken(), c.focused ? Log{"heard: okPressed"} : Log{}) << c.what;
  }
}
