#include "engine/core/Application/kApplication.h"

#include "engine/core/Application/kSystemMenu.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/os/os.h"

kApplication::kApplication() : m_exitCode(0) {}

kApplication::~kApplication() { ktSingleton<kSystemMenu>::destroy(); }

bool kApplication::tick(float) { return onHeartBeat(); }

void kApplication::registerClasses() { m_systems.registerTessericClasses(); }

void kApplication::onCommandLine(const ktArray<kString>&) {}

bool kApplication::startFailed(const char* what) {
  m_exitCode = EXIT_START_FAILED;
  if (what != nullptr) kTessericSystems::reportStartFailure(what);
  return false;
}

bool kApplication::initialise(const ktArray<kString>& args) {
  m_systems.addDebugHandlers();
  onCommandLine(args);
  if (!initialisePlatformSystems()) {
    killPlatformSystems();
    return startFailed("The disc reader");
  }
  registerClasses();
  if (!m_systems.initialise(true, m_args)) {
    killPlatformSystems();
    return startFailed(nullptr);  // the aggregate named the service that failed
  }
  m_systems.registerTemporalSystem(*this, -1);
  if (kCameraSystem* camera = kCameraSystem::get()) m_systems.registerTemporalSystem(*camera, -1);
  if (!onInitialise()) return startFailed("The game");

  ktSingleton<kSystemMenu>::destroy();
  ktSingleton<kSystemMenu>::set(new (kMemorySystem::getDefaultHeap()) kSystemMenu());
  kSystemMenu* menu = kSystemMenu::get();
  if (!menu || !menu->initialise()) return startFailed("The system menu");
  m_systems.registerTemporalSystem(*menu, -1);
  m_systems.registerTemporalSystem(*kErrorSystem::get(), -1);
  return true;
}

void kApplication::mainLoop() {
  bool quit = false;
  while (!quit) {
    if (updatePlatformSystems()) quit = true;
    m_systems.startFrame();
    if (m_systems.heartBeat()) quit = true;
    render();
    if (kSystemMenu* menu = kSystemMenu::get()) menu->render();
    kErrorSystem::get()->render();
    m_systems.endFrame();
    m_systems.updateStats();
    finalise();
  }
}

void kApplication::kill() {
  onKill();
  m_systems.removeDebugHandlers();
  m_systems.kill();
  killPlatformSystems();
}

bool kApplication::initialisePlatformSystems() {
  ktSingleton<kNativeAsyncFileRequestsWii>::destroy();
  ktSingleton<kNativeAsyncFileRequestsWii>::set(new (kMemorySystem::whatHeap(this)) kNativeAsyncFileRequestsWii());
  kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get();
  if (!reader || !reader->initialise()) return false;
  // The archive must hold the reader's first file slot (or be missing altogether).
  const kAsyncFileHandle archive = reader->addAsyncFile(kTokenPath(kString(kTessericSystems::MAIN_ARCHIVE)));
  return static_cast<s32>(archive) <= 0;
}

bool kApplication::updatePlatformSystems() {
  if (kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get()) reader->pollAsyncReadRequests();
  // The host's frame limit (a run setting, 0 for none) ends the run like a quit request.
  return OSHostCountFrame() != FALSE;
}

void kApplication::killPlatformSystems() { ktSingleton<kNativeAsyncFileRequestsWii>::destroy(); }
