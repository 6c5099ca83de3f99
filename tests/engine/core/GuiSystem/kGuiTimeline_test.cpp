#include "engine/core/GuiSystem/kGuiTimeline.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "tests/engine/core/GuiSystem/kGuiTestRegistry.h"

namespace {

// A list of one "toggle" aimed at the given name, so the log shows which list ran.
kGuiActionList mark(const char* name) { return kGuiActionList(kGuiToggleAction(kToken(name), false)); }

// Drives a timeline the way its owner does: a state time advanced by fixed ticks.
struct Driver {
  kGuiTimeline timeline;
  kGuiTestRegistry registry;
  float time = 0.0f;
  explicit Driver(float duration) : timeline(duration) {}
  std::string tick(float dt) {
    time += dt;
    timeline.execute(time - dt, time, kGuiNamedArgs(kToken("arg"), kString("v")), kToken("owner"), registry);
    std::string ran;
    for (const std::string& line : registry.log) {
      const size_t at = line.find('@');
      ran += (ran.empty() ? "" : " ") + line.substr(at + 1, line.find(' ', at) - at - 1);
    }
    registry.log.clear();
    return ran;
  }
};

TEST(kGuiTimeline, EntriesStayInTimeOrderAndDuplicateTimesAreRefused) {
  kGuiTimeline timeline(kGuiTimeline::cMaximumDuration);
  const float times[] = {0.0f, 1.3f, 1.2f, 3.5f, 5.0f};
  for (float t : times) EXPECT_TRUE(timeline.addActionList(t, mark("x")));
  EXPECT_FALSE(timeline.addActionList(1.2f, mark("dup")));
  const float sorted[] = {0.0f, 1.2f, 1.3f, 3.5f, 5.0f};
  ASSERT_EQ(timeline.getEntries().getCount(), 5);
  for (s32 i = 0; i < 5; ++i) {
    EXPECT_EQ(timeline.getEntries()[i].key(), sorted[i]);
    // The refused list did not replace the first one.
    EXPECT_STREQ(timeline.getEntries()[i].data().getAction(0).getTarget().str(), "x");
  }
}

TEST(kGuiTimeline, EntriesRunOnceInTimeOrderUnderFixedTicks) {
  struct Case {
    float duration;
    float dt;
    s32 ticks;
    const char* expected;  // what each tick ran, ticks separated by "/"
  } cases[] = {
      // The time-0 entry runs on the first tick; an entry equal to the bound runs in that tick.
      {kGuiTimeline::cMaximumDuration, 0.25f, 12, "zero/half//one////two///three/"},
      {kGuiTimeline::cMaximumDuration, 0.5f, 6, "zero half/one//two//three"},
      // Entries past the duration never run; the terminating list runs once, after the due entry.
      {1.0f, 0.5f, 6, "zero half/one end////"},
      // Duration 0: the time-0 entry and then the terminating list, on the first tick.
      {0.0f, 0.1f, 3, "zero end//"},
      // One long tick runs every passed entry in order, then the end.
      {2.5f, 3.0f, 2, "zero half one two end/"},
  };
  for (const Case& c : cases) {
    Driver d(c.duration);
    d.timeline.addActionList(2.0f, mark("two"));
    d.timeline.addActionList(0.5f, mark("half"));
    d.timeline.addActionList(0.0f, mark("zero"));
    d.timeline.addActionList(1.0f, mark("one"));
    d.timeline.addActionList(1.5f, kGuiActionList());
    d.timeline.addActionList(2.75f, mark("three"));
    d.timeline.setTerminatingActionList(mark("end"));
    std::string ran;
    for (s32 i = 0; i < c.ticks; ++i) ran += d.tick(c.dt) + (i + 1 < c.ticks ? "/" : "");
    EXPECT_EQ(ran, c.expected) << "duration " << c.duration << " dt " << c.dt;
  }
}

TEST(kGuiTimeline, ResetRearmsEntriesAndTheEndOnly) {
  Driver d(1.0f);
  d.timeline.addActionList(0.0f, mark("zero"));
  d.timeline.setTerminatingActionList(mark("end"));
  EXPECT_EQ(d.tick(1.0f), "zero end");
  EXPECT_EQ(d.tick(1.0f), "");
  d.timeline.reset();
  d.time = 0.0f;
  EXPECT_EQ(d.tick(0.5f), "zero");
  EXPECT_EQ(d.tick(0.5f), "end");
}

TEST(kGuiTimeline, EndlessTimelineNeverRunsItsTerminatingList) {
  Driver d(kGuiTimeline::cMaximumDuration);
  d.timeline.setTerminatingActionList(mark("end"));
  for (s32 i = 0; i < 10; ++i) EXPECT_EQ(d.tick(100.0f), "");
}

TEST(kGuiTimeline, ListsRunAtOnceWithTheStateArgumentsAndOwner) {
  Driver d(kGuiTimeline::cMaximumDuration);
  d.timeline.addActionList(0.0f, mark("zero"));
  d.time = 0.1f;
  d.timeline.execute(0.0f, 0.1f, kGuiNamedArgs(kToken("arg"), kString("v")), kToken("owner"), d.registry);
  ASSERT_EQ(d.registry.log.size(), 1u);
  EXPECT_EQ(d.registry.log[0], "owner:toggle@zero arg=v");
}

TEST(kGuiTimeline, CopyKeepsEntriesHandlersDurationAndFlags) {
  Driver d(2.0f);
  d.timeline.addActionList(0.0f, mark("zero"));
  d.timeline.addActionList(1.0f, mark("one"));
  d.timeline.setTerminatingActionList(mark("end"));
  d.timeline.addEventHandler(kGuiEventHandler(kToken("press"), mark("h")));
  d.tick(0.5f);
  const kGuiTimeline copy(d.timeline);
  EXPECT_EQ(copy.getDuration(), 2.0f);
  ASSERT_EQ(copy.getEntries().getCount(), 2);
  EXPECT_TRUE(copy.getEntries()[0].data().isExecuted());
  EXPECT_FALSE(copy.getEntries()[1].data().isExecuted());
  EXPECT_FALSE(copy.getTerminatingActionList().isExecuted());
  ASSERT_EQ(copy.getEventHandlers().getCount(), 1);
  EXPECT_EQ(copy.getEventHandlers()[0].getEventName(), kToken("press"));
}

}  // namespace
