// The host's share of a frame of the placed player's story (story.txt, "quorvel SamplePell",
// headless): the same frames of play run once with every pixel drawn and once with a null back
// end, the pixel filter answering no, so the GPU takes every command and keeps its state but
// draws nothing and its display copies only clear. The difference is what drawing costs the
// frame; the rest (the game, its calls into the graphics library, the command stream) is the
// game's own share. Both runs get to the level the null way and play the same frames in fixed
// 1/60 s steps, each in a child process of its own (the game's globals start fresh), held to
// one core with the rasteriser on one thread (QV_FIXED_TIME=1).
// Counters: drawn_ms and null_ms, a frame's CPU time (the process's, all its threads) with and
// without drawing; host_ms, their difference; host_over_game, host_ms / null_ms (1: the host
// takes as long as the game).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace story_share_bench {

constexpr u32 kMostFramesToLevel = 1500;
// The level's first frames finish what loading began; the frames after them, where the player
// sets off down the floor, are timed.
constexpr u32 kSettleFrames = 60;
// Drawn before timing, so that the textures copied only now and then are made again.
constexpr u32 kWarmFrames = 10;
constexpr u32 kTimedFrames = 120;

bool g_levelPlaying = false;
bool g_drawing = false;

void watchStack(const char* what, const aGameState& state, void*) {
  if (std::strcmp(what, "focus") == 0 && state.typeinfo().isKindOf(aPlayState::s_typeinfo)) g_levelPlaying = true;
}

BOOL drawingFilter() { return g_drawing ? TRUE : FALSE; }

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Result {
  double cpuSecondsPerFrame = 0;
  char error[200] = {};
};

// The whole run in this (child) process: power-on to the level undrawn, then the timed frames
// drawn or not.
Result runStory(bool draw) {
  Result result;
  auto fail = [&](const std::string& why) {
    std::snprintf(result.error, sizeof result.error, "%s", why.c_str());
    return result;
  };
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  setenv("QV_FIXED_TIME", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::filesystem::path saveRoot =
      std::filesystem::temp_directory_path() / ("qv_bench_story_share_" + std::to_string(getpid()));
  std::filesystem::remove_all(saveRoot);
  hostSettings settings;
  settings.discRoot = QV_SAMPLE_DISC_DIR;
  settings.saveRoot = saveRoot.string();
  settings.inputScript = QV_PROJECT_SOURCE_DIR "/data/sample/input/story.txt";
  std::string error;
  if (!applyHostSettings(settings, error) || !VIHostFrameDumpFromEnvironment())
    return fail(error.empty() ? "the fixed-step clock cannot be set" : error);
  GXHostSetPixelFilter(&drawingFilter);
  registerSampleClasses();
  registerSampleFlight();
  registerSampleScreens();
  aGameEngine::setReportHook(&watchStack, nullptr);
  kErrorSystem::create();
  aQuorvel* app = new (kMemorySystem::getDefaultHeap()) aQuorvel();
  ktSingleton<kApplication>::set(app);
  ktArray<kString> args;
  args.add(kString("quorvel"));
  args.add(kString("SamplePell"));
  if (!app->initialise(args)) return fail("the game does not start");
  VIHostSetPacing(FALSE);
  auto frame = [&] {
    OSHostSetFrameLimit(1);
    app->mainLoop();
  };
  for (u32 i = 0; i < kMostFramesToLevel && !g_levelPlaying; ++i) frame();
  if (!g_levelPlaying) return fail("the story's level did not start");
  for (u32 i = 0; i < kSettleFrames; ++i) frame();
  g_drawing = draw;
  for (u32 i = 0; i < kWarmFrames; ++i) frame();
  const double start = processCpuSeconds();
  for (u32 i = 0; i < kTimedFrames; ++i) frame();
  result.cpuSecondsPerFrame = (processCpuSeconds() - start) / kTimedFrames;
  std::error_code ignored;
  std::filesystem::remove_all(saveRoot, ignored);
  return result;
}

// Runs the story in a child process and takes its result through a pipe.
Result runInChild(bool draw) {
  Result result;
  int fds[2];
  if (pipe(fds) != 0) {
    std::snprintf(result.error, sizeof result.error, "no pipe to the run");
    return result;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The game's own reports would fill the benchmark's table.
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    const Result mine = runStory(draw);
    const bool sent = write(fds[1], &mine, sizeof mine) == static_cast<ssize_t>(sizeof mine);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  const bool read = child > 0 && ::read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
  close(fds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (!read) std::snprintf(result.error, sizeof result.error, "the run ended without a result (status %d)", status);
  return result;
}

void BM_StoryHostShare(benchmark::State& state) {
  for (auto _ : state) {
    const Result null = runInChild(false);
    const Result drawn = runInChild(true);
    for (const Result* r : {&null, &drawn})
      if (r->error[0]) {
        state.SkipWithError(r->error);
        return;
      }
    const double host = drawn.cpuSecondsPerFrame - null.cpuSecondsPerFrame;
    state.counters["drawn_ms"] = drawn.cpuSecondsPerFrame * 1000.0;
    state.counters["null_ms"] = null.cpuSecondsPerFrame * 1000.0;
    state.counters["host_ms"] = host * 1000.0;
    state.counters["host_over_game"] = host / null.cpuSecondsPerFrame;
  }
}
BENCHMARK(BM_StoryHostShare)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace story_share_bench
