#include "engine/core/WorldSystem/kWorldSystem.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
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
  // Taken off the list first: a world's release may look the list up.
  ktArray<kWorld*> worlds = m_worlds;
  m_worlds.clear();
  for (kWorld* world : worlds) world->del();
}

kWorld* kWorldSystem::createWorld(const kViewerSetup& setup, float width, const kTokenPath& assetFile) {
  kWorld* world = new (kMemorySystem::whatHeap(this)) kWorld();
  if (world == nullptr) return nullptr;
  if (!world->initialise(setup, width, assetFile) || m_worlds.add(world) == nullptr) {
    world->del();
    return nullptr;
  }
  createWorldComponents(*world);
  return world;
}

void kWorldSystem::createWorldComponents(kWorld& world) {
  for (kABCWorldableSystem* system : m_worldables)
    if (world.getComponentOf(*system) == nullptr) world.registerWorldableSystem(*system);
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
    scribe.printErrorMessages();
    if (world != nullptr) world->del();
    return nullptr;
  }
  if (world == nullptr) return nullptr;
  if (m_worlds.add(world) == nullptr) {
    world->del();
    return nullptr;
  }
  createWorldComponents(*world);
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
