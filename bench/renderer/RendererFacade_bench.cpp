// The renderer facade's own costs. Handle cycles: 100,000 lights created, moved and
// destroyed through the facade's one-word handles, beside the same calls made straight on
// the back end's pointers. Geometry-group cache hits: 256 (model, 128-bit mask) keys
// already cached, each asked for and released again, beside a std::unordered_map keyed by
// (model, mask) with a second map from group to entry, doing the same counting. After the
// run the ratio of throughputs (facade / peer) is printed for each pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "bench/common/KitMain.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "platform/vi/vi.h"

namespace {

constexpr int kCycles = 100000;
constexpr int kKeys = 256;

struct bLight : kABCLight {
  void setPosition(const kVectorF3& p) override { position = p; }
  void setDirection(const kVectorF3&) override {}
  void setStrength(float) override {}
  void setColour(keLightColour, const kColour&) override {}
  void setShadowMap(kABCShadowMap&) override {}
  void removeShadowMap() override {}
  void setLightMapped(bool) override {}
  kVectorF3 position;
};
struct bGroup : kABCGeometryGroup {
  void setMaterialValue(keMaterialValue, u8) override {}
  void setMaterialColour(keMaterialColour, const kColour&) override {}
  void setTextureTransformMode(keTextureMap, keTextureTransformMode) override {}
  void setTextureTransform(keTextureMap, keTextureTransformType, float) override {}
  void swapTexture(kABCTextureData&, const ktPrimitiveMask<u32>&) override {}
  void restoreTexture(const ktPrimitiveMask<u32>&) override {}
  void setGeometryFlags(u32, bool) override {}
  void restoreMaterialColour(keMaterialColour) override {}
};
struct bModel : kABCModel {
  void setLocalTransforms(const ktBuffer<kTransform, 16>&) override {}
  void updateBones(const kTransform&, const ktBuffer<kTransform, 16>&, const ktBuffer<u8, 16>&,
                   const ktBuffer<u8, 16>&) override {}
  void addLight(kABCLight&) override {}
  void removeLight(kABCLight&) override {}
  void setLightMap(kABCTextureData&, u32, const ktFixedArray<kTextureTransform, 3>&, bool) override {}
  void removeLightMaps() override {}
  void setFade(float) override {}
  void setUseOcclusionCulling(bool) override {}
  void setAlphaLayer(u32) override {}
};

// Runs before the display renderer it precedes as a base: the graphics FIFO's heap exists and
// start-up does not wait out real retraces.
struct bConsole {
  bConsole() {
    kOSMemory::get();
    VIHostSetPacing(FALSE);
  }
};

// The display back end, handing out plain objects for lights and groups.
class bBackEnd : private bConsole, public kNDLRenderer {
 public:
  bBackEnd() : kNDLRenderer(kMemorySystem::getDefaultHeap()) {}
  kABCLight* createLight(const kLightDesc&) override { return new bLight; }
  kABCGeometryGroup* createGeometryGroup(kABCModel&, const kGeometryMask&) override { return new bGroup; }
};

void BM_Ours_HandleCycles(benchmark::State& state) {
  bBackEnd backEnd;
  kRenderer::s_renderer = &backEnd;
  const kLightDesc desc;
  const kVectorF3 to(1.0f, 2.0f, 3.0f);
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      const kRenderer renderer = kRenderer::get();
      const kLight light = renderer.createLight(desc);
      if (light.isValid()) light.getObject()->setPosition(to);
      renderer.destroyLight(light);
    }
  }
  kRenderer::s_renderer = nullptr;
  state.SetItemsProcessed(state.iterations() * kCycles);
}

void BM_Peer_HandleCycles(benchmark::State& state) {
  bBackEnd backEnd;
  kABCRenderer* renderer = &backEnd;
  benchmark::DoNotOptimize(renderer);
  const kLightDesc desc;
  const kVectorF3 to(1.0f, 2.0f, 3.0f);
  for (auto _ : state) {
    for (int i = 0; i < kCycles; ++i) {
      kABCLight* light = renderer->createLight(desc);
      light->setPosition(to);
      renderer->destroyLight(*light);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCycles);
}

kGeometryMask maskOf(int i) {
  kGeometryMask mask;
  mask.setBit(static_cast<u32>(i % 128));
  mask.setBit(static_cast<u32>((i * 37) % 128));
  return mask;
}

void BM_Ours_GroupCacheHits(benchmark::State& state) {
  bBackEnd backEnd;
  kRenderer::s_renderer = &backEnd;
  const kRenderer renderer = kRenderer::get();
  std::vector<bModel> models(16);
  std::vector<kModel> keys;
  std::vector<kGeometryMask> masks;
  std::vector<kGeometryGroup> held;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back(kModel(&models[static_cast<size_t>(i % 16)]));
    masks.push_back(maskOf(i));
    held.push_back(renderer.createGeometryGroup(keys.back(), masks.back()));
  }
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      const kGeometryGroup group = renderer.createGeometryGroup(keys[size_t(i)], masks[size_t(i)]);
      renderer.destroyGeometryGroup(group);
    }
  }
  for (const kGeometryGroup& group : held) renderer.destroyGeometryGroup(group);
  kRenderer::s_renderer = nullptr;
  state.SetItemsProcessed(state.iterations() * kKeys);
}

struct bKey {
  uintptr_t model;
  u32 words[4];
  bool operator==(const bKey& o) const {
    return model == o.model && words[0] == o.words[0] && words[1] == o.words[1] && words[2] == o.words[2] &&
           words[3] == o.words[3];
  }
};
struct bKeyHash {
  size_t operator()(const bKey& k) const {
    size_t h = std::hash<uintptr_t>()(k.model);
    for (u32 w : k.words) h = h * 31u + w;
    return h;
  }
};
struct bEntry {
  kABCGeometryGroup* group;
  int references;
};

void BM_Peer_GroupCacheHits(benchmark::State& state) {
  bBackEnd backEnd;
  std::unordered_map<bKey, bEntry, bKeyHash> entries;
  std::unordered_map<kABCGeometryGroup*, bKey> keysOfGroups;
  std::vector<bModel> models(16);
  std::vector<bKey> keys;
  for (int i = 0; i < kKeys; ++i) {
    const kGeometryMask mask = maskOf(i);
    bKey key{reinterpret_cast<uintptr_t>(&models[size_t(i % 16)]), {mask[0], mask[1], mask[2], mask[3]}};
    keys.push_back(key);
    kABCGeometryGroup* group = backEnd.createGeometryGroup(models[size_t(i % 16)], mask);
    entries.emplace(key, bEntry{group, 1});
    keysOfGroups.emplace(group, key);
  }
  for (auto _ : state) {
    for (int i = 0; i < kKeys; ++i) {
      auto found = entries.find(keys[size_t(i)]);
      ++found->second.references;
      kABCGeometryGroup* group = found->second.group;
      benchmark::DoNotOptimize(group);
      auto link = keysOfGroups.find(group);
      --entries.find(link->second)->second.references;
    }
  }
  for (auto& [key, entry] : entries) backEnd.destroyGeometryGroup(*entry.group);
  state.SetItemsProcessed(state.iterations() * kKeys);
}

BENCHMARK(BM_Ours_HandleCycles);
BENCHMARK(BM_Peer_HandleCycles);
BENCHMARK(BM_Ours_GroupCacheHits);
BENCHMARK(BM_Peer_GroupCacheHits);

}  // namespace

int main(int argc, char** argv) { return qvbench::runKitWithRatios(argc, argv, "Ours", "Peer"); }
