#include "game/PlayStates/aEventHandlerTable.h"

#include "engine/core/Foundation/kString.h"
#include "engine/framework/MessageSystem/kMessageComponent.h"

void aEventHandlerTable::add(const kToken& name, kiEventListener::keEventStatusChangeType change,
                             const ktMessageFunc& handler, kABCHeap& heap) {
  auto* entry = m_components.find(static_cast<s32>(change));
  if (entry == m_components.end()) {
    kMessageComponent* component = new (heap) kMessageComponent();
    if (component == nullptr) return;
    entry = m_components.insert(static_cast<s32>(change), component);
    if (entry == nullptr) {
      delete component;
      return;
    }
  }
  entry->data()->registerMessageFunc(name, handler);
}

void aEventHandlerTable::dispatch(const kToken& name, s32 instigatorId, kiEventListener::keEventStatusChangeType change,
                                  s32 count, const kMessageVariantArray& args) {
  auto* entry = m_components.find(static_cast<s32>(change));
  if (entry == m_components.end()) return;
  kMessageVariantArray list;
  list.reserve(args.getCount() + 2);
  list.add(kMessageVariant(instigatorId));
  list.add(kMessageVariant(count));
  for (s32 i = 0; i < args.getCount(); ++i) list.add(args[i]);
  // A handler whose signature does not fit is skipped; nothing to report.
  kString error;
  entry->data()->processMessage(name, list, error);
}

void aEventHandlerTable::clear() {
  for (auto& entry : m_components) delete entry.data();
  m_components.clear();
}
