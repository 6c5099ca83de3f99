// One play-state frame on the sample level (the state's tick and render, with its clock, menu,
// music, players and per-viewport passes around the level), against the loop a user would
// write around the running level alone: the level's tick with the viewer's position, then
// its render through the level camera in one pass. The game runs on the sample disc for its
// services; the level is loaded and primed through the play state's level, as the load
// state does, and seen through the debug camera.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "bench/common/RatioReporter.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/framework/GameCameraSystem/kGameCameraManager.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "game/CameraSystem/aDebugFlyCamera.h"
#include "game/GameManagement/aGameData.h"
#include "game/GameManagement/aLevelOptions.h"
#include "game/PlayStates/aLevelState.h"
#include "game/PlayStates/aStoryPlayState.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/aQuorvel.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/nand.h"
#include "platform/os/os.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class tBenchActHandler : public aiActHandler {
 public:
  void setActComplete(const tActCompleteData&) override {}
};

// The game on the sample disc at its title, and a story play state on the sample level.
class tSampleLevelRun {
 public:
  tSampleLevelRun() : m_saveRoot(std::filesystem::temp_directory_path() / "qv_bench_play_state") {
    std::filesystem::create_directories(m_saveRoot);
    NANDHostSetRoot(m_saveRoot.c_str());
    kErrorSystem::create();
    if (!DVDHostSetRoot(QV_SAMPLE_DISC_DIR)) {
      fail("no sample disc");
      return;
    }
    ktArray<kString> args;
    args.add(kString("quorvel"));
    if (!m_app.initialise(args)) {
      fail("the game does not start");
      return;
    }
    m_appStarted = true;
    frames(5);
    m_options.reference = kToken("Sample");
    m_options.worldPath = kTokenPath(kString("GAMEDATA/LEVELS/Sample.lvl"));
    m_options.skyPath = kTokenPath(kString("GAMEDATA/LEVELS/SampleSky.lvl"));
    kABCHeap& heap = kMemorySystem::getDefaultHeap();
    m_pLevelData = new (heap) aLevelWorkingData(m_gameData, m_statistics);
    m_pPlayOptions = new (heap) aPlayOptions(m_options);
    m_pPlay = new (heap) aStoryPlayState();
    if (!m_pPlay->initialise(*m_pLevelData, *m_pPlayOptions, m_app.getGameEngine(), m_actHandler, m_extra))
      {
      fail("the play state cannot be set up");
      return;
    }
    kGameLevel& level = m_pPlay->getWorkingData().getLevel();
    level.startLoad(m_options.worldPath, ktArray<kToken>(), m_options.skyPath, ktArray<kTokenPath>());
    bool loaded = false;
    for (int call = 0; call < 2000 && !loaded; ++call) {
      keResult result = eResultSucceeded;
      float progress = 0.0f;
      if (level.updateLoad(result, progress)) {
        if (result == eResultFailed) {
      fail(level.getLastLoadError().str());
      return;
    }
        loaded = true;
      } else {
        frames(1);
      }
    }
    if (!loaded) {
      fail("the level does not finish loading");
      return;
    }
    level.startPrime();
    float progress = 0.0f;
    for (int call = 0; call < 600 && !level.updatePrime(kFrame, progress); ++call) {
    }
    m_pPlay->getPostLevelLoadCallback()();
    m_pPlay->getPostLevelPrimeCallback()();
    m_pPlay->onFocus(m_app.getGameEngine());
    kGameCameraManager& cameras = *level.getGameCameraManager();
    cameras.setCameraEnabled(*m_pPlay->getDebugFlyCamera(), true);
    cameras.tick(kFrame);
    kCameraParams camera;
    m_ready = level.getWorld() != nullptr && level.getLevelCamera(camera, 0);
    if (!m_ready) fail("no world or no level camera");
  }
  ~tSampleLevelRun() {
    delete m_pPlay;
    delete m_pPlayOptions;
    delete m_pLevelData;
    if (m_appStarted) m_app.kill();
    DVDHostSetRoot(nullptr);
    kErrorSystem::destroy();
    NANDHostReset();
    std::filesystem::remove_all(m_saveRoot);
  }
  tSampleLevelRun(const tSampleLevelRun&) = delete;
  tSampleLevelRun& operator=(const tSampleLevelRun&) = delete;

  bool ready() const { return m_ready; }
  aPlayState& play() { return *m_pPlay; }
  aGameEngine& engine() { return m_app.getGameEngine(); }

 private:
  static void fail(const char* why) { std::fprintf(stderr, "sample level: %s\n", why); }
  void frames(u32 count) {
    OSHostSetFrameLimit(count);
    m_app.mainLoop();
    OSHostSetFrameLimit(0);
  }

  std::filesystem::path m_saveRoot;
  aQuorvel m_app;
  bool m_appStarted = false;
  aGameData m_gameData;
  aGamePlayStatistics m_statistics;
  aLevelOptions m_options;
  aLevelExtraData m_extra;
  tBenchActHandler m_actHandler;
  aLevelWorkingData* m_pLevelData = nullptr;
  aPlayOptions* m_pPlayOptions = nullptr;
  aStoryPlayState* m_pPlay = nullptr;
  bool m_ready = false;
};

tSampleLevelRun& sampleRun() {
  static tSampleLevelRun run;
  return run;
}

void BM_PlayFrame_aPlayState(benchmark::State& state) {
  tSampleLevelRun& run = sampleRun();
  if (!run.ready()) {
    state.SkipWithError("the sample level did not load");
    return;
  }
  for (auto _ : state) {
    run.play().tick(kFrame, run.engine());
    run.play().render(run.engine());
  }
}

void BM_PlayFrame_Peer(benchmark::State& state) {
  tSampleLevelRun& run = sampleRun();
  if (!run.ready()) {
    state.SkipWithError("the sample level did not load");
    return;
  }
  kGameLevel& level = run.play().getWorkingData().getLevel();
  ktArray<kVectorF3> viewers;
  viewers.add(kVectorF3(0.0f, 0.0f, 0.0f));
  const kRenderer renderer = kRenderer::get();
  for (auto _ : state) {
    level.tick(kFrame, viewers);
    kCameraParams camera;
    if (level.getLevelCamera(camera, 0)) {
      renderer.startRender(camera, aPlayState::PASS_FIRST, aPlayState::RENDER_LEVEL);
      level.render(camera);
      renderer.endRender();
    }
    renderer.renderBloomed();
  }
}

}  // namespace

BENCHMARK(BM_PlayFrame_aPlayState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame_Peer)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aPlayState", "Peer"); }
