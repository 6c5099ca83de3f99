// The projected-shadow manager's distribution of its two maps over 200 directional-lit
// casters and four viewers, beside a brute-force pass over the same positions (summed viewer
// distances, then std::partial_sort for the two nearest). After the run the ratio of
// throughputs (manager / partial sort) is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "bench/common/BenchWorld.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/LightSystem/kLightElement.h"
#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/WorldSystem/kRenderableInstance.h"
#include "engine/core/WorldSystem/kSphereView.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/core/WorldSystem/kWorldSystem.h"

namespace {

constexpr int kCasters = 200;
constexpr int kViewers = 4;
constexpr float kExtent = 1000.0f;

using qvbench::bElement;
using qvbench::bSystem;

class bCaster : public kRenderableInstance {
 public:
  bCaster(kElement& element, const kVectorF3& at)
      : kRenderableInstance(element, kTransform(at, kQuatF4(0, 0, 0, 1), 1.0f), 1.0f, 0x4000u | 0x2u | 0x4u) {
    changeFlag(eFlagActive, true);
  }
  void ring(s32, s32) override {}
  void render(const kFrustum&, bool) override {}
  u32 getModelCount() const override { return 0u; }
  kModel getModel(u32) const override { return kModel(); }
};

struct tScene {
  std::vector<kVectorF3> casters, viewers;
  tScene() {
    std::mt19937 rng(20261215u);
    std::uniform_real_distribution<float> pos(-kExtent * 0.5f, kExtent * 0.5f);
    for (int i = 0; i < kCasters; ++i) casters.push_back(kVectorF3(pos(rng), pos(rng), pos(rng) * 0.1f));
    for (int i = 0; i < kViewers; ++i) viewers.push_back(kVectorF3(pos(rng), pos(rng), 0.0f));
  }
};

const tScene& scene() {
  static const tScene s_scene;
  return s_scene;
}

// A world with the viewers, one shadow-casting directional light and the casters, all known
// to a registry the manager watches. No renderer: the maps are empty handles, which the
// distribution does not touch.
struct tManagerWorld {
  tManagerWorld() {
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    registerFactory_kWorld();
    registerFactory_kSphereView();
    kWorldSystem::get()->registerWorldableSystem(bSystem::get());
    ktArray<kPebble> pebbles;
    for (const kVectorF3& at : scene().viewers) {
      kPebble pebble;
      pebble.addRing(300.0f);
      pebble.setPosition(at);
      pebbles.add(pebble);
    }
    kViewerSetup setup;
    setup.setPebbles(pebbles);
    world = kWorldSystem::get()->createWorld(setup, 1024.0f, kTokenPath());
    for (s32 i = 0; i < kViewers; ++i) world->setViewerPosition(i, scene().viewers[i]);
    element = new (kMemorySystem::getDefaultHeap()) bElement(*world->getComponentOf(bSystem::get()));
    manager = new (kMemorySystem::getDefaultHeap()) kProjectedShadowManager(*world, registry);
    registry.addView(*manager);
    sunElement = new (kMemorySystem::getDefaultHeap()) kLightElement;
    kLightDesc desc;
    desc.setType(eLightDirectional);
    sunElement->loadElement(desc, true, 0);
    sun = static_cast<kLightInstance*>(sunElement->createInstance(kTransform()));
    sun->changeFlag(kInstance::eFlagActive, true);
    registry.addLight(*sun);
    for (const kVectorF3& at : scene().casters) {
      casters.push_back(new (kMemorySystem::getDefaultHeap()) bCaster(*element, at));
      registry.activateInstance(*casters.back());
      registry.addInstanceToLight(*sun, *casters.back());
    }
  }
  ~tManagerWorld() {
    for (bCaster* caster : casters) registry.removeInstance(*caster);
    registry.removeLight(*sun);
    registry.removeView(*manager);
    delete manager;
    for (bCaster* caster : casters) caster->del();
    sun->del();
    sunElement->del();
    kWorldSystem::get()->releaseAllWorlds();
    kWorldSystem::get()->deregisterWorldableSystem(bSystem::get());
    kWorldSystem::destroy();
  }

  kWorld* world = nullptr;
  kElement* element = nullptr;
  kLightRegistry registry;
  kProjectedShadowManager* manager = nullptr;
  kLightElement* sunElement = nullptr;
  kLightInstance* sun = nullptr;
  std::vector<bCaster*> casters;
};

void BM_Distribute_Manager(benchmark::State& state) {
  tManagerWorld world;
  for (auto _ : state) {
    world.manager->distributeProjectedMaps();
    benchmark::DoNotOptimize(world.manager->getShadowedCount());
  }
  state.SetItemsProcessed(state.iterations() * kCasters);
}

void BM_Distribute_PartialSort(benchmark::State& state) {
  const tScene& s = scene();
  std::vector<std::pair<float, int>> weighted(kCasters);
  for (auto _ : state) {
    for (int i = 0; i < kCasters; ++i) {
      float weight = 0.0f;
      for (const kVectorF3& v : s.viewers) {
        const float dx = s.casters[i].x - v.x, dy = s.casters[i].y - v.y, dz = s.casters[i].z - v.z;
        weight += std::sqrt(dx * dx + dy * dy + dz * dz);
      }
      weighted[i] = {weight, i};
    }
    std::partial_sort(weighted.begin(), weighted.begin() + 2, weighted.end());
    benchmark::DoNotOptimize(weighted[0].second + weighted[1].second);
  }
  state.SetItemsProcessed(state.iterations() * kCasters);
}

}  // namespace

BENCHMARK(BM_Distribute_Manager);
BENCHMARK(BM_Distribute_PartialSort);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Manager", "PartialSort"); }
