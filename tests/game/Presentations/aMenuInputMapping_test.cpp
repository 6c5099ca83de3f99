// Menu input becomes move and press events: scripted remotes, tick by tick, against the
// events the screen fires.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/Presentations/aBasePresentation.h"
#include "tests/game/Presentations/ScreenTestSupport.h"

using screentest::buttons;
using screentest::LogListener;
using screentest::Remote;
using screentest::stick;
using screentest::TestScreen;

namespace {

constexpr u32 UP = KPAD_BUTTON_UP, DOWN = KPAD_BUTTON_DOWN, LEFT = KPAD_BUTTON_LEFT, RIGHT = KPAD_BUTTON_RIGHT;
constexpr u32 A = KPAD_BUTTON_A, B = KPAD_BUTTON_B, PLUS = KPAD_BUTTON_PLUS, Z = KPAD_BUTTON_Z;
const Remote none{};

// One tick: the time it runs at (seconds from the start), both remotes, and the events heard
// ("up", "down", "left", "right", "accept", "start", "back"; joined by spaces, "" for none).
struct Tick {
  double at;
  Remote remote0;
  Remote remote1;
  const char* events;
};

struct Case {
  const char* what;
  std::vector<s32> activePorts;
  s32 filter;
  std::vector<Tick> ticks;
};

// The short name of a menu event.
std::string shortName(const kGuiEvent& event) {
  const char* const directions[] = {"left", "right", "up", "down"};
  const kGuiNamedArgs& args = event.getEventArguments();
  const kString* channel = args.findText(kToken("channel"));
  std::string name = "?";
  if (event.getName() == kGuiMoveEvent::name()) {
    const kString* direction = args.findText(kToken("direction"));
    const int index = direction != nullptr ? std::atoi(direction->str()) : -1;
    if (index >= 0 && index < 4) name = directions[index];
  } else if (event.getName() == kGuiPressEvent::name()) {
    const kString* button = args.findText(kToken("button"));
    if (button != nullptr) name = button->str();
  }
  return channel != nullptr && std::string(channel->str()) == "0" ? name : name + "@channel?";
}

class ShortListener : public kiGuiEventListener {
 public:
  std::string heard;
  void onEvent(const kGuiEvent& event) override { heard += (heard.empty() ? "" : " ") + shortName(event); }
};

const double cHalf = 0.15;
const double cRepeat = aBasePresentation::cRepeatInterval;  // 0.30000001192092896
// About two clock ticks (1/60750000 s each) after the repeat time.
const double cJustAfter = cRepeat + 2.0e-8;

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"each input's event",
       {},
       -1,
       {{0.00, buttons(UP), none, "up"},
        {0.02, buttons(DOWN), none, "down"},
        {0.04, buttons(LEFT), none, "left"},
        {0.06, buttons(RIGHT), none, "right"},
        {0.08, buttons(A), none, "accept"},
        {0.10, buttons(PLUS), none, "start"},
        {0.12, buttons(B), none, "back"},
        {0.14, buttons(Z), none, ""},  // Z fires in play: it presses nothing on a screen
        {0.16, stick(0, 1), none, "up"},
        {0.18, stick(0, -1), none, "down"},
        {0.20, stick(-1, 0), none, "left"},
        {0.22, stick(1, 0), none, "right"},
        {0.24, stick(0.4f, 0.4f), none, ""}}},  // inside the sticks' thresholds

      {"at most one event a tick, in the fixed order; the others are not remembered",
       {},
       -1,
       {{0.00, buttons(B | PLUS | A | RIGHT | LEFT | DOWN | UP), none, "up"},
        {0.02, buttons(B | PLUS | A | RIGHT | LEFT | DOWN | UP), none, ""},
        {0.04, none, none, ""},
        {0.06, buttons(B | PLUS | A | RIGHT | LEFT | DOWN), none, "down"},
        {0.08, none, none, ""},
        {0.10, buttons(B | PLUS | A | RIGHT | LEFT), none, "left"},
        {0.12, none, none, ""},
        {0.14, buttons(B | PLUS | A | RIGHT), none, "right"},
        {0.16, none, none, ""},
        {0.18, buttons(B | PLUS | A), none, "accept"},
        {0.20, none, none, ""},
        {0.22, buttons(B | PLUS), none, "start"},
        {0.24, buttons(B | PLUS | UP), none, "up"},
        {0.26, buttons(B | PLUS | UP), none, ""}}},

      {"a held d-pad or button moves once per press",
       {0},
       0,
       {{0.0, buttons(UP | A), none, "up"},
        {0.5, buttons(UP | A), none, ""},
        {1.0, buttons(UP | A), none, ""},
        {1.1, buttons(A), none, ""},
        {1.2, buttons(UP | A), none, "up"}}},

      {"a held stick of the filtered controller repeats strictly after each interval",
       {0},
       0,
       {{0.0, stick(0, 1), none, "up"},
        {cHalf, stick(0, 1), none, ""},
        {0.3, stick(0, 1), none, ""},  // before the widened single-precision interval
        {cJustAfter, stick(0, 1), none, "up"},
        {cRepeat + cJustAfter - 1.0e-8, stick(0, 1), none, ""},
        {cRepeat + cJustAfter + 1.0e-7, stick(0, 1), none, "up"},
        {2.0, stick(0, 1), none, "up"},  // a late tick repeats once and starts a new interval
        {2.0 + cHalf, stick(0, 1), none, ""},
        {2.0 + cJustAfter, stick(0, 1), none, "up"},
        {2.4, none, none, ""},
        {2.5, stick(0, 1), none, "up"}}},  // a new push moves at once

      {"the d-pad beside a held stick moves without postponing the stick's repeat",
       {0},
       0,
       {{0.0, stick(0, 1), none, "up"},
        {0.1, stick(0, 1, UP), none, "up"},
        {0.2, stick(0, 1), none, ""},
        {cJustAfter, stick(0, 1), none, "up"}}},

      {"each direction keeps its own repeat time",
       {0},
       0,
       {{0.0, stick(0, 1), none, "up"},
        {0.1, stick(0.7f, 0.7f), none, "right"},  // up is held, right newly pushed
        {0.2, stick(0.7f, 0.7f), none, ""},
        {cJustAfter, stick(0.7f, 0.7f), none, "up"},
        {0.1 + cJustAfter, stick(0.7f, 0.7f), none, "right"},
        {cRepeat + cJustAfter + 1.0e-7, stick(0.7f, 0.7f), none, "up"}}},

      {"filter -1: any remote, and a held stick moves once per push",
       {0},
       -1,
       {{0.0, stick(0, 1), none, "up"},
        {0.5, stick(0, 1), none, ""},
        {1.0, stick(0, 1), none, ""},
        {1.1, none, stick(0, -1), "down"},
        {1.2, none, stick(0, -1), ""},
        {1.3, none, buttons(A), "accept"}}},

      {"filter 0 is the first active controller, not port 0",
       {1},
       0,
       {{0.0, buttons(UP), none, ""},
        {0.1, none, buttons(UP), "up"},
        {0.2, buttons(A), none, ""},
        {0.3, none, buttons(A), "accept"},
        {0.4, stick(0, 1), stick(-1, 0), "left"},
        {0.4 + cJustAfter, stick(0, 1), stick(-1, 0), "left"}}},

      {"a filter past the active list: every remote, without repeats",
       {1},
       1,
       {{0.0, buttons(UP), none, "up"},
        {0.1, none, buttons(DOWN), "down"},
        {0.2, none, stick(0, 1), "up"},
        {0.2 + cJustAfter, none, stick(0, 1), ""},
        {1.0, buttons(B), none, "back"}}},

      {"a filter below -1 behaves as -1",
       {0},
       -2,
       {{0.0, none, buttons(PLUS), "start"}, {0.1, stick(1, 0), none, "right"}, {0.5, stick(1, 0), none, ""}}},
  };
  return table;
}

}  // namespace

TEST(MenuInputMapping, ScriptedInputsFireTheirEventsTickByTick) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    screentest::MenuInput input;
    input.start();
    for (s32 port : c.activePorts) input.controllers().activateController(port);
    TestScreen screen;
    ShortListener listener;
    screen.registerEventListener(kGuiMoveEvent::name(), &listener);
    screen.registerEventListener(kGuiPressEvent::name(), &listener);
    screen.createPresentation();
    screen.activate();
    screen.setControllerFilter(c.filter);
    double previous = 0.0;
    for (const Tick& tick : c.ticks) {
      input.setTime(tick.at);
      input.sample(tick.remote0, tick.remote1);
      listener.heard.clear();
      screen.tick(static_cast<float>(tick.at - previous));
      previous = tick.at;
      EXPECT_EQ(listener.heard, tick.events) << "at " << tick.at;
    }
    screen.unloadPresentation();
    input.stop();
  }
}

TEST(MenuInputMapping, AStickRepeatsWhenTheClockIsStrictlyPastTheStoredTime) {
  screentest::MenuInput input;
  input.start();
  input.controllers().activateController(0);
  TestScreen screen;
  ShortListener listener;
  screen.registerEventListener(kGuiMoveEvent::name(), &listener);
  screen.createPresentation();
  screen.activate();
  screen.setControllerFilter(0);

  input.sample(stick(0, 1), none);
  screen.tick(0.0f);
  EXPECT_EQ(listener.heard, "up");
  ASSERT_EQ(screen.m_repeatTimes.getCount(), 1);
  EXPECT_EQ(screen.m_repeatTimes[0].key(), kToken("MENU_UP_DPAD"));
  EXPECT_EQ(screen.m_repeatTimes[0].data(), kTimer::toTime(kTimer::getCounter()) + 0.30000001192092896);

  // The stored time made exactly now: equal is not past.
  input.setTime(1.0);
  screen.m_repeatTimes[0].data() = kTimer::toTime(kTimer::getCounter());
  listener.heard.clear();
  input.sample(stick(0, 1), none);
  screen.tick(0.0f);
  EXPECT_EQ(listener.heard, "");
  input.addTicks(1);
  input.sample(stick(0, 1), none);
  screen.tick(0.0f);
  EXPECT_EQ(listener.heard, "up");
  EXPECT_EQ(screen.m_repeatTimes.getCount(), 1) << "one entry per direction, kept";
  screen.unloadPresentation();
  input.stop();
}
