// The profile walk over a 64 × 64 grid of a collision world holding a few hundred boxes on a
// floor: initialising the grid, preparing each row (coverage and downward rays) and handing
// out the camera positions of every covered cell. The peer casts the same rays in a
// hand-written serpentine loop over the cells the walk covers, so the ratio is the walk's
// own cost on top of the rays. Microseconds per whole walk.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/ktCollisionResult.h"
#include "engine/core/Math/kRaycastData.h"
#include "game/PlayStates/aLevelProfileData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr u32 kGrid = 64;
constexpr u32 kSurface = 1u;
constexpr int kBoxes = 300;

// A floor and kBoxes boxes of varied sizes and heights on a 1000 × 1000 square; the centres
// and radii the walk is given are the boxes' own.
struct ProfileWorld {
  ProfileWorld() {
    colltest::placeBox(world.collision(), kVectorF3(0, 0, -1), kVectorF3(520, 520, 1), kSurface);
    u32 seed = 12345u;
    auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < kBoxes; ++i) {
      const kVectorF3 centre(next() * 1000.0f - 500.0f, next() * 1000.0f - 500.0f, next() * 40.0f);
      const kVectorF3 half(4.0f + next() * 12.0f, 4.0f + next() * 12.0f, 2.0f + next() * 6.0f);
      colltest::placeBox(world.collision(), centre, half, kSurface);
      centres.add(centre);
      radii.add(half.length());
    }
    world.flushSceneDatabase();
  }
  colltest::tCollisionWorld world;
  ktArray<kVectorF3> centres;
  ktArray<float> radii;
};

ProfileWorld& profileWorld() {
  static ProfileWorld* world = new ProfileWorld();
  return *world;
}

void BM_ProfileWalk_Quorvel(benchmark::State& state) {
  ProfileWorld& w = profileWorld();
  u64 cells = 0;
  for (auto _ : state) {
    aLevelProfileData data;
    data.initialise(kGrid, w.centres, w.radii, kTokenPath(), 1.1780972f, 100.0f, w.world.collision(), kSurface);
    kVectorF3 positions[aLevelProfileData::MAX_HEIGHTS];
    u32 count = 0;
    while (data.getNextCell(positions, count)) {
      benchmark::DoNotOptimize(positions[0]);
      ++cells;
    }
  }
  state.counters["cells/walk"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProfileWalk_Quorvel)->Unit(benchmark::kMicrosecond);

void BM_ProfileWalk_HandWritten(benchmark::State& state) {
  ProfileWorld& w = profileWorld();
  // The covered cells and the grid's frame, taken from one walk outside the timing.
  aLevelProfileData reference;
  reference.initialise(kGrid, w.centres, w.radii, kTokenPath(), 1.1780972f, 100.0f, w.world.collision(), kSurface);
  const kVectorF3 lo = reference.getBoundsMin();
  const kVectorF3 hi = reference.getBoundsMax();
  std::vector<char> covered(kGrid * kGrid, 0);
  for (const aLevelProfileData::aObjectBounds& b : reference.getObjectBounds())
    for (u32 r = b.firstRow; r <= b.lastRow; ++r)
      for (u32 c = b.firstColumn; c <= b.lastColumn; ++c) covered[r * kGrid + c] = 1;
  const float step = 1.0f / static_cast<float>(kGrid - 1);
  u64 cells = 0;
  ktArray<ktCollisionResult<kRaycastData>> hits;
  for (auto _ : state) {
    for (u32 row = 0; row < kGrid; ++row) {
      for (u32 i = 0; i < kGrid; ++i) {
        const u32 column = (row & 1) != 0 ? kGrid - 1 - i : i;
        if (!covered[row * kGrid + column]) continue;
        const kVectorF3 origin(lo.x + static_cast<float>(column) * step * (hi.x - lo.x),
                               lo.y + static_cast<float>(row) * step * (hi.y - lo.y), hi.z);
        hits.clear();
        w.world.collision().raycast(origin, kUnitVectorF3(kMathUnitNegativeZ), hi.z - lo.z, kSurface, 0u, nullptr,
                                    hits);
        kVectorF3 positions[4];
        u32 count = 0;
        for (const auto& hit : hits) {
          if (count == 4) break;
          positions[count++] = kVectorF3(origin.x, origin.y, hi.z - hit.data.getDistance() + 15.0f);
        }
        if (count > 0) {
          benchmark::DoNotOptimize(positions[0]);
          ++cells;
        }
      }
    }
  }
  state.counters["cells/walk"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProfileWalk_HandWritten)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "HandWritten"); }
