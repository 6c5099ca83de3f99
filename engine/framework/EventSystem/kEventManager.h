#pragma once
// A level's registry of events and their listeners: named events with running instances
// per instigator, and the listeners told of their starts and ends.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kEventManager : public kObject {
 public:
  struct tEventInstanceData {
    s32 instigatorId;
    kMessageVariantArray args;
  };
  typedef ktArray<kiEventListener*> tListenerList;
  typedef ktArray<tEventInstanceData> tInstanceList;

  kEventManager() = default;
  virtual ~kEventManager() = default;
  kEventManager(const kEventManager&) = delete;
  kEventManager& operator=(const kEventManager&) = delete;

  // Adds a running instance and tells the start listeners.
  void startEvent(s32 instigatorId, const kToken& name, const kMessageVariantArray& args);
  // Ends the instigator's latest instance and tells the end listeners; nothing when none runs.
  void endEvent(s32 instigatorId, const kToken& name);
  s32 getCurrentEventCount(const kToken& name) const;
  // Appends the listener to the start or end list of the name; other kinds are ignored.
  void registerEventListener(kiEventListener& listener, const kToken& name,
                             const kiEventListener::keEventStatusChangeType& change);
  // Removes every occurrence of the listener from that list.
  void unregisterEventListener(kiEventListener& listener, const kToken& name,
                               const kiEventListener::keEventStatusChangeType& change);
  void tick(float) {}

  // The running instances of the event, latest instigator id first; null when none runs.
  const tInstanceList* getEventInstances(const kToken& name) const;
  // The listeners of the name for a kind of change; null when none was ever registered.
  const tListenerList* getEventListeners(const kToken& name, kiEventListener::keEventStatusChangeType change) const;

 private:
  ktArrayMap<kToken, tListenerList>* listenersOf(s32 change);
  // Tells the listeners of the name registered when the announcement began and still
  // registered when their turn comes.
  void announce(const ktArrayMap<kToken, tListenerList>& table, const kToken& name, s32 instigatorId,
                kiEventListener::keEventStatusChangeType change, s32 count, const kMessageVariantArray& args);

  ktArrayMap<kToken, tListenerList> m_startListeners;
  ktArrayMap<kToken, tListenerList> m_endListeners;
  ktArrayMap<kToken, tInstanceList> m_runningEvents;
};
