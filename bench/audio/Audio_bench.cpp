// Audio components and actionable components, each beside what a user would write instead.
// - LoopFrame: 500 audio components with three looping tracks each, every loop fading in,
//   ticked one frame against the recording sound double (each tick sends every loop's new
//   level down). The peer is a flat std::vector of fades (handle, volume, rate) stepped and
//   sent down the same way.
// - ReachCycle: 50 actionable components with the same 20 objects in reach, through the
//   three ticks of one cycle (all arrive, all stay, all leave), contacts fed as the
//   collision pass feeds them and every object allowed. The peer keeps per component two
//   sorted std::vectors of ids, diffs them with the standard algorithms and keeps the
//   allowed flags in a sorted vector of pairs.
// Counter allocs/frame (allocs/tick for ReachCycle): heap blocks taken per frame (engine
// heap for the project, a counting allocator for the peers' vectors).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "bench/common/CountingAllocator.h"
#include "engine/core/Math/kContactData.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/RecordSystem/kArchetypeRecord.h"
#include "game/ActionableSystem/aActionableComponent.h"
#include "game/ActionableSystem/aInterfaceThunk.h"
#include "game/ActionableSystem/aiActionable.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "tests/game/HeroSystem/HeroTestSupport.h"
#include "tests/support/AudioWorld.h"
#include "tests/support/SoundDoubles.h"


namespace {

using qvbench::tCountedVector;

constexpr int kComponents = 500;
constexpr int kTracks = 3;
constexpr int kActionables = 50;
constexpr int kInReach = 20;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that every loop is still fading in however long the run.
constexpr float kFadeSeconds = 1.0e6f;

unsigned long long engineMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

void BM_LoopFrame_Quorvel(benchmark::State& state) {
  soundtest::SoundRig sound;
  soundtest::AudioWorld world;  // each component plays on an active instance of its own there
  aAudioSystem system;
  std::vector<aAudioComponent*> components;
  const char* cues[kTracks] = {"GRIND", "SLIDE", "GRIND"};
  for (int i = 0; i < kComponents; ++i) {
    aAudioComponent* component = system.createAudioComponent();
    if (component == nullptr || !world.place(*component, false)) {
      state.SkipWithError("a component did not initialise");
      return;
    }
    components.push_back(component);
  }
  if (!soundtest::activateSounds(world.world)) {
    state.SkipWithError("the sound instances did not become active");
    return;
  }
  for (aAudioComponent* component : components) {
    // A component's first tick takes the effects volume; loops asked for later fade in.
    component->tick(kFrame);
    for (int t = 0; t < kTracks; ++t) component->playLoopingTrack(kToken(cues[t]), kFadeSeconds, t);
  }
  // The first tick starts the loops, the second gives them their first level.
  for (int f = 0; f < 2; ++f)
    for (aAudioComponent* component : components) component->tick(kFrame);
  if (components.front()->getLoopingTrackVolume(0) <= 0.0f || components.front()->getLoopingTrackVolume(0) >= 1.0f) {
    state.SkipWithError("the loops are not fading in");
    return;
  }
  const unsigned long long before = engineMallocs();
  for (auto _ : state)
    for (aAudioComponent* component : components) component->tick(kFrame);
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
}

struct tFade {
  kSoundHandle handle;
  float volume;
  float rate;
};

void BM_LoopFrame_FlatFades(benchmark::State& state) {
  soundtest::SoundRig sound;
  tCountedVector<tFade> fades;
  fades.reserve(kComponents * kTracks);
  const char* cues[kTracks] = {"GRIND", "SLIDE", "GRIND"};
  for (int i = 0; i < kComponents; ++i)
    for (int t = 0; t < kTracks; ++t) fades.push_back({sound.system->playSound(kToken(cues[t])), 0.0f, 1.0f / kFadeSeconds});
  const unsigned long long before = qvbench::g_peerAllocations;
  for (auto _ : state) {
    for (tFade& fade : fades) {
      fade.volume = std::min(1.0f, std::max(0.0f, fade.volume + fade.rate * kFrame));
      sound.system->setSoundVolume(fade.handle, kSoundSystem::gainToDecibels(fade.volume));
    }
  }
  state.counters["allocs/frame"] =
      static_cast<double>(qvbench::g_peerAllocations - before) / static_cast<double>(state.iterations());
}

// ---- actionable components ----------------------------------------------------------------

// Both sides of the benchmark: actionable kinds that allow everyone, and the objects in reach.
class tBenchActable : public kGameObject, public aiActionable, public kABCCollisionListener {
 public:
  s32 getThunk(const char* name) const override {
    const kToken wanted(name);
    if (wanted == kToken("aiActionable")) return aInterfaceThunk<aiActionable>(*this);
    if (wanted == kToken("kABCCollisionListener")) return aInterfaceThunk<kABCCollisionListener>(*this);
    return kGameObject::getThunk(name);
  }
  void onAction(kGameObject&) override {}
  bool shouldAllowAction(kGameObject&) const override { return true; }
  void onEnteredActionableRadius(kGameObject&) override {}
  void onExitedActionableRadius(kGameObject&) override {}
  void showActionableIndicator(bool) override {}
  kVectorF3 getActionablePoint() override { return getPosition(); }
  bool isAutomaticallyActioned() override { return false; }
};

class tBenchActableArchetype : public kGameObjectArchetype {
  K_DECLARE_FACTORY(tBenchActableArchetype, kGameObjectArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return objtest::makeInitialised<tBenchActable>(*this, record, error);
  }
};

struct tReachLevel : public herotest::WorldFixture {
  tReachLevel() {
    SetUp();
    tBenchActableArchetype::getFactory().reg(kToken("tBenchActableArchetype"), &tBenchActableArchetype::instantiate);
    owner.add("BenchKind", "inherits Thing;\noverride string typeName = \"tBenchActable\";\n");
    owner.add("BenchLamp", "inherits BenchKind;\nstring actionHintText = \"\";\nvector actionBounds = (1, 1, 1);\n"
                           "vector actionBoundsOffset = (0, 0, 0);\nstring[] actionTriggersMask = {\"Hero\"};\n");
    std::vector<kGameObjectRecord*> placed;
    for (int i = 0; i < kActionables; ++i)
      placed.push_back(place("BenchLamp", ("lamp" + std::to_string(i)).c_str(), i + 1, objtest::at(float(i))));
    for (int i = 0; i < kInReach; ++i)
      placed.push_back(place("BenchKind", ("hero" + std::to_string(i)).c_str(), 1000 + i));
    ok = load(placed) == eResultSucceeded;
    kString error;
    kArchetypeRecord* archetypeRecord = records->loadArchetype(kToken("BenchLamp"), error);
    ok = ok && archetypeRecord != nullptr && archetype.initialise(*archetypeRecord, error);
    for (int i = 0; i < kActionables && ok; ++i) {
      kGameObjectRecord* record = place("BenchLamp", ("lamp copy" + std::to_string(i)).c_str(), 5000 + i);
      auto* lamp = static_cast<tBenchActable*>(manager.getGameObject(kToken(("lamp" + std::to_string(i)).c_str())));
      components.push_back(std::make_unique<aActionableComponent>());
      ok = lamp != nullptr && components.back()->initialise(*lamp, *record, objtest::at(float(i)), level, archetype, error);
    }
    for (int i = 0; i < kInReach; ++i)
      heroes.push_back(static_cast<tBenchActable*>(manager.getGameObject(kToken(("hero" + std::to_string(i)).c_str()))));
  }
  ~tReachLevel() override {
    components.clear();
    TearDown();
  }
  void TestBody() override {}

  void tick(bool contacts) {
    for (std::unique_ptr<aActionableComponent>& component : components) {
      if (contacts) {
        kCollisionInstance* own = component->getActionBoundsInstance();
        for (tBenchActable* hero : heroes) component->onCollide(*own, *own, hero, contact);
      }
      component->tick(kFrame);
    }
  }

  kContactData contact;
  aActionableArchetypeComponent archetype;
  std::vector<std::unique_ptr<aActionableComponent>> components;
  std::vector<tBenchActable*> heroes;
  bool ok = false;
};

void BM_ReachCycle_Quorvel(benchmark::State& state) {
  tReachLevel level;
  if (!level.ok) {
    state.SkipWithError("the actionable components did not initialise");
    return;
  }
  level.tick(true);
  level.tick(false);
  const unsigned long long before = engineMallocs();
  for (auto _ : state) {
    level.tick(true);
    level.tick(true);
    level.tick(false);
  }
  state.counters["allocs/tick"] =
      static_cast<double>(engineMallocs() - before) / (3.0 * kActionables * static_cast<double>(state.iterations()));
}

// The owner's answer, behind a virtual call as the component's is.
class tAllowAll {
 public:
  virtual ~tAllowAll() = default;
  virtual bool allow(int) const { return true; }
};

struct tVectorReach {
  tCountedVector<int> now;
  tCountedVector<int> last;
  tCountedVector<int> arrived;
  tCountedVector<int> left;
  tCountedVector<std::pair<int, bool>> inReach;
  long messages = 0;
  void tick(const tAllowAll& owner) {
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    arrived.clear();
    left.clear();
    std::set_difference(now.begin(), now.end(), last.begin(), last.end(), std::back_inserter(arrived));
    std::set_difference(last.begin(), last.end(), now.begin(), now.end(), std::back_inserter(left));
    for (int id : left) {
      auto at = std::lower_bound(inReach.begin(), inReach.end(), std::make_pair(id, false));
      if (at != inReach.end() && at->first == id) {
        messages += at->second ? 2 : 1;
        inReach.erase(at);
      }
    }
    for (int id : arrived) inReach.insert(std::lower_bound(inReach.begin(), inReach.end(), std::make_pair(id, false)), {id, false});
    for (std::pair<int, bool>& entry : inReach) {
      const bool allowed = owner.allow(entry.first);
      if (allowed != entry.second) ++messages;
      entry.second = allowed;
    }
    last.swap(now);
    now.clear();
  }
};

void BM_ReachCycle_SortedVector(benchmark::State& state) {
  std::vector<tVectorReach> components(kActionables);
  std::unique_ptr<tAllowAll> owner = std::make_unique<tAllowAll>();
  auto tick = [&](bool contacts) {
    for (tVectorReach& component : components) {
      if (contacts)
        for (int i = kInReach - 1; i >= 0; --i) component.now.push_back(1000 + i);
      component.tick(*owner);
    }
  };
  tick(true);
  tick(false);
  const unsigned long long before = qvbench::g_peerAllocations;
  for (auto _ : state) {
    tick(true);
    tick(true);
    tick(false);
  }
  benchmark::DoNotOptimize(components.front().messages);
  state.counters["allocs/tick"] = static_cast<double>(qvbench::g_peerAllocations - before) /
                                  (3.0 * kActionables * static_cast<double>(state.iterations()));
}

BENCHMARK(BM_LoopFrame_Quorvel);
BENCHMARK(BM_LoopFrame_FlatFades);
BENCHMARK(BM_ReachCycle_Quorvel);
BENCHMARK(BM_ReachCycle_SortedVector);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"FlatFades", "SortedVector"});
}
