#include "engine/framework/GameObjectSystem/kReferenceManager.h"

#include "engine/framework/GameObjectSystem/kiGameObjectReferent.h"

void kReferenceManager::addReference(kGameObject& object, kiGameObjectReferent& referent) {
  tReferenceMap::iterator it = m_references.insert(&object, tReferents());
  if (it == m_references.end()) return;
  tReferents& referents = it->data();
  if (referents.find(&referent) != referents.end()) return;
  referents.add(&referent);
  if (referents.isEmpty()) m_references.remove(it);
}

void kReferenceManager::removeReference(kGameObject& object, kiGameObjectReferent& referent) {
  tReferenceMap::iterator it = m_references.find(&object);
  if (it == m_references.end()) return;
  tReferents& referents = it->data();
  kiGameObjectReferent** found = referents.find(&referent);
  if (found != referents.end()) referents.remove(found);
  if (referents.isEmpty()) m_references.remove(it);
}

void kReferenceManager::removeGameObject(kGameObject& object) {
  tReferenceMap::iterator it = m_references.find(&object);
  if (it == m_references.end()) return;
  // Referents may add or remove references while they are told: the record is taken out
  // first and its copy walked.
  const tReferents referents(it->data());
  m_references.remove(it);
  for (s32 i = 0; i < referents.getCount(); ++i) referents[i]->detachReference(object);
}

const kReferenceManager::tReferents* kReferenceManager::findReferents(const kGameObject& object) const {
  tReferenceMap::iterator it = m_references.find(&object);
  return it != m_references.end() ? &it->data() : nullptr;
}
