#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "game/ControllerSystem/aLocalController.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "game/GameEngine/aHardwareEventManager.h"
#include "platform/wpad/wpad.h"
#include "tests/game/GameEngine/GameStateScript.h"

namespace {

typedef aHardwareEventManager::aeEventType tType;
constexpr tType kDisconnect = aHardwareEventManager::eEventControllerDisconnected;
constexpr tType kSignIn = aHardwareEventManager::eEventSignInChanged;
constexpr tType kBattery = aHardwareEventManager::eEventBatteryLow;

struct Queued {
  tType type;
  s32 controller;
  bool unique;
};

struct QueueCase {
  const char* name;
  std::vector<Queued> added;
  std::string expected;  // type/controller of each queued event, front first
};

std::string describe(const aHardwareEventManager& events) {
  std::string text;
  for (s32 i = 0; i < events.getEventCount(); ++i) {
    if (!text.empty()) text += " ";
    text += std::to_string(events.getEvent(i).type) + "/" + std::to_string(events.getEvent(i).controller);
  }
  return text;
}

const QueueCase kQueueCases[] = {
    {"MoreUrgentTypesGoFirst", {{kBattery, 1, false}, {kDisconnect, 1, false}}, "1/1 3/1"},
    {"EqualTypesKeepArrivalOrder", {{kDisconnect, 0, false}, {kDisconnect, 1, false}}, "1/0 1/1"},
    {"ASecondEventOfTheSameTypeAndControllerIsDropped", {{kBattery, 2, false}, {kBattery, 2, false}}, "3/2"},
    {"AUniqueEventWaitsAlone", {{kSignIn, 0, true}, {kSignIn, 1, true}}, "2/0"},
    {"InsertedBetweenTypes",
     {{kBattery, 0, false}, {kDisconnect, 3, false}, {kSignIn, 1, true}, {kDisconnect, 2, false}},
     "1/3 1/2 2/1 3/0"},
};

class HardwareQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(HardwareQueueTest, KeepsTheQueueSortedByPriority) {
  aHardwareEventManager events;
  for (const Queued& q : GetParam().added) events.addHardwareEvent(q.type, q.controller, q.unique);
  EXPECT_EQ(describe(events), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HardwareQueueTest, ::testing::ValuesIn(kQueueCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

TEST(HardwareEventManagerTest, AnEmptyQueueAnswersNone) {
  aHardwareEventManager events;
  EXPECT_FALSE(events.hasEvents());
  const aHardwareEventManager::aeEventData none = events.getHighestPriorityEvent();
  EXPECT_EQ(none.type, aHardwareEventManager::eEventNone);
  EXPECT_EQ(none.controller, -1);
  events.clearHighestPriorityEvent();
}

constexpr const char* kHardwareRemoteMapping = R"(<Base><Mappings>
  <Controller name="Remote" priority="1" devices="WiiRemote">
    <Action name="INGAME_MENU" input="WiiRemote_Plus"/>
  </Controller></Mappings></Base>)";

// Remotes 0 to 3 start plugged in with a valid mapping; the tests unplug and plug them back.
class StackEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::startConsoleInput();
    for (s32 port = 1; port < 4; ++port) WPADHostConnect(port, WPAD_DEV_CORE);
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    ctltest::inputFrame();
    ctltest::loadMappingText(*aControllerSystem::get(), kHardwareRemoteMapping);
  }
  void TearDown() override {
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
  }
  // The input system and the port's mapping see the change at once.
  static void plug(s32 port, bool in) {
    if (in)
      WPADHostConnect(port, WPAD_DEV_CORE);
    else
      WPADHostDisconnect(port);
    ctltest::inputFrame();
    aControllerSystem::get()->getLocalController(port)->selectControllerMapping();
  }
};

TEST_F(StackEventsTest, TheTopStateIsOfferedOneEventAFrameMostUrgentFirst) {
  std::vector<std::string> log;
  aGameEngine engine;
  auto* state = new (kMemorySystem::getDefaultHeap()) gamestate_test::ScriptedState(log, "A", false);
  state->acceptEvents = false;
  engine.pushState(state);
  engine.tick(0.0f);  // focus; no controller plays yet
  aControllerSystem::get()->activateController(1);
  aControllerSystem::get()->activateController(0);
  engine.tick(0.0f);  // both remotes are found playing
  plug(1, false);
  plug(0, false);
  engine.getHardwareEventManager().addHardwareEvent(kBattery, 0, false);
  log.clear();
  engine.tick(0.0f);
  engine.tick(0.0f);
  // Declined: the disconnect of port 1 (queued first) is offered again and again.
  EXPECT_EQ(log, (std::vector<std::string>{"tick A", "event 1/1 A", "tick A", "event 1/1 A"}));
  state->acceptEvents = true;
  log.clear();
  engine.tick(0.0f);
  engine.tick(0.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"tick A", "event 1/1 A", "tick A", "event 1/0 A"}));
  // Port 1 is still unplugged: its event came back behind port 0's, which was then taken.
  EXPECT_EQ(describe(engine.getHardwareEventManager()), "1/1 3/0");
}

TEST_F(StackEventsTest, EventsOfControllersThatStopPlayingVanish) {
  aGameEngine engine;
  aControllerSystem::get()->activateController(2);
  engine.tick(0.0f);
  plug(2, false);
  engine.getHardwareEventManager().addHardwareEvent(kBattery, 2, false);
  engine.tick(0.0f);
  EXPECT_EQ(describe(engine.getHardwareEventManager()), "1/2 3/2");
  aControllerSystem::get()->deactivateControllers();
  engine.tick(0.0f);
  EXPECT_FALSE(engine.getHardwareEventManager().hasEvents());
  EXPECT_FALSE(engine.getHardwareEventManager().isControllerDisconnected(2));
}

TEST_F(StackEventsTest, NoStateNoOffer) {
  aGameEngine engine;
  aControllerSystem::get()->activateController(0);
  engine.tick(0.0f);
  plug(0, false);
  engine.tick(0.0f);
  EXPECT_EQ(describe(engine.getHardwareEventManager()), "1/0");
}

// One frame of a remote sequence: what changes before the manager's tick, then the queue and
// the ports reported disconnected after it.
struct RemoteStep {
  std::vector<s32> unplug, plug, activate;
  bool deactivate;
  const char* expected;  // the queue as by describe(), then "|" and the disconnected ports
};

struct RemoteCase {
  const char* name;
  std::vector<s32> absentAtStart;  // remotes not plugged in when the controllers are activated
  std::vector<s32> active;
  std::vector<RemoteStep> frames;
};

const RemoteCase kRemoteCases[] = {
    // The development sequence's second remote: active but never found.
    {"ARemoteNeverFoundRaisesNothing", {1}, {0, 1}, {{{}, {}, {}, false, "|"}, {{}, {}, {}, false, "|"}}},
    {"AnUnpluggedRemoteIsReportedOnceAFrameUntilItIsBack",
     {},
     {0, 1},
     {{{}, {}, {}, false, "|"},
      {{1}, {}, {}, false, "1/1|1"},
      {{}, {}, {}, false, "1/1|1"},
      {{}, {1}, {}, false, "|"},
      {{1}, {}, {}, false, "1/1|1"}}},
    {"ARemoteFoundLateCountsFromThen",
     {1},
     {0, 1},
     {{{}, {}, {}, false, "|"}, {{}, {1}, {}, false, "|"}, {{1}, {}, {}, false, "1/1|1"}}},
    {"APortActivatedAgainMustBeFoundAgain",
     {},
     {0, 1},
     {{{}, {}, {}, false, "|"},
      {{1}, {}, {}, true, "|"},
      {{}, {}, {0, 1}, false, "|"},
      {{0}, {}, {}, false, "1/0|0"}}},
    {"OnlyActivePortsCount", {}, {0}, {{{}, {}, {}, false, "|"}, {{1, 2}, {}, {}, false, "|"}}},
};

class RemoteSequenceTest : public StackEventsTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteSequenceTest, ReportsUnpluggedRemotesThatHadBeenFound) {
  for (s32 port : GetParam().absentAtStart) plug(port, false);
  for (s32 port : GetParam().active) aControllerSystem::get()->activateController(port);
  aHardwareEventManager events;
  for (size_t frame = 0; frame < GetParam().frames.size(); ++frame) {
    const RemoteStep& step = GetParam().frames[frame];
    for (s32 port : step.unplug) plug(port, false);
    for (s32 port : step.plug) plug(port, true);
    if (step.deactivate) aControllerSystem::get()->deactivateControllers();
    for (s32 port : step.activate) aControllerSystem::get()->activateController(port);
    events.tick(0.0f);
    std::string down;
    for (s32 port = 0; port < aHardwareEventManager::SLOT_COUNT; ++port)
      if (events.isControllerDisconnected(port)) down += std::to_string(port);
    EXPECT_EQ(describe(events) + "|" + down, step.expected) << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteSequenceTest, ::testing::ValuesIn(kRemoteCases),
                         [](const ::testing::TestParamInfo<RemoteCase>& info) { return std::string(info.param.name); });

}  // namespace
