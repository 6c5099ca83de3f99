// A weapon trail's rebuild: 32 rings of an 8-vertex outline, each ring the outline turned and
// scaled by one bone sample relative to the owner. Ours is the trace's own rebuild into its
// temporary vertex buffer; the peer is the same vertices written by hand with GLM
// (quaternion to 3×3 matrix per ring) into a std::vector. allocs/rebuild counts the engine
// heap's blocks per rebuild (the one temporary buffer); allocs/sample counts them per sample
// added to the ring (none: the ring is fixed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/WorldSystem/kViewerSetup.h"
#include "engine/core/WorldSystem/kWorldSystem.h"
#include "game/TraceSystem/aTraceComponent.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr s32 kRings = 32;
constexpr s32 kOutline = 8;

u64 gearMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

kQuatF4 gearSampleRotation(int i) {
  const float half = 0.03f * static_cast<float>(i);
  const float s = std::sin(half);
  return kQuatF4(0.6f * s, 0.0f, 0.8f * s, std::cos(half));
}

// A world with the visual system, a trace filled with a ring of samples, and its outline.
struct GearTrail {
  GearTrail() {
    kWorldSystem::set(new (kMemorySystem::getDefaultHeap()) kWorldSystem);
    kWorldSystem::get()->registerWorldableSystem(visuals);
    kVisualSystem::set(&visuals);
    world = kWorldSystem::get()->createWorld(kViewerSetup(), 1024.0f, kTokenPath());
    for (s32 j = 0; j < kOutline; ++j)
      outline.add(kVectorF3(std::cos(0.8f * static_cast<float>(j)), std::sin(0.8f * static_cast<float>(j)), 0.1f * j));
    trace.initialise(*world, kToken("Blade"), kTransform(), kRings, kOutline, 1.0f, kColour(), kTokenPath(),
                     kTokenPath(), 50.0f, 6, 0x70);
    trace.setTraceActive(true);
    for (int i = 0; i < kRings; ++i) trace.addTraceTransform(kTransform(kVectorF3(i, 0, 1), gearSampleRotation(i), 1.0f));
    owner = kTransform(kVectorF3(3, 4, 5), gearSampleRotation(7), 1.0f);
    inverse = aTraceComponent::inverseOwnerTransform(owner);
  }
  ~GearTrail() {
    trace.release();
    kWorldSystem::get()->releaseAllWorlds();
    kWorldSystem::get()->deregisterWorldableSystem(visuals);
    kWorldSystem::destroy();
    kVisualSystem::set(nullptr);
  }
  kVisualSystem visuals;
  kWorld* world = nullptr;
  aTraceComponentData trace;
  ktArray<kVectorF3> outline;
  kTransform owner;
  kTransform inverse;
};

void BM_TrailRebuild_Quorvel(benchmark::State& state) {
  GearTrail trail;
  const u64 before = gearMallocs();
  for (auto _ : state) {
    ktBuffer<kVectorF3, 16> vertices;
    trail.trace.buildVertices(trail.outline, trail.inverse, vertices);
    benchmark::DoNotOptimize(vertices[0]);
  }
  state.counters["allocs/rebuild"] =
      static_cast<double>(gearMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_TrailSample_Quorvel(benchmark::State& state) {
  GearTrail trail;
  const u64 before = gearMallocs();
  int i = 0;
  for (auto _ : state) {
    trail.trace.addTraceTransform(kTransform(kVectorF3(0, 0, 1), gearSampleRotation(i++), 1.0f));
    benchmark::DoNotOptimize(trail.trace.getHead());
  }
  state.counters["allocs/sample"] =
      static_cast<double>(gearMallocs() - before) / static_cast<double>(state.iterations());
}

#if QV_BENCH_HAVE_GLM
void BM_TrailRebuild_Glm(benchmark::State& state) {
  std::vector<glm::quat> samples;
  std::vector<float> scales;
  for (int i = 0; i < kRings; ++i) {
    const kQuatF4 q = gearSampleRotation(i);
    samples.emplace_back(q.w, q.x, q.y, q.z);
    scales.push_back(1.0f);
  }
  std::vector<glm::vec3> outline;
  for (s32 j = 0; j < kOutline; ++j)
    outline.emplace_back(std::cos(0.8f * static_cast<float>(j)), std::sin(0.8f * static_cast<float>(j)), 0.1f * j);
  const kQuatF4 o = gearSampleRotation(7);
  const glm::quat inverse = glm::conjugate(glm::quat(o.w, o.x, o.y, o.z));
  for (auto _ : state) {
    std::vector<glm::vec3> vertices(static_cast<size_t>(kRings * kOutline));
    for (int i = 0; i < kRings; ++i) {
      const glm::mat3 m = glm::mat3_cast(inverse * samples[static_cast<size_t>(i)]) * scales[static_cast<size_t>(i)];
      for (int j = 0; j < kOutline; ++j)
        vertices[static_cast<size_t>(i * kOutline + j)] = m * outline[static_cast<size_t>(j)];
    }
    benchmark::DoNotOptimize(vertices.data());
  }
}
BENCHMARK(BM_TrailRebuild_Glm);
#endif

}  // namespace

BENCHMARK(BM_TrailRebuild_Quorvel);
BENCHMARK(BM_TrailSample_Quorvel);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Glm"); }
