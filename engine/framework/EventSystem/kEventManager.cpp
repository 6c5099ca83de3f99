#include "engine/framework/EventSystem/kEventManager.h"

ktArrayMap<kToken, kEventManager::tListenerList>* kEventManager::listenersOf(s32 change) {
  if (change == kiEventListener::eEventStatusStart) return &m_startListeners;
  if (change == kiEventListener::eEventStatusEnd) return &m_endListeners;
  return nullptr;
}

void kEventManager::announce(const ktArrayMap<kToken, tListenerList>& table, const kToken& name, s32 instigatorId,
                             kiEventListener::keEventStatusChangeType change, s32 count,
                             const kMessageVariantArray& args) {
  const ktArrayMap<kToken, tListenerList>::tPair* entry = table.find(name);
  if (entry == table.end() || entry->data().isEmpty()) return;
  // Listeners may start and end events, register and unregister while they are told: the
  // walk goes over the listeners registered when the announcement began, and skips those
  // that have since left the list (they may be gone).
  const tListenerList snapshot(entry->data());
  for (s32 i = 0; i < snapshot.getCount(); ++i) {
    kiEventListener* listener = snapshot[i];
    if (i > 0) {
      entry = table.find(name);
      if (entry == table.end() || entry->data().find(listener) == entry->data().end()) continue;
    }
    listener->onEventStatusChange(name, instigatorId, change, count, args);
  }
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
  // The arguments are the stored copy's: a listener may end this very instance.
  const kMessageVariantArray told(args);
  announce(m_startListeners, name, instigatorId, kiEventListener::eEventStatusStart, count, told);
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
  announce(m_endListeners, name, instigatorId, kiEventListener::eEventStatusEnd, count, args);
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

const kEventManager::tInstanceList* kEventManager::getEventInstances(const kToken& name) const {
  const ktArrayMap<kToken, tInstanceList>::tPair* entry = m_runningEvents.find(name);
  return entry != m_runningEvents.end() ? &entry->data() : nullptr;
}

const kEventManager::tListenerList* kEventManager::getEventListeners(
    const kToken& name, kiEventListener::keEventStatusChangeType change) const {
  const ktArrayMap<kToken, tListenerList>* table = const_cast<kEventManager*>(this)->listenersOf(change);
  if (table == nullptr) return nullptr;
  const ktArrayMap<kToken, tListenerList>::tPair* entry = table->find(name);
  return entry != table->end() ? &entry->data() : nullptr;
}
