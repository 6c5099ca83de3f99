#include "engine/framework/EventSystem/kEventManager.h"

ktArrayMap<kToken, kEventManager::tListenerList>* kEventManager::listenersOf(s32 change) {
  if (change == kiEventListener::eEventStatusStart) return &m_startListeners;
  if (change == kiEventListener::eEventStatusEnd) return &m_endListeners;
  return nullptr;
}

void kEventManager::announce(const tListenerList* listeners, const kToken& name, s32 instigatorId,
                             kiEventListener::keEventStatusChangeType change, s32 count,
                             const kMessageVariantArray& args) {
  if (listeners == nullptr || listeners->isEmpty()) return;
  // Listeners may register and unregister while they are told: walk a copy.
  const tListenerList snapshot(*listeners);
  for (s32 i = 0; i < snapshot.getCount(); ++i) snapshot[i]->onEventStatusChange(name, instigatorId, change, count, args);
}

void kEventManager::startEvent(s32 instigatorId, const kToken& name, const kMessageVariantArray& args) {
  ktArrayMap<kToken, tInstanceList>::tPair* entry = m_runningEvents.insert(name, tInstanceList());
  if (entry == nullptr) return;
  tInstanceList& instances = entry->data();
  s32 lo = -1;
  s32 hi = instances.getCount();
  while (hi - lo > 1) {
    const s32 mid = (lo + hi) / 2;
    if (instances[mid].instigatorId > instigatorId)
      lo = mid;
    else
      hi = mid;
  }
  tEventInstanceData instance;
  instance.instigatorId = instigatorId;
  instance.args = args;
  if (instances.insertAt(hi, instance) == nullptr) return;
  const s32 count = instances.getCount();
  const ktArrayMap<kToken, tListenerList>::tPair* listeners = m_startListeners.find(name);
  announce(listeners != m_startListeners.end() ? &listeners->data() : nullptr, name, instigatorId,
           kiEventListener::eEventStatusStart, count, args);
}

void kEventManager::endEvent(s32 instigatorId, const kToken& name) {
  ktArrayMap<kToken, tInstanceList>::tPair* entry = m_runningEvents.find(name);
  if (entry == m_runningEvents.end()) return;
  tInstanceList& instances = entry->data();
  s32 index = 0;
  while (index < instances.getCount() && instances[index].instigatorId != instigatorId) ++index;
  if (index == instances.getCount()) return;
  const kMessageVariantArray args(instances[index].args);
  instances.removeAt(index);
  s32 count = instances.getCount();
  if (count == 0) m_runningEvents.remove(entry);
  const ktArrayMap<kToken, tListenerList>::tPair* listeners = m_endListeners.find(name);
  announce(listeners != m_endListeners.end() ? &listeners->data() : nullptr, name, instigatorId,
           kiEventListener::eEventStatusEnd, count, args);
}

s32 kEventManager::getCurrentEventCount(const kToken& name) const {
  const ktArrayMap<kToken, tInstanceList>::tPair* entry = m_runningEvents.find(name);
  return entry != m_runningEvents.end() ? entry->data().getCount() : 0;
}

void kEventManager::registerEventListener(kiEventListener& listener, const kToken& name,
                                          const kiEventListener::keEventStatusChangeType& change) {
  ktArrayMap<kToken, tListenerList>* table = listenersOf(change);
  if (table == nullptr) return;
  ktArrayMap<kToken, tListenerList>::tPair* entry = table->insert(name, tListenerList());
  if (entry != nullptr) entry->data().add(&listener);
}

void kEventManager::unregisterEventListener(kiEventListener& listener, const kToken& name,
                                            const kiEventListener::keEventStatusChangeType& change) {
  ktArrayMap<kToken, tListenerList>* table = listenersOf(change);
  if (table == nullptr) return;
  ktArrayMap<kToken, tListenerList>::tPair* entry = table->find(name);
  if (entry == table->end()) return;
  tListenerList& list = entry->data();
  for (s32 i = list.getCount() - 1; i >= 0; --i)
    if (list[i] == &listener) list.removeAt(i);
}
