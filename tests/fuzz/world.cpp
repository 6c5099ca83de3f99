// World archives: a level's world (or sky world) read through the world system with every
// engine class registered, as the level load reads it; the same bytes are tried as a text
// archive and as a binary one, the two forms a level may name.
#include <cstdint>
#include <initializer_list>

#include "engine/core/Application/kTessericSystems.h"
#include "engine/core/ScribeSystem/kScribe.h"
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
    if (world != nullptr) {
      world->getMaximumRingRadius();
      worlds.releaseWorld(*world);
    }
  }
  return 0;
}
