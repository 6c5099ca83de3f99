// A melee swing: a damage node turning 90 degrees about the attacker in three 30-degree ticks
// (range 2.5, sphere radius 0.5) against 20 candidate bodies in a ring around it, each body
// hit once per swing. Ours runs the damage query: spheres spaced along each tick's arc, the
// candidate selection filtered by each sphere, and a line-of-sight ray through the collision
// world for every body a sphere touches. The peer is the brute force a user would write: the
// same spheres tested against every body by distance, with no sight lines. Swings per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr int kSwingCandidates = 20;
constexpr int kSwingTicks = 4;  // 0, 30, 60 and 90 degrees
constexpr float kSwingRange = 2.5f;
constexpr float kSwingRadius = 0.5f;
constexpr float kBodyRadius = 0.5f;
constexpr u32 kBodyMask = 0x8u;  // not a sight-line blocker
constexpr float kSwingPi = 3.14159265f;

kVectorF3 swingBodyCentre(int i) {
  const float angle = static_cast<float>(i) * 2.0f * kSwingPi / static_cast<float>(kSwingCandidates);
  const float distance = 1.5f + 0.5f * static_cast<float>(i % 3);
  return kVectorF3(distance * std::sin(angle), -distance * std::cos(angle), 0.0f);
}

kQuatF4 swingTurn(int tick) {
  const float half = 0.5f * static_cast<float>(tick) * (kSwingPi / 6.0f);
  return kQuatF4(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// The bodies in a collision world, as the sphere query would have selected them.
struct tSwingScene {
  tSwingScene() {
    kGameObjectSelection raw;
    for (int i = 0; i < kSwingCandidates; ++i) {
      kGameObject* object = new (kMemorySystem::getDefaultHeap()) kGameObject();
      object->setPosition(swingBodyCentre(i));
      objects.push_back(object);
      kCollisionInstance* instance =
          colltest::placeSphere(world.collision(), swingBodyCentre(i), kBodyRadius, kBodyMask);
      bool inserted = false;
      if (instance != nullptr) raw.add(object, instance, inserted);
    }
    world.flushSceneDatabase();
    candidates.initialise(kVectorF3(0.0f, 0.0f, 0.0f), 60.0f, ktPrimitiveMask<u32>(kBodyMask),
                          ktPrimitiveMask<u32>(0u), raw.getSelection());
    attack.setRange(kSwingRange);
    attack.setRadius(kSwingRadius);
  }
  ~tSwingScene() {
    for (kGameObject* object : objects) object->del();
  }
  tSwingScene(const tSwingScene&) = delete;
  tSwingScene& operator=(const tSwingScene&) = delete;

  colltest::tCollisionWorld world;
  std::vector<kGameObject*> objects;
  kGameObjectSelection candidates;
  aMeleeAttackData attack;
};

void BM_MeleeSwing_Ours(benchmark::State& state) {
  tSwingScene scene;
  aMeleeAttackDamageQuery query;
  query.initialise(scene.world.collision());
  ktArray<aMeleeAttackDamageQuery::tHitGameObject> hits;
  const kVectorF3 origin(0.0f, 0.0f, 0.0f);
  for (auto _ : state) {
    query.reset();
    hits.clear();
    for (int tick = 0; tick < kSwingTicks; ++tick)
      query.attack(scene.attack, origin, kTransform(origin, swingTurn(tick)), scene.candidates, hits);
    benchmark::DoNotOptimize(hits.getCount());
  }
  state.counters["hits/swing"] = static_cast<double>(hits.getCount());
  state.SetItemsProcessed(state.iterations());
}

void BM_MeleeSwing_BruteForce(benchmark::State& state) {
  std::vector<kVectorF3> bodies;
  for (int i = 0; i < kSwingCandidates; ++i) bodies.push_back(swingBodyCentre(i));
  const float reach = (kSwingRadius + kBodyRadius) * (kSwingRadius + kBodyRadius);
  int lastHits = 0;
  for (auto _ : state) {
    std::vector<bool> hit(bodies.size(), false);
    int hitCount = 0;
    kVectorF3 previous;
    for (int tick = 0; tick < kSwingTicks; ++tick) {
      const kVectorF3 arm = swingTurn(tick).rotated(kVectorF3(0.0f, -kSwingRange, 0.0f));
      // The tip alone on the first tick, then spheres three quarters of a radius apart.
      std::vector<kVectorF3> centres;
      if (tick == 0) {
        centres.push_back(arm);
      } else {
        const float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, previous.normalized().dot(arm.normalized()))));
        const int steps = static_cast<int>(std::ceil(theta * kSwingRange / (0.75f * kSwingRadius)));
        for (int k = 0; k <= steps; ++k) {
          const float t = static_cast<float>(k) / static_cast<float>(steps);
          centres.push_back(previous * (std::sin((1.0f - t) * theta) / std::sin(theta)) +
                            arm * (std::sin(t * theta) / std::sin(theta)));
        }
      }
      for (const kVectorF3& centre : centres)
        for (size_t b = 0; b < bodies.size(); ++b) {
          if (hit[b]) continue;
          const kVectorF3 d = bodies[b] - centre;
          if (d.dot(d) <= reach) {
            hit[b] = true;
            ++hitCount;
          }
        }
      previous = arm;
    }
    lastHits = hitCount;
    benchmark::DoNotOptimize(hitCount);
  }
  state.counters["hits/swing"] = static_cast<double>(lastHits);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_MeleeSwing_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MeleeSwing_BruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace
