// 64 point and spot lights over 2,000 renderables, a tenth of which move each frame. The
// light system takes the moves as world transactions and runs its manager until nothing is
// pending (only what moved is evaluated again); the peer is the pass a user would write
// instead: every frame, every renderable tests every light by distance and keeps the most
// influential ones per kind by a partial sort on the same influence. The ratio of
// throughputs (light system / brute force) is printed after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/LightSystem/kLightComponent.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kLightManager.h"
#include "engine/core/LightSystem/kLightRegistry.h"
#include "engine/core/LightSystem/kLightSystem.h"
#include "engine/core/WorldSystem/kElement.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kWorld.h"

namespace {

constexpr int kLights = 64;
constexpr int kRenderables = 2000;
constexpr int kMovingEvery = 10;  // a tenth moves each frame
constexpr float kExtent = 400.0f;
constexpr float kLightRadius = 40.0f;
constexpr int kFrames = 8;  // distinct move sets, cycled

class bLitInstance : public kRenderableInstance {
 public:
  bLitInstance(kElement& element, const kVectorF3& at)
      : kRenderableInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), 1.0f, 0x4u) {}
  void ring(s32, s32) override {}
  void render(const kFrustum&, bool) override {}
  u32 getModelCount() const override { return 0u; }
  kModel getModel(u32) const override { return kModel(); }
};

class bLitElement : public kElement {
 public:
  explicit bLitElement(kWorldComponent& component) : kElement(component) { addLoadState(eElementLoaded); }
  kInstance* createInstance(const kTransform&) override { return nullptr; }
};

struct tLightPlacement {
  kLightDesc desc;
  kTransform transform;
};

// One scene, shared by both sides.
struct tLightScene {
  std::vector<tLightPlacement> lights;
  std::vector<kVectorF3> renderables;
  std::vector<std::vector<kVectorF3>> moves;  // per frame, one target per renderable (only every tenth used)
  tLightScene() {
    std::mt19937 rng(20261214u);
    std::uniform_real_distribution<float> at(-kExtent * 0.5f, kExtent * 0.5f);
    for (int i = 0; i < kLights; ++i) {
      tLightPlacement p;
      p.desc.setType(i % 4 == 3 ? eLightSpot : eLightPoint);
      p.desc.setRadius(kLightRadius);
      p.desc.setStrength(0.5f + 0.01f * static_cast<float>(i));
      p.desc.setSpotLightAngle(70.0f);
      p.transform = kTransform(kVectorF3(at(rng), at(rng), at(rng) * 0.1f), kQuatF4(0, 0, 0, 1));
      lights.push_back(p);
    }
    for (int i = 0; i < kRenderables; ++i) renderables.push_back(kVectorF3(at(rng), at(rng), at(rng) * 0.1f));
    for (int f = 0; f < kFrames; ++f) {
      moves.emplace_back();
      for (int i = 0; i < kRenderables; ++i) moves.back().push_back(kVectorF3(at(rng), at(rng), at(rng) * 0.1f));
    }
  }
};

const tLightScene& lightScene() {
  static const tLightScene s_scene;
  return s_scene;
}

void BM_MovingRenderables_LightSystem(benchmark::State& state) {
  const tLightScene& scene = lightScene();
  kLightSystem system;
  kLightSystem::set(&system);
  kWorld* world = new (kMemorySystem::getDefaultHeap()) kWorld;
  world->registerWorldableSystem(system);
  kLightComponent& component = *world->getWorldComponent<kLightSystem>();
  kElement* element = new (kMemorySystem::getDefaultHeap()) bLitElement(component);
  std::vector<bLitInstance*> renderables;
  for (const kVectorF3& at : scene.renderables) {
    renderables.push_back(new (kMemorySystem::getDefaultHeap()) bLitInstance(*element, at));
    renderables.back()->submitActivationTransaction();
  }
  for (const tLightPlacement& p : scene.lights) {
    kInstance* light = component.loadElement(p.desc, false, 0)->createInstance(p.transform);
    light->ring(-1, 0);
  }
  world->flushSceneDatabase();
  kLightManager& manager = *component.getManager();
  while (manager.processInstances() != eStageYield) {}

  int frame = 0;
  long evaluated = 0;
  for (auto _ : state) {
    const std::vector<kVectorF3>& targets = scene.moves[frame % kFrames];
    for (int i = frame % kMovingEvery; i < kRenderables; i += kMovingEvery)
      renderables[i]->submitTransformTransaction(kTransform(targets[i], kQuatF4(0, 0, 0, 1), 1.0f));
    world->flushSceneDatabase();
    evaluated += manager.getPendingRenderableCount();
    while (manager.processInstances() != eStageYield) {}
    ++frame;
  }
  benchmark::DoNotOptimize(evaluated);
  state.counters["lit"] = static_cast<double>(component.getRegistry()->getLightCollections().getCount());
  world->del();
  kLightSystem::set(nullptr);
}

// The same lights for every renderable, recomputed from scratch each frame.
void BM_MovingRenderables_BruteForce(benchmark::State& state) {
  const tLightScene& scene = lightScene();
  std::vector<kVectorF3> positions = scene.renderables;
  struct tRanked {
    float influence;
    int light;
  };
  std::vector<tRanked> candidates;
  std::vector<int> chosen(static_cast<size_t>(kRenderables) * 4, -1);
  int frame = 0;
  long lit = 0;
  for (auto _ : state) {
    const std::vector<kVectorF3>& targets = scene.moves[frame % kFrames];
    for (int i = frame % kMovingEvery; i < kRenderables; i += kMovingEvery) positions[i] = targets[i];
    lit = 0;
    for (int r = 0; r < kRenderables; ++r) {
      candidates.clear();
      for (int l = 0; l < kLights; ++l) {
        const tLightPlacement& p = scene.lights[l];
        const float reach = p.desc.radius + 1.0f;
        if ((p.transform.getTranslate() - positions[r]).squaredLength() > reach * reach) continue;
        candidates.push_back({calculateLightInfluence(p.desc, p.transform, positions[r]), l});
      }
      const size_t keep = std::min<size_t>(4, candidates.size());
      std::partial_sort(candidates.begin(), candidates.begin() + keep, candidates.end(),
                        [](const tRanked& a, const tRanked& b) { return a.influence > b.influence; });
      for (size_t k = 0; k < 4; ++k) chosen[r * 4 + k] = k < keep ? candidates[k].light : -1;
      if (keep > 0) ++lit;
    }
    benchmark::DoNotOptimize(chosen.data());
    ++frame;
  }
  state.counters["lit"] = static_cast<double>(lit);
}

BENCHMARK(BM_MovingRenderables_LightSystem);
BENCHMARK(BM_MovingRenderables_BruteForce);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "LightSystem", "BruteForce"); }
