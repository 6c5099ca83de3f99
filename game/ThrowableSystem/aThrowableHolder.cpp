#include "game/ThrowableSystem/aThrowableHolder.h"

#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "game/ThrowableSystem/aiThrowableObjectHandler.h"

void aThrowableHolder::set(aiThrowableObjectHandler& handler, kGameObjectManager* manager,
                           kiGameObjectReferent& referent) {
  if (m_pHandler == &handler) return;
  clear();
  m_pHandler = &handler;
  kGameObject* watched = objectOf(&handler);
  if (watched == nullptr || manager == nullptr) return;
  manager->registerReference(*watched, referent);
  m_pWatched = watched;
  m_pManager = manager;
  m_pReferent = &referent;
}

void aThrowableHolder::clear() {
  if (m_pWatched != nullptr) m_pManager->deregisterReference(*m_pWatched, *m_pReferent);
  forget();
}

bool aThrowableHolder::detach(const kGameObject& gone) {
  if (m_pWatched == nullptr || &gone != m_pWatched) return false;
  forget();
  return true;
}

void aThrowableHolder::forget() {
  m_pHandler = nullptr;
  m_pWatched = nullptr;
  m_pManager = nullptr;
  m_pReferent = nullptr;
}

kGameObject* aThrowableHolder::objectOf(aiThrowableObjectHandler* handler) {
  if (handler == nullptr) return nullptr;
  const s32 offset = handler->getThunk("aiThrowableObjectHandler");
  if (offset < 0) return nullptr;
  kGameObject* object = reinterpret_cast<kGameObject*>(reinterpret_cast<char*>(handler) - offset);
  return object->typeinfo().isKindOf(kGameObject::s_typeinfo) ? object : nullptr;
}
