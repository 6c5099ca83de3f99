#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"

namespace {

class GuiSlideTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("slides"), kCameraParams(), kLightDesc()};

  static std::string flags(const kGuiSlide& slide) {
    return std::string(slide.isVisible() ? "V" : "v") + (slide.isEnabled() ? "E" : "e") +
           (slide.isEventEnabled() ? "N" : "n") + (slide.isModal() ? "M" : "m");
  }
  static kGuiNamedArgs args(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    kGuiNamedArgs named;
    for (const auto& pair : pairs) named.setText(kToken(pair.first), kString(pair.second));
    return named;
  }
  kGuiSlide* offSlide(const char* name) {
    kGuiSlide* slide = presentation.createSlide(false, kToken(name));
    slide->setVisible(false);
    slide->setEnabled(false);
    slide->setEventEnabled(false);
    return slide;
  }
};

TEST_F(GuiSlideTest, ActivationSwitchesOnWhatItIsAskedAndNeverOff) {
  struct Case {
    const char* name;
    kGuiNamedArgs arguments;
    const char* from;  // "on": a visible, enabled, event-enabled slide
    const char* expected;
  } cases[] = {
      {"all on", args({{"state", ""}, {"reinit", "false"}, {"visible", "true"}, {"enabled", "true"},
                       {"eventEnabled", "true"}, {"modal", "true"}}), "off", "VENM"},
      {"only visible", args({{"state", ""}, {"reinit", "false"}, {"visible", "true"}, {"enabled", "false"},
                             {"eventEnabled", "false"}, {"modal", "false"}}), "off", "Venm"},
      {"false never clears", args({{"state", ""}, {"reinit", "false"}, {"visible", "false"}, {"enabled", "false"},
                                   {"eventEnabled", "false"}, {"modal", "false"}}), "on", "VENm"},
      {"malformed modal does nothing", args({{"state", ""}, {"reinit", "false"}, {"visible", "true"},
                                             {"enabled", "true"}, {"eventEnabled", "true"}, {"modal", "yes"}}),
       "off", "venm"},
      {"missing argument does nothing", args({{"reinit", "false"}, {"visible", "true"}, {"enabled", "true"},
                                              {"eventEnabled", "true"}, {"modal", "true"}}), "off", "venm"},
  };
  s32 n = 0;
  for (const Case& c : cases) {
    kGuiSlide* slide = offSlide(("a" + std::to_string(n++)).c_str());
    if (std::string(c.from) == "on") {
      slide->setVisible(true);
      slide->setEnabled(true);
      slide->setEventEnabled(true);
    }
    slide->onActivate(c.arguments);
    EXPECT_EQ(flags(*slide), c.expected) << c.name;
  }
}

// The open trace tells each slide that starts taking input once, however often it is told to.
TEST_F(GuiSlideTest, TheOpenTraceTellsASlideThatStartsTakingInput) {
  static std::vector<std::string> opened;
  opened.clear();
  kGuiSlide::setOpenTrace([](const kGuiSlide& slide, void*) { opened.push_back(slide.getName().str()); }, nullptr);
  kGuiSlide* page = offSlide("page");
  kGuiSlide* other = presentation.createSlide(false, kToken("other"));
  other->setEventEnabled(other->isEventEnabled());  // already as it was: nothing to tell
  page->setEventEnabled(true);
  page->setEventEnabled(true);
  page->setEventEnabled(false);
  page->onActivate(args({{"state", ""}, {"reinit", "false"}, {"visible", "true"}, {"enabled", "true"},
                         {"eventEnabled", "true"}, {"modal", "false"}}));
  kGuiSlide::setOpenTrace(nullptr, nullptr);
  page->setEventEnabled(false);
  page->setEventEnabled(true);
  EXPECT_EQ(opened, (std::vector<std::string>{"page", "page"}));
}

TEST_F(GuiSlideTest, DeactivationSwitchesOffAndKeepsTheModalFlag) {
  struct Case {
    const char* name;
    kGuiNamedArgs arguments;
    const char* expected;
  } cases[] = {
      {"all off", args({{"state", ""}, {"hide", "true"}, {"disabled", "true"}, {"eventDisabled", "true"}}), "venM"},
      {"hide only", args({{"state", ""}, {"hide", "true"}, {"disabled", "false"}, {"eventDisabled", "false"}}),
       "vENM"},
      {"malformed", args({{"state", ""}, {"hide", "1"}, {"disabled", "true"}, {"eventDisabled", "true"}}), "VENM"},
      {"missing state", args({{"hide", "true"}, {"disabled", "true"}, {"eventDisabled", "true"}}), "VENM"},
  };
  s32 n = 0;
  for (const Case& c : cases) {
    kGuiSlide* slide = presentation.createSlide(true, kToken(("d" + std::to_string(n++)).c_str()));
    slide->onDeactivate(c.arguments);
    EXPECT_EQ(flags(*slide), c.expected) << c.name;
  }
}

TEST_F(GuiSlideTest, ActivationEntersItsStateWithTheActionArgumentsAndCanReinitialise) {
  kGuiSlide* slide = offSlide("slide");
  kGuiGroup* child = presentation.createGroup(kToken("child"));
  slide->addChild(child);
  child->insertState(kToken("start"), kGuiTimeline(), true);
  child->insertState(kToken("shown"), kGuiTimeline(), false);
  slide->insertState(kToken("shown"), kGuiTimeline(), false);
  child->setState(kToken("elsewhere"), kGuiNamedArgs(), false, true, true);

  kGuiActivateSlideAction reinit(kToken("slide"), true, true, true, true, false);
  kGuiNamedArgs given = reinit.getArguments();
  given.setText(kToken("state"), kString());
  slide->onActivate(given);
  EXPECT_EQ(child->getCurrentStateName(), kToken("start"));

  kGuiActivateSlideAction show(kToken("slide"), kToken("shown"), false, true, true, true, false);
  slide->onActivate(show.getArguments());
  EXPECT_EQ(slide->getCurrentStateName(), kToken("shown"));
  EXPECT_EQ(child->getCurrentStateName(), kToken("shown"));
  EXPECT_STREQ(slide->getStateArguments().findText(kToken("slide"))->str(), "slide");

  kGuiDeactivateSlideAction hide(kToken("slide"), true, true, true);
  kGuiNamedArgs hidden = hide.getArguments();
  hidden.setText(kToken("state"), kString("start"));
  slide->onDeactivate(hidden);
  EXPECT_EQ(slide->getCurrentStateName(), kToken("start"));
  EXPECT_EQ(child->getCurrentStateName(), kToken("start"));
  EXPECT_FALSE(slide->isVisible());
}

// Counts what reaches it.
class Probe : public kGuiObject {
 public:
  Probe(const kToken& name, kGuiContext& context, bool populated) : kGuiObject(name, context), m_populated(populated) {}
  s32 events = 0;
  s32 asked = 0;
  void handleEvent(const kGuiEvent&) override { ++events; }
  bool isPopulated() override {
    ++asked;
    return m_populated;
  }

 private:
  bool m_populated;
};

TEST_F(GuiSlideTest, GroupsPassEventsWhileEnabledAndAskEveryChildIfPopulated) {
  kGuiGroup* group = presentation.createGroup(kToken("group"));
  Probe first(kToken("first"), presentation.getContext(), false);
  Probe second(kToken("second"), presentation.getContext(), true);
  group->addChild(&first);
  group->addChild(&second);
  group->handleEvent(kGuiPressAcceptEvent(0));
  group->setEventEnabled(false);
  group->handleEvent(kGuiPressAcceptEvent(0));
  EXPECT_EQ(first.events, 1);
  EXPECT_EQ(second.events, 1);
  EXPECT_FALSE(group->isPopulated());
  EXPECT_EQ(second.asked, 1);
  kGuiGroup* empty = presentation.createGroup(kToken("empty"));
  EXPECT_TRUE(empty->isPopulated());
}

}  // namespace
