// 50 walkers crossing a 120 x 120 square of 100 boxes and 100 sphere pillars, 30 ticks a
// second. Ours: each walker's avoidance component (a look-ahead sweep every 0.3 s, detours
// around what it meets) steering it to its newest detour. The peer: DetourCrowd's
// obstacle-avoidance query (adaptive sampling, its crowd's default parameters) for the same
// walkers, given the pillars as circles and the boxes' sides as segments within 12 units,
// every tick, as the crowd runs it. Throughput is walker-ticks per second; after the run the
// ratio (ours / DetourCrowd) is printed.
#include <benchmark/benchmark.h>

#include <recastnavigation/DetourObstacleAvoidance.h>

#include <cmath>
#include <random>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/AvoidanceSystem/aAvoidanceComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr int kWalkers = 50;
constexpr int kBoxes = 100;
constexpr int kPillars = 100;
constexpr float kHalf = 60.0f;
constexpr float kRadius = 1.0f;
constexpr float kSpeed = 3.0f;
constexpr float kTick = 1.0f / 30.0f;
constexpr float kNear = 12.0f;

struct tBox {
  kVectorF3 at, extents;
};
struct tPillar {
  kVectorF3 at;
  float radius;
};
struct tWalker {
  kVectorF3 at, heading;
};

struct tScene {
  std::vector<tBox> boxes;
  std::vector<tPillar> pillars;
  std::vector<tWalker> walkers;
  tScene() {
    std::mt19937 rng(20261215u);
    std::uniform_real_distribution<float> pos(-kHalf, kHalf), size(0.5f, 2.5f), radius(0.5f, 2.0f), angle(0.0f, 6.2831853f);
    for (int i = 0; i < kBoxes; ++i) boxes.push_back({kVectorF3(pos(rng), pos(rng), 0.0f), kVectorF3(size(rng), size(rng), 2.0f)});
    for (int i = 0; i < kPillars; ++i) pillars.push_back({kVectorF3(pos(rng), pos(rng), 0.0f), radius(rng)});
    for (int i = 0; i < kWalkers; ++i) {
      const float a = angle(rng);
      walkers.push_back({kVectorF3(pos(rng), pos(rng), 0.0f), kVectorF3(std::cos(a), std::sin(a), 0.0f)});
    }
  }
};

const tScene& scene() {
  static const tScene s_scene;
  return s_scene;
}

// Keeps a walker inside the square by wrapping it to the other side.
kVectorF3 wrapped(kVectorF3 p) {
  if (p.x > kHalf) p.x -= 2.0f * kHalf;
  if (p.x < -kHalf) p.x += 2.0f * kHalf;
  if (p.y > kHalf) p.y -= 2.0f * kHalf;
  if (p.y < -kHalf) p.y += 2.0f * kHalf;
  return p;
}

class tQuietAvoider : public aiObstacleAvoider {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void onObstructionDetected() override { ++obstructions; }
  void onAvoidanceFinished() override {}
  int obstructions = 0;
};

struct tOurs {
  colltest::tCollisionWorld world;
  colltest::tListener listener;
  std::vector<aAvoidanceComponent*> components;
  std::vector<tQuietAvoider> avoiders;
  std::vector<tWalker> walkers;
  long obstructions = 0;
  tOurs() : avoiders(kWalkers) {
    const u32 wall = kObjectMask::getMaskFromToken(kToken("Wall")).toMask();
    for (const tBox& b : scene().boxes) colltest::placeBox(world.collision(), b.at, b.extents, wall);
    for (const tPillar& p : scene().pillars) colltest::placeSphere(world.collision(), p.at, p.radius, wall);
    world.flushSceneDatabase();
    walkers = scene().walkers;
    for (int i = 0; i < kWalkers; ++i) {
      components.push_back(new (kMemorySystem::getDefaultHeap()) aAvoidanceComponent());
      components.back()->initialise(&avoiders[static_cast<size_t>(i)]);
      components.back()->onPostCreate(kRadius, &world.collision(), listener);
    }
  }
  ~tOurs() {
    for (aAvoidanceComponent* component : components) delete component;
  }
  void tick() {
    for (int i = 0; i < kWalkers; ++i) {
      tWalker& w = walkers[static_cast<size_t>(i)];
      aAvoidanceComponent& avoidance = *components[static_cast<size_t>(i)];
      const kVectorF3 target = w.at + w.heading * 30.0f;
      const kTransform transform(w.at, kQuatF4::aligned(kVectorF3(0, -1, 0), w.heading));
      avoidance.tick(kTick, transform, target);
      if (avoiders[static_cast<size_t>(i)].obstructions > 0 && !avoidance.isAvoiding()) {
        avoiders[static_cast<size_t>(i)].obstructions = 0;
        ++obstructions;
        avoidance.startAvoidance();
      }
      kVectorF3 steer = target - w.at;
      if (avoidance.isAvoiding() && avoidance.getCurrentDetour() != nullptr) steer = avoidance.getCurrentDetour()->point - w.at;
      steer.z = 0.0f;
      const kVectorF3 way = steer.normalized();
      w.at = wrapped(w.at + way * (kSpeed * kTick));
    }
  }
};

struct tPeer {
  dtObstacleAvoidanceQuery query;
  dtObstacleAvoidanceParams params;
  std::vector<tWalker> walkers;
  tPeer() {
    query.init(16, 64);
    // DetourCrowd's defaults for its highest avoidance quality.
    params.velBias = 0.5f;
    params.weightDesVel = 2.0f;
    params.weightCurVel = 0.75f;
    params.weightSide = 0.75f;
    params.weightToi = 2.5f;
    params.horizTime = 2.5f;
    params.gridSize = 33;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    walkers = scene().walkers;
  }
  // Detour's frame is y-up: (x, z) of the plane go to (x, -, y).
  static void toDetour(const kVectorF3& v, float* out) {
    out[0] = v.x;
    out[1] = 0.0f;
    out[2] = v.y;
  }
  void tick() {
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (tWalker& w : walkers) {
      query.reset();
      for (const tPillar& p : scene().pillars) {
        const float dx = p.at.x - w.at.x, dy = p.at.y - w.at.y;
        if (dx * dx + dy * dy > kNear * kNear || query.getObstacleCircleCount() >= 16) continue;
        float at[3];
        toDetour(p.at, at);
        query.addCircle(at, p.radius, zero, zero);
      }
      for (const tBox& b : scene().boxes) {
        const float dx = b.at.x - w.at.x, dy = b.at.y - w.at.y;
        if (dx * dx + dy * dy > kNear * kNear || query.getObstacleSegmentCount() + 4 > 64) continue;
        const kVectorF3 c[4] = {b.at + kVectorF3(-b.extents.x, -b.extents.y, 0), b.at + kVectorF3(b.extents.x, -b.extents.y, 0),
                                b.at + kVectorF3(b.extents.x, b.extents.y, 0), b.at + kVectorF3(-b.extents.x, b.extents.y, 0)};
        for (int e = 0; e < 4; ++e) {
          float p[3], q[3];
          toDetour(c[e], p);
          toDetour(c[(e + 1) % 4], q);
          query.addSegment(p, q);
        }
      }
      float pos[3], vel[3], dvel[3], nvel[3];
      toDetour(w.at, pos);
      toDetour(w.heading * kSpeed, vel);
      toDetour(w.heading * kSpeed, dvel);
      query.sampleVelocityAdaptive(pos, kRadius, kSpeed, vel, dvel, nvel, &params);
      w.at = wrapped(w.at + kVectorF3(nvel[0], nvel[2], 0.0f) * kTick);
    }
  }
};

void BM_AvoidanceTick_Ours(benchmark::State& state) {
  tOurs ours;
  for (auto _ : state) ours.tick();
  state.SetItemsProcessed(state.iterations() * kWalkers);
  // Avoidance started per scene tick: the walkers do meet the obstacles.
  state.counters["avoids/tick"] = benchmark::Counter(static_cast<double>(ours.obstructions), benchmark::Counter::kAvgIterations);
}

void BM_AvoidanceTick_DetourCrowd(benchmark::State& state) {
  tPeer peer;
  for (auto _ : state) peer.tick();
  state.SetItemsProcessed(state.iterations() * kWalkers);
}

BENCHMARK(BM_AvoidanceTick_Ours);
BENCHMARK(BM_AvoidanceTick_DetourCrowd);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", "DetourCrowd"); }
