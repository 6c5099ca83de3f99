#include "engine/core/Application/kApplication.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/aQuorvel.h"
#include "platform/os/os.h"

s32 kApplicationCreate(const ktArray<kString>& args) {
  kErrorSystem::create();
  ktSingleton<kApplication>::destroy();
  aQuorvel* application = new (kMemorySystem::getDefaultHeap()) aQuorvel();
  if (application == nullptr) {
    OSReport("quorvel: no memory for the application\n");
    kErrorSystem::destroy();
    return kApplication::EXIT_START_FAILED;
  }
  ktSingleton<kApplication>::set(application);
  if (application->initialise(args)) {
    application->mainLoop();
    application->kill();
  }
  kErrorSystem::get()->onApplicationExit();
  const s32 exitCode = application->getExitCode();
  ktSingleton<kApplication>::destroy();
  kErrorSystem::destroy();
  return exitCode;
}
