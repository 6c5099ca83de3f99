// The orbital camera's own cost. One camera tick in its worst case, in a dense field of
// camera-solid pillars: the view of the hero is blocked past the swing delay, so the tick
// searches every azimuth for a clear one, finds the swing to it snagged on a pillar, keeps
// its distance through a sweep and a sphere move, and resets, searching all azimuths again
// and moving the camera out behind the hero. The peer issues those collision queries directly
// (3 sight rays, 15 search rays, a reach ray and an arc sweep, a distance sweep and a
// three-pass sphere move, then 15 search rays and a three-pass sphere move) with no camera
// logic around them: the difference is the camera's own share. The spherical conversions (vector to rho/theta/phi and back) run beside GLM's
// polar and euclidean conversions of the same vectors. Ratios (ours / peer) follow the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/WardlowCommon/kObjectMask.h"
#include "game/CameraSystem/aQVOrbitalCamera.h"
#include "game/PlayerSystem/aiPlayer.h"
#include "game/PlayerSystem/aiTrackedObject.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

#ifdef QV_BENCH_HAVE_GLM
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/polar_coordinates.hpp>
#include "tests/support/QuietTrackedObject.h"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A hero that is only what the camera asks of it.
class tBenchHero : public kGameObject, public aiPlayer, public qvtest::tQuietTrackedObject {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name != nullptr ? name : "");
    if (wanted == kToken("aiPlayer")) return offsetOf<aiPlayer>();
    if (wanted == kToken("aiTrackedObject")) return offsetOf<aiTrackedObject>();
    return kGameObject::getThunk(name);
  }
  template <class I>
  s32 offsetOf() const {
    return static_cast<s32>(reinterpret_cast<const char*>(static_cast<const I*>(this)) -
                            reinterpret_cast<const char*>(static_cast<const kGameObject*>(this)));
  }
  bool isPlayerDead() const override { return false; }
  bool isPlayerVisibleToEnemies() const override { return true; }

 private:
};

// A field of pillars 10 units apart round the hero, and a wall 12 units behind it that
// stands between the hero and a camera 25 units out.
struct tPillarField {
  colltest::tCollisionWorld world;
  std::vector<kCollisionInstance*> pillars;
  tPillarField() {
    const u32 solid = kObjectMask::getMaskFromToken(kToken("CameraSolid")).toMask();
    for (int x = -8; x <= 8; ++x)
      for (int y = -8; y <= 8; ++y) {
        if (x == 0 && y == 0) continue;
        pillars.push_back(colltest::placeBox(world.collision(), kVectorF3(x * 10.0f + 3.0f, y * 10.0f + 3.0f, 0.0f),
                                             kVectorF3(1.5f, 1.5f, 40.0f), solid));
      }
    pillars.push_back(colltest::placeBox(world.collision(), kVectorF3(0, 12, 10), kVectorF3(3, 0.5f, 30), solid));
    world.flushSceneDatabase();
  }
  ~tPillarField() {
    for (kCollisionInstance* pillar : pillars) pillar->submitDestroyTransaction();
    world.flushSceneDatabase();
  }
};

void BM_BlockedTick_Ours(benchmark::State& state) {
  tPillarField field;
  tBenchHero* hero = new (kMemorySystem::getDefaultHeap()) tBenchHero();
  kCameraPreferences preferences;
  aQVOrbitalCamera* camera = new (kMemorySystem::getDefaultHeap()) aQVOrbitalCamera();
  camera->initialise(kToken("Orbital"), preferences);
  camera->setFocusTarget(*hero);
  // The hero is in no level: the camera is handed the field's collision directly.
  camera->context.worldCollision = &field.world.collision();
  camera->reset();
  // The camera beyond the wall, looking at the hero through it.
  const kVectorF3 track = camera->getTrackPoint();
  const kVectorF3Spherical beyond(25.0f, 1.5707964f, 1.38f);
  s64 swings = 0;
  s64 resets = 0;
  for (auto _ : state) {
    camera->previousTrackPoint = camera->trackPoint = track;
    camera->offset = camera->lastOffset = beyond;
    // Blocked past the swing delay, with no swing under way: each tick searches again.
    aQVOCLineOfSightComponent& sight = camera->lineOfSight;
    sight.blockedTime = 1.0f;
    sight.blockedTotalTime = 1.0f;
    sight.repositioning = false;
    sight.cooldown = 0.0f;
    camera->tick(kFrame);
    swings += camera->lineOfSight.repositioning ? 1 : 0;
    resets += camera->getOffset().theta != beyond.theta ? 1 : 0;
    benchmark::DoNotOptimize(camera->getOffset().theta);
  }
  state.counters["swinging"] = benchmark::Counter(static_cast<double>(swings), benchmark::Counter::kAvgIterations);
  state.counters["reset"] = benchmark::Counter(static_cast<double>(resets), benchmark::Counter::kAvgIterations);
  camera->del();
  hero->del();
}
BENCHMARK(BM_BlockedTick_Ours);

void BM_BlockedTick_Peer(benchmark::State& state) {
  tPillarField field;
  kCollisionComponent& collision = field.world.collision();
  const ktPrimitiveMask<u32> solid(kObjectMask::getMaskFromToken(kToken("CameraSolid")).toMask());
  const ktPrimitiveMask<u32> alpha(kObjectMask::getMaskFromToken(kToken("AlphaProp")).toMask());
  const kVectorF3 target(0, 0, 0);
  const kVectorF3 track(0, 0, 10);
  const kVectorF3Spherical behind(25.0f, 1.5707964f, 1.38f);
  const kVectorF3 eye = track + behind.toEuclidean();
  const auto ray = [&](const kVectorF3& from, const kVectorF3& direction, float length) {
    kRaycastData data;
    kCollisionInstance* instance = nullptr;
    collision.raycast(from, direction.getNormalizedAsUnitVector(), length, solid, alpha, nullptr, data, instance);
    return instance != nullptr ? data.getDistance() : length;
  };
  const auto sweep = [&](const kVectorF3& from, const kVectorF3& to, float radius) {
    kGeom sphere;
    sphere.m_centre = from;
    sphere.m_radius = radius;
    kSweepData data;
    kCollisionInstance* instance = nullptr;
    collision.sweepGeom(sphere, to, solid, ktPrimitiveMask<u32>(0u), nullptr, data, instance);
    return instance != nullptr ? data.getTime() : 1.0f;
  };
  const auto move = [&](const kVectorF3Spherical& from, const kVectorF3Spherical& to) {
    kVectorF3 current = track + from.toEuclidean();
    kVectorF3 desired = track + to.toEuclidean();
    for (int pass = 0; pass < 3; ++pass) {
      kGeom sphere;
      sphere.m_centre = current;
      sphere.m_radius = 3.0f;
      bool obstructed = false;
      collision.moveGeom(sphere, desired, desired - current, solid, kVectorF3(), nullptr, obstructed);
      current = sphere.m_centre;
      if (!obstructed) break;
    }
    return current.x;
  };
  const auto search = [&]() {
    float sum = ray(target, behind.toDirection(), behind.rho + 2.5f);
    for (int i = 1; i <= 7; ++i) {
      const float a = 3.1415927f * static_cast<float>(i) / 8.0f;
      sum += ray(target, kVectorF3Spherical(1.0f, behind.theta + a, behind.phi).toDirection(), 62.5f);
      sum += ray(target, kVectorF3Spherical(1.0f, behind.theta - a, behind.phi).toDirection(), 62.5f);
    }
    return sum;
  };
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) sum += ray(eye, target + kVectorF3(i - 1.0f, 0, 1.25f) - eye, 25.0f);
    sum += search();
    const kVectorF3Spherical turned(25.0f, behind.theta - 0.4927f, behind.phi);
    sum += ray(eye, turned.toDirection(), 25.0f);
    sum += sweep(target + behind.toEuclidean(),
                 target + kVectorF3Spherical(25.0f, behind.theta - 0.1047f, behind.phi).toEuclidean(), 2.25f);
    sum += sweep(eye, track + kVectorF3Spherical(25.8f, behind.theta, behind.phi).toEuclidean(), 3.0f);
    sum += move(behind, kVectorF3Spherical(25.8f, behind.theta, behind.phi));
    sum += search();
    sum += move(kVectorF3Spherical(0.1f, turned.theta, behind.phi), kVectorF3Spherical(60.0f, turned.theta, behind.phi));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BlockedTick_Peer);

std::vector<kVectorF3> conversionVectors() {
  std::vector<kVectorF3> vectors;
  for (int i = 0; i < 1024; ++i) {
    const float t = static_cast<float>(i);
    vectors.push_back(kVectorF3(std::sin(t) * 40.0f, std::cos(t * 0.7f) * 40.0f, std::sin(t * 0.3f) * 20.0f));
  }
  return vectors;
}

void BM_Spherical_Ours(benchmark::State& state) {
  const std::vector<kVectorF3> vectors = conversionVectors();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const kVectorF3& v : vectors) {
      const kVectorF3Spherical s = kVectorF3Spherical::fromVector(v);
      sum += s.toEuclidean().x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<s64>(vectors.size()));
}
BENCHMARK(BM_Spherical_Ours);

#ifdef QV_BENCH_HAVE_GLM
void BM_Spherical_Glm(benchmark::State& state) {
  const std::vector<kVectorF3> source = conversionVectors();
  std::vector<glm::vec3> vectors;
  for (const kVectorF3& v : source) vectors.emplace_back(v.x, v.y, v.z);
  for (auto _ : state) {
    float sum = 0.0f;
    for (const glm::vec3& v : vectors) {
      // polar gives (latitude, longitude, length); euclidean takes the angles back to a unit vector.
      const glm::vec3 p = glm::polar(v);
      sum += (glm::euclidean(glm::vec2(p.x, p.y)) * p.z).x;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<s64>(vectors.size()));
}
BENCHMARK(BM_Spherical_Glm);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", {"Peer", "Glm"}); }
