// Bouncy pickups at scale. One frame of 200 bouncy pickups thrown out over the box world's
// floor, falling, casting their rays, bouncing and coming to rest (the world committing their
// moves), beside a hand-written loop making the same rays against the floor plane and the same
// reflections over flat arrays. "allocs/frame" counts the engine heap's allocations per frame;
// a second case lets every pickup come to rest and counts the allocations of a resting frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "tests/game/PickupSystem/PickupTestSupport.h"

namespace {

constexpr int kPickups = 200;
constexpr float kFrame = 1.0f / 60.0f;
// Frames after which a fresh throw starts, so the frames measured keep bouncing.
constexpr int kThrowFrames = 90;

u64 mallocs() {
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  return heap != nullptr ? heap->getMallocCount() : 0;
}

kVectorF3 spawnAt(int i) { return kVectorF3(static_cast<float>(i % 20) * 3.0f, static_cast<float>(i / 20) * 3.0f, 8.0f); }

// A level of bouncy pickups made by the object manager, outside any test runner.
class BouncyLevel : public pickuptest::PickupFixture {
 public:
  BouncyLevel() {
    SetUp();
    floor();
    kind("Bouncy", "aPickupBouncy",
         {{"initialSpeed", "float initialSpeed = 40.0;"}, {"speedVariance", "float speedVariance = 10.0;"},
          {"gravity", "float gravity = 100.0;"}, {"bounce", "float bounce = 0.5;"}});
    throwAll();
  }
  ~BouncyLevel() override { TearDown(); }
  void TestBody() override {}

  // A fresh throw of every pickup, with the same draws each time.
  void throwAll() {
    for (aPickupBouncy* p : pickups) manager.destroyGameObject(*p);
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    pickups.clear();
    kSystem::srand(11u);
    for (int i = 0; i < kPickups; ++i) pickups.push_back(pickup<aPickupBouncy>("Bouncy", spawnAt(i)));
    world.flushSceneDatabase();
  }
  void frame() {
    for (aPickupBouncy* p : pickups) p->tick(kFrame);
    manager.update(0.0f, ktArray<kVectorF3>(), nullptr);
    world.flushSceneDatabase();
  }
  int resting() const {
    int count = 0;
    for (const aPickupBouncy* p : pickups) count += p->isResting() ? 1 : 0;
    return count;
  }
  std::vector<aPickupBouncy*> pickups;
};

void BM_BouncyFrame_Quorvel(benchmark::State& state) {
  BouncyLevel level;
  int n = 0;
  u64 allocs = 0;
  for (auto _ : state) {
    // Resting pickups stay resting: a fresh throw keeps the frames measured bouncing.
    if (++n % kThrowFrames == 0) {
      state.PauseTiming();
      level.throwAll();
      state.ResumeTiming();
    }
    const u64 before = mallocs();
    level.frame();
    allocs += mallocs() - before;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kPickups);
}

// The peer: the same fall, ray against the floor plane z = 0 and reflection over flat arrays.
void BM_BouncyFrame_Std(benchmark::State& state) {
  std::vector<kVectorF3> position, velocity, launch;
  std::vector<unsigned char> bouncing(kPickups, 0), resting(kPickups, 0);
  kSystem::srand(11u);
  for (int i = 0; i < kPickups; ++i) {
    const float r0 = static_cast<float>(kSystem::rand()) / 32767.0f;
    const float tilt = 0.78539816f * static_cast<float>(kSystem::rand()) / 32767.0f;
    const float heading = 6.2831853f * static_cast<float>(kSystem::rand()) / 32767.0f;
    const float speed = 40.0f + 10.0f * r0 - 5.0f;
    launch.emplace_back(speed * std::sin(tilt) * std::sin(heading), -speed * std::sin(tilt) * std::cos(heading),
                        speed * std::cos(tilt));
    position.push_back(spawnAt(i));
    velocity.push_back(launch.back());
  }
  const float gravity = 100.0f;
  int n = 0;
  for (auto _ : state) {
    if (++n % kThrowFrames == 0)
      for (int i = 0; i < kPickups; ++i) {
        position[i] = spawnAt(i);
        velocity[i] = launch[i];
        bouncing[i] = resting[i] = 0;
      }
    for (int i = 0; i < kPickups; ++i) {
      if (resting[i]) continue;
      kVectorF3& v = velocity[i];
      kVectorF3& p = position[i];
      v.z -= kFrame * gravity;
      kVectorF3 dir = v;
      const float speed = dir.normalizeLen();
      const float length = kFrame * speed;
      bool hit = false;
      if (dir.z < 0.0f) {
        const float t = p.z / -dir.z;
        if (t >= 0.0f && t <= length) {
          hit = true;
          if (!bouncing[i] && t > 0.0f) bouncing[i] = 1;
          if (bouncing[i]) {
            const float timeToHit = length != 0.0f ? kFrame * t / length : 0.0f;
            v.z += (kFrame - timeToHit) * gravity;
            v.z = -v.z;
            v *= 0.5f;
            p = kVectorF3(p.x + dir.x * (t - 0.0001f), p.y + dir.y * (t - 0.0001f), 1.0f);
            if (v.z < 20.0f + kFrame * gravity && v.z > 0.0f && v.x * v.x + v.y * v.y < 20.0f) resting[i] = 1;
          }
        }
      }
      if (!(hit && bouncing[i])) {
        kVectorF3 step = v;
        step *= kFrame;
        p = p + step;
      }
    }
    benchmark::DoNotOptimize(position.data());
  }
  state.SetItemsProcessed(state.iterations() * kPickups);
}

// Every pickup left to rest, then the heap's allocations of one resting frame (none expected).
void BM_BouncyRestingFrame(benchmark::State& state) {
  BouncyLevel level;
  for (int i = 0; i < 600 && level.resting() < kPickups; ++i) level.frame();
  u64 allocs = 0;
  for (auto _ : state) {
    const u64 before = mallocs();
    level.frame();
    allocs += mallocs() - before;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["resting"] = level.resting();
}

}  // namespace

BENCHMARK(BM_BouncyFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BouncyFrame_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BouncyRestingFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Std"); }
