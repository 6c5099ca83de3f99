// World archives: a level's world (or sky world) read through the world system with every
// engine class registered, as the level load reads it; the same bytes are tried as a text
// archive and as a binary one, the two forms a level may name. A world that loads has every
// instance activated and the scene database flushed, as a level's first frames do, so that
// each instance meets its element.
#include <cstdint>
#include <initializer_list>

#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/ScribeSystem/kScribe.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/WorldSystem/kInstance.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    registerTessericClasses();
    return true;
  }();
  (void)registered;
  kWorldSystem worlds;
  for (kScribe::keScribeMode mode : {kScribe::eScribeTextRead, kScribe::eScribeBinaryRead}) {
    kScribe scribe(static_cast<s32>(size), data, mode);
    kWorld* world = worlds.loadWorld(scribe);
    scribe.close();
    if (world == nullptr) continue;
    // The post-load calls may still refuse the world when the archive closes.
    if (!scribe.failed()) {
      world->getMaximumRingRadius();
      ktArray<kInstance*> instances;
      world->getInstances(instances);
      for (kInstance* instance : instances) instance->submitActivationTransaction();
      world->flushSceneDatabase();
    }
    worlds.releaseWorld(*world);
  }
  return 0;
}
