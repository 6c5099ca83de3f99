// The whole sample level in a 640 x 480 window: one frame of the game as the program runs it
// (the frame loop with the sample's kinds, the level ticked and drawn, the picture shown in
// the window), against the 16.7 ms a 60 Hz frame may take. The process is held to one core, so
// the frame's every thread shares it; the display server's copy of the picture is its own.
// The run goes from power-on through the title to the level as title_leaves.txt presses, in
// fixed 1/60 s steps, and the retrace does not wait, so a frame costs what its work costs.
// Counters: ms_per_frame (wall clock) and budget_ratio (1 is a whole 60 Hz frame), and
// cpu_ms_per_frame, the process's time on its core (all its threads), which is the figure to
// read on a machine busy with other work, where the wall clock also counts the waits for the
// core. Needs a display; tools/bench gives it a virtual one when there is none.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Application/kApplication.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aGameState.h"
#include "game/PlayStates/aPlayState.h"
#include "game/aQuorvel.h"
#include "main/aSampleClasses.h"
#include "main/aSampleFlight.h"
#include "main/aSampleGui.h"
#include "main/hostSettings.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "platform/window/window.h"

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
// Frames from power-on to the level's first frame of play are about 200; the bound is generous.
constexpr u32 kMostFramesToLevel = 1500;
// The level's first frames finish what loading began; they are run before timing.
constexpr u32 kSettleFrames = 60;

bool g_levelPlaying = false;

void watchStack(const char* what, const aGameState& state, void*) {
  if (std::strcmp(what, "focus") == 0 && state.typeinfo().isKindOf(aPlayState::s_typeinfo)) g_levelPlaying = true;
}

// Holds the calling thread, and every thread it starts, to the core it is on now.
class tOneCore {
 public:
  tOneCore() {
    m_held = sched_getaffinity(0, sizeof m_was, &m_was) == 0;
    const int cpu = sched_getcpu();
    if (!m_held || cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    m_held = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~tOneCore() {
    if (m_held) sched_setaffinity(0, sizeof m_was, &m_was);
  }
  tOneCore(const tOneCore&) = delete;
  tOneCore& operator=(const tOneCore&) = delete;

 private:
  cpu_set_t m_was{};
  bool m_held = false;
};

// The program's start with the sample's kinds and a window, its frames one at a time, its end.
class tWindowedSample {
 public:
  explicit tWindowedSample(std::string& error)
      : m_saveRoot(std::filesystem::temp_directory_path() / "qv_bench_window_level") {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The library's own drawing on the one core: a display without a graphics card would
    // otherwise draw through a GL emulation that spreads over every core.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("QV_FIXED_TIME", "1", 1);
    std::filesystem::remove_all(m_saveRoot);
    hostSettings settings;
    settings.discRoot = QV_SAMPLE_DISC_DIR;
    settings.saveRoot = m_saveRoot.string();
    settings.inputScript = QV_PROJECT_SOURCE_DIR "/data/sample/input/title_leaves.txt";
    if (!applyHostSettings(settings, error) || !VIHostFrameDumpFromEnvironment()) {
      if (error.empty()) error = "the fixed-step clock cannot be set";
      return;
    }
    if (!WindowHostOpen(error)) return;
    WindowHostSetSize(640, 480);
    static const bool registered = [] {
      registerSampleClasses();
      registerSampleFlight();
      registerSampleScreens();
      return true;
    }();
    (void)registered;
    g_levelPlaying = false;
    aGameEngine::setReportHook(&watchStack, nullptr);
    kErrorSystem::create();
    ktSingleton<kApplication>::destroy();
    m_pApp = new (kMemorySystem::getDefaultHeap()) aQuorvel();
    ktSingleton<kApplication>::set(m_pApp);
    ktArray<kString> args;
    args.add(kString("quorvel"));
    if (!m_pApp->initialise(args)) {
      error = "the game does not start";
      return;
    }
    m_started = true;
    VIHostSetPacing(FALSE);
    for (u32 i = 0; i < kMostFramesToLevel && !g_levelPlaying; ++i) frame();
    if (!g_levelPlaying) {
      error = "the title did not give way to the sample level";
      return;
    }
    for (u32 i = 0; i < kSettleFrames; ++i) frame();
    m_ready = true;
  }
  ~tWindowedSample() {
    if (m_started) m_pApp->kill();
    if (m_pApp) {
      kErrorSystem::get()->onApplicationExit();
      ktSingleton<kApplication>::destroy();
    }
    if (kErrorSystem::get()) kErrorSystem::destroy();
    aGameEngine::setReportHook(nullptr, nullptr);
    WindowHostClose();
    OSHostSetFrameLimit(0);
    std::error_code ignored;
    std::filesystem::remove_all(m_saveRoot, ignored);
  }
  tWindowedSample(const tWindowedSample&) = delete;
  tWindowedSample& operator=(const tWindowedSample&) = delete;

  bool ready() const { return m_ready; }
  // One frame of the program's loop, its retrace showing the picture in the window.
  void frame() {
    OSHostSetFrameLimit(1);
    m_pApp->mainLoop();
  }

 private:
  std::filesystem::path m_saveRoot;
  aQuorvel* m_pApp = nullptr;
  bool m_started = false;
  bool m_ready = false;
};

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_WindowSampleLevelFrame(benchmark::State& state) {
  tOneCore oneCore;
  std::string error;
  tWindowedSample run(error);
  if (!run.ready()) {
    state.SkipWithError(error.c_str());
    return;
  }
  double seconds = 0.0, cpuSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    run.frame();
    cpuSeconds += processCpuSeconds() - cpuStart;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double frames = static_cast<double>(state.iterations());
  const double ms = seconds * 1000.0 / frames;
  state.counters["ms_per_frame"] = ms;
  state.counters["budget_ratio"] = ms / kBudgetMs;
  state.counters["cpu_ms_per_frame"] = cpuSeconds * 1000.0 / frames;
}
// Five seconds of play, the same frames each time.
BENCHMARK(BM_WindowSampleLevelFrame)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
