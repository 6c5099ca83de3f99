// Conveyor zones and spawners.
// - Convey: 200 conveyor zones with 5 conveyable objects each, one frame of every zone with
//   its contacts fed as the collision pass feeds them; beside a hand-written loop that calls
//   convey on the same objects with each zone's velocity (no volumes, no lookups). Counter
//   allocs/tick: engine heap blocks taken per zone tick.
// - SpawnRecycle (no peer): 10,000 spawns of a spawner at its maximum of 3, each recycling the
//   oldest (destroyed at the next pass). Counters heapGrowthBytes: engine heap bytes in use
//   after the run minus before; livePots: spawned objects left.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/MiscZoneSystem/MechanicZoneTestSupport.h"
#include "tests/game/SpawnSystem/SpawnTestSupport.h"

namespace {

constexpr int kZones = 200;
constexpr int kObjectsPerZone = 5;
constexpr int kSpawns = 10000;
constexpr float kFrame = 1.0f / 60.0f;

kHeap& engineHeap() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()); }

// Conveyed by moving its own point; what a character does with it is not measured.
class Crate : public zonetest::Toucher, public aiConveyable {
 public:
  // Names compared as text: a token made per look-up would be most of what is measured.
  s32 getThunk(const char* name) const override {
    if (name != nullptr && std::strcmp(name, "aiConveyable") == 0) return aInterfaceThunk<aiConveyable>(*this);
    if (name != nullptr && std::strcmp(name, "kABCCollisionListener") == 0)
      return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  bool canBeGroundConveyed() const override { return true; }
  void convey(const kVectorF3& displacement) override { at += displacement; }
  kVectorF3 at;
};

class CrateArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(CrateArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<Crate>(*this, record, error);
  }
};

// The zone tests' level with the belts and their crates; the fixture is used outside a test.
struct tBeltLevel : public mechanictest::MechanicZoneFixture {
  tBeltLevel() {
    SetUp();
    CrateArchetype::getFactory().reg(kToken("CrateArchetype"), &CrateArchetype::instantiate);
    owner.add("Crate", "inherits Thing;\noverride string typeName = \"Crate\";\n");
    kind("Belt", "aConveyorZone",
         "vector normalStateConveyDirection = (1, 0, 0);\nfloat normalStateConveySpeedInUnitsPerSecond = 2.0;\n"
         "vector alternateStateConveyDirection = (0, 1, 0);\nfloat alternateStateConveySpeedInUnitsPerSecond = 2.0;\n"
         "string stateAlteringEvent = \"\";\nbool conveyableMustHaveGroundContact = true;\n");
    ok = true;
    for (int z = 0; z < kZones && ok; ++z) {
      auto* zone = make<aConveyorZone>("Belt", ("belt" + std::to_string(z)).c_str(), objtest::at(float(z)));
      ok = zone != nullptr;
      if (ok) zones.push_back(zone);
      for (int k = 0; k < kObjectsPerZone && ok; ++k) {
        auto* crate = make<Crate>("Crate", ("crate" + std::to_string(z * kObjectsPerZone + k)).c_str());
        ok = crate != nullptr;
        if (ok) crates.push_back(crate);
      }
    }
  }
  ~tBeltLevel() override { TearDown(); }
  void TestBody() override {}

  void tick() {
    for (int z = 0; z < kZones; ++z) {
      for (int k = 0; k < kObjectsPerZone; ++k)
        zonetest::touch(zones[static_cast<size_t>(z)]->getTriggerZone(), *crates[static_cast<size_t>(z * kObjectsPerZone + k)]);
      zones[static_cast<size_t>(z)]->tick(kFrame);
    }
  }

  std::vector<aConveyorZone*> zones;
  std::vector<Crate*> crates;
  bool ok = false;
};

void BM_Convey_Quorvel(benchmark::State& state) {
  tBeltLevel level;
  if (!level.ok) {
    state.SkipWithError("the belts did not load");
    return;
  }
  level.tick();  // the sets reach their working size once
  const unsigned long long before = engineHeap().getMallocCount();
  for (auto _ : state) level.tick();
  benchmark::DoNotOptimize(level.crates.front()->at);
  state.counters["allocs/tick"] =
      static_cast<double>(engineHeap().getMallocCount() - before) / (kZones * static_cast<double>(state.iterations()));
}

void BM_Convey_HandLoop(benchmark::State& state) {
  std::vector<Crate> crates(kZones * kObjectsPerZone);
  std::vector<aiConveyable*> conveyables;
  for (Crate& c : crates) conveyables.push_back(&c);
  const std::vector<kVectorF3> velocities(kZones, kVectorF3(2.0f, 0.0f, 0.0f));
  for (auto _ : state)
    for (int z = 0; z < kZones; ++z) {
      const kVectorF3 displacement = velocities[static_cast<size_t>(z)] * kFrame;
      for (int k = 0; k < kObjectsPerZone; ++k) {
        aiConveyable* c = conveyables[static_cast<size_t>(z * kObjectsPerZone + k)];
        if (c->canBeGroundConveyed()) c->convey(displacement);
      }
    }
  benchmark::DoNotOptimize(crates.front().at);
  state.counters["allocs/tick"] = 0.0;
}

struct tSpawnLevel : public spawntest::SpawnFixture {
  using SpawnFixture::countNamed;
  using SpawnFixture::settle;
  tSpawnLevel() {
    SetUp();
    // Without effects: they are objects of their own that the benchmark would pile up.
    owner.add("NoSpawnEffect", (spawnerKind("TestBaseSpawner", "spawnEffect") + "string spawnEffect = \"\";\n").c_str());
    owner.add("Recycler", "inherits NoSpawnEffect;\noverride string destroyEffect = \"\";\n");
    spawner = make<aBaseSpawner>("Recycler", "sp", {{"minimumNumberOfActiveSpawnedObjects", kDDFVariant(s32(0))}});
    if (spawner != nullptr) spawner->onActivate();
  }
  ~tSpawnLevel() override { TearDown(); }
  void TestBody() override {}
  aBaseSpawner* spawner = nullptr;
};

void BM_SpawnRecycle(benchmark::State& state) {
  for (auto _ : state) {
    tSpawnLevel level;
    if (level.spawner == nullptr) {
      state.SkipWithError("the spawner did not load");
      return;
    }
    for (int i = 0; i < 100; ++i) {  // the manager's lists and pools reach their working size
      level.spawner->spawnObject();
      level.settle();
    }
    const s32 before = engineHeap().getAllocationBytes();
    for (int i = 0; i < kSpawns; ++i) {
      level.spawner->spawnObject();
      level.settle();
    }
    state.counters["heapGrowthBytes"] = static_cast<double>(engineHeap().getAllocationBytes() - before);
    state.counters["livePots"] = static_cast<double>(level.countNamed("Pot"));
  }
}

BENCHMARK(BM_Convey_Quorvel);
BENCHMARK(BM_Convey_HandLoop);
BENCHMARK(BM_SpawnRecycle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"HandLoop"});
}
