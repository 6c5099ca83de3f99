#pragma once
// Hands a broadcast to a named function of the listener: its script first, then its native
// handlers (the listener's processMessage).
#include "engine/core/Foundation/kToken.h"
#include "engine/framework/GameObjectSystem/kiEventCallback.h"

class kEventScriptCallback : public kiEventCallback {
 public:
  explicit kEventScriptCallback(const kToken& functionName) : m_functionName(functionName) {}

  bool call(kGameObject& listener, const kMessageVariantArray& args) override;
  kiEventCallback* clone() const override;

  const kToken& getFunctionName() const { return m_functionName; }

 private:
  kToken m_functionName;
};
