#pragma once
// The scheduler of time-sliced tasks, ticked once a frame. Each tick's budget is the
// frame time divided by the time divisor: immediate tasks run first, alone, with what the
// earlier ones left; the continuous tasks then share the rest by weight.
#include "engine/core/Foundation/kABCTemporalSystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "engine/core/StandardLibrary/ktHashMap.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/types.h"

class kManagedTask;

// A task's weight: the larger, the bigger its share of the budget.
enum eTaskPriority : s32 {
  eTaskPriorityDefault = 4,  // what every task of the program is scheduled with
};

class kTaskSystem : public kABCTemporalSystem, public ktSingleton<kTaskSystem> {
 public:
  typedef ktFunctor<void, kManagedTask*> tCompletion;

  struct tTaskRecord {
    eTaskPriority m_weight;
    tCompletion m_completion;  // may be empty
    bool m_keep;               // both ways of scheduling set it
  };

  static constexpr s32 DEFAULT_TIME_DIVISOR = 33;
  static constexpr s32 LEVEL_LOAD_TIME_DIVISOR = 4;

  kTaskSystem();
  // Releases every table entry; the tasks themselves are not owned.
  ~kTaskSystem() override;

  // Runs the task every tick from now on, starting over after each completion (the
  // completion functor is called each time), until it is removed. Ignored for a task that
  // is already continuous; otherwise the task is reset and its stages rebuilt.
  void executeContinuous(kManagedTask* task, eTaskPriority weight, const tCompletion& completion);
  // As executeContinuous, but the task first runs alone, ahead of every continuous task,
  // until it completes once. Scheduling it again while immediate only restarts it.
  void executeContinuousIm(kManagedTask* task, eTaskPriority weight, const tCompletion& completion);
  // Takes the task out of both tables; an unknown task is ignored.
  void removeTask(kManagedTask* task);

  // Runs the tasks for one frame; never asks to quit.
  bool tick(float timeStep) override;
  // One tick's work with an explicit budget in timer counts.
  void executeWithCounterLimiting(u64 budget);

  // The frame time is divided by this to give the tick's budget (33 normally, 4 while a
  // level loads).
  void setTimeDivisor(s32 divisor) { m_timeDivisor = divisor; }
  s32 getTimeDivisor() const { return m_timeDivisor; }

  s32 getTotalWeight() const { return m_totalWeight; }
  bool isContinuous(const kManagedTask* task) const;
  bool isImmediate(const kManagedTask* task) const;
  s32 getContinuousCount() const { return m_continuous.getCount(); }
  s32 getImmediateCount() const { return m_immediate.getCount(); }

 private:
  typedef ktHashMap<kManagedTask*, tTaskRecord, 1, 31, 32, 4> tTable;

  // Runs one task with a budget; true when its entry leaves the table.
  bool performTask(kManagedTask* task, tTable& table, u64 budget, bool immediate);
  // The table's tasks, most recently scheduled first, into m_walk.
  void snapshot(const tTable& table);

  s32 m_timeDivisor;
  s32 m_totalWeight;
  tTable m_continuous;
  tTable m_immediate;
  // Scratch list of the tasks of one pass. Tasks and their callbacks may schedule and
  // remove tasks while a pass runs, so the pass walks a copy and looks each task up again.
  ktArray<kManagedTask*> m_walk;
};
