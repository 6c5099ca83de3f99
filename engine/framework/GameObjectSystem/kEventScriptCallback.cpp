#include "engine/framework/GameObjectSystem/kEventScriptCallback.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"

bool kEventScriptCallback::call(kGameObject& listener, const kMessageVariantArray& args) {
  return listener.processMessage(m_functionName, args);
}

kiEventCallback* kEventScriptCallback::clone() const {
  return new (kMemorySystem::whatHeap(this)) kEventScriptCallback(m_functionName);
}
