#pragma once
// A table of message handlers by name. Names are kept sorted in token text order and found
// by bisection; the handlers of one name run in registration order. Entries are never
// removed: handlers live as long as the component.
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktArrayMap.h"
#include "engine/framework/MessageSystem/kMessageVariant.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"

class kMessageComponent : public kObject {
 public:
  typedef ktArray<ktMessageFuncImpl*> tHandlerList;
  typedef ktArrayMap<kToken, tHandlerList> tHandlerMap;

  static const char* const ERROR_NO_HANDLER;
  static const char* const ERROR_SIGNATURE;

  kMessageComponent() = default;
  ~kMessageComponent();
  kMessageComponent(const kMessageComponent&) = delete;
  kMessageComponent& operator=(const kMessageComponent&) = delete;

  // Adds a clone of the handler's implementation under the name (a handler registered twice
  // runs twice).
  void registerMessageFunc(const kToken& name, const ktMessageFunc& func);
  // Runs every handler of the name whose signature fits the arguments. True when the name is
  // known and every handler accepted them; error is written only when the result is false.
  bool processMessage(const kToken& name, const kMessageVariantArray& args, kString& error);
  // The same for a caller that has no use for the error text (a missing handler is common).
  bool processMessage(const kToken& name, const kMessageVariantArray& args);

  // The names with handlers, in table order, and the handlers of one name.
  s32 getNameCount() const { return m_handlers.getCount(); }
  const kToken& getName(s32 index) const { return m_handlers[index].key(); }
  const tHandlerList* findHandlers(const kToken& name) const;

 private:
  // The dispatch; error names the failure when the result is false.
  bool dispatch(const kToken& name, const kMessageVariantArray& args, const char*& error);

  tHandlerMap m_handlers;
};
