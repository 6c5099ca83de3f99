#include "engine/core/WorldSystem/kWorldSystem.h"

#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/WorldSystem/kWorld.h"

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

void kWorldSystem::releaseAllWorlds() {
  while (m_worlds.getCount() > 0) {
    kWorld* world = m_worlds[m_worlds.getCount() - 1];
    m_worlds.removeAt(m_worlds.getCount() - 1);
    world->del();
  }
}

bool kWorldSystem::saveWorld(kWorld& world, kScribe& scribe) {
  world.flushSceneDatabase();
  kWorld* saved = &world;
  scribe.savePointer("World", saved);
  return !scribe.failed();
}

kWorld* kWorldSystem::loadWorld(kScribe& scribe) {
  kWorld* world = nullptr;
  scribe.loadPointer("World", world);
  if (scribe.failed()) {
    if (world != nullptr) world->del();
    return nullptr;
  }
  if (world != nullptr && m_worlds.add(world) == nullptr) {
    world->del();
    return nullptr;
  }
  return world;
}

void kWorldSystem::releaseWorld(kWorld& world) {
  kWorld* target = &world;
  for (s32 i = 0; i < m_worlds.getCount(); ++i) {
    if (m_worlds[i] == target) {
      m_worlds.removeAt(i);
      break;
    }
  }
  target->del();
}
