// The boss's pickers and its volleys. BM_Randomizer_aRandomizer/N is one draw of the weighted
// randomizer over N results (its sorted entries, the sit-out of the result just picked and
// the gradual recovery of the others); BM_Randomizer_StdDiscrete/N is the same bookkeeping
// written by hand over std::discrete_distribution, rebuilt for each draw since the shares move
// after every pick. BM_BossVolley is one frame of the boss during an endless volley of two
// bomb kinds (a bomb every tenth of a second from its three launch bones), with its state
// machine, controller and movement; allocs/frame counts the engine heap's blocks per frame
// once warmed up.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "game/EnemySystem/aRandomizer.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

std::vector<std::string> resultNames(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("result" + std::to_string(i));
  return names;
}

void BM_Randomizer_aRandomizer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  aRandomizer randomizer;
  const std::vector<std::string> names = resultNames(n);
  for (int i = 0; i < n; ++i) randomizer.setResult(kToken(names[static_cast<size_t>(i)].c_str()), 1.0f + static_cast<float>(i % 4));
  kSystem::srand(1);
  int empty = 0;
  for (auto _ : state) {
    const kToken& picked = randomizer.getResult();
    empty += picked.isEmpty() ? 1 : 0;
    benchmark::DoNotOptimize(&picked);
  }
  state.counters["empty"] = empty;
  state.SetItemsProcessed(state.iterations());
}

// The same picker a user would write: weights and availabilities side by side, a discrete
// distribution over their products for each draw, and the same recovery rule.
struct tHandPicker {
  std::vector<double> weights;
  std::vector<double> availability;
  std::vector<double> shares;
  std::minstd_rand engine{1};

  int draw() {
    const size_t n = weights.size();
    if (n == 1) return 0;
    shares.resize(n);
    double total = 0.0;
    for (size_t i = 0; i < n; ++i) total += shares[i] = weights[i] * availability[i];
    int picked = -1;
    if (total > 0.0) {
      std::discrete_distribution<int> pick(shares.begin(), shares.end());
      picked = pick(engine);
    }
    const double regain = 1.0 / static_cast<double>(n);
    for (size_t i = 0; i < n; ++i)
      availability[i] = static_cast<int>(i) == picked ? 0.0 : std::min(1.0, availability[i] + regain);
    return picked;
  }
};

void BM_Randomizer_StdDiscrete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tHandPicker picker;
  for (int i = 0; i < n; ++i) {
    picker.weights.push_back(1.0 + static_cast<double>(i % 4));
    picker.availability.push_back(1.0);
  }
  int empty = 0;
  for (auto _ : state) {
    const int picked = picker.draw();
    empty += picked < 0 ? 1 : 0;
    benchmark::DoNotOptimize(picked);
  }
  state.counters["empty"] = empty;
  state.SetItemsProcessed(state.iterations());
}

// The boss tests' level, outside any test.
class BossLevel : public enemytest::ThrowableAndBossFixture {
 public:
  BossLevel() {
    SetUp();
    for (int i = 1; i <= 3; ++i)
      enemytest::posedBones()["ProjNode0" + std::to_string(i)] =
          kTransform(kVectorF3(static_cast<float>(i), 0.0f, 2.0f), kQuatF4(), 1.0f);
    owner.add("Boss", enemytest::kindDDF("TestGrakmor", enemytest::grakmorItems()).c_str());
    populate({{"Hero", "hero", kVectorF3(0.0f, -5.0f, 0.0f)}, {"Boss", "boss", kVectorF3(0.0f, 0.0f, 0.0f)}});
    boss = get<enemytest::TestGrakmor>("boss");
  }
  ~BossLevel() override { TearDown(); }
  void TestBody() override {}

  enemytest::TestGrakmor* boss = nullptr;
};

void BM_BossVolley(benchmark::State& state) {
  BossLevel w;
  if (w.boss == nullptr) {
    state.SkipWithError("the boss did not initialise");
    return;
  }
  enemytest::TestGrakmor& boss = *w.boss;
  boss.bombs.reserve(64);
  kSystem::srand(1);
  boss.se_addBombType(kToken("wild"), 1.0f);
  boss.se_addBombType(kToken("steady"), 2.0f);
  auto oneFrame = [&] {
    if (boss.getBombsToFire() == 0) boss.se_fireBombs(1000, 0.1f);
    boss.tick(kFrame);
    if (boss.bombs.size() >= 32) boss.bombs.clear();
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  const u64 before = engineMallocs();
  size_t fired = 0;
  for (auto _ : state) {
    const size_t had = boss.bombs.size();
    oneFrame();
    if (boss.bombs.size() > had) ++fired;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.counters["bombs/frame"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_Randomizer_aRandomizer)->Arg(3)->Arg(32);
BENCHMARK(BM_Randomizer_StdDiscrete)->Arg(3)->Arg(32);
BENCHMARK(BM_BossVolley)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "aRandomizer", std::vector<std::string>{"StdDiscrete"});
}
