// Props at scale. A statue's 200 debris pieces flying for one frame (spin, move, bounce,
// submit, commit) beside the same integration over flat arrays; and 100 props' environmental
// cue updates in one frame, half of them with a player reported, beside a sorted-vector
// diff of ids. Heap bytes gained per frame are reported (none expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/AnimationSystem/kPropElement.h"
#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kContactData.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/PropSystem/aPropComponent.h"
#include "game/PropSystem/aShatteringProp.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/DDFSystem/DDFTestOwner.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/support/AudioWorld.h"

namespace {

constexpr int kPieces = 200;
constexpr int kCueProps = 100;
constexpr float kFrame = 1.0f / 60.0f;

kWorldAnimatedSystem& benchAnimatedSystem() {
  if (kWorldAnimatedSystem::get() == nullptr)
    ktSingleton<kWorldAnimatedSystem>::set(new (kMemorySystem::getDefaultHeap()) kWorldAnimatedSystem());
  return *kWorldAnimatedSystem::get();
}

class BenchPropWorld : public colltest::tCollisionWorld {
 public:
  BenchPropWorld() { registerWorldableSystem(benchAnimatedSystem()); }
};

struct DebrisField {
  DebrisField() {
    kSystem::srand(11u);
    kWorldAnimatedComponent* animated = world.getWorldComponent<kWorldAnimatedSystem>();
    kPropElement* shard = animated->loadPropElement(kTokenPath(kToken("shard.xml")), 0.5f, 0, kToken("Default"));
    pieces.reserve(kPieces);
    for (int i = 0; i < kPieces; ++i) {
      kInstance* instance = shard->createInstance(kTransform(kVectorF3(0.0f, 0.0f, 2.0f), kQuatF4(), 1.0f));
      pieces.add(aShatteringPropDebris());
      pieces[i].initialise(*static_cast<kRenderableInstance*>(instance), 1.0f, 3.0f, 2.0f, 6.0f, 1.0f, 4.0f, 20.0f,
                           30.0f, 0.6f, 0.5f);
    }
    world.flushSceneDatabase();
  }
  ~DebrisField() {
    for (aShatteringPropDebris& piece : pieces) piece.release();
    pieces.clear();
    world.flushSceneDatabase();
  }
  BenchPropWorld world;
  ktArray<aShatteringPropDebris> pieces;
};

void BM_DebrisFrame_Quorvel(benchmark::State& state) {
  DebrisField field;
  s64 grown = 0;
  for (auto _ : state) {
    const s32 before = kMemorySystem::getDefaultHeap().getAllocationBytes();
    for (aShatteringPropDebris& piece : field.pieces) piece.tick(kFrame, 8.0f, 0.0f);
    field.world.flushSceneDatabase();
    grown += kMemorySystem::getDefaultHeap().getAllocationBytes() - before;
  }
  state.counters["heap_bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(grown) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kPieces);
}

// The peer: the same spin, motion and bounces over flat arrays, no scene.
void BM_DebrisFrame_Std(benchmark::State& state) {
  std::vector<float> x(kPieces, 0.0f), y(kPieces, 0.0f), z(kPieces, 2.0f), vx(kPieces), vy(kPieces), vz(kPieces),
      launch(kPieces), spin(kPieces), angle(kPieces, 0.0f);
  std::vector<kQuatF4> rotation(kPieces);
  for (int i = 0; i < kPieces; ++i) {
    vx[i] = 1.0f + static_cast<float>(i % 7) * 0.2f;
    vy[i] = 0.5f;
    vz[i] = launch[i] = 2.0f + static_cast<float>(i % 5);
    spin[i] = 1.0f + static_cast<float>(i % 3);
  }
  for (auto _ : state) {
    for (int i = 0; i < kPieces; ++i) {
      angle[i] += spin[i] * kFrame;
      if (angle[i] > kMath::K_TWO_PI) angle[i] -= kMath::K_TWO_PI;
      const float s = std::sin(angle[i] * 0.5f), c = std::cos(angle[i] * 0.5f);
      rotation[i] = kQuatF4(0.0f, 0.0f, s, c).normalized();
      x[i] += vx[i] * kFrame;
      y[i] += vy[i] * kFrame;
      z[i] += vz[i] * kFrame;
      if (z[i] + 0.25f > 8.0f) {
        z[i] = 7.75f;
        vz[i] = 0.0f;
        spin[i] *= 0.6f;
      }
      if (z[i] - 0.25f < 0.0f) {
        z[i] = 0.25f;
        launch[i] *= 0.5f;
        vz[i] = launch[i];
        vx[i] *= 0.6f;
        vy[i] *= 0.6f;
        spin[i] *= 0.6f;
      }
      vz[i] = std::max(vz[i] - 20.0f * kFrame, -30.0f);
    }
    benchmark::DoNotOptimize(rotation.data());
    benchmark::DoNotOptimize(z.data());
  }
  state.SetItemsProcessed(state.iterations() * kPieces);
}

// ---- environmental cues ---------------------------------------------------------------------

class BenchProp : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    if (kToken(name) == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error);
  kPropInstance* model = nullptr;
  aPropComponent prop;
};

class BenchPropArchetype : public kGameObjectArchetype, public aiPropArchetypeComponent {
  K_DECLARE_FACTORY(BenchPropArchetype, kGameObjectArchetype)
 public:
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    kWorldAnimatedComponent* animated = level.getWorld()->getWorldComponent<kWorldAnimatedSystem>();
    element = animated->loadPropElement(kTokenPath(kToken("pot.xml")), 1.0f, 0, kToken("Default"));
    return component.initialise(*this, record, manager, level, getObjectMask(), error);
  }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<BenchProp>(*this, record, error);
  }
  bool addPrerequisite(const kToken&) override { return true; }
  aPropArchetypeComponent component;
  kPropElement* element = nullptr;
};

bool BenchProp::initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) {
  if (!kGameObject::initialise(record, archetype, error)) return false;
  const BenchPropArchetype& kind = static_cast<const BenchPropArchetype&>(archetype);
  model = static_cast<kPropInstance*>(kind.element->createInstance(getTransform()));
  return model != nullptr && prop.initialise(*this, record, kind.component, *model, error);
}

class Listener : public aiEnvironmentalCueTriggerListener {
 public:
  void onEnvironmentalCuesEnabled() override { ++on; }
  void onEnvironmentalCuesDisabled() override { ++off; }
  int on = 0, off = 0;
};

struct CueLevel {
  CueLevel() {
    objtest::registerTestKinds();
    BenchPropArchetype::getFactory().reg(kToken("BenchPropArchetype"), &BenchPropArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Pot",
              "inherits Thing;\noverride string typeName = \"BenchProp\";\nstring[] animationNames = {};\n"
              "string idleSoundCueName = \"\";\nstring[] animationSoundCueNames = {};\nbool breakable = false;\n"
              "bool hasCollision = false;\nbool ledgeGrab = false;\nbool cameraSolid = false;\nbool whackable = false;\n"
              "bool whackablePlayer = false;\nbool whackableNPC = false;\nstring[] damageMask = {};\n"
              "string spawnName = \"\";\nstring[] spawnList = {};\nbool spawnOnHit = false;\n"
              "string[] landsOnMask = {};\nfloat environmentalCueRadius = 2.0;\n");
    owner.add("Player", "inherits Thing;\n");
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
    kArchetypeRecord* pot = records->loadArchetype(kToken("Pot"), error);
    kArchetypeRecord* player = records->loadArchetype(kToken("Player"), error);
    for (int i = 0; i < kCueProps; ++i) {
      const std::string name = "pot" + std::to_string(i);
      kGameObjectRecord* record = new (kMemorySystem::getDefaultHeap())
          kGameObjectRecord(*pot, objtest::at(static_cast<float>(i) * 3.0f), kToken(name.c_str()), i + 1);
      records->backwardsCompatibilityAdd(record);
      if (manager.initialise2(record, records, error) != eResultSucceeded) std::fprintf(stderr, "%s\n", error.str());
    }
    kGameObjectRecord* hero =
        new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*player, objtest::at(0.0f), kToken("hero"), 1000);
    records->backwardsCompatibilityAdd(hero);
    manager.initialise2(hero, records, error);
    manager.initialise3(error);
    heroListener = dynamic_cast<kABCCollisionListener*>(manager.getGameObject(kToken("hero")));
    for (int i = 0; i < kCueProps; ++i) {
      const std::string name = "pot" + std::to_string(i);
      props.push_back(static_cast<BenchProp*>(manager.getGameObject(kToken(name.c_str()))));
      props.back()->prop.addEnvironmentalCueTriggerListener(&listener);
    }
  }
  ~CueLevel() { manager.clear(); }

  soundtest::SoundSupply sound;  // outlives the world's sound component
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  BenchPropWorld world;
  std::vector<BenchProp*> props;
  Listener listener;
  kABCCollisionListener* heroListener = nullptr;
};

void BM_EnvironmentalCueFrame_Quorvel(benchmark::State& state) {
  CueLevel level;
  int frame = 0;
  s64 grown = 0;
  for (auto _ : state) {
    ++frame;
    const s32 before = kMemorySystem::getDefaultHeap().getAllocationBytes();
    for (int i = 0; i < kCueProps; ++i) {
      aPropComponent& prop = level.props[static_cast<size_t>(i)]->prop;
      // Half the props have the player near, the others see him come and go.
      if (i % 2 == 0 || (frame / 8 + i) % 2 == 0) {
        kCollisionInstance& sphere = *prop.getCueSphereInstance();
        prop.onCollide(sphere, sphere, level.heroListener, kContactData());
      }
      prop.tick(kFrame);
    }
    grown += kMemorySystem::getDefaultHeap().getAllocationBytes() - before;
  }
  state.counters["heap_bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(grown) / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * kCueProps);
}

// The peer: each prop's reported ids kept in a sorted vector and diffed with last frame's.
void BM_EnvironmentalCueFrame_Std(benchmark::State& state) {
  std::vector<std::vector<s32>> last(kCueProps), now(kCueProps);
  std::vector<bool> cues(kCueProps, false);
  for (auto& v : last) v.reserve(4);
  for (auto& v : now) v.reserve(4);
  Listener listener;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kCueProps; ++i) {
      std::vector<s32>& reported = now[static_cast<size_t>(i)];
      reported.clear();
      if (i % 2 == 0 || (frame / 8 + i) % 2 == 0) {
        const s32 id = 1000;
        reported.insert(std::lower_bound(reported.begin(), reported.end(), id), id);
      }
      std::vector<s32>& previous = last[static_cast<size_t>(i)];
      const bool near = !reported.empty() || !previous.empty();
      if (near != cues[static_cast<size_t>(i)]) {
        cues[static_cast<size_t>(i)] = near;
        if (near)
          listener.onEnvironmentalCuesEnabled();
        else
          listener.onEnvironmentalCuesDisabled();
      }
      previous.swap(reported);
    }
    benchmark::DoNotOptimize(listener.on);
  }
  state.SetItemsProcessed(state.iterations() * kCueProps);
}

}  // namespace

BENCHMARK(BM_DebrisFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DebrisFrame_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvironmentalCueFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvironmentalCueFrame_Std)->Unit(benchmark::kMicrosecond);
