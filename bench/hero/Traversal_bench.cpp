// Two hot spots of hero traversal against what a user would write instead.
//
// The first-person control filter takes one sample a frame at 60 frames a second and is read
// every frame; the peer is a one-line exponential moving average. allocs/sample counts the
// engine heap's blocks per sample once the filter holds a second of samples: it should be 0.
//
// advancePositionAlongRail on a rail of 200 segments, for a rider's frame step (Step) and
// for a jump from the first segment to anywhere along the rail (Jump); the peer is a
// hand-written walk over prefix sums of the segment lengths with std::upper_bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GrindableRailSystem/aGrindableRail.h"
#include "game/HeroSystem/aFPControlFilter.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSegments = 200;

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

float pointerSample(int i) { return std::sin(static_cast<float>(i) * 0.05f); }

void BM_Filter_Quorvel(benchmark::State& state) {
  aFPControlFilter filter;
  int i = 0;
  for (; i < 60; ++i) filter.addData(pointerSample(i), kFrame);
  const u64 before = engineMallocs();
  for (auto _ : state) {
    filter.addData(pointerSample(i++), kFrame);
    benchmark::DoNotOptimize(filter.getOutput());
  }
  state.counters["allocs/sample"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_Filter_Ema(benchmark::State& state) {
  float ema = 0.0f;
  int i = 0;
  for (auto _ : state) {
    ema += 0.3f * (pointerSample(i++) - ema);
    benchmark::DoNotOptimize(ema);
  }
}

// A zig-zag rail of 200 segments of lengths between 1 and 3, made by its archetype.
struct RailLevel {
  RailLevel() {
    registerFactory_aGrindableRailArchetype();
    registerFactory_kGameObjectArchetype();
    std::string points = "vector[] grindRailPoints = {(0, 0, 0)";
    float x = 0.0f;
    for (int i = 1; i <= kSegments; ++i) {
      x += 1.0f + static_cast<float>(i % 3);
      points += ", (" + std::to_string(x) + ", " + std::to_string((i & 1) * 0.5f) + ", 0)";
    }
    points += "};\n";
    owner.add("Thing", objtest::baseDDF());
    owner.add("Rail", ("inherits Thing;\noverride string typeName = \"aGrindableRail\";\n" + points +
                       "float collisionWidth = 0.5;\n").c_str());
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    kString error;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Rail"));
    rail = static_cast<aGrindableRail*>(manager.createGameObject(kToken("Rail"), kTransform()));
    float sum = 0.0f;
    prefix.push_back(0.0f);
    for (s32 i = 0; rail != nullptr && i < rail->getSegments().getCount(); ++i) {
      const aGrindableRail::tSegment& s = rail->getSegments()[i];
      starts.push_back(s.start);
      directions.push_back((s.end - s.start).normalized());
      sum += (s.end - s.start).length();
      prefix.push_back(sum);
    }
    total = sum;
  }
  ~RailLevel() {
    manager.clear();
    world.flushSceneDatabase();
  }

  // The peer: the segment holding the distance by bisection of the prefix sums.
  kVectorF3 peerPosition(float distance, int& segment) const {
    if (distance < 0.0f || distance > total) return kVectorF3();
    const auto it = std::upper_bound(prefix.begin(), prefix.end() - 1, distance);
    segment = static_cast<int>(it - prefix.begin()) - 1;
    return starts[segment] + directions[segment] * (distance - prefix[segment]);
  }

  ddftest::tMemoryDDFOwner owner;
  colltest::tCollisionWorld world;
  objtest::TestLevel level;
  kGameObjectManager manager;
  aGrindableRail* rail = nullptr;
  std::vector<float> prefix;
  std::vector<kVectorF3> starts;
  std::vector<kVectorF3> directions;
  float total = 0.0f;
};

RailLevel& railLevel() {
  static RailLevel level;
  return level;
}

// Distances spread over the whole rail, the same for both sides.
float jumpDistance(int i, float total) { return std::fmod(static_cast<float>(i) * 37.77f, total); }

void BM_AdvanceJump_Quorvel(benchmark::State& state) {
  RailLevel& level = railLevel();
  if (level.rail == nullptr) {
    state.SkipWithError("the rail was not made");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    s32 segment = 0;
    float along = 0.0f;
    kVectorF3 direction;
    bool end = false;
    benchmark::DoNotOptimize(level.rail->advancePositionAlongRail(aiGrindableRail::eMoveAlongPoints, segment, along,
                                                                  direction, end, jumpDistance(i++, level.total)));
  }
}

void BM_AdvanceJump_PrefixSums(benchmark::State& state) {
  RailLevel& level = railLevel();
  int i = 0;
  for (auto _ : state) {
    int segment = 0;
    benchmark::DoNotOptimize(level.peerPosition(jumpDistance(i++, level.total), segment));
  }
}

// A rider at 20 units a second: each frame's step from where the last one ended.
void BM_AdvanceStep_Quorvel(benchmark::State& state) {
  RailLevel& level = railLevel();
  if (level.rail == nullptr) {
    state.SkipWithError("the rail was not made");
    return;
  }
  s32 segment = 0;
  float along = 0.0f;
  for (auto _ : state) {
    kVectorF3 direction;
    bool end = false;
    benchmark::DoNotOptimize(level.rail->advancePositionAlongRail(aiGrindableRail::eMoveAlongPoints, segment, along,
                                                                  direction, end, 20.0f * kFrame));
    if (end) {
      segment = 0;
      along = 0.0f;
    }
  }
}

void BM_AdvanceStep_PrefixSums(benchmark::State& state) {
  RailLevel& level = railLevel();
  float distance = 0.0f;
  for (auto _ : state) {
    int segment = 0;
    distance += 20.0f * kFrame;
    if (distance > level.total) distance = 0.0f;
    benchmark::DoNotOptimize(level.peerPosition(distance, segment));
  }
}

}  // namespace

BENCHMARK(BM_Filter_Quorvel);
BENCHMARK(BM_Filter_Ema);
BENCHMARK(BM_AdvanceJump_Quorvel);
BENCHMARK(BM_AdvanceJump_PrefixSums);
BENCHMARK(BM_AdvanceStep_Quorvel);
BENCHMARK(BM_AdvanceStep_PrefixSums);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"PrefixSums", "Ema", "PlayerTick", "DirectQuery"}); }
