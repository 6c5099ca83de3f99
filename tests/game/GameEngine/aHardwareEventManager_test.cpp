#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "tests/game/ControllerSystem/ControllerTestSupport.h"
#include "game/GameEngine/aHardwareEventManager.h"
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

// Before the input system has found any remote, every active port counts as unplugged.
class StackEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctltest::startConsoleInput();
    aControllerSystem::set(new (kMemorySystem::getDefaultHeap()) aControllerSystem());
    aControllerSystem::get()->initialize(kString(""));  // a local controller per slot, no mapping
  }
  void TearDown() override {
    aControllerSystem::destroy();
    ctltest::stopConsoleInput();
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
  engine.getHardwareEventManager().addHardwareEvent(kBattery, 2, false);
  engine.tick(0.0f);
  EXPECT_EQ(describe(engine.getHardwareEventManager()), "1/2 3/2");
  aControllerSystem::get()->deactivateControllers();
  engine.tick(0.0f);
  EXPECT_FALSE(engine.getHardwareEventManager().hasEvents());
}

TEST_F(StackEventsTest, NoStateNoOffer) {
  aGameEngine engine;
  aControllerSystem::get()->activateController(0);
  engine.tick(0.0f);
  EXPECT_EQ(describe(engine.getHardwareEventManager()), "1/0");
}

}  // namespace
