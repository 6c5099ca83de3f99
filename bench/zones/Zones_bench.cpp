// Trigger zones and the flying level's rail, each beside what a user would write instead.
// - ZoneCycle: 200 trigger zones with 5 objects each, through the three ticks of one cycle
//   (all enter, all stay, all leave), contacts fed as the collision pass feeds them. The peer
//   keeps per zone two sorted std::vectors of object ids and diffs them with the standard
//   algorithms. Counter allocs/tick: heap blocks taken per zone tick (engine heap for the
//   zones, a counting allocator for the peer's vectors).
// - RailLengths: the 199 segment lengths of a 200-node rail as the rail measures them when
//   nodes are loaded, beside the same lengths by Boost.Math Gauss-Kronrod quadrature (15
//   points, adaptive) of the cubic's speed. Counter maxLengthDiff: the largest difference.
// - RailLoadAndFollow (no peer): loading the 200 nodes through the object manager and 1,000
//   follower updates along them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "bench/common/CountingAllocator.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"


namespace {

using qvbench::tCountedVector;

constexpr int kZones = 200;
constexpr int kObjectsPerZone = 5;
constexpr int kRailNodes = 200;
constexpr int kFollowerUpdates = 1000;
constexpr float kFrame = 1.0f / 60.0f;

unsigned long long engineMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

// Counts the notices; what a zone's owner does with them is not measured.
class tCountingOwner : public aiTriggerZoneComponentOwner {
 public:
  s32 getThunk(const char*) const override { return -1; }
  void onEnterTriggerZone(kGameObject&) override { ++notices; }
  void onInsideTriggerZone(kGameObject&) override { ++notices; }
  void onExitTriggerZone(kGameObject&) override { ++notices; }
  long notices = 0;
};

// The object tests' level with zones and their touchers; the fixture is used outside a test.
struct tZoneLevel : public objtest::ObjectFixture {
  tZoneLevel() {
    SetUp();
    zonetest::registerToucher(owner);
    owner.add("BenchZone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    level.world = &world;
    std::vector<kGameObjectRecord*> placed;
    for (int i = 0; i < kZones * kObjectsPerZone; ++i)
      placed.push_back(place("Toucher", ("t" + std::to_string(i)).c_str(), i + 1));
    ok = load(placed) == eResultSucceeded;
    owners.resize(kZones);
    for (int z = 0; z < kZones && ok; ++z) {
      kGameObjectRecord* record = place("BenchZone", ("zone" + std::to_string(z)).c_str(), 10000 + z);
      zones.push_back(std::make_unique<aTriggerZoneComponent>());
      kString error;
      ok = zones.back()->initialise(*record, owners[static_cast<size_t>(z)], level, objtest::at(float(z)), error);
      for (int k = 0; k < kObjectsPerZone; ++k)
        touchers.push_back(static_cast<zonetest::Toucher*>(
            manager.getGameObject(kToken(("t" + std::to_string(z * kObjectsPerZone + k)).c_str()))));
    }
  }
  ~tZoneLevel() override {
    zones.clear();
    TearDown();
    level.world = nullptr;
  }
  void TestBody() override {}

  // One tick of every zone; with contacts, each zone's objects touch it first.
  void tick(bool contacts) {
    for (int z = 0; z < kZones; ++z) {
      if (contacts)
        for (int k = 0; k < kObjectsPerZone; ++k)
          zonetest::touch(*zones[static_cast<size_t>(z)], *touchers[static_cast<size_t>(z * kObjectsPerZone + k)]);
      zones[static_cast<size_t>(z)]->tick(kFrame);
    }
  }

  colltest::tCollisionWorld world;
  std::vector<tCountingOwner> owners;
  std::vector<std::unique_ptr<aTriggerZoneComponent>> zones;
  std::vector<zonetest::Toucher*> touchers;
  bool ok = false;
};

void BM_ZoneCycle_Quorvel(benchmark::State& state) {
  tZoneLevel level;
  if (!level.ok) {
    state.SkipWithError("the zones did not initialise");
    return;
  }
  level.tick(true);  // the sets reach their working size once
  level.tick(false);
  const unsigned long long before = engineMallocs();
  for (auto _ : state) {
    level.tick(true);
    level.tick(true);
    level.tick(false);
  }
  const double ticks = 3.0 * kZones * static_cast<double>(state.iterations());
  state.counters["allocs/tick"] = static_cast<double>(engineMallocs() - before) / ticks;
}

// Per zone the ids gathered this frame and those of the last tick, both kept sorted.
struct tVectorZone {
  tCountedVector<int> current;
  tCountedVector<int> previous;
  tCountedVector<int> entered;
  tCountedVector<int> left;
  long notices = 0;
  void tick() {
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    entered.clear();
    left.clear();
    std::set_difference(current.begin(), current.end(), previous.begin(), previous.end(), std::back_inserter(entered));
    std::set_difference(previous.begin(), previous.end(), current.begin(), current.end(), std::back_inserter(left));
    notices += static_cast<long>(entered.size() + current.size() + left.size());
    previous.swap(current);
    current.clear();
  }
};

void BM_ZoneCycle_SortedVector(benchmark::State& state) {
  std::vector<tVectorZone> zones(kZones);
  auto tick = [&](bool contacts) {
    for (int z = 0; z < kZones; ++z) {
      tVectorZone& zone = zones[static_cast<size_t>(z)];
      if (contacts)
        for (int k = kObjectsPerZone - 1; k >= 0; --k) zone.current.push_back(z * kObjectsPerZone + k);
      zone.tick();
    }
  };
  tick(true);
  tick(false);
  const unsigned long long before = qvbench::g_peerAllocations;
  for (auto _ : state) {
    tick(true);
    tick(true);
    tick(false);
  }
  benchmark::DoNotOptimize(zones.front().notices);
  const double ticks = 3.0 * kZones * static_cast<double>(state.iterations());
  state.counters["allocs/tick"] = static_cast<double>(qvbench::g_peerAllocations - before) / ticks;
}

// ---- the rail -----------------------------------------------------------------------------

kQuatF4 benchAboutZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)); }

// A winding rail: nodes along a slow spiral, each facing roughly along it.
kTransform railNodeAt(int i) {
  const float a = 0.15f * static_cast<float>(i);
  const kVectorF3 at(40.0f * std::cos(a), 40.0f * std::sin(a), 0.5f * static_cast<float>(i));
  return kTransform(at, benchAboutZ(a + 3.14159265f), 1.0f);
}

struct tRailLevel : public objtest::ObjectFixture {
  tRailLevel() {
    SetUp();
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    owner.add("SplineNode", "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n"
                            "override string[] objectMask = {\"SplineNode\"};\nfloat sequenceNumber = 0.0;\n");
    owner.add("SplineFollower", "inherits Thing;\noverride string typeName = \"aRailSplineFollower\";\n");
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    manager.registerGameObjectSystem(*aRailSplineManager::get());
    std::vector<kGameObjectRecord*> placed;
    for (int i = 0; i < kRailNodes; ++i) {
      kGameObjectRecord* record = place("SplineNode", ("n" + std::to_string(i)).c_str(), i + 1, railNodeAt(i));
      setInstanceValue(record, "sequenceNumber", kDDFVariant(static_cast<float>(i + 1)));
      placed.push_back(record);
    }
    ok = load(placed) == eResultSucceeded && aRailSplineManager::get()->getNodes().getCount() == kRailNodes;
  }
  ~tRailLevel() override {
    TearDown();
    aRailSplineManager::destroy();
  }
  void TestBody() override {}
  kiGameLevel& gameLevel() { return level; }
  bool ok = false;
};

// The control points as the rail places them: along each node's -Y, half the chord away.
void railControls(int i, kVectorF3& p0, kVectorF3& p1, kVectorF3& p2, kVectorF3& p3) {
  const kTransform a = railNodeAt(i);
  const kTransform b = railNodeAt(i + 1);
  p0 = a.getTranslate();
  p3 = b.getTranslate();
  const float h = 0.5f * (p3 - p0).length();
  p1 = p0 + a.getRotate().rotated(kVectorF3(0, -1, 0)) * h;
  p2 = p3 + b.getRotate().rotated(kVectorF3(0, 1, 0)) * h;
}

double gaussKronrodLength(int i) {
  kVectorF3 p0, p1, p2, p3;
  railControls(i, p0, p1, p2, p3);
  auto speed = [&](double t) {
    const double u = 1.0 - t;
    const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    const double x = a * (p1.x - p0.x) + b * (p2.x - p1.x) + c * (p3.x - p2.x);
    const double y = a * (p1.y - p0.y) + b * (p2.y - p1.y) + c * (p3.y - p2.y);
    const double z = a * (p1.z - p0.z) + b * (p2.z - p1.z) + c * (p3.z - p2.z);
    return std::sqrt(x * x + y * y + z * z);
  };
  return boost::math::quadrature::gauss_kronrod<double, 15>::integrate(speed, 0.0, 1.0, 10, 1e-9);
}

void BM_RailLengths_Quorvel(benchmark::State& state) {
  tRailLevel level;
  if (!level.ok) {
    state.SkipWithError("the rail did not load");
    return;
  }
  const aRailSplineManager::tNodeMap& nodes = aRailSplineManager::get()->getNodes();
  double diff = 0.0;
  for (int i = 0; i + 1 < kRailNodes; ++i)
    diff = std::max(diff, std::fabs(static_cast<double>(nodes[i].data()->getDistanceToNextNode()) - gaussKronrodLength(i)));
  for (auto _ : state) {
    float total = 0.0f;
    for (int i = 0; i + 1 < kRailNodes; ++i)
      total += aRailSplineManager::calculateSplineLength(nodes[i].data(), nodes[i + 1].data(),
                                                         aRailSplineManager::LENGTH_STEP);
    benchmark::DoNotOptimize(total);
  }
  state.counters["maxLengthDiff"] = diff;
}

void BM_RailLengths_BoostGK(benchmark::State& state) {
  for (auto _ : state) {
    double total = 0.0;
    for (int i = 0; i + 1 < kRailNodes; ++i) total += gaussKronrodLength(i);
    benchmark::DoNotOptimize(total);
  }
}

void BM_RailLoadAndFollow(benchmark::State& state) {
  for (auto _ : state) {
    tRailLevel level;
    aRailSplineManager& rail = *aRailSplineManager::get();
    if (!level.ok || !rail.initialise(level.gameLevel()) || rail.getFollower() == nullptr) {
      state.SkipWithError("the rail did not load");
      return;
    }
    rail.setSplineSpeed(30.0f);
    rail.initialiseSplineTransform();
    rail.setSplineIndex(0);
    for (int f = 0; f < kFollowerUpdates; ++f) {
      rail.getFollower()->tick(kFrame);
      rail.tick(kFrame);
    }
    benchmark::DoNotOptimize(rail.getCurrentSplineTransform());
  }
}

BENCHMARK(BM_ZoneCycle_Quorvel);
BENCHMARK(BM_ZoneCycle_SortedVector);
BENCHMARK(BM_RailLengths_Quorvel);
BENCHMARK(BM_RailLengths_BoostGK);
BENCHMARK(BM_RailLoadAndFollow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"SortedVector", "BoostGK"});
}
