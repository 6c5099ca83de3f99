#include "engine/framework/MessageSystem/kMessageComponent.h"

const char* const kMessageComponent::ERROR_NO_HANDLER = "No MessageFunc is mapped to the Message Name";
const char* const kMessageComponent::ERROR_SIGNATURE =
    "Passed parameter list is incompatible with one of the registered kMessageFunc signatures";

kMessageComponent::~kMessageComponent() {
  for (s32 entry = m_handlers.getCount() - 1; entry >= 0; --entry) {
    tHandlerList& list = m_handlers[entry].data();
    for (s32 i = list.getCount() - 1; i >= 0; --i) delete list[i];
    list.clear();
  }
  m_handlers.clear();
}

void kMessageComponent::registerMessageFunc(const kToken& name, const ktMessageFunc& func) {
  if (func.getImpl() == nullptr) return;
  ktMessageFuncImpl* clone = func.getImpl()->clone(kMemorySystem::whatHeap(this));
  if (clone == nullptr) return;
  tHandlerMap::tPair* entry = m_handlers.insert(name, tHandlerList());
  if (entry == nullptr || entry->data().add(clone) == nullptr) delete clone;
}

const kMessageComponent::tHandlerList* kMessageComponent::findHandlers(const kToken& name) const {
  const tHandlerMap::tPair* entry = m_handlers.find(name);
  return entry != m_handlers.end() ? &entry->data() : nullptr;
}

bool kMessageComponent::processMessage(const kToken& name, const kMessageVariantArray& args, kString& error) {
  const char* failure = nullptr;
  const bool result = dispatch(name, args, failure);
  if (!result && failure != nullptr) error = failure;
  return result;
}

bool kMessageComponent::processMessage(const kToken& name, const kMessageVariantArray& args) {
  const char* failure = nullptr;
  return dispatch(name, args, failure);
}

bool kMessageComponent::dispatch(const kToken& name, const kMessageVariantArray& args, const char*& error) {
  tHandlerMap::tPair* entry = m_handlers.find(name);
  if (entry == m_handlers.end()) {
    error = ERROR_NO_HANDLER;
    return false;
  }
  // A handler may register further handlers on this component while it runs, which can move
  // the table and the lists: walk the handlers present at the start by index, re-finding the
  // list each time.
  const s32 count = entry->data().getCount();
  bool result = true;
  for (s32 i = 0; i < count; ++i) {
    tHandlerMap::tPair* current = m_handlers.find(name);
    if (current == m_handlers.end() || i >= current->data().getCount()) break;
    ktMessageFuncImpl* handler = current->data()[i];
    if (handler->verifySignature(args)) {
      handler->call(args);
    } else {
      result = false;
    }
  }
  if (!result) error = ERROR_SIGNATURE;
  return result;
}
