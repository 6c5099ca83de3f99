// The hero's named callbacks: one deactivation and activation (the player's handlers, the
// 101 named callbacks and the two event listeners made again), and 1,000 deliveries of
// "se_" actions through the message component, each beside a baseline dispatch table of
// the kind a programmer would write by hand: a std::unordered_map from the name to a
// std::vector of std::function, filled with the same 103 bindings.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

class HeroCallbacksRig : public stdherotest::StandardHeroFixture {
 public:
  HeroCallbacksRig() {
    SetUp();
    hero = spawnHero();
    if (hero != nullptr) activate();
  }
  ~HeroCallbacksRig() override { TearDown(); }
  void TestBody() override {}
  aStandardHero* hero = nullptr;
};

// The baseline table: the same names, each bound to a call on the hero.
typedef std::unordered_map<std::string, std::vector<std::function<void(const kMessageVariantArray&)>>> tBaselineTable;

void fillBaseline(tBaselineTable& table, aStandardHero& hero) {
  table.clear();
  for (s32 i = 0; i < aStandardHero::getNamedCallbackCount(); ++i) {
    // Every row carries a real call so the table costs what a filled one costs.
    table[aStandardHero::getNamedCallbackName(i).str()].push_back([&hero](const kMessageVariantArray& args) {
      if (args.getCount() > 0 && args[0].template isType<bool>()) hero.se_setJumping(args[0].template get<bool>());
    });
  }
  table["giveWeapon"].push_back([&hero](const kMessageVariantArray&) { hero.event_givePlayerRangedWeapon(0); });
  table["giveEye"].push_back([&hero](const kMessageVariantArray&) { hero.event_givePlayerDezizerEvi(0); });
}

struct tDispatch {
  kToken name;
  kMessageVariantArray args;
};

std::vector<tDispatch> heroDispatches() {
  std::vector<tDispatch> list;
  const char* const names[] = {"se_setJumping", "se_setIdling", "se_enableUsingTurningTilt",
                               "se_setWallClimbCameraActive", "se_setGrindRailCameraActive"};
  for (const char* name : names) {
    tDispatch d{kToken(name), kMessageVariantArray()};
    d.args.add(kMessageVariant(true));
    list.push_back(d);
  }
  return list;
}

void BM_HeroActivation_Quorvel(benchmark::State& state) {
  HeroCallbacksRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the hero could not be made");
    return;
  }
  for (auto _ : state) {
    rig.hero->onDeactivate();
    rig.hero->onActivate();
  }
}

void BM_HeroActivation_UnorderedMapOfFunctions(benchmark::State& state) {
  HeroCallbacksRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the hero could not be made");
    return;
  }
  tBaselineTable table;
  for (auto _ : state) {
    fillBaseline(table, *rig.hero);
    benchmark::DoNotOptimize(table.size());
  }
}

void BM_HeroDispatch1000_Quorvel(benchmark::State& state) {
  HeroCallbacksRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the hero could not be made");
    return;
  }
  const std::vector<tDispatch> dispatches = heroDispatches();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const tDispatch& d = dispatches[static_cast<size_t>(i) % dispatches.size()];
      benchmark::DoNotOptimize(rig.hero->processMessage(d.name, d.args));
    }
  }
}

void BM_HeroDispatch1000_UnorderedMapOfFunctions(benchmark::State& state) {
  HeroCallbacksRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("the hero could not be made");
    return;
  }
  tBaselineTable table;
  fillBaseline(table, *rig.hero);
  const std::vector<tDispatch> dispatches = heroDispatches();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const tDispatch& d = dispatches[static_cast<size_t>(i) % dispatches.size()];
      // The name arrives as text, as a message name does.
      auto found = table.find(d.name.str());
      if (found != table.end())
        for (auto& call : found->second) call(d.args);
    }
  }
}

}  // namespace

BENCHMARK(BM_HeroActivation_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroActivation_UnorderedMapOfFunctions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroDispatch1000_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeroDispatch1000_UnorderedMapOfFunctions)->Unit(benchmark::kMicrosecond);
