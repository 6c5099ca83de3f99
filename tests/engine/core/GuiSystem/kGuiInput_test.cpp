#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

using Lines = std::vector<std::string>;

kGuiNamedArgs guiArgs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  kGuiNamedArgs args;
  for (const auto& p : pairs) args.setText(kToken(p.first), kString(p.second));
  return args;
}

// One active screen whose first slide holds the objects under test.
class GuiInputTest : public ::testing::Test {
 protected:
  GuiInputTest() {
    slide = presentation.createSlide(false, kToken("main"));
    presentation.activate();
  }
  kGuiInputButton* button(const char* name) {
    kGuiInputButton* b = presentation.createInputButton(kToken(name));
    slide->addChild(b);
    b->changeToInitialState();
    return b;
  }
  static std::string state(const kGuiObject* o) { return o->getCurrentStateName().str(); }

  kGuiPresentation presentation{kToken("screen"), kCameraParams(), kLightDesc()};
  kGuiSlide* slide = nullptr;
};

TEST_F(GuiInputTest, NewObjectIsFocusableOnTheFirstFourChannelsAndFocusedOnNone) {
  kGuiInputButton* b = button("b");
  for (u32 channel = 0; channel < 32; ++channel) {
    EXPECT_EQ(b->getBooleanProperty(kGuiProperties::focusable(), channel), channel < 4) << channel;
    EXPECT_FALSE(b->getBooleanProperty(kGuiProperties::focused(), channel)) << channel;
  }
  EXPECT_EQ(state(b), "defocused");
  // Channels past the 32 bits neither set nor read anything.
  b->setBooleanProperty(kGuiProperties::focused(), true, 32);
  b->setBooleanProperty(kGuiProperties::focusable(), true, 40);
  b->setFocused(true, 1000);
  EXPECT_EQ(b->getFocusMask(), 0u);
  EXPECT_EQ(b->getFocusableMask(), 0xFu);
  EXPECT_FALSE(b->getBooleanProperty(kGuiProperties::focusable(), 33));
  // The properties touch no state.
  b->setBooleanProperty(kGuiProperties::focused(), true, 5);
  EXPECT_TRUE(b->isFocused(5));
  EXPECT_EQ(state(b), "defocused");
}

TEST_F(GuiInputTest, MoveFocusWalksLinksOverCandidatesThatCannotTakeFocus) {
  struct Case {
    const char* what;
    // Links among a, b, c, d in direction 1: "ab" is a's neighbour b, "b>d" b's fallback d.
    std::vector<std::string> links;
    const char* disabled;  // objects with the enabled flag clear
    const char* unfocusable;
    const char* channel;
    const char* taker;  // who holds focus afterwards
    const char* aState;
  };
  const Case cases[] = {
      {"plain neighbour", {"ab"}, "", "", "0", "b", "defocusing"},
      {"empty link refuses", {}, "", "", "0", "a", "refuseDefocus"},
      {"disabled neighbour, on to its neighbour", {"ab", "bc"}, "b", "", "0", "c", "defocusing"},
      {"disabled neighbour, its fallback first", {"ab", "bc", "b>d"}, "b", "", "0", "d", "defocusing"},
      {"unfocusable neighbour is passed over", {"ab", "bc"}, "", "b", "0", "c", "defocusing"},
      {"link back to the start refuses", {"ab", "ba"}, "b", "", "0", "a", "refuseDefocus"},
      {"loop among others refuses", {"ab", "bc", "cb"}, "bc", "", "0", "a", "refuseDefocus"},
      {"fallback loop refuses", {"ab", "b>c", "c>b"}, "bc", "", "0", "a", "refuseDefocus"},
      {"channel past 31 does nothing", {"ab"}, "", "", "32", "a", "defocused"},
      {"negative channel does nothing", {"ab"}, "", "", "-1", "a", "defocused"},
      {"unfocused channel does nothing", {"ab"}, "", "", "1", "a", "defocused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiInputObject* objects[4];
    for (int i = 0; i < 4; ++i) {
      objects[i] = screen.createInputButton(kToken(std::string(1, char('a' + i)).c_str()));
      objects[i]->changeToInitialState();
    }
    auto at = [&](char name) { return objects[name - 'a']; };
    for (const std::string& link : c.links) {
      if (link[1] == '>')
        at(link[0])->setFallbackLink(1, at(link[2]));
      else
        at(link[0])->setNeighbourLink(1, at(link[1]));
    }
    for (const char* d = c.disabled; *d; ++d) at(*d)->setEnabled(false);
    for (const char* u = c.unfocusable; *u; ++u) at(*u)->setBooleanProperty(kGuiProperties::focusable(), false, 0);
    at('a')->setFocused(true, 0);
    at('a')->actionMoveFocus(guiArgs({{"direction", "1"}, {"channel", c.channel}}));
    std::string holders;
    for (int i = 0; i < 4; ++i)
      if (objects[i]->isFocused(0)) holders += char('a' + i);
    EXPECT_EQ(holders, c.taker);
    EXPECT_EQ(state(at('a')), c.aState);
    if (std::string(c.taker) != "a") {
      EXPECT_EQ(state(at(c.taker[0])), "focusing");
    }
  }
}

TEST_F(GuiInputTest, MoveFocusWithMalformedArgumentsDoesNothing) {
  kGuiInputButton* a = button("a");
  a->setFocused(true, 0);
  for (const kGuiNamedArgs& args : {guiArgs({{"channel", "0"}}), guiArgs({{"direction", ""}, {"channel", "0"}}),
                                    guiArgs({{"direction", "1"}, {"channel", ""}}),
                                    guiArgs({{"direction", "6"}, {"channel", "0"}}),
                                    guiArgs({{"direction", "-1"}, {"channel", "0"}})}) {
    a->actionMoveFocus(args);
    EXPECT_EQ(state(a), "defocused");
    EXPECT_TRUE(a->isFocused(0));
  }
}

TEST_F(GuiInputTest, PickObjectTakesOrGivesUpFocus) {
  struct Case {
    bool focused;
    bool wasPicked;  // the pointer picked it at the last pick
    bool focusable;
    bool enabled;
    const char* picked;
    const char* channel;
    bool focusedAfter;
    const char* stateAfter;
  };
  const Case cases[] = {
      {true, false, true, true, "true", "0", true, "defocused"},     // already has it: nothing
      {true, true, true, true, "false", "0", false, "defocusing"},   // the pick ends: loses it
      {true, false, true, true, "false", "0", true, "defocused"},    // focus from elsewhere stays
      {true, true, true, true, "true", "0", true, "defocused"},      // still picked: nothing
      {false, true, true, true, "true", "0", false, "defocused"},    // focus moved away under the pointer
      {false, false, true, true, "true", "0", true, "focusing"},     // gains it
      {false, false, true, false, "true", "0", true, "focusing"},    // picking ignores the enabled flag
      {false, false, false, true, "true", "0", false, "defocused"},  // unfocusable: nothing
      {false, false, true, true, "false", "0", false, "defocused"},  // not picked and not focused: nothing
      {false, false, true, true, "yes", "0", false, "defocused"},    // not a boolean: nothing
      {false, false, true, true, "true", "32", false, "defocused"},  // no such channel: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picked) + " channel " + c.channel + (c.wasPicked ? " after a pick" : ""));
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiInputButton* b = screen.createInputButton(kToken("b"));
    b->changeToInitialState();
    if (c.wasPicked) {
      b->actionPickObject(guiArgs({{"picked", "true"}, {"channel", "0"}}));
      b->changeToInitialState();
    }
    b->setFocused(c.focused, 0);
    b->setBooleanProperty(kGuiProperties::focusable(), c.focusable, 0);
    b->setEnabled(c.enabled);
    b->actionPickObject(guiArgs({{"picked", c.picked}, {"channel", c.channel}}));
    EXPECT_EQ(b->isFocused(0), c.focusedAfter);
    EXPECT_EQ(state(b), c.stateAfter);
  }
}

// The pick pass's word ("pickChanged") goes before the object's own record of picks.
TEST_F(GuiInputTest, PickChangedDecidesWhetherFocusMoves) {
  struct Case {
    bool focused;
    bool wasPicked;
    const char* picked;
    const char* changed;
    bool focusedAfter;
  };
  const Case cases[] = {
      {true, false, "false", "true", false},  // the pointer came onto another object: gives it up
      {false, true, "true", "true", true},    // back under the pointer after its slide slept: takes it
      {true, true, "false", "false", true},   // not a change the pass sees: keeps it
      {false, false, "true", "false", false},  // nor here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picked) + " changed " + c.changed);
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiInputButton* b = screen.createInputButton(kToken("b"));
    b->changeToInitialState();
    if (c.wasPicked) b->actionPickObject(guiArgs({{"picked", "true"}, {"channel", "0"}}));
    b->setFocused(c.focused, 0);
    b->actionPickObject(guiArgs({{"picked", c.picked}, {"channel", "0"}, {"pickChanged", c.changed}}));
    EXPECT_EQ(b->isFocused(0), c.focusedAfter);
  }
}

TEST_F(GuiInputTest, ButtonPassesThroughItsDefaultStatesTickByTick) {
  kGuiInputButton* b = button("b");
  kGuiInputButton* other = button("other");
  b->setNeighbourLink(3, other);
  Lines seen;
  auto step = [&]() {
    presentation.tick(0.0f);
    seen.push_back(state(b) + "/" + state(other));
  };
  b->actionPickObject(guiArgs({{"picked", "true"}, {"channel", "0"}}));
  seen.push_back(state(b) + "/" + state(other));
  step();
  // Accept on a channel the button has no focus on is ignored; then the real press.
  presentation.fireEvent(kGuiPressAcceptEvent(1));
  seen.push_back(state(b) + "/" + state(other));
  presentation.fireEvent(kGuiPressBackEvent(0));
  seen.push_back(state(b) + "/" + state(other));
  presentation.fireEvent(kGuiPressAcceptEvent(0));
  seen.push_back(state(b) + "/" + state(other));
  step();
  // Up has no link: refused, and back to "refocused".
  presentation.fireEvent(kGuiMoveUpEvent(0));
  seen.push_back(state(b) + "/" + state(other));
  step();
  // Down moves focus to the other button.
  presentation.fireEvent(kGuiMoveDownEvent(0));
  seen.push_back(state(b) + "/" + state(other));
  step();
  EXPECT_EQ(seen, (Lines{"focusing/defocused", "focused/defocused", "focused/defocused", "focused/defocused",
                         "pressed/defocused", "refocused/defocused", "refuseDefocus/defocused",
                         "refocused/defocused", "defocusing/focusing", "defocused/focused"}));
  EXPECT_FALSE(b->isFocused(0));
  EXPECT_TRUE(other->isFocused(0));
}

TEST_F(GuiInputTest, ToggleCyclesOverEnabledEntriesBothWaysAndTellsTheChildren) {
  struct Case {
    const char* what;
    std::vector<bool> enabled;
    u32 start;
    const char* backward;
    u32 expected;
  };
  const Case cases[] = {
      {"forward over a disabled entry", {true, false, true}, 0, "false", 2},
      {"backward wraps round", {true, false, true}, 0, "true", 2},
      {"forward wraps round", {true, true, true}, 2, "false", 0},
      {"only the current one enabled stays", {true, false, false}, 0, "false", 0},
      {"only the current one enabled stays backward", {true, false, false}, 0, "true", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiInputButton* b = screen.createInputButton(kToken("b"));
    kGuiGroup* child = screen.createGroup(kToken("child"));
    b->addChild(child);
    const char* names[] = {"one", "two", "three"};
    kGuiTimeline endless;
    for (const char* name : {"one", "two", "three", "defaultUntoggleState"})
      child->insertState(kToken(name), endless, false);
    for (size_t i = 0; i < c.enabled.size(); ++i) b->addToggleState(kToken(names[i]), c.enabled[i]);
    b->setStringProperty(kGuiProperties::toggleState(), kString(names[c.start]), 0);
    ASSERT_EQ(b->getCurrentToggleIndex(), c.start);
    b->actionToggle(guiArgs({{"toggleBackward", c.backward}}));
    EXPECT_EQ(b->getCurrentToggleIndex(), c.expected);
    EXPECT_EQ(state(child), names[c.expected]);
    EXPECT_EQ(std::string(b->getStringProperty(kGuiProperties::toggleState(), 0).str()), names[c.expected]);
    EXPECT_EQ(state(b), "defocused") << "the button's own state does not change";
  }
}

TEST_F(GuiInputTest, SetAndEnableToggleState) {
  kGuiInputButton* b = button("b");
  kGuiGroup* child = presentation.createGroup(kToken("child"));
  b->addChild(child);
  kGuiTimeline endless;
  for (const char* name : {"one", "two", "defaultUntoggleState"}) child->insertState(kToken(name), endless, false);
  EXPECT_EQ(std::string(b->getStringProperty(kGuiProperties::toggleState(), 0).str()), "");
  b->actionToggle(guiArgs({{"toggleBackward", "false"}}));  // no entries: nothing at all
  EXPECT_EQ(state(child), "");
  b->addToggleState(kToken("one"), true);
  b->addToggleState(kToken("two"), false);
  // A disabled entry cannot be selected; a name not in the list resends the current one.
  b->actionSetToggleState(guiArgs({{"toggleState", "two"}}));
  EXPECT_EQ(b->getCurrentToggleIndex(), 0u);
  EXPECT_EQ(state(child), "one");
  child->setState(kToken("two"), kGuiNamedArgs(), false, true, true);
  b->actionSetToggleState(guiArgs({{"toggleState", "nowhere"}}));
  EXPECT_EQ(state(child), "one");
  b->actionEnableToggleState(guiArgs({{"toggleState", "two"}, {"enabled", "true"}}));
  EXPECT_EQ(b->getCurrentToggleIndex(), 0u) << "enabling selects nothing";
  b->actionSetToggleState(guiArgs({{"toggleState", "two"}}));
  EXPECT_EQ(b->getCurrentToggleIndex(), 1u);
  EXPECT_EQ(state(child), "two");
  // The property selects without telling the children.
  b->setStringProperty(kGuiProperties::toggleState(), kString("one"), 0);
  EXPECT_EQ(b->getCurrentToggleIndex(), 0u);
  EXPECT_EQ(state(child), "two");
  b->actionEnableToggleState(guiArgs({{"toggleState", "two"}, {"enabled", "maybe"}}));
  b->actionToggle(guiArgs({{"toggleBackward", "false"}}));
  EXPECT_EQ(b->getCurrentToggleIndex(), 1u) << "a malformed enable changes nothing";
}

TEST_F(GuiInputTest, SliderStepsCapAtTheLimitsTheActionCarries) {
  struct Case {
    float value;
    const char* delta;
    const char* minimum;
    const char* maximum;
    const char* capped;  // null: no "cappedState" argument
    float expected;
    const char* state;
  };
  const Case cases[] = {
      {0.95f, "0.1", "0", "1", "capped", 1.0f, "capped"},
      {0.95f, "0.1", "0", "1", nullptr, 1.0f, "changed"},
      {0.9f, "0.1", "0", "1", "capped", 1.0f, "changed"},  // 0.9 + 0.1 is 1.0 in floats
      {0.5f, "0.1", "0", "1", "capped", 0.6f, "changed"},
      {0.05f, "-0.1", "0", "1", "capped", 0.0f, "capped"},
      {0.1f, "-0.1", "0", "1", "capped", 0.0f, "changed"},
      {0.0f, "0", "0.5", "1", "capped", 0.5f, "capped"},    // no step counts as a step down
      {1.05f, "-0.01", "0", "1", "capped", 1.0f, "changed"},  // above the range: clamped, not capped
      {3.4e38f, "1e38", "-3.4e38", "3.4e38", "capped", 3.4e38f, "capped"},
      {-3.4e38f, "-1e38", "-3.4e38", "3.4e38", "capped", -3.4e38f, "capped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " + " + c.delta);
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiSlider* s = screen.createSlider(-5.0f, 5.0f, 1.0f, 0, kToken("s"));
    s->setFloatProperty(kGuiProperties::slider(), c.value, 0);
    kGuiNamedArgs args = guiArgs({{"delta", c.delta}, {"minimum", c.minimum}, {"maximum", c.maximum},
                                  {"changedState", "changed"}});
    if (c.capped != nullptr) args.setText(kToken("cappedState"), kString(c.capped));
    s->actionUpdateSliderProperty(args);
    EXPECT_FLOAT_EQ(s->getSlider(), c.expected);
    EXPECT_EQ(state(s), c.state);
  }
}

TEST_F(GuiInputTest, SliderTakesMovesAlongItsAxisAndPassesFocusAcross) {
  for (const kGuiSlider::keOrientation orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    kGuiPresentation screen{kToken("s"), kCameraParams(), kLightDesc()};
    kGuiSlide* main = screen.createSlide(false, kToken("main"));
    kGuiSlider* s = screen.createSlider(0.0f, 1.0f, 0.25f, orientation, kToken("slider"));
    main->addChild(s);
    screen.activate();
    s->setFocused(true, 0);
    s->setState(kGuiSlider::cFocusedState, kGuiNamedArgs(), true, true, true);
    const bool vertical = orientation == 1;
    screen.fireEvent(vertical ? static_cast<const kGuiEvent&>(kGuiMoveUpEvent(0)) : kGuiMoveRightEvent(0));
    EXPECT_FLOAT_EQ(s->getSlider(), 0.25f);
    EXPECT_EQ(state(s), "changed");
    screen.tick(0.0f);
    EXPECT_EQ(state(s), "refocused");
    // Across the axis: no neighbour, so the move is refused and the value stays.
    screen.fireEvent(vertical ? static_cast<const kGuiEvent&>(kGuiMoveLeftEvent(0)) : kGuiMoveDownEvent(0));
    EXPECT_FLOAT_EQ(s->getSlider(), 0.25f);
    EXPECT_EQ(state(s), "refuseDefocus");
    screen.tick(0.0f);
    screen.fireEvent(vertical ? static_cast<const kGuiEvent&>(kGuiMoveDownEvent(0)) : kGuiMoveLeftEvent(0));
    screen.fireEvent(vertical ? static_cast<const kGuiEvent&>(kGuiMoveDownEvent(0)) : kGuiMoveLeftEvent(0));
    EXPECT_FLOAT_EQ(s->getSlider(), 0.0f);
    EXPECT_EQ(state(s), "capped");
  }
}

}  // namespace
