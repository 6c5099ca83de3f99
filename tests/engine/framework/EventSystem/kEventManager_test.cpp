#include "engine/framework/EventSystem/kEventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/framework/EventSystem/kEventWithStatus.h"

namespace {

const kToken kAlarm("Alarm");
const kToken kDoor("DoorOpen");

// Records what it is told as "name:start|end:instigator:count:first argument".
class tListener : public kiEventListener {
 public:
  tListener(std::string tag, std::string& log) : m_tag(std::move(tag)), m_log(log) {}
  void onEventStatusChange(const kToken& name, s32 instigatorId, keEventStatusChangeType change, s32 count,
                           const kMessageVariantArray& args) override {
    m_log += m_tag + ">" + name.str() + (change == eEventStatusStart ? ":start:" : ":end:") +
             std::to_string(instigatorId) + ":" + std::to_string(count);
    if (args.getCount() > 0 && args[0].isType<s32>()) m_log += ":" + std::to_string(args[0].get<s32>());
    m_log += " ";
    if (m_onChange) m_onChange();
  }
  std::function<void()> m_onChange;

 private:
  std::string m_tag;
  std::string& m_log;
};

kMessageVariantArray arg(s32 value) { return kMessageVariantArray(value); }

class Events : public ::testing::Test {
 protected:
  void listen(tListener& l, const kToken& name) {
    events.registerEventListener(l, name, kiEventListener::eEventStatusStart);
    events.registerEventListener(l, name, kiEventListener::eEventStatusEnd);
  }
  std::string log;
  kEventManager events;
  tListener a{"a", log}, b{"b", log}, c{"c", log};
};

TEST_F(Events, EndingTakesTheInstigatorsLatestInstance) {
  listen(a, kAlarm);
  events.startEvent(7, kAlarm, arg(1));
  events.startEvent(7, kAlarm, arg(2));
  EXPECT_EQ(log, "a>Alarm:start:7:1:1 a>Alarm:start:7:2:2 ");
  log.clear();
  events.endEvent(7, kAlarm);
  EXPECT_EQ(log, "a>Alarm:end:7:1:2 ");
  events.endEvent(7, kAlarm);
  EXPECT_EQ(log, "a>Alarm:end:7:1:2 a>Alarm:end:7:0:1 ");
  EXPECT_EQ(events.getEventInstances(kAlarm), nullptr);
  log.clear();
  events.endEvent(7, kAlarm);
  events.endEvent(8, kDoor);
  EXPECT_EQ(log, "");
}

TEST_F(Events, InstancesAreHeldByInstigatorFromLargestToSmallest) {
  events.startEvent(3, kAlarm, arg(30));
  events.startEvent(9, kAlarm, arg(90));
  events.startEvent(5, kAlarm, arg(50));
  events.startEvent(5, kAlarm, arg(51));
  const kEventManager::tInstanceList* instances = events.getEventInstances(kAlarm);
  ASSERT_NE(instances, nullptr);
  ASSERT_EQ(instances->getCount(), 4);
  const s32 ids[] = {9, 5, 5, 3};
  const s32 values[] = {90, 51, 50, 30};
  for (s32 i = 0; i < 4; ++i) {
    EXPECT_EQ((*instances)[i].instigatorId, ids[i]);
    EXPECT_EQ((*instances)[i].args[0].get<s32>(), values[i]);
  }
  EXPECT_EQ(events.getCurrentEventCount(kAlarm), 4);
  EXPECT_EQ(events.getCurrentEventCount(kDoor), 0);
  events.endEvent(4, kAlarm);  // no instance of 4: nothing
  EXPECT_EQ(events.getCurrentEventCount(kAlarm), 4);
}

TEST_F(Events, ListenersByNameAndKind) {
  events.registerEventListener(a, kAlarm, kiEventListener::eEventStatusStart);
  events.registerEventListener(a, kAlarm, kiEventListener::eEventStatusStart);
  events.registerEventListener(b, kAlarm, kiEventListener::eEventStatusEnd);
  events.registerEventListener(c, kDoor, kiEventListener::eEventStatusStart);
  events.registerEventListener(c, kAlarm, static_cast<kiEventListener::keEventStatusChangeType>(2));
  events.startEvent(1, kAlarm, kMessageVariantArray());
  events.endEvent(1, kAlarm);
  EXPECT_EQ(log, "a>Alarm:start:1:1 a>Alarm:start:1:1 b>Alarm:end:1:0 ");

  log.clear();
  events.unregisterEventListener(a, kAlarm, kiEventListener::eEventStatusStart);
  events.startEvent(1, kAlarm, kMessageVariantArray());
  EXPECT_EQ(log, "");
  // The name's entry stays, empty.
  ASSERT_NE(events.getEventListeners(kAlarm, kiEventListener::eEventStatusStart), nullptr);
  EXPECT_EQ(events.getEventListeners(kAlarm, kiEventListener::eEventStatusStart)->getCount(), 0);
}

TEST_F(Events, ListenersMayChangeTheListsWhileTheyAreTold) {
  listen(a, kAlarm);
  listen(b, kAlarm);
  listen(c, kAlarm);
  tListener late("late", log);
  // a leaves and takes b with it; c then registers a newcomer and ends the event.
  a.m_onChange = [&] {
    events.unregisterEventListener(a, kAlarm, kiEventListener::eEventStatusStart);
    events.unregisterEventListener(b, kAlarm, kiEventListener::eEventStatusStart);
    a.m_onChange = nullptr;
  };
  c.m_onChange = [&] {
    c.m_onChange = nullptr;
    events.registerEventListener(late, kAlarm, kiEventListener::eEventStatusStart);
    events.registerEventListener(late, kAlarm, kiEventListener::eEventStatusEnd);
    events.endEvent(4, kAlarm);
  };
  events.startEvent(4, kAlarm, arg(1));
  // b left before its turn and is not told; the newcomer hears only the end.
  EXPECT_EQ(log, "a>Alarm:start:4:1:1 c>Alarm:start:4:1:1 a>Alarm:end:4:0:1 b>Alarm:end:4:0:1 c>Alarm:end:4:0:1 "
                 "late>Alarm:end:4:0:1 ");
  EXPECT_EQ(events.getCurrentEventCount(kAlarm), 0);

  // A listener that starts another event of the same name from its notification.
  log.clear();
  events.unregisterEventListener(late, kAlarm, kiEventListener::eEventStatusStart);
  events.unregisterEventListener(c, kAlarm, kiEventListener::eEventStatusStart);
  bool once = true;
  c.m_onChange = [&] {
    if (!once) return;
    once = false;
    events.startEvent(5, kDoor, arg(2));
  };
  events.registerEventListener(c, kDoor, kiEventListener::eEventStatusStart);
  events.startEvent(6, kDoor, arg(1));
  EXPECT_EQ(log, "c>DoorOpen:start:6:1:1 c>DoorOpen:start:5:2:2 ");
  EXPECT_EQ(events.getCurrentEventCount(kDoor), 2);
}

TEST(kEventWithStatus, UsageRules) {
  struct tCase {
    kEventWithStatus::aeEventUsageRule rule;
    const char* script;  // s: try to start, e: try to end
    s32 running;
    s32 started;
  };
  const tCase cases[] = {
      {kEventWithStatus::eEventUsageOnce, "sses", 1, 1},
      {kEventWithStatus::eEventUsageToggle, "sses", 1, 1},
      {kEventWithStatus::eEventUsageReusable, "ssse", 3, 3},
      {kEventWithStatus::eEventUsageCounted, "ssse", 2, 2},
      {kEventWithStatus::eEventUsageNone, "ssse", 0, 0},
  };
  for (const tCase& c : cases) {
    kEventManager events;
    kEventWithStatus holder;
    kString error;
    ASSERT_TRUE(holder.initialise(kAlarm, c.rule, error));
    for (const char* step = c.script; *step != '\0'; ++step) {
      if (*step == 's')
        holder.tryToStartEvent(events, 12, kEventWithStatus::EMPTY_PARAMS);
      else
        holder.tryToEndEvent(events, 12);
    }
    EXPECT_EQ(events.getCurrentEventCount(kAlarm), c.running) << c.rule;
    EXPECT_EQ(holder.getStartedCount(), c.started) << c.rule;
  }
}

TEST(kEventWithStatus, ToggleStartsAgainAfterItsEnd) {
  std::string log;
  tListener watcher("w", log);
  kEventManager events;
  events.registerEventListener(watcher, kDoor, kiEventListener::eEventStatusStart);
  events.registerEventListener(watcher, kDoor, kiEventListener::eEventStatusEnd);
  kEventWithStatus holder;
  kString error;
  holder.initialise(kDoor, kEventWithStatus::eEventUsageToggle, error);
  holder.tryToStartEvent(events, 3, arg(1));
  holder.tryToStartEvent(events, 3, arg(2));
  holder.tryToEndEvent(events, 3);
  holder.tryToStartEvent(events, 3, arg(3));
  EXPECT_EQ(log, "w>DoorOpen:start:3:1:1 w>DoorOpen:end:3:0:1 w>DoorOpen:start:3:1:3 ");
}

TEST(kEventWithStatus, OnceStartsAgainOnlyAfterItsStateIsCleared) {
  kEventManager events;
  kEventWithStatus holder;
  kString error;
  holder.initialise(kDoor, kEventWithStatus::eEventUsageOnce, error);
  holder.tryToStartEvent(events, 3, kEventWithStatus::EMPTY_PARAMS);
  holder.tryToStartEvent(events, 3, kEventWithStatus::EMPTY_PARAMS);
  holder.tryToEndEvent(events, 3);
  EXPECT_EQ(events.getCurrentEventCount(kDoor), 1);
  holder.clearCurrentState(events, 3);
  EXPECT_EQ(events.getCurrentEventCount(kDoor), 0);
  holder.tryToStartEvent(events, 3, kEventWithStatus::EMPTY_PARAMS);
  EXPECT_EQ(events.getCurrentEventCount(kDoor), 1);
}

TEST(kEventWithStatus, EmptyNameNeverStartsOrEnds) {
  kEventManager events;
  kEventWithStatus holder;
  kString error;
  EXPECT_TRUE(holder.initialise(kToken(), kEventWithStatus::eEventUsageCounted, error));
  EXPECT_EQ(holder.getUsageRule(), kEventWithStatus::eEventUsageNone);
  holder.tryToStartEvent(events, 1, kEventWithStatus::EMPTY_PARAMS);
  EXPECT_EQ(holder.getStartedCount(), 0);
  EXPECT_EQ(events.getCurrentEventCount(kToken()), 0);

  const kEventWithStatus fresh;
  EXPECT_EQ(fresh.getUsageRule(), kEventWithStatus::eEventUsageCounted);
  kEventWithStatus counted;
  counted.initialise(kAlarm, kEventWithStatus::eEventUsageToggle, error);
  counted.tryToStartEvent(events, 1, kEventWithStatus::EMPTY_PARAMS);
  const kEventWithStatus copy(counted);
  EXPECT_EQ(copy.getEventName(), kAlarm);
  EXPECT_EQ(copy.getUsageRule(), kEventWithStatus::eEventUsageToggle);
  EXPECT_EQ(copy.getStartedCount(), 0);
}

TEST(kEventWithStatus, BackTrackRestoresTheCheckpointState) {
  std::string log;
  tListener watcher("w", log);
  kEventManager events;
  events.registerEventListener(watcher, kAlarm, kiEventListener::eEventStatusStart);
  events.registerEventListener(watcher, kAlarm, kiEventListener::eEventStatusEnd);
  kEventWithStatus holder;
  kString error;
  holder.initialise(kAlarm, kEventWithStatus::eEventUsageCounted, error);
  holder.tryToStartEvent(events, 2, arg(1));
  holder.tryToStartEvent(events, 2, arg(2));
  holder.recordLevelProgressionAdvanceState();
  holder.tryToStartEvent(events, 2, arg(3));
  EXPECT_EQ(holder.getCheckpointCount(), 2);

  log.clear();
  holder.clearCurrentState(events, 2);
  holder.setLevelProgressionBackTrackState(events, 2);
  EXPECT_EQ(log, "w>Alarm:end:2:2:3 w>Alarm:end:2:1:2 w>Alarm:end:2:0:1 w>Alarm:start:2:1 w>Alarm:start:2:2 ");
  EXPECT_EQ(holder.getStartedCount(), 2);
  EXPECT_EQ(events.getCurrentEventCount(kAlarm), 2);
}

}  // namespace
