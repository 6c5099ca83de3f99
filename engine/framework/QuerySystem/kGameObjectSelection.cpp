#include "engine/framework/QuerySystem/kGameObjectSelection.h"

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kVectorF3.h"

kGameObjectSelection::tInstances* kGameObjectSelection::add(kGameObject* object, kCollisionInstance* instance,
                                                            bool& inserted) {
  inserted = !m_selection.exists(object);
  tSelectionMap::iterator it = m_selection.insert(object, tInstances());
  if (it == m_selection.end()) {
    inserted = false;
    return nullptr;
  }
  tInstances& instances = it->data();
  if (instances.find(instance) == instances.end()) instances.add(instance);
  return &instances;
}

void kGameObjectSelection::initialise(const kVectorF3& centre, float radius, const ktPrimitiveMask<u32>& includeMask,
                                      const ktPrimitiveMask<u32>& excludeMask, const tSelectionMap& source) {
  if (&source == &m_selection) {
    // Filling a selection from itself: filter a copy.
    kGameObjectSelection copy;
    for (tSelectionMap::iterator it = source.begin(); it != source.end(); ++it)
      for (kCollisionInstance* instance : it->data()) {
        bool inserted = false;
        copy.add(it->key(), instance, inserted);
      }
    initialise(centre, radius, includeMask, excludeMask, copy.m_selection);
    return;
  }
  m_selection.clear();
  m_includeMask = includeMask;
  m_excludeMask = excludeMask;
  const u32 include = includeMask;
  const u32 exclude = excludeMask;
  for (tSelectionMap::reverse_iterator it = source.rbegin(); it != source.rend(); ++it) {
    for (kCollisionInstance* instance : it->data()) {
      const u32 mask = instance->getColliderMask();
      if ((mask & include) == 0u || (mask & exclude) != 0u) continue;
      if (instance->getGeom() == nullptr || !instance->getGeom()->intersectsSphere(centre, radius)) continue;
      bool inserted = false;
      add(it->key(), instance, inserted);
    }
  }
}

void kGameObjectSelection::select(const kVectorF3& centre, float radius, kGameObjectSelection& other) const {
  other.initialise(centre, radius, m_includeMask, m_excludeMask, m_selection);
}
