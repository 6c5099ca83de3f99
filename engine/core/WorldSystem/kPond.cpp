#include "engine/core/WorldSystem/kPond.h"

#include "engine/core/WorldSystem/kPebbleTask.h"
#include "engine/core/WorldSystem/kTransaction.h"

void kPond::registerPebbleTask(kPebbleTask& task) {
  kPebbleTask* entry = &task;
  if (m_tasks.find(entry) == m_tasks.end()) m_tasks.add(entry);
}

void kPond::unregisterPebbleTask(kPebbleTask& task) {
  for (s32 i = m_tasks.getCount() - 1; i >= 0; --i)
    if (m_tasks[i] == &task) m_tasks.removeAt(i);
}

void kPond::onTransaction(const kTransaction& transaction) {
  kInstance& instance = transaction.getInstance();
  const u32 changed = static_cast<u32>(transaction.getChanged());
  if ((changed & kTransaction::eInserted) != 0u) m_pending.add(&instance);
  if ((changed & (kTransaction::eTransform | kTransaction::eRadius)) != 0u &&
      instance.getPropertyMask().testFlag(kInstance::ePropertyReRingOnMove))
    m_pending.add(&instance);
  if ((changed & kTransaction::eRemoved) != 0u) {
    for (kPebbleTask* task : m_tasks) task->removeInstance(instance);
    for (s32 i = m_pending.getCount() - 1; i >= 0; --i)
      if (m_pending[i] == &instance) m_pending.removeAt(i);
  }
}

void kPond::update() {
  for (s32 i = 0; i < m_pending.getCount(); ++i) refreshInstance(*m_pending[i]);
  m_pending.clear();
}

void kPond::refreshInstance(kInstance& instance) {
  for (kPebbleTask* task : m_tasks) task->refreshInstance(instance);
}
