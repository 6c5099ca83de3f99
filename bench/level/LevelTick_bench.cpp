// One level frame with 1,000 active objects, each moving a little every frame (so every one
// is ticked and finalised), in microseconds per tick, against the object loop a user would
// write with the standard library: objects in a vector of owned pointers, a proximity check,
// a virtual tick and a list of moved objects finalised after the walk.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/WorldSystem/kWorld.h"
#include "engine/framework/GameLevelSystem/kGameLevel.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "engine/framework/GameObjectSystem/kGameObjectArchetype.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "engine/framework/RecordSystem/kGameLevelRecord.h"
#include "engine/framework/RecordSystem/kGameObjectRecord.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

kVectorF3 placeOf(int i) { return kVectorF3(static_cast<float>(i % 32) * 3.0f, static_cast<float>(i / 32) * 3.0f, 0.0f); }

// ---- the engine's level --------------------------------------------------------------------------

class tBenchThing : public kGameObject {
 public:
  void tick(float frameTime) override {
    kGameObject::tick(frameTime);
    m_phase = -m_phase;
    addImpulse(kVectorF3(m_phase * frameTime, 0.0f, 0.0f));
  }

 private:
  float m_phase = 1.0f;
};

class tBenchThingArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(tBenchThingArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    tBenchThing* object = new (kMemorySystem::whatHeap(this)) tBenchThing();
    if (!object->initialise(record, *this, error)) {
      object->del();
      return nullptr;
    }
    return object;
  }
};

const char* const kThingDDF =
    "string typeName = \"tBenchThing\";\n"
    "string[] prerequisites = {};\n"
    "string[] objectMask = {\"Wall\"};\n"
    "bool shouldPreloadAssets = false;\n"
    "bool clearEventListeningOnDeactivate = true;\n"
    "bool destroyGameObjectOnLevelProgressionBackTrack = false;\n"
    "bool resetInitialTransformOnLevelProgressionBackTrack = false;\n"
    "string script = \"\";\n"
    "float activationRadius = 1000.0;\n"
    "bool ignoreAttachmentScale = false;\n"
    "string constraintObject = \"\";\n"
    "string attacheeName = \"\";\n"
    "string attacheeBoneName = \"NONE\";\n";

// A level generated in memory: a world and kObjects placements of one archetype.
class tBenchLevel : public kGameLevel {
 protected:
  bool generateProceduralLevel(kGameLevelRecord& record, keResult&, kString& error) override {
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(getDDFOwner());
    kArchetypeRecord* archetype = records->loadArchetype(kToken("Thing"), error);
    if (archetype == nullptr) {
      records->del();
      return false;
    }
    for (int i = 0; i < kObjects; ++i)
      records->backwardsCompatibilityAdd(new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(
          *archetype, kTransform(placeOf(i), kQuatF4(), 1.0f), kToken(("Thing" + std::to_string(i)).c_str()), i));
    record.setRecordManager(records);
    record.setWorld(new (kMemorySystem::getDefaultHeap()) kWorld());
    return true;
  }
};

void BM_LevelTick_kGameLevel(benchmark::State& state) {
  registerFactory_kGameObjectRecord();
  registerFactory_kRecordManager();
  registerFactory_kGameLevelRecord();
  tBenchThingArchetype::getFactory().reg(kToken("tBenchThingArchetype"), &tBenchThingArchetype::instantiate);
  ddftest::tMemoryDDFOwner owner;
  owner.add("Thing", kThingDDF);
  {
    tBenchLevel level;
    level.initialise(nullptr, owner, 1, false);
    level.startLoad(kTokenPath(kString(kGameLevel::PROCEDURAL_LEVEL_PATH)), ktArray<kToken>(), kTokenPath(),
                    ktArray<kTokenPath>());
    keResult result = eResultSucceeded;
    float progress = 0.0f;
    while (!level.updateLoad(result, progress)) {
    }
    if (result == eResultFailed || level.getGameObjectManager()->getRegisteredCount() != kObjects) {
      state.SkipWithError("the level did not load");
      return;
    }
    level.registerPlayerObject(*level.getGameObjectManager()->getGameObject(0));
    level.startPrime();
    s32 active = 0;
    for (s32 group = 0; group < kGameObjectManager::UPDATE_GROUP_COUNT; ++group)
      for (kGameObject* o = level.getGameObjectManager()->getUpdateGroup(group).getHead(); o != nullptr;
           o = o->m_tGameObjectList.m_pNext)
        ++active;
    if (active != kObjects) {
      state.SkipWithError("not every object is active");
      return;
    }
    ktArray<kVectorF3> players;
    players.add(kVectorF3());
    for (auto _ : state) level.tick(kFrame, players);
    state.counters["objects"] = kObjects;
  }
}

// ---- the standard-library peer ----------------------------------------------------------------------

class tPeerObject {
 public:
  explicit tPeerObject(const kVectorF3& position) : m_position(position), m_wanted(position) {}
  virtual ~tPeerObject() = default;
  virtual void tick(float frameTime, std::vector<tPeerObject*>& moved) {
    m_phase = -m_phase;
    m_wanted = m_wanted + kVectorF3(m_phase * frameTime, 0.0f, 0.0f);
    if (!m_dirty) {
      m_dirty = true;
      moved.push_back(this);
    }
  }
  void finalise() {
    m_position = m_wanted;
    m_dirty = false;
  }
  const kVectorF3& position() const { return m_position; }
  bool active = false;
  float radius = 1000.0f;

 private:
  kVectorF3 m_position;
  kVectorF3 m_wanted;
  float m_phase = 1.0f;
  bool m_dirty = false;
};

void BM_LevelTick_Peer(benchmark::State& state) {
  std::vector<std::unique_ptr<tPeerObject>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<tPeerObject>(placeOf(i)));
  std::vector<tPeerObject*> moved;
  const kVectorF3 player;
  for (auto _ : state) {
    for (auto& object : objects) {
      const kVectorF3 d = object->position() - player;
      object->active = d.squaredLength() <= object->radius * object->radius;
    }
    for (auto& object : objects)
      if (object->active) object->tick(kFrame, moved);
    for (tPeerObject* object : moved) object->finalise();
    moved.clear();
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = kObjects;
}

}  // namespace

BENCHMARK(BM_LevelTick_kGameLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelTick_Peer)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "kGameLevel", "Peer"); }
