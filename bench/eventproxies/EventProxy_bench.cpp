// 50 AND proxies of four conditions each over eight level events, driven by 2,000 starts and
// ends of those events: the time per change and "allocs/change", the engine heap's
// allocations per change (the event manager's and the objects' event dispatch included). The peer keeps the
// same running counts in a std::unordered_map<std::string, int> and evaluates the same
// conditions by hand after each change.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/framework/GameObjectSystem/kGameObjectManager.h"
#include "engine/framework/RecordSystem/kRecordManager.h"
#include "game/EventProxySystem/aEventProxy.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"

namespace {

constexpr int kProxies = 50;
constexpr int kEvents = 8;
constexpr int kChanges = 2000;

struct tCondition {
  int event;
  int op;  // 0 >, 1 >=, 2 <, 3 <=, 4 ==, 5 !=
  int threshold;
};

// Proxy p's four conditions.
tCondition conditionOf(int p, int c) {
  static const int ops[4] = {0, 1, 2, 5};
  static const int thresholds[4] = {0, 1, 3, 2};
  return tCondition{(p + c) % kEvents, ops[c], thresholds[c]};
}

std::string eventName(int e) { return "Ev" + std::to_string(e); }

std::string conditionText(const tCondition& c) {
  static const char* const texts[6] = {">", ">=", "<", "<=", "==", "!="};
  return eventName(c.event) + " " + texts[c.op] + " " + std::to_string(c.threshold);
}

// Change i: the event it touches, the instigator, and whether it starts (each instigator's
// instance runs for a few changes, so counts climb to about three and fall back).
struct tChange {
  int event;
  s32 who;
  bool starts;
};

std::vector<tChange> changes() {
  std::vector<tChange> out;
  for (int i = 0; static_cast<int>(out.size()) < kChanges; ++i) {
    const int event = (i * 3) % kEvents;
    out.push_back({event, 1000 + i, true});
    if (i >= 2) out.push_back({((i - 2) * 3) % kEvents, 1000 + i - 2, false});
  }
  out.resize(kChanges);
  return out;
}

class ProxyLevel {
 public:
  ProxyLevel() {
    objtest::registerTestKinds();
    registerFactory_aEventProxyANDArchetype();
    owner.add("Thing", objtest::baseDDF());
    records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    level.manager = &manager;
    kString error;
    manager.initialise1(records, level, error);
    for (int p = 0; p < kProxies; ++p) {
      std::string items = "inherits Thing;\noverride string typeName = \"aEventProxyAND\";\nstring event = \"Out" +
                          std::to_string(p) + "\";\nbool eventTogglesOnAndOff = true;\nstring[] conditions = {";
      for (int c = 0; c < 4; ++c) items += (c > 0 ? ", \"" : "\"") + conditionText(conditionOf(p, c)) + "\"";
      items += "};\n";
      const std::string kind = "Proxy" + std::to_string(p);
      owner.add(kind.c_str(), items.c_str());
      kArchetypeRecord* record = records->loadArchetype(kToken(kind.c_str()), error);
      kGameObjectRecord* placed = new (kMemorySystem::getDefaultHeap())
          kGameObjectRecord(*record, objtest::at(0.0f), kToken(("p" + std::to_string(p)).c_str()), p + 1);
      records->backwardsCompatibilityAdd(placed);
      manager.initialise2(placed, records, error);
    }
    manager.initialise3(error);
    for (int e = 0; e < kEvents; ++e) names.push_back(kToken(eventName(e).c_str()));
  }
  ~ProxyLevel() { manager.clear(); }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kRecordManager* records = nullptr;
  std::vector<kToken> names;
};

void BM_ProxyChanges_aEventProxy(benchmark::State& state) {
  ProxyLevel w;
  const std::vector<tChange> script = changes();
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  const kMessageVariantArray none;
  auto run = [&] {
    for (const tChange& c : script) {
      if (c.starts)
        w.level.events.startEvent(c.who, w.names[c.event], none);
      else
        w.level.events.endEvent(c.who, w.names[c.event]);
    }
  };
  run();  // warm the manager's tables
  const u64 before = heap != nullptr ? heap->getMallocCount() : 0;
  for (auto _ : state) run();
  const u64 after = heap != nullptr ? heap->getMallocCount() : 0;
  state.counters["allocs/change"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations() * kChanges);
  state.SetItemsProcessed(state.iterations() * kChanges);
}

// The proxies' own share: every proxy hears a change and evaluates its four conditions, with
// counts that leave each where it is ("allocs/notice" shows what the proxy itself allocates).
void BM_ProxyNotices_aEventProxy(benchmark::State& state) {
  ProxyLevel w;
  std::vector<aBaseEventProxy*> proxies;
  for (int p = 0; p < kProxies; ++p) {
    const std::string name = "p" + std::to_string(p);
    proxies.push_back(static_cast<aBaseEventProxy*>(w.manager.getGameObject(kToken(name.c_str()))));
  }
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  for (aBaseEventProxy* proxy : proxies) proxy->event_eventChange(0, 0);
  const u64 before = heap != nullptr ? heap->getMallocCount() : 0;
  for (auto _ : state)
    for (aBaseEventProxy* proxy : proxies) proxy->event_eventChange(0, 0);
  const u64 after = heap != nullptr ? heap->getMallocCount() : 0;
  state.counters["allocs/notice"] =
      static_cast<double>(after - before) / static_cast<double>(state.iterations() * kProxies);
  state.SetItemsProcessed(state.iterations() * kProxies);
}

void BM_ProxyChanges_Hand(benchmark::State& state) {
  const std::vector<tChange> script = changes();
  std::unordered_map<std::string, int> counts;
  std::vector<std::string> names;
  for (int e = 0; e < kEvents; ++e) names.push_back(eventName(e));
  std::vector<bool> raised(kProxies, false);
  std::vector<std::vector<int>> listeners(kEvents);
  for (int p = 0; p < kProxies; ++p)
    for (int c = 0; c < 4; ++c) listeners[conditionOf(p, c).event].push_back(p);
  int toggles = 0;
  for (auto _ : state) {
    for (const tChange& c : script) {
      counts[names[c.event]] += c.starts ? 1 : -1;
      for (int p : listeners[c.event]) {
        bool holds = true;
        for (int k = 0; k < 4 && holds; ++k) {
          const tCondition cond = conditionOf(p, k);
          const auto found = counts.find(names[cond.event]);
          const int n = found != counts.end() ? found->second : 0;
          switch (cond.op) {
            case 0: holds = n > cond.threshold; break;
            case 1: holds = n >= cond.threshold; break;
            case 2: holds = n < cond.threshold; break;
            case 3: holds = n <= cond.threshold; break;
            case 4: holds = n == cond.threshold; break;
            default: holds = n != cond.threshold; break;
          }
        }
        if (holds != raised[p]) {
          raised[p] = holds;
          ++toggles;
        }
      }
    }
  }
  benchmark::DoNotOptimize(toggles);
  state.SetItemsProcessed(state.iterations() * kChanges);
}

BENCHMARK(BM_ProxyChanges_aEventProxy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProxyNotices_aEventProxy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProxyChanges_Hand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aEventProxy", "Hand"); }
