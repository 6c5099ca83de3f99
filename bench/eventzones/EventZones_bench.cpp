// Event zones beside a hand-written loop making the same event-manager calls.
// - Crossing: 200 event zones, five objects crossing each per frame pair (all enter in one
//   frame, all leave in the next), four events per zone (on-enter and on-exit once,
//   while-entered and while-empty counted), each event name with one listener. The peer
//   keeps per zone a count of the objects inside and makes the starts and ends the zones
//   make, through the same event manager. Counter allocs/frame: engine heap blocks taken
//   per frame of all 200 zones.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/MiscZoneSystem/LevelZoneTestSupport.h"

namespace {

constexpr int kEventZones = 200;
constexpr int kCrossers = 5;
constexpr float kEventZoneFrame = 1.0f / 60.0f;

unsigned long long eventZoneMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

// Counts what it hears: one per event name.
class tCountingEventListener : public kiEventListener {
 public:
  void onEventStatusChange(const kToken&, s32, keEventStatusChangeType, s32, const kMessageVariantArray&) override {
    ++heard;
  }
  long heard = 0;
};

const char* const kBenchEventNames[4] = {"benchEnter", "benchExit", "benchInside", "benchEmpty"};

struct tListeners {
  void listen(kEventManager& events) {
    for (int i = 0; i < 4; ++i) {
      events.registerEventListener(listeners[i], kToken(kBenchEventNames[i]), kiEventListener::eEventStatusStart);
      events.registerEventListener(listeners[i], kToken(kBenchEventNames[i]), kiEventListener::eEventStatusEnd);
    }
  }
  tCountingEventListener listeners[4];
};

struct tEventZoneLevel : public levelzonetest::LevelZoneFixture {
  tEventZoneLevel() {
    SetUp();
    owner.add("BenchEvents", "inherits Zone;\noverride string typeName = \"aEventZone\";\n"
                             "string onEnterEvent = \"benchEnter\";\nbool onEnterEventReusable = false;\n"
                             "string onExitEvent = \"benchExit\";\nbool onExitEventReusable = false;\n"
                             "string whileEnteredEvent = \"benchInside\";\nstring whileEmptyEvent = \"benchEmpty\";\n");
    listeners.listen(level.events);
    std::vector<kGameObjectRecord*> placed;
    for (int z = 0; z < kEventZones; ++z) {
      placed.push_back(place("BenchEvents", "zone" + std::to_string(z), 10000 + z));
      for (int k = 0; k < kCrossers; ++k)
        placed.push_back(place("Toucher", "t" + std::to_string(z * kCrossers + k), 1 + z * kCrossers + k));
    }
    load(placed);
    for (int z = 0; z < kEventZones; ++z) {
      zones.push_back(object<aEventZone>("zone" + std::to_string(z)));
      for (int k = 0; k < kCrossers; ++k) touchers.push_back(toucher("t" + std::to_string(z * kCrossers + k)));
      ok = ok && zones.back() != nullptr && touchers.back() != nullptr;
    }
  }
  ~tEventZoneLevel() override { TearDown(); }
  void TestBody() override {}

  // One frame of every zone; with contacts, each zone's objects touch it first.
  void frame(bool contacts) {
    for (int z = 0; z < kEventZones; ++z) {
      aEventZone& zone = *zones[static_cast<size_t>(z)];
      if (contacts)
        for (int k = 0; k < kCrossers; ++k)
          zonetest::touch(zone.getTriggerZone(), *touchers[static_cast<size_t>(z * kCrossers + k)]);
      zone.tick(kEventZoneFrame);
    }
  }

  tListeners listeners;
  std::vector<aEventZone*> zones;
  std::vector<zonetest::Toucher*> touchers;
  bool ok = true;
};

void BM_EventZoneCrossing_Quorvel(benchmark::State& state) {
  tEventZoneLevel level;
  if (!level.ok) {
    state.SkipWithError("the zones did not load");
    return;
  }
  level.frame(true);  // the one-shot events fire once; the sets reach their working size
  level.frame(false);
  const unsigned long long before = eventZoneMallocs();
  for (auto _ : state) {
    level.frame(true);
    level.frame(false);
  }
  benchmark::DoNotOptimize(level.listeners.listeners[2].heard);
  state.counters["allocs/frame"] =
      static_cast<double>(eventZoneMallocs() - before) / (2.0 * static_cast<double>(state.iterations()));
}

// The same starts and ends, written out: a count per zone and once-flags for the one-shots.
struct tHandZone {
  s32 id = 0;
  s32 inside = 0;
  bool entered = false;
  bool exited = false;
};

void BM_EventZoneCrossing_HandLoop(benchmark::State& state) {
  kEventManager events;
  tListeners listeners;
  listeners.listen(events);
  const kToken enter(kBenchEventNames[0]), exitName(kBenchEventNames[1]), inside(kBenchEventNames[2]),
      empty(kBenchEventNames[3]);
  std::vector<tHandZone> zones(kEventZones);
  for (int z = 0; z < kEventZones; ++z) {
    zones[static_cast<size_t>(z)].id = 10000 + z;
    events.startEvent(10000 + z, empty, kMessageVariantArray());
  }
  auto frame = [&](bool contacts) {
    for (int z = 0; z < kEventZones; ++z) {
      tHandZone& zone = zones[static_cast<size_t>(z)];
      for (int k = 0; k < kCrossers; ++k) {
        kMessageVariantArray args;
        args.add(kMessageVariant(static_cast<s32>(1 + z * kCrossers + k)));
        if (contacts) {
          if (zone.inside++ == 0) events.endEvent(zone.id, empty);
          events.startEvent(zone.id, inside, args);
          if (!zone.entered) {
            zone.entered = true;
            events.startEvent(zone.id, enter, args);
          }
        } else {
          if (--zone.inside == 0) events.startEvent(zone.id, empty, args);
          events.endEvent(zone.id, inside);
          if (!zone.exited) {
            zone.exited = true;
            events.startEvent(zone.id, exitName, args);
          }
        }
      }
    }
  };
  frame(true);
  frame(false);
  const unsigned long long before = eventZoneMallocs();
  for (auto _ : state) {
    frame(true);
    frame(false);
  }
  benchmark::DoNotOptimize(listeners.listeners[2].heard);
  state.counters["allocs/frame"] =
      static_cast<double>(eventZoneMallocs() - before) / (2.0 * static_cast<double>(state.iterations()));
}

BENCHMARK(BM_EventZoneCrossing_Quorvel);
BENCHMARK(BM_EventZoneCrossing_HandLoop);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"HandLoop"});
}
