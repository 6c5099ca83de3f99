// Viewer rings over 10,000 static instances and two viewers: one whole pass of the main
// pebble task in slices of the task budget (a 60 Hz frame divided by 33), beside a brute
// force pass that computes every instance's ring from its distance to each viewer; and a
// world tick with 500 moving instances that re-ring on every move. Counters: slices per
// pass, the budget in microseconds, the instances ringed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/common/BenchWorld.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/Foundation/kTimer.h"
#include "engine/core/TaskSystem/kTaskSystem.h"
#include "engine/core/WorldSystem/kABCWorldableSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kMainPebbleTask.h"
#include "engine/core/WorldSystem/kSceneDatabase.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldComponent.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

namespace {

constexpr int kInstances = 10000;
constexpr int kMoving = 500;
constexpr float kExtent = 1000.0f;
const float kRadii[] = {50.0f, 150.0f, 400.0f};

long g_rings = 0;

using qvbench::bElement;
using qvbench::bSystem;

class bInstance : public kInstance {
 public:
  bInstance(kElement& element, const kVectorF3& at, u32 properties)
      : kInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), 1.0f, properties) {}
  void ring(s32, s32) override { ++g_rings; }
};

kVectorF3 randomPoint(std::mt19937& rng) {
  std::uniform_real_distribution<float> along(-kExtent * 0.5f, kExtent * 0.5f);
  return kVectorF3(along(rng), along(rng), along(rng) * 0.1f);
}

// One world shared by every case.
struct bScene {
  bScene() {
    kTimer::initialise();
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(bSystem::get());
    kPebble pebble;
    for (float r : kRadii) pebble.addRing(r);
    ktArray<kPebble> pebbles;
    pebbles.add(pebble);
    pebble.setPosition(kVectorF3(200, 100, 0));
    pebbles.add(pebble);
    kViewerSetup setup;
    setup.setPebbles(pebbles);
    world = kWorldSystem::get()->createWorld(setup, 1024.0f, kTokenPath());
    element = new (kMemorySystem::getDefaultHeap()) bElement(*world->getComponentOf(bSystem::get()));
    std::mt19937 rng(20261214u);
    // Static instances get sphere-tree nodes of their own, where the passes find them.
    for (int i = 0; i < kInstances; ++i)
      placed.push_back(new (kMemorySystem::getDefaultHeap()) bInstance(*element, randomPoint(rng), kInstance::ePropertyStatic));
    for (int i = 0; i < kMoving; ++i)
      moving.push_back(new (kMemorySystem::getDefaultHeap())
                           bInstance(*element, randomPoint(rng), kInstance::ePropertyReRingOnMove));
    for (int round = 0; round < 64; ++round) {
      std::vector<kVectorF3> targets;
      for (int i = 0; i < kMoving; ++i) targets.push_back(randomPoint(rng));
      moves.push_back(targets);
    }
    world->flushSceneDatabase();
    // A tree of 10 x 10 cells under the root, each holding the instances placed in it, as a
    // finalized world stores them.
    kSphereTreeNode& root = world->getSphereView().getRoot();
    root.setSphere(kSphere(kVectorF3(), kExtent));
    const float cell = kExtent / 10.0f;
    std::vector<kSphereTreeNode*> cells;
    for (int k = 0; k < 100; ++k) {
      kSphereTreeNode* node = kSphereTreeNode::allocNode();
      node->setSphere(kSphere(kVectorF3(-kExtent * 0.5f + cell * (static_cast<float>(k % 10) + 0.5f),
                                        -kExtent * 0.5f + cell * (static_cast<float>(k / 10) + 0.5f), 0.0f),
                              cell * 0.75f + kExtent * 0.05f));
      root.addChild(*node);
      cells.push_back(node);
    }
    for (bInstance* i : placed) {
      const kVectorF3& at = i->getPosition();
      int cx = static_cast<int>((at.x + kExtent * 0.5f) / cell), cy = static_cast<int>((at.y + kExtent * 0.5f) / cell);
      cx = cx < 0 ? 0 : cx > 9 ? 9 : cx;
      cy = cy < 0 ? 0 : cy > 9 ? 9 : cy;
      cells[static_cast<size_t>(cy * 10 + cx)]->insertInstance(*i);
    }
    world->getMainPebbleTask().setupStages();
  }
  kWorld* world = nullptr;
  bElement* element = nullptr;
  std::vector<bInstance*> placed, moving;
  std::vector<std::vector<kVectorF3>> moves;
};

bScene& scene() {
  static bScene s;
  return s;
}

void BM_PebblePass_PebbleTask(benchmark::State& state) {
  kMainPebbleTask& task = scene().world->getMainPebbleTask();
  const u64 budget = kTimer::toCounter(1.0 / 60.0 / kTaskSystem::DEFAULT_TIME_DIVISOR);
  long slices = 0, passes = 0;
  for (auto _ : state) {
    task.resetTask();
    s32 result = kManagedTask::eTaskTimeUp;
    while (result != kManagedTask::eTaskComplete) {
      task.primeTimer(budget);
      result = task.performTask();
      ++slices;
    }
    ++passes;
  }
  state.counters["slices"] = static_cast<double>(slices) / static_cast<double>(passes);
  state.counters["budget_us"] = 1e6 / 60.0 / kTaskSystem::DEFAULT_TIME_DIVISOR;
  state.counters["ringed"] = task.getTrackedCount();
}

void BM_PebblePass_BruteForce(benchmark::State& state) {
  const kWorld& world = *scene().world;
  std::vector<s32> rings(scene().placed.size(), -1);
  long ringed = 0;
  for (auto _ : state) {
    ringed = 0;
    for (size_t i = 0; i < scene().placed.size(); ++i) {
      const kVectorF3& at = scene().placed[i]->getPosition();
      const float r = scene().placed[i]->getBoundingRadius();
      s32 best = -1;
      for (s32 v = 0; v < world.getViewerCount(); ++v) {
        const kVectorF3& p = world.getViewerPebble(v)->getPosition();
        const float d = std::sqrt((at.x - p.x) * (at.x - p.x) + (at.y - p.y) * (at.y - p.y) + (at.z - p.z) * (at.z - p.z));
        for (s32 k = 0; k < 3; ++k)
          if (d <= kRadii[k] + r) {
            if (best < 0 || k < best) best = k;
            break;
          }
      }
      rings[i] = best;
      ringed += best >= 0;
    }
    benchmark::DoNotOptimize(rings.data());
  }
  state.counters["ringed"] = static_cast<double>(ringed);
}

void BM_WorldTick500Moving(benchmark::State& state) {
  bScene& s = scene();
  size_t round = 0;
  for (auto _ : state) {
    const std::vector<kVectorF3>& targets = s.moves[round++ % s.moves.size()];
    for (int i = 0; i < kMoving; ++i)
      s.moving[i]->submitTransformTransaction(kTransform(targets[i], kQuatF4(0, 0, 0, 1), 1.0f));
    s.world->tick(1.0f / 60.0f);
  }
}

BENCHMARK(BM_PebblePass_PebbleTask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PebblePass_BruteForce)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldTick500Moving)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "PebbleTask", "BruteForce"); }
