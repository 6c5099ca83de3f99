#include "engine/core/TaskSystem/kManagedTask.h"

#include "engine/core/TaskSystem/kTaskSystem.h"

kManagedTask::kManagedTask() : m_timer(), m_stages(), m_currentStage(0) {}

kManagedTask::~kManagedTask() {
  if (kTaskSystem* scheduler = kTaskSystem::get()) scheduler->removeTask(this);
  deleteStages();
}

void kManagedTask::stopTask() {
  if (kTaskSystem* scheduler = kTaskSystem::get()) scheduler->removeTask(this);
}

const char* kManagedTask::taskName() const { return "kManagedTask"; }

void kManagedTask::onUpdate() {}

void kManagedTask::addStage(const tStage& stage) {
  tStageImpl* impl = stage.getImpl();
  tStageImpl* copy = impl ? impl->clone() : nullptr;
  // A clone that could not be had is dropped rather than turned into an empty stage,
  // which would silently skip work.
  if (impl && !copy) return;
  if (!m_stages.add(copy)) delete copy;
}

void kManagedTask::appendStage(tStageImpl* impl) {
  if (impl && !m_stages.add(impl)) delete impl;
}

void kManagedTask::deleteStages() {
  for (s32 i = m_stages.getCount() - 1; i >= 0; --i) delete m_stages[i];
  m_stages.clear();
}

void kManagedTask::setupStages() {
  m_currentStage = 0;
  deleteStages();
  onSetupStages();
}

void kManagedTask::resetTask() {
  m_currentStage = 0;
  onReset();
}

s32 kManagedTask::performTask() {
  while (!timeUp()) {
    const s32 count = m_stages.getCount();
    // Past the last stage (or a task without stages): the task is complete.
    if (m_currentStage < 0 || m_currentStage >= count) return eTaskComplete;

    tStageImpl* stage = m_stages[m_currentStage];
    const s32 result = stage ? static_cast<s32>((*stage)()) : static_cast<s32>(eStageDone);
    switch (result) {
      case eStageDone:
        if (++m_currentStage >= m_stages.getCount()) return eTaskComplete;
        break;
      case eStageRestart:
        resetTask();
        break;
      case eStageYield:
        return eTaskStopped;
      case eStageRestartYield:
        resetTask();
        return eTaskStopped;
      case eStageDoneLoop:
        if (++m_currentStage >= m_stages.getCount()) {
          resetTask();
          return eTaskStopped;
        }
        break;
      default:  // eStageAgain and unknown values
        break;
    }
  }
  return eTaskTimeUp;
}
