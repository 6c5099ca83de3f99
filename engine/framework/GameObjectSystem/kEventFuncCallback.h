#pragma once
// Calls a bound native handler with a broadcast's arguments.
#include "engine/framework/GameObjectSystem/kiEventCallback.h"
#include "engine/framework/MessageSystem/ktMessageFunc.h"

class kEventFuncCallback : public kiEventCallback {
 public:
  // Keeps its own copy of the handler's implementation.
  explicit kEventFuncCallback(const ktMessageFunc& handler);
  ~kEventFuncCallback() override;
  kEventFuncCallback(const kEventFuncCallback&) = delete;
  kEventFuncCallback& operator=(const kEventFuncCallback&) = delete;

  // The handler's answer when it accepts the arguments, false otherwise. The listener is not
  // used: the handler is bound to its object.
  bool call(kGameObject& listener, const kMessageVariantArray& args) override;
  kiEventCallback* clone() const override;

 private:
  explicit kEventFuncCallback(ktMessageFuncImpl* handler) : m_pHandler(handler) {}

  ktMessageFuncImpl* m_pHandler;
};
