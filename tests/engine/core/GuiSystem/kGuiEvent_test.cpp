#include "engine/core/GuiSystem/kGuiEvent.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "tests/engine/core/GuiSystem/kGuiTestRegistry.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace k_gui_event_test {

std::string describe(const kGuiEvent& event) {
  return event.getName().str() + kGuiDescribeArgs(event.getEventArguments());
}

TEST(kGuiEvent, ConcreteEventsCarryTheirArguments) {
  struct Case {
    kGuiEvent event;
    const char* expected;
  } cases[] = {
      {kGuiMoveLeftEvent(0), "move channel=0 direction=0"},
      {kGuiMoveRightEvent(0), "move channel=0 direction=1"},
      {kGuiMoveUpEvent(1), "move channel=1 direction=2"},
      {kGuiMoveDownEvent(7), "move channel=7 direction=3"},
      {kGuiPressAcceptEvent(0), "press button=accept channel=0"},
      {kGuiPressStartEvent(2), "press button=start channel=2"},
      {kGuiPressBackEvent(0), "press button=back channel=0"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.event), c.expected);
  EXPECT_STREQ(kGuiCursorEvent::name().str(), "cursor");
}

// Answers "focused" from one bit per channel, as input objects keep it.
class FocusObject : public kGuiObject {
 public:
  FocusObject(const kToken& name, kGuiContext& context) : kGuiObject(name, context) {}
  u32 focusBits = 0;
  bool getBooleanProperty(const kToken& name, u32 channel) const override {
    if (name == kGuiProperties::focused()) return ((focusBits >> channel) & 1u) != 0;
    return kGuiObject::getBooleanProperty(name, channel);
  }
};

class GuiEventHandlerTest : public ::testing::Test {
 protected:
  kGuiPresentation presentation{kToken("events"), kCameraParams(), kLightDesc()};
  kGuiTestRegistry registry;
  FocusObject button{kToken("button"), presentation.getContext()};

  bool matches(kGuiEventHandler& handler, const kGuiEvent& event) {
    registry.log.clear();
    handler.handleEvent(event, button, registry);
    return !registry.log.empty();
  }
};

kGuiEvent eventWithChannel(const char* channel) {
  kGuiNamedArgs args(kToken("button"), kString("accept"));
  if (channel != nullptr) args.setText(kToken("channel"), kString(channel));
  return kGuiEvent(kGuiPressEvent::name(), args);
}

TEST_F(GuiEventHandlerTest, MatchesByNameArgumentsAndPropertiesForTheEventChannel) {
  kGuiEventHandler handler(kGuiPressEvent::name(), kGuiActionList(kGuiToggleAction(kGuiAction::cTargetSelf, false)));
  handler.setArgumentFilter(kToken("button"), kGuiPressEvent::accept());
  handler.setPropertyFilter(kGuiProperties::focused(), true);
  struct Case {
    kGuiEvent event;
    u32 focusBits;
    bool expected;
  } cases[] = {
      {kGuiPressAcceptEvent(0), 1u, true},
      {kGuiPressBackEvent(0), 1u, false},                   // argument filter fails
      {kGuiMoveUpEvent(0), 1u, false},                      // another event name
      {kGuiPressAcceptEvent(1), 1u, false},                 // focus is on channel 0 only
      {kGuiPressAcceptEvent(1), 2u, true},                  // channel 1 reads its own bit
      {kGuiPressAcceptEvent(31), 0x80000000u, true},        // the last channel of the word
      {eventWithChannel(nullptr), 1u, true},                // no "channel": channel 0
      {eventWithChannel(""), 1u, true},                     // empty "channel": channel 0
      {eventWithChannel("x"), 1u, true},                    // atoi gives 0
      {eventWithChannel("32"), 0xffffffffu, false},         // past the word: no match
      {eventWithChannel("-1"), 0xffffffffu, false},         // negative: no match
      {kGuiEvent(kGuiPressEvent::name(), kGuiNamedArgs()), 1u, false},  // filtered argument missing
  };
  for (const Case& c : cases) {
    button.focusBits = c.focusBits;
    EXPECT_EQ(matches(handler, c.event), c.expected) << describe(c.event) << " focus " << c.focusBits;
  }
}

TEST_F(GuiEventHandlerTest, AMatchQueuesItsListEveryTimeWithTheEventArguments) {
  kGuiEventHandler handler(kGuiMoveEvent::name(), kGuiActionList(kGuiMoveFocusAction(kGuiAction::cTargetSelf)));
  for (s32 i = 0; i < 2; ++i) {
    handler.handleEvent(kGuiMoveDownEvent(0), button, registry);
    ASSERT_EQ(registry.log.size(), 1u);
    EXPECT_EQ(registry.log[0], "button:moveFocus@self channel=0 direction=3 (deferred)");
    registry.log.clear();
  }
}

TEST_F(GuiEventHandlerTest, FiltersKeepOneValuePerNameAndAreTestedInNameOrder) {
  kGuiEventHandler handler(kToken("custom"), kGuiActionList());
  handler.setArgumentFilter(kToken("zeta"), kString("1"));
  handler.setArgumentFilter(kToken("alpha"), kString("2"));
  handler.setArgumentFilter(kToken("zeta"), kString("3"));
  const kGuiNamedArgs& filters = handler.getArgumentFilters();
  ASSERT_EQ(filters.getArgumentCount(), 2u);
  kString value;
  EXPECT_STREQ(filters.getArgumentAtIndex(0, value).str(), "alpha");
  EXPECT_STREQ(filters.getArgumentAtIndex(1, value).str(), "zeta");
  EXPECT_STREQ(value.str(), "3");
}

TEST_F(GuiEventHandlerTest, ActionsOfAMatchRunWhenThePresentationDrainsItsQueue) {
  kGuiObject* target = presentation.createGroup(kToken("target"));
  kGuiEventHandler handler(kGuiPressEvent::name(),
                           kGuiActionList(kGuiSetPropertyAction<float>(kGuiAction::cTargetSelf, kToken("alpha"), 0.5f,
                                                                       0, 1.0f)));
  handler.handleEvent(kGuiPressStartEvent(0), *target, presentation);
  EXPECT_EQ(target->getAlpha(), 1.0f);
  EXPECT_EQ(presentation.getDeferredActionCount(), 1u);
  presentation.performDeferredActions();
  EXPECT_EQ(target->getAlpha(), 0.5f);
}

}  // namespace k_gui_event_test
