#pragma once
// Handler functions for level events, by kind of status change and event name. A handler is
// called with the instigator's id and the running count ahead of the event's own arguments,
// when the whole list fits its signature.
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/EventSystem/kiEventListener.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"

class kABCHeap;
class kMessageComponent;
class ktMessageFunc;

class aEventHandlerTable {
 public:
  aEventHandlerTable() = default;
  ~aEventHandlerTable() { clear(); }
  aEventHandlerTable(const aEventHandlerTable&) = delete;
  aEventHandlerTable& operator=(const aEventHandlerTable&) = delete;

  // The kind's message component is made from the heap on first use.
  void add(const kToken& name, kiEventListener::keEventStatusChangeType change, const ktMessageFunc& handler,
           kABCHeap& heap);
  // Nothing for a kind without handlers.
  void dispatch(const kToken& name, s32 instigatorId, kiEventListener::keEventStatusChangeType change, s32 count,
                const kMessageVariantArray& args);
  void clear();
  bool hasKind(kiEventListener::keEventStatusChangeType change) const { return m_components.exists(change); }

 private:
  ktArrayMap<s32, kMessageComponent*> m_components;
};
