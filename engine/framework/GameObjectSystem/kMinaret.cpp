#include "engine/framework/GameObjectSystem/kMinaret.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/GameObjectSystem/kiEventCallback.h"

kMinaret::kMinaret(kGameObjectManager& manager) : m_manager(manager), m_walkDepth(0) {}

kMinaret::~kMinaret() {
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
    if (!it->removed) {
      if (kGameObject* listener = m_manager.getGameObject(it->listenerId)) m_manager.deregisterReference(*listener, *this);
    }
    delete it->callback;
    it->callback = nullptr;
  }
  m_listeners.clear();
}

s32 kMinaret::getListenerCount() const {
  s32 count = 0;
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
    if (!it->removed) ++count;
  return count;
}

void kMinaret::registerEventCallback(const kiEventCallback& callback, kGameObject& listener, const kToken& eventName,
                                     const kMessageVariantArray& filter, bool persistent) {
  kiEventCallback* copy = callback.clone();
  if (copy == nullptr) return;
  tListener entry;
  entry.filter = filter;
  entry.listenerId = listener.getID();
  entry.callback = copy;
  entry.eventName = eventName;
  entry.persistent = persistent;
  entry.removed = false;
  if (!m_listeners.addHead(entry)) {
    delete copy;
    return;
  }
  m_manager.registerReference(listener, *this);
}

bool kMinaret::filterMatches(const kMessageVariantArray& filter, const kMessageVariantArray& args) {
  // The first argument (the sender) is never filtered; filter values past the last argument
  // are not compared.
  for (s32 i = 0; i < filter.getCount() && i + 1 < args.getCount(); ++i) {
    const kMessageVariant::tImplBase* wanted = filter[i].getImpl();
    const kMessageVariant::tImplBase* given = args[i + 1].getImpl();
    if (wanted == given) continue;
    if (wanted == nullptr || given == nullptr) return false;
    if (!wanted->compare(*given)) return false;
  }
  return true;
}

bool kMinaret::hasLiveEntryFor(s32 listenerId) const {
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
    if (!it->removed && it->listenerId == listenerId) return true;
  return false;
}

ktLinkedList<kMinaret::tListener>::iterator kMinaret::removeEntry(ktLinkedList<tListener>::iterator it) {
  if (m_walkDepth > 0) {
    it->removed = true;
    return ++it;
  }
  delete it->callback;
  it->callback = nullptr;
  return m_listeners.remove(it);
}

void kMinaret::purgeRemoved() {
  for (auto it = m_listeners.begin(); it != m_listeners.end();) {
    if (it->removed) {
      delete it->callback;
      it->callback = nullptr;
      it = m_listeners.remove(it);
    } else {
      ++it;
    }
  }
}

void kMinaret::broadcast(const kToken& eventName, const kMessageVariantArray& args) {
  // Callbacks may register, fire and drop entries of this broadcaster: entries made during the
  // walk go to the front, behind the walk, and entries dropped during it are only marked.
  ++m_walkDepth;
  for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
    if (it->removed || it->eventName != eventName || !filterMatches(it->filter, args)) continue;
    kGameObject* listener = m_manager.getGameObject(it->listenerId);
    // A one-shot entry is spent before its call, so a broadcast made from inside the call
    // does not fire it again.
    const bool oneShot = !it->persistent;
    if (oneShot) it->removed = true;
    if (listener != nullptr) it->callback->call(*listener, args);
    if (oneShot && listener != nullptr && !hasLiveEntryFor(it->listenerId))
      m_manager.deregisterReference(*listener, *this);
  }
  if (--m_walkDepth == 0) purgeRemoved();
}

void kMinaret::detachReference(kGameObject& object) {
  const s32 id = object.getID();
  for (auto it = m_listeners.begin(); it != m_listeners.end();) {
    if (!it->removed && it->listenerId == id) {
      it = removeEntry(it);
    } else {
      ++it;
    }
  }
}
