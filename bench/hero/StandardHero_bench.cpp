// One standard hero tick beside the player's tick alone on the same hero, so the hero's own
// share of a frame is known: microseconds and engine heap blocks per tick. The hero stands
// on the box world's floor with its seven cameras; the camera manager ticks between frames
// in both cases.
#include <benchmark/benchmark.h>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

constexpr float kHeroFrame = 1.0f / 60.0f;

u64 standardHeroMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

class StandardHeroRig : public stdherotest::StandardHeroFixture {
 public:
  StandardHeroRig() {
    SetUp();
    hero = spawnHero();
    if (hero != nullptr) {
      activate();
      hero->flags.idling = true;
      hero->flags.turningTilt = true;
    }
  }
  ~StandardHeroRig() override { TearDown(); }
  void TestBody() override {}
  void frame() { cameras->tick(kHeroFrame); }
  aStandardHero* hero = nullptr;
};

template <class Tick>
void runHeroTicks(benchmark::State& state, Tick tick) {
  StandardHeroRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the hero could not be made");
    return;
  }
  for (int i = 0; i < 60; ++i) {
    rig.frame();
    tick(*rig.hero);
  }
  const u64 before = standardHeroMallocs();
  for (auto _ : state) {
    rig.frame();
    tick(*rig.hero);
  }
  state.counters["allocs/tick"] =
      static_cast<double>(standardHeroMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_StandardHeroTick_Quorvel(benchmark::State& state) {
  runHeroTicks(state, [](aStandardHero& hero) { hero.tick(kHeroFrame); });
}

void BM_StandardHeroTick_PlayerTick(benchmark::State& state) {
  runHeroTicks(state, [](aStandardHero& hero) { hero.aPlayer::tick(kHeroFrame); });
}

}  // namespace

BENCHMARK(BM_StandardHeroTick_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandardHeroTick_PlayerTick)->Unit(benchmark::kMicrosecond);
