// Level props at scale. One frame of 200 objects carrying 8 children each: every child placed
// against its carrier and submitted to the world, the scene database committing the moves,
// and every object's fade advanced; beside a hand-written loop composing the same
// transforms into an array. Heap bytes gained per frame are reported (none expected).
// Checkpoint look-ups by number through the checkpoint registry beside
// std::unordered_map<int32_t, aCheckpoint*>.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "game/CheckpointSystem/aCheckpoint.h"
#include "game/CheckpointSystem/aCheckpointSystem.h"
#include "game/ChildElementSystem/aChildElementComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

constexpr int kObjects = 200;
constexpr int kChildren = 8;
constexpr int kCheckpoints = 64;

kTransform childOffset(int c) {
  return kTransform(kVectorF3(static_cast<float>(c), 0.5f, 0.25f), kQuatF4(0.0f, 0.0f, 0.38268343f, 0.92387953f), 1.0f);
}

kTransform ownerAt(int i, int frame) {
  const float t = static_cast<float>(frame % 600) / 600.0f;
  return kTransform(kVectorF3(static_cast<float>(i % 20) * 4.0f, static_cast<float>(i / 20) * 4.0f, t),
                    kQuatF4(0.0f, 0.0f, 0.19509032f, 0.98078528f), 1.0f);
}

// A level whose objects each carry 8 collision children.
struct CarriedLevel {
  CarriedLevel() {
    objtest::registerTestKinds();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Carrier",
              "inherits Thing;\nstring[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\n"
              "vector alphaPropBoundingBox = (0, 0, 0);\nbool isAlphaProp = true;\nfloat alphaPropFadedOutAlpha = 0.1;\n"
              "float alphaPropFadeOutAlphaTime = 0.25;\nfloat alphaPropFadeInAlphaTime = 0.25;\n");
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.world = &world;
    kString error;
    kArchetypeRecord* archetype = records->loadArchetype(kToken("Carrier"), error);
    record = new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*archetype, kTransform(), kToken("carrier"), 1);
    records->backwardsCompatibilityAdd(record);
    ktArray<kChildElement> children;
    for (int c = 0; c < kChildren; ++c)
      children.add(kChildElement(world.collision().loadCollisionBox(kVectorF3(0.5f, 0.5f, 0.5f), 1u, 2u), childOffset(c)));
    for (int i = 0; i < kObjects; ++i) {
      components.push_back(std::make_unique<aChildElementComponent>());
      float radius = 0.0f;
      components.back()->initialise(*record, level, nullptr, aChildElementComponent::ANIM_NODE, children, ownerAt(i, 0),
                                    0u, 0u, nullptr, false, radius, error);
      // Half of them are fading.
      if (i % 2 == 0) components.back()->getAlphaPropComponent().alphaOut();
    }
    world.flushSceneDatabase();
  }
  ~CarriedLevel() {
    components.clear();
    world.flushSceneDatabase();
    records->del();
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  colltest::tCollisionWorld world;
  kRecordManager* records = nullptr;
  kGameObjectRecord* record = nullptr;
  std::vector<std::unique_ptr<aChildElementComponent>> components;
};

void BM_ChildPlacementFrame_Quorvel(benchmark::State& state) {
  CarriedLevel level;
  int frame = 0;
  s64 grown = 0;
  for (auto _ : state) {
    ++frame;
    const s32 before = kMemorySystem::getDefaultHeap().getAllocationBytes();
    for (int i = 0; i < kObjects; ++i) level.components[i]->tick(1.0f / 60.0f, ownerAt(i, frame));
    level.world.flushSceneDatabase();
    grown += kMemorySystem::getDefaultHeap().getAllocationBytes() - before;
  }
  state.counters["heap_bytes_per_frame"] = benchmark::Counter(static_cast<double>(grown) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kObjects * kChildren);
}

// The peer: each object's children composed against its transform into a flat array.
void BM_ChildPlacementFrame_Std(benchmark::State& state) {
  std::vector<kTransform> offsets;
  for (int c = 0; c < kChildren; ++c) offsets.push_back(childOffset(c));
  std::vector<kTransform> placed(static_cast<size_t>(kObjects * kChildren));
  std::vector<float> alphas(kObjects, 1.0f);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kObjects; ++i) {
      const kTransform carrier = ownerAt(i, frame);
      for (int c = 0; c < kChildren; ++c) placed[static_cast<size_t>(i * kChildren + c)] = offsets[c] * carrier;
      if (i % 2 == 0 && alphas[i] > 0.1f) alphas[i] -= 0.9f / 15.0f;
    }
    benchmark::DoNotOptimize(placed.data());
    benchmark::DoNotOptimize(alphas.data());
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kChildren);
}

// Bare checkpoints made by a level's object manager, registered as they are created.
class BenchCheckpoint : public aCheckpoint {
 public:
  bool initialiseBare(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
    return kGameObject::initialise(record, archetype, error) && calculateCheckpointNumber();
  }
};

class BenchCheckpointArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(BenchCheckpointArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    BenchCheckpoint* c = new (kMemorySystem::whatHeap(this)) BenchCheckpoint();
    if (!c->initialiseBare(record, *this, error)) {
      c->del();
      return nullptr;
    }
    return c;
  }
};

struct CheckpointLevel {
  CheckpointLevel() {
    objtest::registerTestKinds();
    BenchCheckpointArchetype::getFactory().reg(kToken("BenchCheckpointArchetype"), &BenchCheckpointArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Cp", "inherits Thing;\noverride string typeName = \"BenchCheckpoint\";\n"
                    "override string[] objectMask = {\"Checkpoint\"};\n");
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    manager.registerGameObjectSystem(system);
    kString error;
    manager.initialise1(records, level, error);
    kArchetypeRecord* archetype = records->loadArchetype(kToken("Cp"), error);
    for (int i = 0; i < kCheckpoints; ++i) {
      const std::string name = "Checkpoint_" + std::to_string(i * 3);
      kGameObjectRecord* record =
          new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*archetype, kTransform(), kToken(name.c_str()), i + 1);
      records->backwardsCompatibilityAdd(record);
      manager.initialise2(record, records, error);
    }
    manager.initialise3(error);
    for (int i = 0; i < kCheckpoints; ++i) byNumber[i * 3] = system.getCheckpoint(i * 3);
  }
  ~CheckpointLevel() { manager.clear(); }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  aCheckpointSystem system;
  std::unordered_map<int32_t, aCheckpoint*> byNumber;
};

void BM_CheckpointLookup_Quorvel(benchmark::State& state) {
  CheckpointLevel level;
  for (auto _ : state)
    for (int n = 0; n < kCheckpoints * 3; ++n) benchmark::DoNotOptimize(level.system.getCheckpoint(n));
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 3);
}

void BM_CheckpointLookup_Std(benchmark::State& state) {
  CheckpointLevel level;
  for (auto _ : state)
    for (int n = 0; n < kCheckpoints * 3; ++n) {
      const auto it = level.byNumber.find(n);
      benchmark::DoNotOptimize(it != level.byNumber.end() ? it->second : nullptr);
    }
  state.SetItemsProcessed(state.iterations() * kCheckpoints * 3);
}

}  // namespace

BENCHMARK(BM_ChildPlacementFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChildPlacementFrame_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckpointLookup_Quorvel)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_CheckpointLookup_Std)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Std"); }
