#include "engine/core/Application/kTessericSystems.h"

#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/CameraSystem/kCameraParams.h"
#include "engine/core/CameraSystem/kCameraSystem.h"
#include "engine/core/CollisionSystem/kCollisionSystem.h"
#include "engine/core/ConsoleSystem/kConsoleSystem.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/FileSystem/kFileSystem.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/SaveSystem/kSaveSystem.h"
#include "engine/core/SoundSystem/kSoundSystem.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/VideoSystem/kVideoSystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "platform/os/os.h"

s32 kTessericSystems::s_nextTickOrder = 0;
kTessericSystems::tLifecycleHook kTessericSystems::s_lifecycleHook = nullptr;
void* kTessericSystems::s_lifecycleContext = nullptr;

namespace {

constexpr s32 kTaskTimeDivisor = 33;
// The start-up frame clears and renders with these flags.
constexpr u32 kStartupClearFlags = 4;
constexpr u32 kStartupRenderFlags = 8;

// Every service lives in the calling thread's default heap.
template <class T>
T* createTesseric() {
  return new (kMemorySystem::getDefaultHeap()) T();
}

// Deletes the singleton's instance, if any, and clears it.
template <class T>
void deleteTesseric() {
  ktSingleton<T>::destroy();
}

}  // namespace

kTessericSystems::kTessericSystems() : m_previousCount(0), m_timeStep(0.0f), m_maxTimeStep(MAX_TIME_STEP) {}

kTessericSystems::~kTessericSystems() = default;

void kTessericSystems::setLifecycleHook(tLifecycleHook hook, void* context) {
  s_lifecycleHook = hook;
  s_lifecycleContext = context;
}

bool kTessericSystems::reportStartFailure(const char* what) {
  OSReport("ERROR: %s could not be started\n", what);
  return false;
}

void kTessericSystems::lifecycle(const char* step) {
  if (s_lifecycleHook) s_lifecycleHook(step, s_lifecycleContext);
}

void kTessericSystems::registerTemporalSystem(kABCTemporalSystem& system, s32 priority) {
  if (priority == -1) priority = s_nextTickOrder++;
  m_tickList.add(kRegisteredTemporalSystem{&system, priority});
  // A stable bubble sort: equal priorities keep their registration order.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (s32 i = 0; i + 1 < m_tickList.getCount(); ++i) {
      if (m_tickList[i + 1].priority < m_tickList[i].priority) {
        const kRegisteredTemporalSystem held = m_tickList[i];
        m_tickList[i] = m_tickList[i + 1];
        m_tickList[i + 1] = held;
        swapped = true;
      }
    }
  }
}

void kTessericSystems::removeTemporalSystem(kABCTemporalSystem& system) {
  for (kRegisteredTemporalSystem* it = m_tickList.begin(); it != m_tickList.end(); ++it)
    if (it->system == &system) it = m_tickList.remove(it);
}

bool kTessericSystems::initialise(bool inputWanted, ktArray<kString>&) {
  if (!initialiseTesseric(inputWanted)) {
    killTesseric();
    return false;
  }
  m_previousCount = kTimer::getCounter();
  return true;
}

void kTessericSystems::kill() { killTesseric(); }

bool kTessericSystems::initialiseTesseric(bool inputWanted) {
  kTimer::initialise();
  lifecycle("initialise kTimer");

  deleteTesseric<kTaskSystem>();
  ktSingleton<kTaskSystem>::set(createTesseric<kTaskSystem>());
  lifecycle("create kTaskSystem");
  if (kTaskSystem* tasks = kTaskSystem::get()) {
    tasks->setTimeDivisor(kTaskTimeDivisor);
    registerTemporalSystem(*tasks, -1);
  }

  deleteTesseric<kFileSystem>();
  ktSingleton<kFileSystem>::set(createTesseric<kFileSystem>());
  lifecycle("create kFileSystem");
  // A missing or damaged archive does not stop start-up: loose disc files still open. A
  // damaged one is named, as what the game then misses is its first sign.
  if (kFileSystem* files = kFileSystem::get()) {
    if (!files->addPakFileSystem(kString(MAIN_ARCHIVE)) && files->exists(kTokenPath(kString(MAIN_ARCHIVE))))
      OSReport("ERROR: The archive %s is damaged and cannot be read\n", MAIN_ARCHIVE);
  }

  // Makes the back end only when none exists, and takes its parameters.
  kRenderer::create();
  lifecycle("create kRenderer");
  {
    const kRenderer renderer = kRenderer::get();
    renderer.startFrame();
    renderer.startRender(kCameraParams(), kStartupClearFlags, kStartupRenderFlags);
    renderer.endRender();
    renderer.renderBloomed();
    renderer.endFrame();
  }

  deleteTesseric<kAssetSystem>();
  ktSingleton<kAssetSystem>::set(createTesseric<kAssetSystem>());
  lifecycle("create kAssetSystem");
  if (kAssetSystem* assets = kAssetSystem::get()) registerTemporalSystem(*assets, -1);

  if (inputWanted) {
    deleteTesseric<kInputSystem>();
    ktSingleton<kInputSystem>::set(createTesseric<kInputSystem>());
    lifecycle("create kInputSystem");
    kInputSystem* input = kInputSystem::get();
    if (!input || !input->initialise()) return reportStartFailure("kInputSystem");
    registerTemporalSystem(*input, -1);
  }

  deleteTesseric<kCameraSystem>();
  ktSingleton<kCameraSystem>::set(createTesseric<kCameraSystem>());
  lifecycle("create kCameraSystem");
  kCameraSystem* camera = kCameraSystem::get();
  if (!camera || !camera->initialise(kRenderer::getParams().getAspectRatio())) return reportStartFailure("kCameraSystem");

  deleteTesseric<kVideoSystem>();
  ktSingleton<kVideoSystem>::set(createTesseric<kVideoSystem>());
  lifecycle("create kVideoSystem");
  kVideoSystem* video = kVideoSystem::get();
  if (!video || !video->initialise()) return reportStartFailure("kVideoSystem");

  ktSingleton<kSaveSystem>::destroy();
  ktSingleton<kSaveSystem>::set(createTesseric<kSaveSystem>());
  lifecycle("create kSaveSystem");
  kSaveSystem* save = ktSingleton<kSaveSystem>::get();
  if (!save || !save->initialise(kToken(kStaticString(PRODUCT_NAME)), SAVE_GAME_CONSTANT, kToken()))
    return reportStartFailure("kSaveSystem");
  registerTemporalSystem(*save, -1);

  if (!kConsoleSystem::get()) {
    ktSingleton<kConsoleSystem>::set(createTesseric<kConsoleSystem>());
    lifecycle("create kConsoleSystem");
  }
  if (kConsoleSystem* console = kConsoleSystem::get()) {
    if (!console->initialise()) {
      deleteTesseric<kConsoleSystem>();
      lifecycle("delete kConsoleSystem");
    } else {
      if (inputWanted && kInputSystem::get()) kInputSystem::get()->addKeyboardReceiver(*console);
      registerTemporalSystem(*console, -1);
    }
  }

  deleteTesseric<kWorldSystem>();
  ktSingleton<kWorldSystem>::set(createTesseric<kWorldSystem>());
  lifecycle("create kWorldSystem");
  kWorldSystem* world = kWorldSystem::get();

  deleteTesseric<kWorldAnimatedSystem>();
  ktSingleton<kWorldAnimatedSystem>::set(createTesseric<kWorldAnimatedSystem>());
  lifecycle("create kWorldAnimatedSystem");
  if (world && kWorldAnimatedSystem::get()) world->registerWorldableSystem(*kWorldAnimatedSystem::get());

  deleteTesseric<kCollisionSystem>();
  ktSingleton<kCollisionSystem>::set(createTesseric<kCollisionSystem>());
  lifecycle("create kCollisionSystem");
  if (world && kCollisionSystem::get()) world->registerWorldableSystem(*kCollisionSystem::get());

  deleteTesseric<kLightSystem>();
  ktSingleton<kLightSystem>::set(createTesseric<kLightSystem>());
  lifecycle("create kLightSystem");
  if (world && kLightSystem::get()) world->registerWorldableSystem(*kLightSystem::get());

  deleteTesseric<kSoundSystem>();
  ktSingleton<kSoundSystem>::set(createTesseric<kSoundSystem>());
  lifecycle("create kSoundSystem");
  if (kSoundSystem* sound = kSoundSystem::get()) {
    if (sound->initialise()) {
      if (world) world->registerWorldableSystem(*sound);
      registerTemporalSystem(*sound, -1);
    } else {
      deleteTesseric<kSoundSystem>();
      lifecycle("delete kSoundSystem");
    }
  }

  deleteTesseric<kVisualSystem>();
  ktSingleton<kVisualSystem>::set(createTesseric<kVisualSystem>());
  lifecycle("create kVisualSystem");
  if (world && kVisualSystem::get()) world->registerWorldableSystem(*kVisualSystem::get());
  return true;
}

void kTessericSystems::killTesseric() {
  if (kWorldSystem* world = kWorldSystem::get()) {
    world->releaseAllWorlds();
    if (kAssetSystem* assets = kAssetSystem::get()) assets->flush();
    if (kVisualSystem* visual = kVisualSystem::get()) {
      world->deregisterWorldableSystem(*visual);
      deleteTesseric<kVisualSystem>();
      lifecycle("delete kVisualSystem");
    }
    if (kSoundSystem* sound = kSoundSystem::get()) {
      removeTemporalSystem(*sound);
      world->deregisterWorldableSystem(*sound);
      deleteTesseric<kSoundSystem>();
      lifecycle("delete kSoundSystem");
    }
    if (kLightSystem* light = kLightSystem::get()) {
      world->deregisterWorldableSystem(*light);
      deleteTesseric<kLightSystem>();
      lifecycle("delete kLightSystem");
    }
    if (kCollisionSystem* collision = kCollisionSystem::get()) {
      world->deregisterWorldableSystem(*collision);
      deleteTesseric<kCollisionSystem>();
      lifecycle("delete kCollisionSystem");
    }
    if (kWorldAnimatedSystem* animated = kWorldAnimatedSystem::get()) {
      world->deregisterWorldableSystem(*animated);
      deleteTesseric<kWorldAnimatedSystem>();
      lifecycle("delete kWorldAnimatedSystem");
    }
    deleteTesseric<kWorldSystem>();
    lifecycle("delete kWorldSystem");
  }

  if (kCameraSystem* camera = kCameraSystem::get()) {
    removeTemporalSystem(*camera);
    deleteTesseric<kCameraSystem>();
    lifecycle("delete kCameraSystem");
  }

  if (kConsoleSystem* console = kConsoleSystem::get()) {
    if (kInputSystem* input = kInputSystem::get()) input->removeKeyboardReceiver(*console);
    removeTemporalSystem(*console);
    deleteTesseric<kConsoleSystem>();
    lifecycle("delete kConsoleSystem");
  }

  if (kInputSystem* input = kInputSystem::get()) {
    removeTemporalSystem(*input);
    deleteTesseric<kInputSystem>();
    lifecycle("delete kInputSystem");
  }

  if (kAssetSystem* assets = kAssetSystem::get()) {
    removeTemporalSystem(*assets);
    deleteTesseric<kAssetSystem>();
    lifecycle("delete kAssetSystem");
  }

  if (kFileSystem::get()) {
    deleteTesseric<kFileSystem>();
    lifecycle("delete kFileSystem");
  }

  if (kTaskSystem* tasks = kTaskSystem::get()) {
    removeTemporalSystem(*tasks);
    deleteTesseric<kTaskSystem>();
    lifecycle("delete kTaskSystem");
  }

  kRenderer::destroy();
  lifecycle("destroy kRenderer");
  kTimer::destroy();
  lifecycle("destroy kTimer");
}

void kTessericSystems::startFrame() {
  kTimer::frameStart();
  kRenderer::get().startFrame();
}

void kTessericSystems::endFrame() { kRenderer::get().endFrame(); }

bool kTessericSystems::heartBeat() {
  const u64 now = kTimer::getCounter();
  // Counts subtract exactly; a count that went back gives a negative step, as a clock would.
  float step = now >= m_previousCount ? static_cast<float>(kTimer::toTime(now - m_previousCount))
                                      : -static_cast<float>(kTimer::toTime(m_previousCount - now));
  m_previousCount = now;
  if (step >= m_maxTimeStep) step = m_maxTimeStep;
  m_timeStep = step;
  bool quit = false;
  // A system may leave the list while ticking (the error system never does; others may in
  // the future): walk by index so a shrinking list is never read past its end.
  for (s32 i = 0; i < m_tickList.getCount(); ++i)
    if (m_tickList[i].system->tick(step)) quit = true;
  return quit;
}

void kTessericSystems::registerTessericClasses() { ::registerTessericClasses(); }
