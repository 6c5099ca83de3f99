// One frame of a standard hero carrying its weapon and flutter eye, as the sample's hero does:
// the hero's tick and the placing of its props on their bones, beside the player's tick alone
// on the same hero, so the share of the hero's own steps and of its gear is known:
// microseconds and engine heap blocks per frame. The hero idles and leans on the box world's
// floor with a burning tank; the camera manager ticks and the world commits its scene
// changes in both cases.
#include <benchmark/benchmark.h>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/HeroSystem/GearedHeroTestSupport.h"

namespace {

constexpr float kGearedHeroFrame = 1.0f / 60.0f;

u64 gearedHeroMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

class GearedHeroRig : public gearedherotest::GearedHeroFixture {
 public:
  GearedHeroRig() {
    SetUp();
    hero = spawnGeared("GearFromStart");
    if (hero == nullptr || hero->getRangedWeapon() == nullptr || hero->getDezizerEvi() == nullptr) {
      hero = nullptr;
      return;
    }
    activate();
    if (!bringIn(hero->getVisualsComponent().getActorInstance())) {
      hero = nullptr;
      return;
    }
    hero->flags.idling = true;
    hero->flags.turningTilt = true;
  }
  ~GearedHeroRig() override { TearDown(); }
  void TestBody() override {}
  void frame() {
    cameras->tick(kGearedHeroFrame);
    // A tank that never runs dry keeps the fuel step busy.
    aDezizerEvi* eye = hero->getDezizerEvi();
    if (eye->getFuelLevel() < 1.0f) eye->giveFuel(10.0f);
  }
  void commit() { world.flushSceneDatabase(); }
  gearedherotest::tGearedProbeHero* hero = nullptr;
};

template <class Frame>
void runGearedHeroFrames(benchmark::State& state, Frame step) {
  GearedHeroRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the geared hero could not be made");
    return;
  }
  for (int i = 0; i < 60; ++i) {
    rig.frame();
    step(*rig.hero);
    rig.commit();
  }
  const u64 before = gearedHeroMallocs();
  for (auto _ : state) {
    rig.frame();
    step(*rig.hero);
    rig.commit();
  }
  state.counters["allocs/frame"] =
      static_cast<double>(gearedHeroMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_GearedHeroFrame_Quorvel(benchmark::State& state) {
  runGearedHeroFrames(state, [](aStandardHero& hero) {
    hero.tick(kGearedHeroFrame);
    hero.onFinalizeTransform(hero.getTransform());
  });
}

void BM_GearedHeroFrame_PlayerTick(benchmark::State& state) {
  runGearedHeroFrames(state, [](aStandardHero& hero) { hero.aPlayer::tick(kGearedHeroFrame); });
}

}  // namespace

BENCHMARK(BM_GearedHeroFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearedHeroFrame_PlayerTick)->Unit(benchmark::kMicrosecond);
