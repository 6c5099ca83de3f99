// The render queue's sort at 1,000, 10,000 and 100,000 geometries with random, sorted and
// equal keys, beside std::sort of the same (key, pointer) pairs into the same descending
// order. A render pass (queueModel for 500 two-geometry models, then endRender's sort and
// draws) on the display renderer with the graphics recorder on, in microseconds per pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderQueue.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiStream.h"
#include "platform/gx/gx.h"
#include "platform/vi/vi.h"
#include "tools/src/devtools/NifMesh.h"

namespace {

enum ePattern { eRandom = 0, eSorted = 1, eEqual = 2 };

std::vector<float> makeKeys(s32 count, s64 pattern) {
  std::vector<float> keys(static_cast<size_t>(count));
  std::mt19937 random(11);
  std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
  for (s32 i = 0; i < count; ++i)
    keys[static_cast<size_t>(i)] =
        pattern == eRandom ? any(random) : pattern == eSorted ? static_cast<float>(count - i) : 1.0f;
  return keys;
}

kNDLGeometry* fakeGeometry(s32 i) { return reinterpret_cast<kNDLGeometry*>(static_cast<uintptr_t>(i + 1) * 64); }

void BM_Ours_QueueSort(benchmark::State& state) {
  const s32 count = static_cast<s32>(state.range(0));
  const std::vector<float> source = makeKeys(count, state.range(1));
  ktArray<float> keys;
  ktArray<kNDLGeometry*> list;
  keys.setCount(count);
  list.setCount(count);
  for (auto _ : state) {
    for (s32 i = 0; i < count; ++i) {
      keys[i] = source[static_cast<size_t>(i)];
      list[i] = fakeGeometry(i);
    }
    kNDLRenderQueue::sortObjects(list, keys, 0, count - 1);
    benchmark::DoNotOptimize(list[0]);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_Peer_QueueSort(benchmark::State& state) {
  const s32 count = static_cast<s32>(state.range(0));
  const std::vector<float> source = makeKeys(count, state.range(1));
  std::vector<std::pair<float, kNDLGeometry*>> pairs(static_cast<size_t>(count));
  for (auto _ : state) {
    for (s32 i = 0; i < count; ++i) pairs[static_cast<size_t>(i)] = {source[static_cast<size_t>(i)], fakeGeometry(i)};
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    benchmark::DoNotOptimize(pairs[0].second);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void sortArgs(benchmark::internal::Benchmark* b) {
  for (s64 count : {1000, 10000, 100000})
    for (s64 pattern : {eRandom, eSorted, eEqual}) b->Args({count, pattern});
}

// Two triangles, one geometry each.
std::vector<uint8_t> twoGeometries() {
  qvtools::NifMesh grid = qvtools::GridMesh(1, 1);
  grid.name = "Pair";
  std::vector<uint8_t> one = qvtools::WriteMeshNif(grid);
  return one;
}

void BM_Ours_RenderPass(benchmark::State& state) {
  kOSMemory::get();
  VIHostSetPacing(FALSE);
  auto* renderer = new (nullptr, __FILE__, __LINE__) kNDLRenderer(kMemorySystem::getDefaultHeap());
  NiStream stream;
  std::vector<uint8_t> bytes = twoGeometries();
  std::unique_ptr<kNDLModelData> data;
  if (stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()))) {
    // The same mesh twice: every model has two geometries sharing one state.
    NiStream twice;
    twice.InsertObject(stream.GetObjectAt(0));
    twice.InsertObject(static_cast<NiObject*>(stream.GetObjectAt(0)->Clone()));
    data.reset(new (nullptr, __FILE__, __LINE__) kNDLModelData(renderer->getPropertyPool()));
    data->load(twice, kTokenPath());
  }
  if (!data || data->getGeometryCount() != 2) {
    state.SkipWithError("the two-geometry model did not load");
    delete renderer;
    return;
  }
  std::vector<std::unique_ptr<kNDLModel>> models;
  for (int i = 0; i < 500; ++i) {
    models.emplace_back(new (nullptr, __FILE__, __LINE__) kNDLModel(*data));
    const kVectorF3 at(static_cast<float>(i % 25), static_cast<float>(i / 25), 5.0f);
    models.back()->setWorldTransform(kTransform(at, kQuatF4()));
  }
  const kCameraParams camera(kVectorF3(0, 0, -10), kVectorF3(0, 0, 0), kUnitVectorF3(), 1.0f, 1000.0f, 1.0f,
                             4.0f / 3.0f, kViewport(0, 1, 0, 1, 0, 1), kCameraParams::PROJECTION_PERSPECTIVE);
  GXHostSetRecording(TRUE);
  for (auto _ : state) {
    renderer->startFrame();
    renderer->startRender(camera, 7, 0);
    for (auto& model : models) renderer->renderModel(*model, true);
    renderer->endRender();
    renderer->endFrame();
    GXHostClearRecording();
  }
  GXHostSetRecording(FALSE);
  models.clear();
  data.reset();
  delete renderer;
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_Ours_QueueSort)->Apply(sortArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Peer_QueueSort)->Apply(sortArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ours_RenderPass)->Unit(benchmark::kMicrosecond);

}  // namespace
