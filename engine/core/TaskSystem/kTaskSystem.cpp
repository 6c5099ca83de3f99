#include "engine/core/TaskSystem/kTaskSystem.h"

#include "engine/core/Foundation/kTimer.h"
#include "engine/core/TaskSystem/kManagedTask.h"

namespace {
// A share of the budget in whole counts; never negative and never past the range of u64.
u64 kTaskSystemSlice(u64 budget, s32 weight, s32 total) {
  double share = static_cast<double>(budget) * (static_cast<double>(weight) / static_cast<double>(total));
  if (!(share > 0.0)) return 0;
  if (share >= 18446744073709551616.0) return ~u64(0);
  return static_cast<u64>(share);
}
}  // namespace

kTaskSystem::kTaskSystem() : m_timeDivisor(DEFAULT_TIME_DIVISOR), m_totalWeight(0) {}

kTaskSystem::~kTaskSystem() {
  // Tasks outliving the scheduler must not reach it through a stale singleton.
  if (s_pInstance == this) s_pInstance = nullptr;
  m_continuous.clear();
  m_immediate.clear();
}

bool kTaskSystem::isContinuous(const kManagedTask* task) const {
  return m_continuous.exists(const_cast<kManagedTask*>(task));
}

bool kTaskSystem::isImmediate(const kManagedTask* task) const {
  return m_immediate.exists(const_cast<kManagedTask*>(task));
}

void kTaskSystem::executeContinuous(kManagedTask* task, eTaskPriority weight, const tCompletion& completion) {
  if (!task || m_continuous.exists(task)) return;
  if (m_continuous.insert(task, tTaskRecord{weight, completion, true}) == m_continuous.end()) return;
  m_totalWeight += weight;
  task->resetTask();
  task->setupStages();
}

void kTaskSystem::executeContinuousIm(kManagedTask* task, eTaskPriority weight, const tCompletion& completion) {
  if (!task || m_continuous.exists(task)) return;
  if (!m_immediate.exists(task)) {
    if (m_immediate.insert(task, tTaskRecord{weight, completion, true}) == m_immediate.end()) return;
  }
  task->resetTask();
  task->setupStages();
}

void kTaskSystem::removeTask(kManagedTask* task) {
  tTable::iterator it = m_immediate.find(task);
  if (it != m_immediate.end()) m_immediate.remove(it);
  it = m_continuous.find(task);
  if (it != m_continuous.end()) {
    m_totalWeight -= it->data().m_weight;
    m_continuous.remove(it);
  }
}

bool kTaskSystem::tick(float timeStep) {
  // A divisor below 1 would divide by zero or by a huge unsigned value: the whole step then.
  const u64 divisor = m_timeDivisor > 0 ? static_cast<u64>(m_timeDivisor) : 1u;
  executeWithCounterLimiting(kTimer::toCounter(timeStep) / divisor);
  return false;
}

void kTaskSystem::snapshot(const tTable& table) {
  m_walk.expandCount(0);
  for (tTable::reverse_iterator it = table.rbegin(); it != table.rend(); ++it) m_walk.add(it->key());
}

void kTaskSystem::executeWithCounterLimiting(u64 budget) {
  if (m_immediate.getCount() > 0) {
    kTimer limit;
    limit.prime(budget);
    snapshot(m_immediate);
    for (s32 i = 0; i < m_walk.getCount(); ++i) {
      kManagedTask* task = m_walk[i];
      if (!m_immediate.exists(task)) continue;  // removed by an earlier task this tick
      if (performTask(task, m_immediate, budget, true)) {
        tTable::iterator it = m_immediate.find(task);
        if (it != m_immediate.end()) {
          const tTaskRecord record = it->data();
          m_immediate.remove(it);
          // It has completed once: from now on it shares the budget with the others.
          if (record.m_keep && !m_continuous.exists(task) &&
              m_continuous.insert(task, record) != m_continuous.end()) {
            m_totalWeight += record.m_weight;
            task->resetTask();
            task->setupStages();
          }
        }
      }
      if (limit.timeUp()) return;
      budget = limit.remaining();
    }
  }

  // With no positive total there is nothing to share out (and a share would divide by 0).
  const s32 total = m_totalWeight;
  if (total <= 0) return;
  snapshot(m_continuous);
  for (s32 i = 0; i < m_walk.getCount(); ++i) {
    kManagedTask* task = m_walk[i];
    tTable::iterator it = m_continuous.find(task);
    if (it == m_continuous.end()) continue;
    const u64 slice = kTaskSystemSlice(budget, it->data().m_weight, total);
    if (performTask(task, m_continuous, slice, false)) {
      it = m_continuous.find(task);
      if (it != m_continuous.end()) {
        m_totalWeight -= it->data().m_weight;
        m_continuous.remove(it);
      }
    }
  }
}

bool kTaskSystem::performTask(kManagedTask* task, tTable& table, u64 budget, bool immediate) {
  task->onUpdate();
  task->primeTimer(budget);
  while (!task->timeUp()) {
    const s32 result = task->performTask();
    if (result == kManagedTask::eTaskComplete) {
      tTable::iterator it = table.find(task);
      if (it == table.end()) return false;  // the task took itself out while it ran
      // A copy: the completion may remove the task, and with it the record.
      const tTaskRecord record = it->data();
      record.m_completion(task);
      if (!table.exists(task)) return false;
      if (record.m_keep && !immediate) {
        task->resetTask();
        return false;
      }
      return true;
    }
    if (result == kManagedTask::eTaskStopped) return false;
  }
  return false;
}
