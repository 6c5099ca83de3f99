// The controls through the controller system, as the game uses them: loading a controller
// mapping of 60 actions in 3 blocks from a disc archive for 4 slots, and one frame of play on
// 4 slots (the system's tick, then 20 action queries over all slots), against a hand-written
// baseline that answers the same queries from std::unordered_map<std::string, bool> tables
// filled each frame from the same remotes' buttons.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/BenchDisc.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/InputSystem/kInputSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ControllerSystem/aControllerSystem.h"
#include "platform/kpad/kpad.h"
#include "platform/vi/vi.h"
#include "platform/wpad/wpad.h"

namespace {

constexpr int kSlots = 4;
constexpr int kActionsPerBlock = 20;
constexpr const char* kMappingFile = "GAMEDATA/CONTROLS/BENCH_CONTROLLERS.XML";

struct tBinding {
  const char* button;  // input name on the remote
  keDigitalButton code;
};
const tBinding s_bindings[] = {
    {"WiiRemote_A", eButtonRemoteA},           {"WiiRemote_B", eButtonRemoteB},
    {"WiiRemote_1", eButtonRemote1},           {"WiiRemote_2", eButtonRemote2},
    {"WiiRemote_Plus", eButtonRemotePlus},     {"WiiRemote_Minus", eButtonRemoteMinus},
    {"WiiRemote_DpadUp", eButtonRemoteDPadUp}, {"WiiRemote_DpadDown", eButtonRemoteDPadDown},
    {"WiiRemote_DpadLeft", eButtonRemoteDPadLeft}, {"WiiRemote_DpadRight", eButtonRemoteDPadRight},
};
constexpr int kBindings = static_cast<int>(sizeof(s_bindings) / sizeof(s_bindings[0]));

std::string actionName(int i) { return "BENCH_ACTION_" + std::to_string(i); }

// Three blocks of 20 actions: single buttons, alternatives, chords, scaled and compared axes.
const std::string& mappingText() {
  static const std::string s_text = [] {
    std::string xml = "<?xml version=\"1.0\"?>\n<Base>\n<Mappings>\n";
    const char* blocks[] = {"priority=\"0\" devices=\"WiiRemote WiiNunchuk\"", "priority=\"1\" devices=\"WiiRemote\"",
                            "priority=\"2\" devices=\"WiiRemote\""};
    for (int b = 0; b < 3; ++b) {
      xml += std::string("<Controller name=\"Block") + std::to_string(b) + "\" " + blocks[b] + ">\n";
      for (int i = 0; i < kActionsPerBlock; ++i) {
        const char* first = s_bindings[(i + b) % kBindings].button;
        const char* second = s_bindings[(i + b + 3) % kBindings].button;
        std::string input;
        switch (i % 5) {
          case 0: input = first; break;
          case 1: input = std::string(first) + " OR " + second; break;
          case 2: input = std::string(first) + " AND " + second; break;
          case 3: input = b == 0 ? "-1 * WiiNunchuk_Vertical LT -0.5" : "WiiRemote_Pointer_Horizontal GT 0.25"; break;
          default: input = std::string("0.5f * ") + first; break;
        }
        xml += "  <Action name=\"" + actionName(i) + "\" input=\"" + input + "\"/>\n";
      }
      xml += "</Controller>\n";
    }
    return xml + "</Mappings>\n</Base>\n";
  }();
  return s_text;
}

// The console's input system with a remote and nunchuk on every slot, buttons held in a
// pattern that changes from frame to frame.
class tRemotes {
 public:
  tRemotes() {
    WPADHostReset();
    VIHostReset();
    kInputSystem::set(new (kMemorySystem::getDefaultHeap()) kInputSystem());
    kInputSystem::get()->initialise();
    for (s32 chan = 0; chan < kSlots; ++chan) WPADHostConnect(chan, WPAD_DEV_NUNCHUK);
    frame();
  }
  ~tRemotes() {
    kInputSystem::destroy();
    WPADHostReset();
  }
  void frame() {
    static const u32 patterns[] = {KPAD_BUTTON_A, KPAD_BUTTON_A | KPAD_BUTTON_B, KPAD_BUTTON_1 | KPAD_BUTTON_UP, 0};
    for (s32 chan = 0; chan < kSlots; ++chan) {
      KPADStatus sample = KPADHostRestingSample();
      sample.hold = patterns[(m_frame + chan) % 4];
      KPADHostPushSample(chan, sample);
    }
    ++m_frame;
    kInputSystem::get()->tick(1.0f / 60.0f);
  }
  // A new input frame every 64 iterations, outside the timing, so the buttons change.
  void everyFewIterations(benchmark::State& state) {
    if ((++m_iterations & 63) != 0) return;
    state.PauseTiming();
    frame();
    state.ResumeTiming();
  }

 private:
  int m_frame = 0;
  int m_iterations = 0;
};

// The 20 queries of a frame: the first 20 actions, triggered or active by turns.
template <class tAsk>
int askQueries(tAsk ask) {
  int answered = 0;
  for (int q = 0; q < 20; ++q) answered += ask(q, (q & 1) != 0);
  return answered;
}

// The disc with the mapping file, and the remotes.
struct tSetUp {
  qvbench::tBenchDisc disc{"quorvel_bench_controls", {qvbench::textMember(kMappingFile, mappingText())}};
  tRemotes remotes;
};

// A controller system with its local controllers, loaded from the disc; null (and the
// benchmark skipped) when the mapping does not load whole.
aControllerSystem* loadControllers(benchmark::State& state) {
  aControllerSystem* controllers = new (kMemorySystem::getDefaultHeap()) aControllerSystem();
  const bool loaded = controllers->initialize(kString(kMappingFile));
  s32 actions = 0;
  if (loaded && controllers->getLocalControllerCount() == kSlots) {
    const aControllerMapping& mapping = controllers->getLocalController(0)->getMapping();
    for (s32 b = 0; b < mapping.getBlockCount(); ++b) actions += mapping.getBlock(b)->actions.getCount();
  }
  if (actions == 3 * kActionsPerBlock) return controllers;
  delete controllers;
  state.SkipWithError("the mapping was not loaded");
  return nullptr;
}

void BM_LoadMapping60_aControllerSystem(benchmark::State& state) {
  tSetUp setUp;
  if (!setUp.disc.ok()) {
    state.SkipWithError("no disc");
    return;
  }
  for (auto _ : state) {
    aControllerSystem* controllers = loadControllers(state);
    if (controllers == nullptr) return;
    benchmark::DoNotOptimize(controllers);
    delete controllers;
  }
  state.SetItemsProcessed(state.iterations() * 3 * kActionsPerBlock);
}

void BM_TickAndQuery4Slots_aControllerSystem(benchmark::State& state) {
  tSetUp setUp;
  aControllerSystem* controllers = setUp.disc.ok() ? loadControllers(state) : nullptr;
  if (controllers == nullptr) return;
  std::vector<kToken> names;
  for (int i = 0; i < kActionsPerBlock; ++i) names.emplace_back(actionName(i).c_str());
  long answered = 0;
  for (auto _ : state) {
    setUp.remotes.everyFewIterations(state);
    controllers->tick(1.0f / 60.0f);
    answered += askQueries([&](int q, bool active) {
      return (active ? controllers->isInputActive(names[q]) : controllers->isInputTriggered(names[q])) ? 1 : 0;
    });
  }
  benchmark::DoNotOptimize(answered);
  delete controllers;
  state.SetItemsProcessed(state.iterations() * 20);
}

void BM_TickAndQuery4Slots_StdUnorderedMap(benchmark::State& state) {
  tRemotes remotes;
  // The hand-written table: every action of the remote-and-nunchuk block read as its first
  // button, held in maps of triggered and active flags per slot.
  std::vector<std::pair<std::string, keDigitalButton>> table;
  for (int i = 0; i < kActionsPerBlock; ++i) table.push_back({actionName(i), s_bindings[i % kBindings].code});
  std::vector<std::unordered_map<std::string, bool>> triggered(kSlots), active(kSlots);
  std::vector<std::string> names;
  for (int i = 0; i < kActionsPerBlock; ++i) names.push_back(actionName(i));
  long answered = 0;
  for (auto _ : state) {
    remotes.everyFewIterations(state);
    for (s32 slot = 0; slot < kSlots; ++slot) {
      const kInputController* controller = kInputSystem::get()->getController(slot);
      for (const auto& [name, button] : table) {
        triggered[slot][name] = controller != nullptr && controller->isButtonPressed(button);
        active[slot][name] = controller != nullptr && controller->isButtonDown(button);
      }
    }
    answered += askQueries([&](int q, bool wantActive) {
      bool any = false;
      for (s32 slot = 0; slot < kSlots; ++slot) {
        const auto& map = wantActive ? active[slot] : triggered[slot];
        const auto it = map.find(names[q]);
        any |= it != map.end() && it->second;
      }
      return any ? 1 : 0;
    });
  }
  benchmark::DoNotOptimize(answered);
  state.SetItemsProcessed(state.iterations() * 20);
}

BENCHMARK(BM_LoadMapping60_aControllerSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAndQuery4Slots_aControllerSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAndQuery4Slots_StdUnorderedMap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aControllerSystem", "StdUnorderedMap"); }
