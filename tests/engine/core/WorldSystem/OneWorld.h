#pragma once
// A world system holding one world that carries a given system's component, for tests of a
// world-attached system; released again, with the system, by releaseOneWorld.
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

namespace worldtest {

inline kWorld* makeOneWorld(kABCWorldableSystem& system) {
  kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
  kWorldSystem::get()->registerWorldableSystem(system);
  return kWorldSystem::get()->createWorld(kViewerSetup(), 1024.0f, kTokenPath());
}

inline void releaseOneWorld(kABCWorldableSystem& system) {
  if (kWorldSystem* worlds = kWorldSystem::get()) {
    worlds->releaseAllWorlds();
    worlds->deregisterWorldableSystem(system);
    kWorldSystem::destroy();
  }
}

}  // namespace worldtest
