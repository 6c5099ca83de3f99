#include "engine/framework/GameObjectSystem/kEventFuncCallback.h"

kEventFuncCallback::kEventFuncCallback(const ktMessageFunc& handler)
    : m_pHandler(handler.getImpl() != nullptr ? handler.getImpl()->clone(kMemorySystem::whatHeap(this)) : nullptr) {}

kEventFuncCallback::~kEventFuncCallback() { delete m_pHandler; }

bool kEventFuncCallback::call(kGameObject&, const kMessageVariantArray& args) {
  if (m_pHandler == nullptr || !m_pHandler->verifySignature(args)) return false;
  return m_pHandler->call(args);
}

kiEventCallback* kEventFuncCallback::clone() const {
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  ktMessageFuncImpl* handler = nullptr;
  if (m_pHandler != nullptr) {
    handler = m_pHandler->clone(heap);
    if (handler == nullptr) return nullptr;
  }
  kEventFuncCallback* copy = new (heap) kEventFuncCallback(handler);
  if (copy == nullptr) delete handler;
  return copy;
}
