#include "engine/core/Foundation/kFactory.h"

void kFactory::reg(const kToken& name, tCreateFn create) {
  if (create == nullptr) return;
  for (kFactory* factory = this; factory != nullptr; factory = factory->m_pParent) {
    // insert keeps an existing pair: the first registration of a name wins.
    factory->m_registry.insert(name, create);
  }
}

void* kFactory::create(const kToken& name, kABCHeap& heap) const {
  if (name.isEmpty()) return nullptr;
  const ktKeyPair<kToken, tCreateFn>* pair = m_registry.find(name);
  if (pair == m_registry.end()) return nullptr;
  return pair->m_data(heap);
}
