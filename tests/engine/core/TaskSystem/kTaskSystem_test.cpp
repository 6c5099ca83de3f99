#include "engine/core/TaskSystem/kTaskSystem.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/StandardLibrary/ktMemFuncHandler.h"
#include "engine/core/TaskSystem/kManagedTask.h"
#include "platform/os/os.h"

namespace {
OSTime g_now = 0;
std::vector<std::string> g_log;

OSTime readTestClock(void*) { return g_now; }

constexpr u64 ticks(u64 n) { return n << 10; }

// A task whose stages return scripted results. Each stage call costs `cost` time-base
// ticks; the slice a task got is read at its first stage call of each run.
class ScriptedTask : public kManagedTask {
 public:
  ScriptedTask(const char* name, int stageCount, OSTime cost = 1) : m_name(name), m_stageCount(stageCount), m_cost(cost) {}

  std::deque<s32> m_script[3];  // per stage; eStageDone once empty
  std::vector<u64> m_slices;
  int m_updates = 0, m_resets = 0, m_setups = 0;
  void (*m_onStage)(ScriptedTask*) = nullptr;  // extra action in every stage call

  void onUpdate() override {
    ++m_updates;
    m_sliceOpen = true;
    g_log.push_back(m_name + ":update");
  }
  void onReset() override {
    ++m_resets;
    g_log.push_back(m_name + ":reset");
  }
  void onSetupStages() override {
    ++m_setups;
    eStageResult (ScriptedTask::*stages[3])() = {&ScriptedTask::stage0, &ScriptedTask::stage1, &ScriptedTask::stage2};
    for (int i = 0; i < m_stageCount; ++i) addStage(this, stages[i]);
  }
  const char* taskName() const override { return "ScriptedTask"; }

  eStageResult stage0() { return run(0); }
  eStageResult stage1() { return run(1); }
  eStageResult stage2() { return run(2); }

 private:
  eStageResult run(int stage) {
    if (m_sliceOpen) {
      m_slices.push_back(m_timer.remaining());
      m_sliceOpen = false;
    }
    g_log.push_back(m_name + ":s" + std::to_string(stage));
    g_now += m_cost;
    if (m_onStage) m_onStage(this);
    if (m_script[stage].empty()) return eStageDone;
    const s32 result = m_script[stage].front();
    m_script[stage].pop_front();
    return static_cast<eStageResult>(result);
  }

  std::string m_name;
  int m_stageCount;
  OSTime m_cost;
  bool m_sliceOpen = false;
};

struct CompletionLog {
  std::vector<kManagedTask*> m_done;
  void completed(kManagedTask* task) {
    m_done.push_back(task);
    g_log.push_back("complete");
  }
  kTaskSystem::tCompletion functor() {
    typedef ktMemFuncHandler<CompletionLog, void (CompletionLog::*)(kManagedTask*), kTaskSystem::tCompletion::tImpl>
        tHandler;
    return kTaskSystem::tCompletion(new (kMemorySystem::getDefaultHeap()) tHandler(this, &CompletionLog::completed));
  }
};

class kTaskSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 0;
    g_log.clear();
    OSHostSetClock(&readTestClock, nullptr);
    kTimer::initialise();
    kTaskSystem::set(new (kMemorySystem::getDefaultHeap()) kTaskSystem);
    m_scheduler = kTaskSystem::get();
  }
  void TearDown() override {
    kTaskSystem::destroy();
    g_now = 0;
    kTimer::initialise();
    OSHostSetClock(nullptr, nullptr);
  }
  // A stage runner call on its own, with a deadline `budget` ticks away.
  static s32 runAlone(kManagedTask& task, u64 budgetTicks) {
    task.primeTimer(ticks(budgetTicks));
    return task.performTask();
  }
  static std::vector<std::string> takeLog() {
    std::vector<std::string> log;
    log.swap(g_log);
    return log;
  }

  kTaskSystem* m_scheduler = nullptr;
  const kTaskSystem::tCompletion m_none;
};

typedef std::vector<std::string> Log;
}  // namespace

// ---- The stage runner ------------------------------------------------------------------------

TEST_F(kTaskSystemTest, StageResultsTable) {
  struct Case {
    const char* what;
    std::vector<s32> script0, script1;
    s32 result;
    s32 stageAfter;
    Log log;
  };
  const Case cases[] = {
      {"done through both stages", {}, {}, kManagedTask::eTaskComplete, 2, {"t:s0", "t:s1"}},
      {"again repeats the stage", {eStageAgain, eStageAgain}, {}, kManagedTask::eTaskComplete, 2,
       {"t:s0", "t:s0", "t:s0", "t:s1"}},
      {"unknown results act as again", {9, -1}, {}, kManagedTask::eTaskComplete, 2, {"t:s0", "t:s0", "t:s0", "t:s1"}},
      {"restart goes back and on", {}, {eStageRestart}, kManagedTask::eTaskComplete, 2,
       {"t:s0", "t:s1", "t:reset", "t:s0", "t:s1"}},
      {"yield stops at the same stage", {}, {eStageYield}, kManagedTask::eTaskStopped, 1, {"t:s0", "t:s1"}},
      {"restart-yield stops at the first stage", {}, {eStageRestartYield}, kManagedTask::eTaskStopped, 0,
       {"t:s0", "t:s1", "t:reset"}},
      {"done-loop in the middle goes on", {eStageDoneLoop}, {}, kManagedTask::eTaskComplete, 2, {"t:s0", "t:s1"}},
      {"done-loop after the last restarts and stops", {}, {eStageDoneLoop}, kManagedTask::eTaskStopped, 0,
       {"t:s0", "t:s1", "t:reset"}},
  };
  for (const Case& c : cases) {
    ScriptedTask task("t", 2);
    task.setupStages();
    task.m_script[0].assign(c.script0.begin(), c.script0.end());
    task.m_script[1].assign(c.script1.begin(), c.script1.end());
    g_log.clear();
    EXPECT_EQ(runAlone(task, 1000), c.result) << c.what;
    EXPECT_EQ(task.getCurrentStage(), c.stageAfter) << c.what;
    EXPECT_EQ(takeLog(), c.log) << c.what;
  }
}

TEST_F(kTaskSystemTest, YieldResumesAtTheSameStageNextRun) {
  ScriptedTask task("t", 3);
  task.setupStages();
  task.m_script[1] = {eStageYield};
  EXPECT_EQ(runAlone(task, 100), kManagedTask::eTaskStopped);
  EXPECT_EQ(runAlone(task, 100), kManagedTask::eTaskComplete);
  EXPECT_EQ(takeLog(), (Log{"t:s0", "t:s1", "t:s1", "t:s2"}));
}

TEST_F(kTaskSystemTest, DeadlineIsCheckedOnlyBetweenStageCalls) {
  ScriptedTask task("t", 3, /*cost=*/5);
  task.setupStages();
  // 7 ticks: the first call (5) leaves time, the second (10) overruns and is not cut short.
  EXPECT_EQ(runAlone(task, 7), kManagedTask::eTaskTimeUp);
  EXPECT_EQ(task.getCurrentStage(), 2);
  EXPECT_EQ(takeLog(), (Log{"t:s0", "t:s1"}));
  // A zero deadline runs nothing.
  EXPECT_EQ(runAlone(task, 0), kManagedTask::eTaskTimeUp);
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(kTaskSystemTest, EmptyStagesCountAsDoneAndNoStagesCompleteAtOnce) {
  ScriptedTask task("t", 1);
  task.setupStages();
  task.addStage(kManagedTask::tStage());  // empty functor: an empty entry
  task.addStage(&task, &ScriptedTask::stage2);
  EXPECT_EQ(task.getStageCount(), 3);
  EXPECT_EQ(runAlone(task, 100), kManagedTask::eTaskComplete);
  EXPECT_EQ(takeLog(), (Log{"t:s0", "t:s2"}));

  ScriptedTask none("n", 0);
  none.setupStages();
  EXPECT_EQ(runAlone(none, 100), kManagedTask::eTaskComplete);
}

TEST_F(kTaskSystemTest, SetupStagesRebuildsAndResetTaskRewinds) {
  ScriptedTask task("t", 2);
  task.setupStages();
  task.setupStages();
  EXPECT_EQ(task.getStageCount(), 2);  // the old stages are gone, not appended to
  EXPECT_EQ(task.m_setups, 2);
  task.m_script[1] = {eStageYield};
  runAlone(task, 100);
  EXPECT_EQ(task.getCurrentStage(), 1);
  task.resetTask();
  EXPECT_EQ(task.getCurrentStage(), 0);
  EXPECT_EQ(task.m_resets, 1);
  EXPECT_STREQ(static_cast<kManagedTask&>(task).kManagedTask::taskName(), "kManagedTask");
}

// ---- The scheduler ---------------------------------------------------------------------------

TEST_F(kTaskSystemTest, SchedulingResetsAndBuildsStagesOnce) {
  ScriptedTask a("a", 1);
  m_scheduler->executeContinuous(&a, eTaskPriorityDefault, m_none);
  EXPECT_EQ(a.m_resets, 1);
  EXPECT_EQ(a.m_setups, 1);
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);
  m_scheduler->executeContinuous(&a, static_cast<eTaskPriority>(7), m_none);  // already continuous: ignored
  EXPECT_EQ(a.m_resets, 1);
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);
  m_scheduler->executeContinuousIm(&a, eTaskPriorityDefault, m_none);  // ignored too
  EXPECT_FALSE(m_scheduler->isImmediate(&a));
  EXPECT_EQ(a.m_setups, 1);

  ScriptedTask b("b", 1);
  m_scheduler->executeContinuousIm(&b, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuousIm(&b, eTaskPriorityDefault, m_none);  // only restarts it
  EXPECT_EQ(m_scheduler->getImmediateCount(), 1);
  EXPECT_EQ(b.m_resets, 2);
  EXPECT_EQ(b.m_setups, 2);
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);  // immediate tasks carry no weight yet

  m_scheduler->removeTask(&b);
  m_scheduler->removeTask(&b);  // unknown now: ignored
  m_scheduler->removeTask(&a);
  EXPECT_EQ(m_scheduler->getTotalWeight(), 0);
  EXPECT_EQ(m_scheduler->getContinuousCount(), 0);
  EXPECT_EQ(m_scheduler->getImmediateCount(), 0);
}

TEST_F(kTaskSystemTest, ContinuousTasksShareTheBudgetByWeight) {
  ScriptedTask a("a", 1), b("b", 1), c("c", 1);
  for (ScriptedTask* t : {&a, &b, &c}) t->m_script[0] = {eStageYield, eStageYield};
  m_scheduler->executeContinuous(&a, static_cast<eTaskPriority>(4), m_none);
  m_scheduler->executeContinuous(&b, static_cast<eTaskPriority>(4), m_none);
  m_scheduler->executeWithCounterLimiting(ticks(1000));
  // Equal weights: half each, the same budget for both (no passing on of what is left).
  EXPECT_EQ(a.m_slices, (std::vector<u64>{ticks(500)}));
  EXPECT_EQ(b.m_slices, (std::vector<u64>{ticks(500)}));

  m_scheduler->executeContinuous(&c, static_cast<eTaskPriority>(8), m_none);
  m_scheduler->executeWithCounterLimiting(ticks(1000));
  EXPECT_EQ(a.m_slices.back(), ticks(250));
  EXPECT_EQ(b.m_slices.back(), ticks(250));
  EXPECT_EQ(c.m_slices.back(), ticks(500));
}

TEST_F(kTaskSystemTest, MostRecentlyScheduledRunsFirst) {
  ScriptedTask a("a", 1), b("b", 1), c("c", 1);
  for (ScriptedTask* t : {&a, &b, &c}) {
    t->m_script[0] = {eStageYield};
    m_scheduler->executeContinuous(t, eTaskPriorityDefault, m_none);
  }
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(300));
  EXPECT_EQ(takeLog(), (Log{"c:update", "c:s0", "b:update", "b:s0", "a:update", "a:s0"}));
}

TEST_F(kTaskSystemTest, ImmediateTaskGetsTheWholeBudgetThenJoinsTheContinuousOnes) {
  CompletionLog completions;
  ScriptedTask im("im", 2);
  im.m_script[0] = {eStageYield, eStageYield};
  m_scheduler->executeContinuousIm(&im, static_cast<eTaskPriority>(4), completions.functor());

  m_scheduler->executeWithCounterLimiting(ticks(100));
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(im.m_slices, (std::vector<u64>{ticks(100), ticks(100)}));
  EXPECT_TRUE(m_scheduler->isImmediate(&im));

  // Third tick: it completes, its completion is called, and it moves over (reset and
  // stages rebuilt); the continuous pass of the same tick then runs it with what is left.
  im.m_script[1] = {eStageDone, eStageYield};
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(takeLog(), (Log{"im:update", "im:s0", "im:s1", "complete", "im:reset", "im:update", "im:s0", "im:s1"}));
  EXPECT_EQ(completions.m_done, (std::vector<kManagedTask*>{&im}));
  EXPECT_FALSE(m_scheduler->isImmediate(&im));
  EXPECT_TRUE(m_scheduler->isContinuous(&im));
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);
  EXPECT_EQ(im.m_setups, 2);
  EXPECT_EQ(im.m_slices.back(), ticks(98));

  // From now on it is a continuous task that starts over after each completion.
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(takeLog(), (Log{"im:update", "im:s1", "complete", "im:reset"}));
  EXPECT_EQ(completions.m_done.size(), 2u);
  EXPECT_TRUE(m_scheduler->isContinuous(&im));
  EXPECT_EQ(im.getCurrentStage(), 0);
}

TEST_F(kTaskSystemTest, ImmediateTasksRunFirstAndContinuousOnesShareWhatIsLeft) {
  ScriptedTask cont("c", 1), im("im", 1, /*cost=*/40);
  cont.m_script[0] = {eStageYield};
  im.m_script[0] = {eStageYield};
  m_scheduler->executeContinuous(&cont, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuousIm(&im, eTaskPriorityDefault, m_none);
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(takeLog(), (Log{"im:update", "im:s0", "c:update", "c:s0"}));
  EXPECT_EQ(im.m_slices, (std::vector<u64>{ticks(100)}));
  EXPECT_EQ(cont.m_slices, (std::vector<u64>{ticks(60)}));
}

TEST_F(kTaskSystemTest, ImmediateTasksThatUseTheBudgetLeaveNothingForTheRest) {
  ScriptedTask cont("c", 1), first("first", 1, /*cost=*/60), second("second", 1, /*cost=*/60);
  first.m_script[0] = {eStageYield};
  second.m_script[0] = {eStageYield};
  m_scheduler->executeContinuous(&cont, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuousIm(&first, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuousIm(&second, eTaskPriorityDefault, m_none);
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(100));
  // The later one goes first with the whole budget; the earlier gets the 40 ticks left and
  // overruns them; nothing else runs this tick.
  EXPECT_EQ(takeLog(), (Log{"second:update", "second:s0", "first:update", "first:s0"}));
  EXPECT_EQ(second.m_slices, (std::vector<u64>{ticks(100)}));
  EXPECT_EQ(first.m_slices, (std::vector<u64>{ticks(40)}));
  EXPECT_EQ(cont.m_updates, 0);
}

TEST_F(kTaskSystemTest, YieldAndDoneLoopStopATaskForTheTick) {
  CompletionLog completions;
  ScriptedTask t("t", 2);
  t.m_script[0] = {eStageYield};
  t.m_script[1] = {eStageDoneLoop};
  m_scheduler->executeContinuous(&t, eTaskPriorityDefault, completions.functor());
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(ticks(100));  // yield with time left
  m_scheduler->executeWithCounterLimiting(ticks(100));  // resumes at stage 0 again, then done-loop
  EXPECT_EQ(takeLog(), (Log{"t:update", "t:s0", "t:update", "t:s0", "t:s1", "t:reset"}));
  EXPECT_TRUE(completions.m_done.empty());  // a loop is not a completion
  EXPECT_TRUE(m_scheduler->isContinuous(&t));
}

TEST_F(kTaskSystemTest, AZeroBudgetUpdatesButRunsNoStage) {
  ScriptedTask t("t", 1);
  m_scheduler->executeContinuous(&t, eTaskPriorityDefault, m_none);
  g_log.clear();
  m_scheduler->executeWithCounterLimiting(0);
  EXPECT_EQ(takeLog(), (Log{"t:update"}));
}

TEST_F(kTaskSystemTest, ContinuousTasksAreSkippedWhenTheTotalWeightIsNotPositive) {
  // A share of a zero total would divide by zero.
  ScriptedTask zero("zero", 1);
  m_scheduler->executeContinuous(&zero, static_cast<eTaskPriority>(0), m_none);
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(zero.m_updates, 0);

  ScriptedTask negative("negative", 1), positive("positive", 1);
  m_scheduler->executeContinuous(&negative, static_cast<eTaskPriority>(-4), m_none);
  m_scheduler->executeContinuous(&positive, static_cast<eTaskPriority>(2), m_none);
  EXPECT_EQ(m_scheduler->getTotalWeight(), -2);
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(positive.m_updates + negative.m_updates + zero.m_updates, 0);

  // An immediate task still runs: it does not depend on the weights.
  ScriptedTask im("im", 1);
  im.m_script[0] = {eStageYield};
  m_scheduler->executeContinuousIm(&im, eTaskPriorityDefault, m_none);
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(im.m_slices, (std::vector<u64>{ticks(100)}));
}

TEST_F(kTaskSystemTest, TickBudgetIsTheStepDividedByTheTimeDivisor) {
  EXPECT_EQ(m_scheduler->getTimeDivisor(), 33);
  ScriptedTask t("t", 1);
  t.m_script[0] = {eStageYield, eStageYield, eStageYield};
  m_scheduler->executeContinuous(&t, eTaskPriorityDefault, m_none);

  const float step = 1.0f / 60.0f;
  EXPECT_FALSE(m_scheduler->tick(step));
  m_scheduler->setTimeDivisor(kTaskSystem::LEVEL_LOAD_TIME_DIVISOR);  // a level is loading
  EXPECT_FALSE(m_scheduler->tick(step));
  m_scheduler->setTimeDivisor(0);  // no divisor: the whole step rather than a division by zero
  EXPECT_FALSE(m_scheduler->tick(step));
  const u64 whole = kTimer::toCounter(step);
  EXPECT_EQ(t.m_slices, (std::vector<u64>{whole / 33, whole / 4, whole}));
}

TEST_F(kTaskSystemTest, TasksMayLeaveTheSchedulerWhileItRuns) {
  // A stage that stops its own task, a completion that stops it, and a task destroyed
  // while scheduled: none of them leaves the scheduler holding a dead entry.
  ScriptedTask self("self", 1);
  self.m_onStage = [](ScriptedTask* task) { task->stopTask(); };
  ScriptedTask other("other", 1);
  other.m_script[0] = {eStageYield, eStageYield};
  m_scheduler->executeContinuous(&other, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuous(&self, eTaskPriorityDefault, m_none);
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_FALSE(m_scheduler->isContinuous(&self));
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);
  EXPECT_EQ(other.m_updates, 1);

  struct Stopper {
    void completed(kManagedTask* task) { task->stopTask(); }
  } stopper;
  typedef ktMemFuncHandler<Stopper, void (Stopper::*)(kManagedTask*), kTaskSystem::tCompletion::tImpl> tHandler;
  ScriptedTask once("once", 1);
  m_scheduler->executeContinuousIm(
      &once, eTaskPriorityDefault,
      kTaskSystem::tCompletion(new (kMemorySystem::getDefaultHeap()) tHandler(&stopper, &Stopper::completed)));
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_FALSE(m_scheduler->isImmediate(&once));
  EXPECT_FALSE(m_scheduler->isContinuous(&once));

  {
    ScriptedTask shortLived("short", 1);
    m_scheduler->executeContinuous(&shortLived, eTaskPriorityDefault, m_none);
    EXPECT_EQ(m_scheduler->getTotalWeight(), 8);
  }
  EXPECT_EQ(m_scheduler->getTotalWeight(), 4);
  EXPECT_EQ(m_scheduler->getContinuousCount(), 1);
  m_scheduler->executeWithCounterLimiting(ticks(100));
  EXPECT_EQ(other.m_updates, 3);
}

TEST_F(kTaskSystemTest, DestroyingTheSchedulerLeavesTheTasksAlone) {
  ScriptedTask a("a", 1), b("b", 1);
  m_scheduler->executeContinuous(&a, eTaskPriorityDefault, m_none);
  m_scheduler->executeContinuousIm(&b, eTaskPriorityDefault, m_none);
  kTaskSystem::destroy();
  m_scheduler = nullptr;
  a.stopTask();  // no scheduler: nothing to do
  EXPECT_EQ(a.getStageCount(), 1);
}
