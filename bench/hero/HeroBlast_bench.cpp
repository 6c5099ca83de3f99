// The hero's shotgun blast among 200 targets of two collision spheres each, beside the same
// work issued directly: one sphere query selection, the frustum test and one line-of-sight
// ray per candidate instance through the collision component, and the same hit messages.
// allocs/blast counts the engine heap's allocations per blast.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kSphereQuery.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/HeroSystem/HeroCombatTestSupport.h"
#include "tests/game/HeroSystem/StandardHeroTestSupport.h"

namespace {

constexpr int kBlastTargets = 200;

u64 heroBlastMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

class HeroBlastRig : public stdherotest::StandardHeroFixture {
 public:
  HeroBlastRig() {
    SetUp();
    herocombattest::CombatTargetArchetype::getFactory().reg(kToken("CombatTargetArchetype"),
                                                           &herocombattest::CombatTargetArchetype::instantiate);
    owner.add("Dummy", "inherits Thing;\noverride string typeName = \"CombatTarget\";\n"
                       "override float activationRadius = 1000.0;\n");
    owner.add("Puff", "inherits Thing;\noverride float activationRadius = 1000.0;\n");
    hero = spawnHero();
    // One of each kind placed far away loads the kinds the blast and the field create.
    load({place("Puff", "loadedPuff", nextId++, objtest::at(500, 500, 0)),
          place("Dummy", "loadedDummy", nextId++, objtest::at(600, 600, 0))});
    if (hero == nullptr) return;
    activate();
    bit = kObjectMask::getMaskFromToken(kToken("BlastTarget")).toMask();
    aStandardHeroArchetype& archetype = const_cast<aStandardHeroArchetype&>(*hero->getHeroArchetype());
    archetype.shotGunBlastDistance = 20.0f;
    archetype.shotGunBlastCone = std::cos(45.0f * kMath::K_DEG_TO_RAD);
    archetype.shotGunBlastDamage = 1.0f;
    archetype.shotGunBlastHitMask = kObjectMask();
    archetype.shotGunBlastHitMask += kToken("BlastTarget");
    // No effect kind: the blast's cost without an object created each time.
    archetype.shotGunBlastEffectName = kToken();
    for (int i = 0; i < kBlastTargets; ++i) {
      const float angle = static_cast<float>(i) * 0.37f;
      const float radius = 3.0f + static_cast<float>(i % 9) * 2.0f;
      const kVectorF3 at(radius * std::sin(angle), -radius * std::cos(angle), 1.0f);
      kGameObject* made = manager.createGameObject(kToken("Dummy"), kTransform(at, kQuatF4(), 1.0f));
      auto* target = dynamic_cast<herocombattest::CombatTarget*>(made);
      if (target == nullptr) continue;
      ++targets;
      target->log = &hits;
      colltest::placeSphere(world.collision(), at, 0.5f, bit, 0u, target);
      colltest::placeSphere(world.collision(), at + kVectorF3(0, 0, 1), 0.5f, bit, 0u, target);
    }
    world.flushSceneDatabase();
    activate();
  }
  ~HeroBlastRig() override { TearDown(); }
  void TestBody() override {}
  kCollisionComponent& collision() { return world.collision(); }
  kiGameLevel& gameLevel() { return level; }
  aStandardHero* hero = nullptr;
  u32 bit = 0;
  std::vector<std::string> hits;
  int targets = 0;
};

void BM_ShotGunBlast_Quorvel(benchmark::State& state) {
  HeroBlastRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("no hero");
    return;
  }
  if (rig.targets != kBlastTargets) {
    state.SkipWithError("targets missing");
    return;
  }
  const kTransform muzzle = rig.hero->getTransform();
  rig.hero->doShotGunBlast(muzzle);
  const u64 before = heroBlastMallocs();
  for (auto _ : state) {
    rig.hits.clear();
    rig.hero->doShotGunBlast(muzzle);
  }
  state.counters["victims"] = static_cast<double>(rig.hits.size());
  state.counters["allocs/blast"] =
      static_cast<double>(heroBlastMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kBlastTargets);
}

void BM_ShotGunBlast_DirectQuery(benchmark::State& state) {
  HeroBlastRig rig;
  if (rig.hero == nullptr) {
    state.SkipWithError("no hero");
    return;
  }
  aStandardHero& hero = *rig.hero;
  kCollisionComponent& collision = rig.collision();
  const float distance = 20.0f;
  const ktPrimitiveMask<u32> include(rig.bit);
  const kVectorF3 position = hero.getPosition();
  const kQuatF4 rotation = hero.getRotation();
  std::vector<kGameObject*> victims;
  const u64 before = heroBlastMallocs();
  for (auto _ : state) {
    rig.hits.clear();
    victims.clear();
    kSphereQuery* query = rig.gameLevel().createSphereQuery();
    if (query == nullptr) break;
    query->initialise(distance, include, ktPrimitiveMask<u32>(0u), 0.0f, 0.0f);
    kGameObjectSelection selection;
    query->select(position, distance, selection);
    kFrustum cone;
    cone.initialise(10.0f, distance, 2.0f * std::acos(std::cos(45.0f * kMath::K_DEG_TO_RAD)), 1.0f, false);
    cone.lookAt(kVectorF3(0, 0, 0), kUnitVectorF3(kVectorF3(0, -1, 0)), kUnitVectorF3(kVectorF3(0, 0, 1)));
    const kVectorF3 apex = position + rotation.rotated(kVectorF3(0, 1, 0)) * 10.0f;
    const kQuatF4 toLocal = rotation.inverted();
    for (auto entry = selection.getSelection().begin(); entry != selection.getSelection().end(); ++entry) {
      for (kCollisionInstance* instance : entry->data()) {
        const kVectorF3 local = toLocal.rotated(instance->getPosition() - apex);
        bool inside = true;
        for (s32 p = 0; p < kFrustum::PLANE_COUNT; ++p)
          if (cone.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).pointIsInFront(local)) inside = false;
        if (!inside) continue;
        kRaycastData data;
        kCollisionInstance* hit = nullptr;
        collision.raycast(position, (instance->getPosition() - position).getNormalizedAsUnitVector(), distance, include,
                          ktPrimitiveMask<u32>(0u), nullptr, data, hit);
        if (hit == nullptr) break;
        if (hit == instance) {
          bool already = false;
          for (kGameObject* v : victims) already = already || v == entry->key();
          if (!already) victims.push_back(entry->key());
        }
      }
    }
    rig.gameLevel().releaseSphereQuery(*query);
    for (kGameObject* v : victims) {
      kMessageVariantArray arguments;
      arguments.add(kMessageVariant(hero.getID()));
      arguments.add(kMessageVariant(s32(0)));
      arguments.add(kMessageVariant((v->getPosition() - position).normalized()));
      arguments.add(kMessageVariant(1.0f));
      arguments.add(kMessageVariant(kToken::EMPTY));
      v->processMessage(kToken("message_hit"), arguments);
    }
  }
  state.counters["victims"] = static_cast<double>(rig.hits.size());
  state.counters["allocs/blast"] =
      static_cast<double>(heroBlastMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kBlastTargets);
}

BENCHMARK(BM_ShotGunBlast_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotGunBlast_DirectQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
