// One frame of the hero player controller against what a user would write instead.
//
// Quorvel: the local controller's mapping evaluates the remote's state, then the hero player
// controller ticks: seventeen actions polled by name, the speed ratio smoothed, the traversal
// components idle (nothing near the hero). The stick is held half up and the pointer is on
// the screen, so every step of the reading runs.
//
// UnorderedMap: the same remote state read by hand into std::unordered_map tables of
// booleans and floats keyed by the seventeen action names, then the same dead zone and
// smoothing of the move-speed ratio.
//
// allocs/tick counts the engine heap's blocks per frame once warm; structure allocs/tick is
// what filling a fresh command structure with the frame's one command costs on its own, so
// the difference is the controller's share (it should be 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "tests/game/HeroSystem/HeroControllerTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

u64 heroBenchMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// The controller tests' fixture, set up outside a test.
class HeroRig : public heroctltest::HeroControllerFixture {
 public:
  // The local controller straight, without the tests' tap layer.
  HeroRig() {
    SetUp();
    controller->assignController(local.get());
  }
  ~HeroRig() override { TearDown(); }
  void TestBody() override {}
  void hold() { inputFrame(heroctltest::tPad{0, 0.0f, 0.5f, 0.2f, 0.1f}, kFrame); }
  aLocalController& localController() { return *local; }
  aHeroPlayerController& hero() { return *controller; }
  const kTransform& heroAt() const { return heroTransform; }
};

void BM_HeroTick_Quorvel(benchmark::State& state) {
  HeroRig rig;
  rig.hold();
  for (int i = 0; i < 60; ++i) {
    rig.localController().tick(kFrame);
    aControllerCommandStructure commands;
    rig.hero().tick(kFrame, rig.heroAt(), commands);
  }
  const u64 before = heroBenchMallocs();
  for (auto _ : state) {
    rig.localController().tick(kFrame);
    aControllerCommandStructure commands;
    rig.hero().tick(kFrame, rig.heroAt(), commands);
    benchmark::DoNotOptimize(commands.getMoveSpeedRatio());
  }
  state.counters["allocs/tick"] =
      static_cast<double>(heroBenchMallocs() - before) / static_cast<double>(state.iterations());
  const u64 fillBefore = heroBenchMallocs();
  for (int i = 0; i < 100; ++i) {
    aControllerCommandStructure commands;
    commands.setMoveSpeedRatio(0.5f);
    commands.setMoveDirection(kVectorF3(0, 1, 0));
    commands.addCommand(aHeroPlayerController::LOCK_CAMERA_COMMAND, kMessageVariantArray(false));
    benchmark::DoNotOptimize(commands.getCommands().getCount());
  }
  state.counters["structure allocs/tick"] = static_cast<double>(heroBenchMallocs() - fillBefore) / 100.0;
}

// The hand-written reading: the remote's state into tables, then the ratio.
struct tHandReader {
  std::unordered_map<std::string, bool> triggered, active, released;
  std::unordered_map<std::string, float> value;
  float ratio = 0.0f;
  std::vector<bool> previous = std::vector<bool>(eDigitalButtonCount, false);

  void button(const kInputController& pad, const char* name, keDigitalButton b) {
    const bool down = pad.isButtonDown(b);
    triggered[name] = down && !previous[b];
    released[name] = !down && previous[b];
    active[name] = down;
    value[name] = down ? 1.0f : 0.0f;
    previous[b] = down;
  }
  void axis(const kInputController& pad, const char* name, keAnalogAxis a) {
    value[name] = pad.getAnalogAxisValue(a);
    active[name] = true;
  }
  void read(const kInputController& pad, float dt) {
    button(pad, "TOGGLE_FIRST_PERSON_MODE", eButtonRemoteMinus);
    button(pad, "JUMP", eButtonRemoteA);
    button(pad, "FRONT_ATTACK", eButtonRemoteB);
    button(pad, "THROW_OBJECT", eButtonNunchukZ);
    button(pad, "LOCK_CAMERA_BEHIND_PLAYER", eButtonNunchukC);
    button(pad, "RANGED_ATTACK", eButtonRemote2);
    button(pad, "ACTION_BUTTON", eButtonRemote1);
    axis(pad, "PLAYER_MOVEMENT_HORIZONTAL_AXIS", eAxisNunchukX);
    axis(pad, "PLAYER_MOVEMENT_VERTICAL_AXIS", eAxisNunchukY);
    button(pad, "PLAYER_MOVEMENT_DPAD_UP", eButtonRemoteDPadUp);
    button(pad, "PLAYER_MOVEMENT_DPAD_DOWN", eButtonRemoteDPadDown);
    button(pad, "PLAYER_MOVEMENT_DPAD_RIGHT", eButtonRemoteDPadRight);
    button(pad, "PLAYER_MOVEMENT_DPAD_LEFT", eButtonRemoteDPadLeft);
    axis(pad, "ORBITAL_CAMERA_ROTATE", eAxisPointerX);
    axis(pad, "FIRST_PERSON_CAMERA_ROTATION_AXIS", eAxisPointerX);
    axis(pad, "FIRST_PERSON_CAMERA_ELEVATION_AXIS", eAxisPointerY);
    button(pad, "POINTER_ON_SCREEN", eButtonRemotePointer);
    const float x = value["PLAYER_MOVEMENT_HORIZONTAL_AXIS"] + value["PLAYER_MOVEMENT_DPAD_RIGHT"] -
                    value["PLAYER_MOVEMENT_DPAD_LEFT"];
    const float y = value["PLAYER_MOVEMENT_VERTICAL_AXIS"] + value["PLAYER_MOVEMENT_DPAD_UP"] -
                    value["PLAYER_MOVEMENT_DPAD_DOWN"];
    float target = std::min(std::sqrt(x * x + y * y), 1.0f);
    if (target < 0.15f) target = 0.0f;
    ratio = ratio < target ? std::min(ratio + 2.5f * dt, target) : std::max(ratio - 5.0f * dt, target);
  }
};

void BM_HeroTick_UnorderedMap(benchmark::State& state) {
  HeroRig rig;
  rig.hold();
  kInputController* pad = kInputSystem::get()->getController(0);
  if (pad == nullptr) {
    state.SkipWithError("no remote");
    return;
  }
  tHandReader reader;
  for (auto _ : state) {
    reader.read(*pad, kFrame);
    benchmark::DoNotOptimize(reader.ratio);
  }
}

}  // namespace

BENCHMARK(BM_HeroTick_Quorvel);
BENCHMARK(BM_HeroTick_UnorderedMap);

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "Quorvel", std::vector<std::string>{"UnorderedMap"});
}
