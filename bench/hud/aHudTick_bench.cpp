// A story HUD tick while nothing changes: the component reads one player's HUD interface
// and the level's collectible counts, compares them with what it last sent and fires
// nothing. The peer is the same comparison written by hand over the same cached values
// with no screen behind it. Nanoseconds per tick; neither may allocate (allocs/tick).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/common/RatioReporter.h"
#include "engine/core/Math/kMath.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PlayStates/aHudComponent.h"
#include "game/PlayStates/aHudPresentations.h"
#include "game/PlayStatistics/aGamePlayStatistics.h"
#include "game/Presentations/aBasePresentation.h"

namespace {

constexpr float kHudBenchFrame = 1.0f / 60.0f;

class SteadyHud : public aiPlayerHud {
 public:
  s32 getThunk(const char*) const override { return 0; }
  const kToken& getName() const override { return kToken::EMPTY; }
  bool hasGameActiveState() const override { return true; }
  bool hasHealth() const override { return true; }
  void getHealthData(float& health, float& maxHealth) const override {
    health = 40.0f;
    maxHealth = 100.0f;
  }
  bool showDezizerEviFuelRatio() const override { return true; }
  bool isDezizerEviCurrentlyLifting() const override { return false; }
  float getDezizerEviFuelRatio() const override { return 0.25f; }
  kVectorF3 getPlayerLocation() const override { return kVectorF3(); }
  void getReticleScreenPosition(float& x, float& y) const override {
    x = 0.3f;
    y = 0.6f;
  }
  void getReticleBaseColour(kColour& colour) const override { colour = kColour(1.0f, 0.5f, 0.0f, 1.0f); }
  void getReticleType(eReticleType& type) const override { type = RETICLE_DEFAULT; }
  void getLives(s32& lives) const override { lives = 3; }
  void getScore(s32& score) const override { score = 0; }
  void getMultiplier(s32& multiplier) const override { multiplier = 1; }
  bool hasCurrentTarget() const override { return false; }
};

class OnePlayer : public aiHudPlayers {
 public:
  const aiPlayerHud* getPlayerHud(s32 index) const override { return index == 0 ? &hud : nullptr; }
  s32 getPlayerHudCount() const override { return 1; }
  SteadyHud hud;
};

u64 hudBenchMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

void BM_StoryHudTick_Quorvel(benchmark::State& state) {
  OnePlayer players;
  aGamePlayStatistics statistics;
  statistics.levelStarted(kToken("benchLevel"), 1);
  statistics.recordPuffwickSpawned(0, 10.0f);
  statistics.recordPuffwickCollected(0, 3.0f);
  aStoryHudComponent* hud = new (kMemorySystem::getDefaultHeap()) aStoryHudComponent();
  hud->initialise(players, statistics);
  hud->beginAsyncLoad();
  hud->finishAsyncLoad();
  hud->tick(kHudBenchFrame);  // sends every value once
  const u64 before = hudBenchMallocs();
  for (auto _ : state) {
    hud->tick(kHudBenchFrame);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/tick"] =
      static_cast<double>(hudBenchMallocs() - before) / static_cast<double>(state.iterations());
  if (!hud->getPresentation()->isActive()) state.SkipWithError("the HUD screen is not active");
  delete static_cast<aHudComponent*>(hud);
}
BENCHMARK(BM_StoryHudTick_Quorvel)->Unit(benchmark::kNanosecond);

// What the component's tick spends on the (empty) screen it ticks, apart from the checks.
void BM_EmptyHudScreenTick(benchmark::State& state) {
  aHudPresentation screen;
  screen.createPresentation();
  screen.loadPresentation();
  screen.activate();
  for (auto _ : state) {
    screen.tick(kHudBenchFrame);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EmptyHudScreenTick)->Unit(benchmark::kNanosecond);

// The peer: the same reads and comparisons over plain cached fields.
struct PlainHudCache {
  float health = -1.0f, fuel = -1.0f, x = -1.0f, y = -1.0f;
  s32 collected = -1;
  kColour colour;
  bool fuelShown = false, nonReticle = false;
  u32 sent = 0;
};

bool plainChanged(float a, float b) { return std::fabs(a - b) > kMath::K_EPSILON; }

void plainHudTick(PlainHudCache& c, const aiPlayerHud& hud, const aGamePlayStatistics& statistics) {
  float health = 0.0f, maxHealth = 0.0f;
  hud.getHealthData(health, maxHealth);
  const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
  if (plainChanged(ratio, c.health)) {
    c.health = ratio;
    ++c.sent;
  }
  const bool shown = hud.showDezizerEviFuelRatio();
  const float fuel = hud.getDezizerEviFuelRatio();
  if (shown != c.fuelShown || plainChanged(fuel, c.fuel)) {
    c.fuelShown = shown;
    c.fuel = fuel;
    ++c.sent;
  }
  float x = -1.0f, y = -1.0f;
  hud.getReticleScreenPosition(x, y);
  kColour colour;
  hud.getReticleBaseColour(colour);
  if (plainChanged(x, c.x) || plainChanged(y, c.y) || colour != c.colour) {
    c.x = x;
    c.y = y;
    c.colour = colour;
    ++c.sent;
  }
  aiPlayerHud::eReticleType type = aiPlayerHud::RETICLE_DEFAULT;
  hud.getReticleType(type);
  if ((type == aiPlayerHud::RETICLE_NONE) != c.nonReticle) {
    c.nonReticle = type == aiPlayerHud::RETICLE_NONE;
    ++c.sent;
  }
  const s32 collected = statistics.getCurrentPuffwicksCollected(0);
  if (collected != c.collected && statistics.getCurrentPuffwicksSpawned(0) > 0) {
    c.collected = collected;
    ++c.sent;
  }
}

void BM_StoryHudTick_HandWritten(benchmark::State& state) {
  OnePlayer players;
  aGamePlayStatistics statistics;
  statistics.levelStarted(kToken("benchLevel"), 1);
  statistics.recordPuffwickSpawned(0, 10.0f);
  statistics.recordPuffwickCollected(0, 3.0f);
  PlainHudCache cache;
  const aiPlayerHud* hud = players.getPlayerHud(0);
  // Known to be the steady HUD here, the reads would fold away; the component sees only
  // the interface.
  benchmark::DoNotOptimize(hud);
  plainHudTick(cache, *hud, statistics);
  const u64 before = hudBenchMallocs();
  for (auto _ : state) {
    plainHudTick(cache, *hud, statistics);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/tick"] =
      static_cast<double>(hudBenchMallocs() - before) / static_cast<double>(state.iterations());
  if (cache.sent != 4) state.SkipWithError("the peer saw a change");
}
BENCHMARK(BM_StoryHudTick_HandWritten)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "HandWritten"); }
