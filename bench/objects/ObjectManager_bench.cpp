// Game objects at scale: creating, activating and finalising 10,000 objects, and one
// object-manager update with 1,000 active objects that move every tick. The engine's object
// manager (records, archetype, proximity entries, update groups, dirty list) side by side
// with what a user would write instead: objects in a std::vector, std::unordered_map
// registries by id and name, a distance test per object and a dirty flag per object.
// Throughput is objects per second; the console's whole frame was 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

constexpr int kCreated = 10000;
constexpr int kMoving = 1000;

// An object that walks along X every tick.
class Walker : public kGameObject {
 public:
  void tick(float frameTime) override {
    kGameObject::tick(frameTime);
    addImpulse(kVectorF3(frameTime, 0.0f, 0.0f));
  }
};

class WalkerArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(WalkerArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    Walker* object = new (kMemorySystem::whatHeap(this)) Walker();
    if (!object->initialise(record, *this, error)) {
      object->del();
      return nullptr;
    }
    return object;
  }
};

// A level's object manager over one in-memory archetype.
struct EngineLevel {
  EngineLevel() {
    WalkerArchetype::getFactory().reg(kToken("WalkerArchetype"), &WalkerArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Walker", "inherits Thing;\noverride string typeName = \"Walker\";\n");
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    kString error;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Walker"));
  }
  ~EngineLevel() { manager.clear(); }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
};

kVectorF3 spot(int i) { return kVectorF3(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f); }

void BM_CreateActivateFinalise_kGameObject(benchmark::State& state) {
  ktArray<kVectorF3> players;
  players.add(kVectorF3(50.0f, 50.0f, 0.0f));
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<EngineLevel>();
    state.ResumeTiming();
    for (int i = 0; i < kCreated; ++i) {
      kGameObject* object = level->manager.createGameObject(kToken("Walker"), kTransform(spot(i), kQuatF4(), 1.0f));
      object->setActivationRadius(200.0f);
      object->setPosition(spot(i) + kVectorF3(0.0f, 0.0f, 1.0f));
    }
    level->manager.prime(players);
    benchmark::DoNotOptimize(level->manager.getRegisteredCount());
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCreated);
}

void BM_UpdateMoving_kGameObject(benchmark::State& state) {
  EngineLevel level;
  ktArray<kVectorF3> players;
  players.add(kVectorF3(0.0f, 0.0f, 0.0f));
  for (int i = 0; i < kMoving; ++i) {
    kGameObject* object = level.manager.createGameObject(kToken("Walker"), kTransform(spot(i), kQuatF4(), 1.0f));
    object->setActivationRadius(1.0e6f);
  }
  level.manager.prime(players);
  for (auto _ : state) level.manager.update(1.0f / 60.0f, players, nullptr);
  state.SetItemsProcessed(state.iterations() * kMoving);
}

// ---- the peer: a hand-written object registry -----------------------------------------------

struct StdObject {
  virtual ~StdObject() = default;
  virtual void tick(float frameTime) {
    position[0] += frameTime;
    dirty = true;
  }
  void finalise() {
    dirty = false;
    proximityPosition[0] = position[0];
    proximityPosition[1] = position[1];
    proximityPosition[2] = position[2];
  }
  float position[3] = {0, 0, 0};
  float proximityPosition[3] = {0, 0, 0};
  float radiusSq = 1.0f;
  int id = 0;
  std::string name;
  bool active = false;
  bool dirty = false;
};

struct StdLevel {
  StdObject* create(const kVectorF3& at) {
    objects.push_back(std::make_unique<StdObject>());
    StdObject* object = objects.back().get();
    object->id = nextId++;
    object->position[0] = object->proximityPosition[0] = at.x;
    object->position[1] = object->proximityPosition[1] = at.y;
    object->position[2] = object->proximityPosition[2] = at.z;
    byId[object->id] = object;
    if (!object->name.empty()) byName.emplace(object->name, object);
    return object;
  }
  void activate(const kVectorF3& player) {
    for (auto& object : objects) {
      const float dx = player.x - object->proximityPosition[0];
      const float dy = player.y - object->proximityPosition[1];
      const float dz = player.z - object->proximityPosition[2];
      object->active = dx * dx + dy * dy + dz * dz <= object->radiusSq;
    }
  }
  void finaliseAll() {
    for (auto& object : objects)
      if (object->dirty) object->finalise();
  }
  void update(float frameTime, const kVectorF3& player) {
    activate(player);
    for (auto& object : objects)
      if (object->active) object->tick(frameTime);
    finaliseAll();
  }

  std::vector<std::unique_ptr<StdObject>> objects;
  std::unordered_map<int, StdObject*> byId;
  std::unordered_map<std::string, StdObject*> byName;
  int nextId = 0;
};

void BM_CreateActivateFinalise_Std(benchmark::State& state) {
  const kVectorF3 player(50.0f, 50.0f, 0.0f);
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<StdLevel>();
    state.ResumeTiming();
    for (int i = 0; i < kCreated; ++i) {
      StdObject* object = level->create(spot(i));
      object->radiusSq = 200.0f * 200.0f;
      object->position[2] = 1.0f;
      object->dirty = true;
    }
    level->finaliseAll();
    level->activate(player);
    benchmark::DoNotOptimize(level->objects.size());
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCreated);
}

void BM_UpdateMoving_Std(benchmark::State& state) {
  StdLevel level;
  const kVectorF3 player(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < kMoving; ++i) level.create(spot(i))->radiusSq = 1.0e12f;
  for (auto _ : state) level.update(1.0f / 60.0f, player);
  state.SetItemsProcessed(state.iterations() * kMoving);
}

BENCHMARK(BM_CreateActivateFinalise_kGameObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateActivateFinalise_Std)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateMoving_kGameObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateMoving_Std)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "kGameObject", "Std"); }
