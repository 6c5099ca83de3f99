// One frame of 300 switches (100 actionable, 100 hittable, 100 pressure plates) beside a
// hand-written two-state loop.
// - Frame*_Quorvel: the switches placed through the object manager, each ticked once per
//   frame (state machine, child elements, sound, and the kind's actionable component, hit box
//   or trigger zone). "Idle": nobody uses them. "Busy": every frame 10 levers are actioned, 10
//   targets take an accepted hit and 10 plates are stepped on or off, so 30 switches change
//   state and fire their level events.
// - Frame*_Hand: 300 plain records with an off flag, a use count and the four event flags; a
//   use toggles the flag and makes the same kEventManager start and end calls the switches
//   make for their four events (turned-on and turned-off events start once, while-events
//   follow the state).
// Counter allocs/frame: engine-heap blocks taken per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/EventSystem/kEventManager.h"
#include "engine/framework/StateSystem/kStateEngineSystem.h"
#include "engine/framework/TextPakSystem/kTextPakSystem.h"
#include "tests/game/SwitchSystem/SwitchTestSupport.h"

namespace {

constexpr int kPerKind = 100;
constexpr int kUsedPerKind = 10;
constexpr float kFrame = 1.0f / 60.0f;

unsigned long long engineMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

// A prop that only keeps its animation state: nothing is logged per play.
class tQuietProp : public kPropInstance {
 public:
  void playAnimation(const kToken& name, const kAnimationParams& params) override {
    m_state.m_name = name;
    m_state.m_speed = params.m_playSpeed;
    m_state.m_mode = kAnimationState::MODE_PLAYING;
    m_state.m_duration = 2.0f;
    m_state.m_position = 0.0f;
  }
};

std::vector<qvtools::PakMember> discFiles() {
  std::vector<char> pak;
  std::string error;
  if (!qvtools::buildTextPak({{"SWITCH.SEL", switchtest::switchSel()}}, false, pak, error)) {
    std::fprintf(stderr, "cannot build the disc: %s\n", error.c_str());
    std::exit(1);
  }
  return {{"GAMEDATA/SEL/SEL_PAK.PAK", std::vector<uint8_t>(pak.begin(), pak.end())}};
}

struct tSwitchLevel {
  tSwitchLevel() : disc("quorvel_bench_switches", discFiles()) {
    if (!disc.ok()) return;
    kTextPakSystem::set(new (kMemorySystem::getDefaultHeap()) kTextPakSystem());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    kStateEngineSystem::get()->initialise();
    kStateEngineSystem::get()->setPakDirectory(kString("GAMEDATA/SEL"), kString());
    if (!kStateEngineSystem::get()->loadPak(true)) return;
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    objtest::registerTestKinds();
    registerFactory_aActionableSwitchArchetype();
    registerFactory_aHittableSwitchArchetype();
    registerFactory_aPressurePlateSwitchArchetype();
    zonetest::registerToucher(owner);
    owner.add("Thing", objtest::baseDDF());
    owner.add("Lever", switchtest::plainKind("aActionableSwitch", switchtest::kActionItems).c_str());
    owner.add("Target", switchtest::plainKind("aHittableSwitch", switchtest::lines(switchtest::hitItems())).c_str());
    owner.add("Plate", switchtest::plainKind("aPressurePlateSwitch",
                                             zonetest::zoneItems() + "float timeToDelayTurningOff = 0.5;\n")
                           .c_str());
    // Turned-on and turned-off events start once each: events started on every turn and never
    // ended would pile up in the event manager frame after frame.
    for (const char* kind : {"Lever", "Target", "Plate"})
      owner.add((std::string(kind) + "Once").c_str(),
                (std::string("inherits ") + kind +
                 ";\noverride bool turnedOnEventReusable = false;\noverride bool turnedOffEventReusable = false;\n")
                    .c_str());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    level.world = &world;
    sound.give(world);
    kString error;
    manager.initialise1(records, level, error);
    const char* const kinds[3] = {"LeverOnce", "TargetOnce", "PlateOnce"};
    for (int i = 0; i < 3 * kPerKind; ++i) {
      kArchetypeRecord* archetype = records->loadArchetype(kToken(kinds[i / kPerKind]), error);
      if (archetype == nullptr) return;
      const std::string name = "s" + std::to_string(i);
      auto* record = new (kMemorySystem::getDefaultHeap())
          kGameObjectRecord(*archetype, objtest::at(3.0f * static_cast<float>(i)), kToken(name.c_str()), 1000 + i);
      record->getInstanceValues().insert(kToken("propInstance"), kDDFVariant(static_cast<kInstance*>(&props.emplace_back())));
      records->backwardsCompatibilityAdd(record);
      if (manager.initialise2(record, records, error) != eResultSucceeded) return;
    }
    kArchetypeRecord* toucher = records->loadArchetype(kToken("Toucher"), error);
    auto* record = new (kMemorySystem::getDefaultHeap()) kGameObjectRecord(*toucher, objtest::at(0.0f), kToken("walker"), 1);
    records->backwardsCompatibilityAdd(record);
    if (manager.initialise2(record, records, error) != eResultSucceeded) return;
    manager.initialise3(error);
    walker = static_cast<zonetest::Toucher*>(manager.getGameObject(kToken("walker")));
    for (int i = 0; i < 3 * kPerKind; ++i) {
      switches.push_back(static_cast<aBaseSwitch*>(manager.getGameObject(kToken(("s" + std::to_string(i)).c_str()))));
      if (switches.back() == nullptr) return;
      switches.back()->onActivate();
    }
    aDamageMask hit;
    hit += kToken("Melee");
    hit += kToken("PlayerGenerated");
    hitArgs = kMessageVariantArray(static_cast<s32>(1), hit.toS32(), kVectorF3(), 1.0f, kToken());
    ok = true;
  }
  ~tSwitchLevel() {
    manager.clear();
    level.world = nullptr;
    aAudioSystem::destroy();
    kStateEngineSystem::destroy();
    kTextPakSystem::destroy();
  }

  void frame(bool busy) {
    if (busy) {
      for (int i = 0; i < kUsedPerKind; ++i) {
        static_cast<aActionableSwitch*>(switches[static_cast<size_t>(i)])->onAction(*walker);
        switches[static_cast<size_t>(kPerKind + i)]->processMessage(hitMessage, hitArgs);
        if (stepOn)
          zonetest::touch(static_cast<aPressurePlateSwitch*>(switches[static_cast<size_t>(2 * kPerKind + i)])
                              ->getTriggerZone(),
                          *walker);
      }
      stepOn = !stepOn;
    }
    for (aBaseSwitch* s : switches) s->tick(kFrame);
  }

  qvbench::tBenchDisc disc;
  soundtest::SoundSupply sound;
  ddftest::tMemoryDDFOwner owner;
  levelzonetest::SpyLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  proptest::PropWorld world;
  std::deque<tQuietProp> props;
  std::vector<aBaseSwitch*> switches;
  zonetest::Toucher* walker = nullptr;
  const kToken hitMessage{"message_hit"};
  kMessageVariantArray hitArgs;
  bool stepOn = true;
  bool ok = false;
};

void runQuorvel(benchmark::State& state, bool busy) {
  tSwitchLevel level;
  if (!level.ok) {
    state.SkipWithError("the switches did not initialise");
    return;
  }
  for (int warm = 0; warm < 4; ++warm) level.frame(busy);  // machines settled, arrays at their working size
  const unsigned long long before = engineMallocs();
  for (auto _ : state) level.frame(busy);
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_FrameIdle_Quorvel(benchmark::State& state) { runQuorvel(state, false); }
void BM_FrameBusy_Quorvel(benchmark::State& state) { runQuorvel(state, true); }

// ---- the peer -------------------------------------------------------------------------------

struct tHandSwitch {
  s32 id;
  bool off = true;
  bool whileOnRunning = false;
  bool whileOffRunning = false;
  bool onStarted = false;
  bool offStarted = false;
  float timer = 0.0f;
};

void runHand(benchmark::State& state, bool busy) {
  kEventManager events;
  const kToken on("on"), off("off"), whileOn("whileOn"), whileOff("whileOff");
  const kMessageVariantArray none;
  std::vector<tHandSwitch> switches(3 * kPerKind);
  for (int i = 0; i < 3 * kPerKind; ++i) {
    switches[static_cast<size_t>(i)].id = 1000 + i;
    events.startEvent(1000 + i, whileOff, none);
    switches[static_cast<size_t>(i)].whileOffRunning = true;
  }
  auto use = [&](tHandSwitch& s) {
    s.off = !s.off;
    if (s.off) {
      if (!s.offStarted) events.startEvent(s.id, off, none);
      s.offStarted = true;
      if (s.whileOnRunning) events.endEvent(s.id, whileOn);
      if (!s.whileOffRunning) events.startEvent(s.id, whileOff, none);
    } else {
      if (!s.onStarted) events.startEvent(s.id, on, none);
      s.onStarted = true;
      if (s.whileOffRunning) events.endEvent(s.id, whileOff);
      if (!s.whileOnRunning) events.startEvent(s.id, whileOn, none);
    }
    s.whileOnRunning = !s.off;
    s.whileOffRunning = s.off;
  };
  bool stepOn = true;
  const unsigned long long before = engineMallocs();
  for (auto _ : state) {
    if (busy) {
      for (int i = 0; i < kUsedPerKind; ++i) {
        use(switches[static_cast<size_t>(i)]);
        use(switches[static_cast<size_t>(kPerKind + i)]);
        tHandSwitch& plate = switches[static_cast<size_t>(2 * kPerKind + i)];
        if (stepOn == plate.off) use(plate);
      }
      stepOn = !stepOn;
    }
    for (tHandSwitch& s : switches)
      if (s.timer > 0.0f) s.timer -= kFrame;
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
}

void BM_FrameIdle_Hand(benchmark::State& state) { runHand(state, false); }
void BM_FrameBusy_Hand(benchmark::State& state) { runHand(state, true); }

BENCHMARK(BM_FrameIdle_Quorvel);
BENCHMARK(BM_FrameIdle_Hand);
BENCHMARK(BM_FrameBusy_Quorvel);
BENCHMARK(BM_FrameBusy_Hand);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Hand"); }
