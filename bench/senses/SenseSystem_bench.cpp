// The sense pass of 50 computer characters among 200 active objects, two of them players,
// behind a few walls: each character has one wedge sensor whose view rays the walls can
// block, and asks for its closest usable player. Side by side with a hand-written loop
// that makes the same inside tests and the same rays over the same objects, so what the
// sense system itself costs (lookups, records, merging) shows as the ratio. The counter
// "allocs/pass" is the heap allocations of one pass once warmed up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/SenseSystem/aSenseSystem.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/SenseSystem/SenseTestSupport.h"

namespace {

constexpr int kNPCs = 50;
constexpr int kObjects = 200;
constexpr float kRange = 30.0f;
constexpr float kFovH = 120.0f;
constexpr float kFovV = 60.0f;

kVectorF3 objectSpot(int i) { return kVectorF3(static_cast<float>(i % 20) * 5.0f, static_cast<float>(i / 20) * 5.0f, 0.0f); }
kVectorF3 npcSpot(int i) { return kVectorF3(static_cast<float>(i % 10) * 10.0f + 2.0f, static_cast<float>(i / 10) * 10.0f + 2.0f, 0.0f); }
// NPCs face alternately along +Y and -Y.
kQuatF4 npcTurn(int i) { return i % 2 == 0 ? kQuatF4() : kQuatF4(0.0f, 0.0f, 1.0f, 0.0f); }

struct SenseWorld {
  SenseWorld() {
    sensetest::SenseThingArchetype::getFactory().reg(kToken("SenseThingArchetype"), &sensetest::SenseThingArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Target", "inherits Thing;\noverride string typeName = \"SenseThing\";\noverride float activationRadius = 1000000.0;\n");
    owner.add("Hero", "inherits Target;\noverride string[] objectMask = {\"Player\"};\n");
    owner.add("Crate", "inherits Target;\noverride string[] objectMask = {\"Crate\"};\n");
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    kString error;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Hero"));
    manager.loadArchetype(kToken("Crate"));
    for (int i = 0; i < kObjects; ++i) {
      const bool player = i == 45 || i == 130;
      manager.createGameObject(kToken(player ? "Hero" : "Crate"), kTransform(objectSpot(i), kQuatF4(), 1.0f));
    }
    ktArray<kVectorF3> players;
    players.add(kVectorF3(50.0f, 25.0f, 0.0f));
    manager.prime(players);
    manager.update(1.0f / 60.0f, players, nullptr);
    wallMask = kObjectMask::getMaskFromToken(kToken("BenchWall")).toMask();
    for (int i = 0; i < 4; ++i)
      colltest::placeBox(world.collision(), kVectorF3(15.0f + 20.0f * static_cast<float>(i), 22.0f, 0.0f),
                         kVectorF3(3.0f, 0.5f, 4.0f), wallMask);
    world.flushSceneDatabase();
    playerMask = kObjectMask::getMaskFromToken(kToken("Player")).toMask();
  }
  ~SenseWorld() { manager.clear(); }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  colltest::tCollisionWorld world;
  u32 wallMask = 0;
  u32 playerMask = 0;
};

void BM_SensePass_aSenseSystem(benchmark::State& state) {
  SenseWorld w;
  aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
  std::vector<aSenseComponent*> components;
  for (int i = 0; i < kNPCs; ++i) {
    aSenseComponent* c = aSenseSystem::get()->createSenseComponent();
    c->onPostCreate(w.level, &w.world.collision());
    aSenseParams p;
    p.range = kRange;
    p.fovH = kFovH;
    p.fovV = kFovV;
    p.objectTypesDetected = w.playerMask;
    p.obstructionMask = w.wallMask;
    c->createSensor(kToken("sight"), kToken("segment"), p);
    c->tick(0.0f, kTransform(npcSpot(i), npcTurn(i), 1.0f));
    components.push_back(c);
  }
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  int seen = 0;
  aSenseSystem::get()->tick(0.0f);  // warm the lists
  const u64 before = heap != nullptr ? heap->getMallocCount() : 0;
  for (auto _ : state) {
    aSenseSystem::get()->tick(1.0f / 60.0f);
    for (aSenseComponent* c : components) seen += c->getClosestPlayer(kToken::EMPTY) != nullptr;
  }
  const u64 after = heap != nullptr ? heap->getMallocCount() : 0;
  state.counters["allocs/pass"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.counters["seen/pass"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
  for (aSenseComponent* c : components) aSenseSystem::get()->releaseSenseComponent(*c);
  aSenseSystem::destroy();
  state.SetItemsProcessed(state.iterations() * kNPCs);
}

// ---- the peer: one loop per character over the same objects, the same tests and rays ------

struct HandSensor {
  kVectorF3 position, forward, up, side;
  float cosH = 0.0f, cosV = 0.0f;
};

bool handInside(const HandSensor& s, const kVectorF3& point) {
  const kVectorF3 d = point - s.position;
  const float squared = d.squaredLength();
  if (squared > kRange * kRange) return false;
  const kVectorF3 h = d - s.up * s.up.dot(d);
  const float hl = std::sqrt(h.squaredLength());
  if (hl <= 0.0f || !(s.forward.dot(h) / hl > s.cosH)) return false;
  const kVectorF3 v = d - s.side * s.side.dot(d);
  const float vl = std::sqrt(v.squaredLength());
  return vl > 0.0f && s.forward.dot(v) / vl > s.cosV;
}

void BM_SensePass_Hand(benchmark::State& state) {
  SenseWorld w;
  std::vector<HandSensor> sensors;
  for (int i = 0; i < kNPCs; ++i) {
    HandSensor s;
    const kQuatF4 r = npcTurn(i);
    s.position = npcSpot(i);
    s.forward = r.rotated(kVectorF3(0, 1, 0));
    s.up = r.rotated(kVectorF3(0, 0, 1));
    s.side = r.rotated(kVectorF3(1, 0, 0));
    s.cosH = std::cos(0.5f * kFovH * kMath::K_DEG_TO_RAD);
    s.cosV = std::cos(0.5f * kFovV * kMath::K_DEG_TO_RAD);
    sensors.push_back(s);
  }
  struct Target {
    kVectorF3 position;
    u32 mask;
    const sensetest::SenseThing* thing;
  };
  std::vector<Target> targets;
  ktArray<kGameObject*> active;
  w.manager.getActiveGameObjects(active, kObjectMask(0xFFFFFFFFu), kObjectMask(0u));
  for (kGameObject* o : active)
    targets.push_back({o->getPosition(), o->getObjectMask().toMask(), static_cast<sensetest::SenseThing*>(o)});
  kCollisionComponent& collision = w.world.collision();
  int seen = 0;
  for (auto _ : state) {
    for (const HandSensor& s : sensors) {
      float best = kMath::K_FLOAT_MAX;
      const Target* closest = nullptr;
      for (const Target& t : targets) {
        if ((t.mask & w.playerMask) == 0 || !handInside(s, t.position)) continue;
        const kVectorF3 d = t.position - s.position;
        const float length = std::sqrt(d.squaredLength());
        kRaycastData hit;
        kCollisionInstance* instance = nullptr;
        collision.raycast(s.position, kUnitVectorF3(d / length), length, w.wallMask, 0u, nullptr, hit, instance);
        if (instance != nullptr || length >= best || t.thing->dead || !t.thing->visible) continue;
        best = length;
        closest = &t;
      }
      seen += closest != nullptr;
    }
  }
  state.counters["seen/pass"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kNPCs);
}

BENCHMARK(BM_SensePass_aSenseSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SensePass_Hand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aSenseSystem", "Hand"); }
