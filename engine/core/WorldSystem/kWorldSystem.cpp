#include "engine/core/WorldSystem/kWorldSystem.h"

kWorldSystem::~kWorldSystem() { releaseAllWorlds(); }

void kWorldSystem::registerWorldableSystem(kABCWorldableSystem& system) {
  kABCWorldableSystem* entry = &system;
  if (m_worldables.find(entry) == m_worldables.end()) m_worldables.add(entry);
}

void kWorldSystem::deregisterWorldableSystem(kABCWorldableSystem& system) {
  kABCWorldableSystem* entry = &system;
  for (kABCWorldableSystem** it = m_worldables.begin(); it != m_worldables.end(); ++it)
    if (*it == entry) it = m_worldables.remove(it);
}

bool kWorldSystem::isWorldableSystemRegistered(const kABCWorldableSystem& system) const {
  for (kABCWorldableSystem* const* it = m_worldables.begin(); it != m_worldables.end(); ++it)
    if (*it == &system) return true;
  return false;
}

void kWorldSystem::releaseAllWorlds() {}
