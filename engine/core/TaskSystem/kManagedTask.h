#pragma once
// A time-sliced task: a list of stage functions run one after another, each call doing a
// small piece of work and saying how to go on. The scheduler (kTaskSystem) primes the
// task's deadline and runs it once a tick.
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktFunctor.h"
#include "platform/types.h"

// What a stage function returns. Any other value acts like eStageAgain.
enum eStageResult : s32 {
  eStageDone = 0,          // next stage; after the last the task is complete
  eStageAgain = 1,         // the same stage again if time remains
  eStageRestart = 2,       // back to the first stage (onReset) and go on
  eStageYield = 3,         // stop for now; the same stage runs first next time
  eStageRestartYield = 4,  // back to the first stage (onReset) and stop for now
  eStageDoneLoop = 5,      // next stage; after the last back to the first (onReset), stop for now
};

class kManagedTask {
 public:
  typedef ktFunctorImpl<eStageResult> tStageImpl;
  typedef ktFunctor<eStageResult> tStage;

  // What performTask() reports.
  enum {
    eTaskComplete = 0,  // the last stage finished
    eTaskTimeUp = 1,    // the deadline passed between two stage calls
    eTaskStopped = 2,   // a stage stopped the task for now
  };

  kManagedTask();
  kManagedTask(const kManagedTask&) = delete;
  kManagedTask& operator=(const kManagedTask&) = delete;

  // Deletes the stages, last first. A task still scheduled is taken out of the scheduler
  // first, so that the scheduler never runs a dead task.
  virtual ~kManagedTask();
  // Takes this task out of the scheduler.
  virtual void stopTask();
  virtual const char* taskName() const;
  // Called at the start of every slice.
  virtual void onUpdate();
  virtual void onReset() = 0;
  // The derived task adds its stages here with addStage.
  virtual void onSetupStages() = 0;
  // Runs stages until the deadline passes or a stage stops the task; see eTask*.
  virtual s32 performTask();

  // Appends a copy of the stage (an empty functor appends an empty stage, which counts as
  // eStageDone).
  void addStage(const tStage& stage);
  // Convenience for the usual stage: a member function of the task itself.
  template <class T>
  void addStage(T* task, eStageResult (T::*stage)());

  // First stage, old stages deleted, then onSetupStages().
  void setupStages();
  // First stage, then onReset().
  void resetTask();

  void primeTimer(u64 duration) { m_timer.prime(duration); }
  bool timeUp() const { return m_timer.timeUp(); }

  s32 getCurrentStage() const { return m_currentStage; }
  s32 getStageCount() const { return m_stages.getCount(); }

 protected:
  // The deadline of the current slice.
  kTimer m_timer;

 private:
  void deleteStages();
  // Takes ownership of a stage implementation (dropped when null or when memory ran out).
  void appendStage(tStageImpl* impl);

  ktArray<tStageImpl*> m_stages;
  s32 m_currentStage;
};

#include "engine/core/StandardLibrary/ktMemFuncHandler.h"

template <class T>
void kManagedTask::addStage(T* task, eStageResult (T::*stage)()) {
  typedef ktMemFuncHandler<T, eStageResult (T::*)(), tStageImpl> tHandler;
  appendStage(new (kMemorySystem::whatHeap(this)) tHandler(task, stage));
}
