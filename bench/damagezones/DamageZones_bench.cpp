// One frame of 200 bone-driven damage zones (100 timeline-controlled, 100 complex-state), each
// with five objects inside, beside what a user would write instead.
// - Frame_Quorvel: the zones placed through the object manager over two animated props whose
//   "AnimNode" bone is posed live; per zone the five contacts the collision pass feeds, then
//   its tick: the bone composed with the placement, the state from the scale (timeline) or
//   the state machine's tick (complex), and the five periodic hits (period 0: every frame).
// - Frame_GLM: a hand-written loop over the same 200 placements composing the same bone
//   transform with GLM quaternions and vectors, choosing the same state and calling a hit
//   handler on the same five objects per zone with the same arguments.
// Counter allocs/frame: heap blocks taken per frame (the engine heap for the zones; the peer
// keeps its arrays preallocated).
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/AnimationSystem/kAnimatedData.h"
#include "engine/core/AnimationSystem/kAnimatedModel.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/MiscZoneSystem/aComplexStateDamageZone.h"
#include "game/MiscZoneSystem/aTimelineControlledDamageZone.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/TriggerZoneSystem/TriggerZoneTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/FakeProp.h"
#include "tools/src/devtools/AnimationWriter.h"
#include "tools/src/devtools/TextPakWriter.h"

namespace {

constexpr int kZones = 200;
constexpr int kObjectsPerZone = 5;
constexpr float kFrame = 1.0f / 60.0f;

unsigned long long engineMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

const char* const kBoneModel = "bone root -1 0 0 0\nbone AnimNode 0 0 0 0\nclip hang 2\npos root 0 0 0 0\n";

// Rests active: the zone hurts while active.
const char* const kActiveSel =
    "<StateEngine><Data><Variables><Variable name=\"isInactive\" type=\"bool\" defaultValue=\"true\" "
    "internalPermissions=\"read\" externalPermissions=\"all\"/></Variables></Data><States defaultState=\"Reset\">"
    "<State name=\"Reset\" type=\"classic\"><StateTransitions><StateTransition ifVariable=\"isInactive == false\" "
    "transitionTo=\"Active\"/></StateTransitions></State><State name=\"Active\" type=\"classic\"><OnEnterActions>"
    "<Action sendMessage=\"se_playActiveAnimation()\"/></OnEnterActions><StateTransitions><StateTransition "
    "ifEvent=\"DEACTIVATE_ZONE\" transitionTo=\"Active\"/></StateTransitions></State></States></StateEngine>";

// A hit receiver that only counts.
class tTarget : public kGameObject, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    static const kToken listener("kABCCollisionListener");
    if (name != nullptr && kToken(name) == listener)
      return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  bool processMessage(const kToken&, const kMessageVariantArray& arguments) override {
    hits += arguments.getCount();
    return true;
  }
  long hits = 0;
};

class tTargetArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(tTargetArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tTarget>(*this, record, error);
  }
};

std::string damageZoneItems(const char* typeName) {
  return std::string("inherits Zone;\noverride string typeName = \"") + typeName +
         "\";\noverride int updateOrder = 0;\nfloat damageAmount = 5.0;\nbool instantKill = false;\n"
         "bool continuouslyDamaging = true;\nfloat damagePeriodicity = 0.0;\nstring[] damageMask = {\"Fire\"};\n"
         "float knockback = 0.3;\n";
}

kTransform placementOf(int z) {
  const float a = 0.05f * static_cast<float>(z);
  return kTransform(kVectorF3(3.0f * static_cast<float>(z), 1.0f, 0.0f),
                    kQuatF4(0.0f, 0.0f, std::sin(a / 2), std::cos(a / 2)), 1.0f + 0.001f * static_cast<float>(z));
}

// The level: a disc with the machine and the prop model, the zones and their targets.
// The disc: the machine's text pack and the props' model and clip.
std::vector<qvtools::PakMember> discFiles() {
  qvtools::AnimationSet set;
  std::string error;
  std::vector<uint8_t> clip;
  std::vector<char> pak;
  if (!qvtools::parseAnimationText(kBoneModel, set, error) || !qvtools::buildClipFile(set.clips[0], clip, error) ||
      !qvtools::buildTextPak({{"ACTIVE.SEL", kActiveSel}}, false, pak, error)) {
    std::fprintf(stderr, "cannot build the disc: %s\n", error.c_str());
    std::exit(1);
  }
  return {{"GAMEDATA/SEL/SEL_PAK.PAK", std::vector<uint8_t>(pak.begin(), pak.end())},
          {"z.kmf", qvtools::buildModelData(set.model)},
          {"hang.kaf", clip}};
}

// The level: the zones, their targets and the two props they follow.
struct tDamageLevel {
  tDamageLevel() : disc("quorvel_bench_damagezones", discFiles()) {
    if (!disc.ok()) return;
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    kStateEngineSystem::get()->initialise();
    kStateEngineSystem::get()->setPakDirectory(kString("GAMEDATA/SEL"), kString());
    if (!kStateEngineSystem::get()->loadPak(true)) return;
    kAnimationTemplate t;
    t.setModelFilename(kTokenPath(kString("z.kmf")));
    t.addAnimation(kToken("hang"), kTokenPath(kString("hang.kaf")));
    data.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedData(t));
    data->load(true);
    if (!data->isLoaded()) return;
    model.reset(new (kMemorySystem::getDefaultHeap()) kAnimatedModel(*data, kAnimationState(), 1.0f));
    model->initialise(0.0f);
    model->playAnimation(0.0f, kToken("hang"), kAnimationParams());
    for (proptest::FakeProp* p : {&timelineProp, &complexProp}) p->lend(model.get());
    timelineProp.poseBone("AnimNode", kTransform(kVectorF3(0.0f, 0.5f, 1.0f), kQuatF4(0.0f, 0.0f, 0.1f, 0.995f).normalized(), 1.0f));

    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aTimelineControlledDamageZoneArchetype();
    registerFactory_aComplexStateDamageZoneArchetype();
    tTargetArchetype::getFactory().reg(kToken("tTargetArchetype"), &tTargetArchetype::instantiate);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Target", "inherits Thing;\noverride string typeName = \"tTarget\";\n");
    owner.add("Zone", (std::string("inherits Thing;\n") + zonetest::zoneItems()).c_str());
    owner.add("Vent", (damageZoneItems("aTimelineControlledDamageZone") +
                       "instance propInstance = null;\nchild element[] warningElements = {};\n"
                       "child element[] turnedOnElements = {};\nfloat warningFadeSpeedMultiplier = 2.0;\n"
                       "float turnedOnFadeSpeedMultiplier = 2.0;\n")
                          .c_str());
    owner.add("Spikes", (damageZoneItems("aComplexStateDamageZone") +
                         "string stateEngineFilename = \"ACTIVE.SEL\";\nstring inactiveAnimation = \"down\";\n"
                         "string inactiveToActiveAnimation = \"rise\";\nstring activeAnimation = \"up\";\n"
                         "string toggleWhileEvent = \"\";\nbool inactiveIsDefaultState = false;\n"
                         "bool dontInterruptActivateTransition = false;\nbool doDamageWhileActivating = true;\n"
                         "bool doDamageWhileActive = true;\nbool doDamageWhileDeactivating = false;\n"
                         "bool doDamageWhileInactive = false;\ninstance propInstance = null;\n"
                         "child element[] elements = {};\nstring[] alphaPropBoundingObjectMasks = {\"AlphaProp\"};\n"
                         "vector alphaPropBoundingBox = (0, 0, 0);\nbool isAlphaProp = false;\n"
                         "float alphaPropFadedOutAlpha = 0.1;\nfloat alphaPropFadeOutAlphaTime = 0.25;\n"
                         "float alphaPropFadeInAlphaTime = 0.25;\n")
                            .c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
    for (int z = 0; z < kZones; ++z) {
      const bool timeline = z % 2 == 0;
      kArchetypeRecord* archetype = records->loadArchetype(kToken(timeline ? "Vent" : "Spikes"), error);
      if (archetype == nullptr) return;
      const std::string name = "zone" + std::to_string(z);
      auto* record = new (kMemorySystem::getDefaultHeap())
          kGameObjectRecord(*archetype, placementOf(z), kToken(name.c_str()), 10000 + z);
      record->getInstanceValues().insert(kToken("propInstance"),
                                         kDDFVariant(static_cast<kInstance*>(timeline ? &timelineProp : &complexProp)));
      records->backwardsCompatibilityAdd(record);
      if (manager.initialise2(record, records, error) != eResultSucceeded) return;
    }
    kArchetypeRecord* target = records->loadArchetype(kToken("Target"), error);
    for (int i = 0; i < kZones * kObjectsPerZone; ++i) {
      const std::string name = "t" + std::to_string(i);
      auto* record = new (kMemorySystem::getDefaultHeap())
          kGameObjectRecord(*target, objtest::at(0.0f), kToken(name.c_str()), i + 1);
      records->backwardsCompatibilityAdd(record);
      if (manager.initialise2(record, records, error) != eResultSucceeded) return;
    }
    manager.initialise3(error);
    for (int z = 0; z < kZones; ++z) {
      zones.push_back(static_cast<aBoneDrivenZone*>(manager.getGameObject(kToken(("zone" + std::to_string(z)).c_str()))));
      if (z % 2 == 1) zones.back()->onActivate();
      for (int k = 0; k < kObjectsPerZone; ++k)
        targets.push_back(
            static_cast<tTarget*>(manager.getGameObject(kToken(("t" + std::to_string(z * kObjectsPerZone + k)).c_str()))));
    }
    ok = true;
  }
  ~tDamageLevel() {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    model.reset();
    data.reset();
    kStateEngineSystem::destroy();
    kTextPakSystem::destroy();
  }

  void frame() {
    for (int z = 0; z < kZones; ++z) {
      aBoneDrivenZone& zone = *zones[static_cast<size_t>(z)];
      for (int k = 0; k < kObjectsPerZone; ++k)
        zonetest::touch(zone.getDamageZone().getTriggerZone(),
                        static_cast<kABCCollisionListener*>(targets[static_cast<size_t>(z * kObjectsPerZone + k)]));
      zone.tick(kFrame);
    }
  }
  long hits() const {
    long n = 0;
    for (const tTarget* t : targets) n += t->hits;
    return n;
  }

  qvbench::tBenchDisc disc;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  colltest::tCollisionWorld world;
  std::unique_ptr<kAnimatedData> data;
  std::unique_ptr<kAnimatedModel> model;
  proptest::FakeProp timelineProp;
  proptest::FakeProp complexProp;
  std::vector<aBoneDrivenZone*> zones;
  std::vector<tTarget*> targets;
  bool ok = false;
};

void BM_Frame_Quorvel(benchmark::State& state) {
  tDamageLevel level;
  if (!level.ok) {
    state.SkipWithError("the damage zones did not initialise");
    return;
  }
  level.frame();  // entries, machines to their rest state, sets at their working size
  level.frame();
  const long hitsBefore = level.hits();
  const unsigned long long before = engineMallocs();
  for (auto _ : state) level.frame();
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.counters["hits/frame"] =
      static_cast<double>(level.hits() - hitsBefore) / static_cast<double>(state.iterations()) / 5.0;
}

// ---- the peer -------------------------------------------------------------------------------

struct tGlmTransform {
  glm::vec3 position;
  glm::quat rotation;
  float scale;
};

class tGlmTarget {
 public:
  virtual ~tGlmTarget() = default;
  virtual void onHit(int zone, int mask, const glm::vec3& direction, float amount, int bodyPart) {
    hits += 5;
    benchmark::DoNotOptimize(zone + mask + bodyPart + direction.z + amount);
  }
  long hits = 0;
};

struct tGlmZone {
  tGlmTransform base;
  const tGlmTransform* bone;
  tGlmTransform current;
  tGlmTarget* inside[kObjectsPerZone];
  int id;
  int state;
  bool damaging;
};

void BM_Frame_GLM(benchmark::State& state) {
  const tGlmTransform bones[2] = {
      {glm::vec3(0.0f, 0.5f, 1.0f), glm::normalize(glm::quat(0.995f, 0.0f, 0.0f, 0.1f)), 1.0f},
      {glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f}};
  std::vector<tGlmTarget> targets(kZones * kObjectsPerZone);
  std::vector<tGlmZone> zones(kZones);
  for (int z = 0; z < kZones; ++z) {
    const kTransform p = placementOf(z);
    tGlmZone& zone = zones[static_cast<size_t>(z)];
    zone.base = {glm::vec3(p.getTranslate().x, p.getTranslate().y, p.getTranslate().z),
                 glm::quat(p.getRotate().w, p.getRotate().x, p.getRotate().y, p.getRotate().z), p.getScale()};
    zone.bone = &bones[z % 2];
    zone.id = 10000 + z;
    zone.state = 2;
    zone.damaging = true;
    for (int k = 0; k < kObjectsPerZone; ++k) zone.inside[k] = &targets[static_cast<size_t>(z * kObjectsPerZone + k)];
  }
  const int mask = 3;
  for (auto _ : state) {
    for (tGlmZone& zone : zones) {
      const tGlmTransform& b = *zone.bone;
      zone.current.position = zone.base.position + zone.base.scale * (zone.base.rotation * b.position);
      zone.current.rotation = zone.base.rotation * b.rotation;
      zone.current.scale = zone.base.scale * b.scale;
      const float s = zone.current.scale;
      const int next = s <= 0.3f ? 2 : s <= 0.95f ? 1 : s <= 1.0f ? 0 : zone.state;
      if (next != zone.state) zone.state = next;
      zone.current.scale = 1.0f;
      if (!zone.damaging) continue;
      for (tGlmTarget* t : zone.inside) t->onHit(zone.id, mask, glm::vec3(0.0f, 0.0f, 1.0f), 5.0f, 0);
    }
    benchmark::ClobberMemory();
  }
  long hits = 0;
  for (const tGlmTarget& t : targets) hits += t.hits;
  state.counters["allocs/frame"] = 0.0;
  state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations()) / 5.0;
}

BENCHMARK(BM_Frame_Quorvel);
BENCHMARK(BM_Frame_GLM);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "GLM"); }
