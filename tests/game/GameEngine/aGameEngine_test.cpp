// The game-state stack driven by scripts: each frame applies a list of pushes and pops and
// then ticks the stack; the test compares the calls the states received, in order.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/GameEngine/GameStateScript.h"

namespace {

using gamestate_test::ScriptedState;
typedef std::vector<std::string> tLog;

// One operation of a frame: "+A" pushes opaque A, "~A" pushes translucent A, "-A" pops A,
// ">A" pops to A, "<A" pops A and everything above it.
struct Frame {
  std::vector<std::string> ops;
  tLog expected;           // calls made during the frame's tick, in order
  std::string focus;       // the focused states afterwards, top first
  std::string current;     // the current state afterwards ("" for none)
};

struct StackScript {
  const char* name;
  std::vector<Frame> frames;
};

class StackHarness {
 public:
  ScriptedState& state(const std::string& name, bool translucent) {
    auto found = states_.find(name);
    if (found != states_.end()) return *found->second;
    ScriptedState* made = new (kMemorySystem::getDefaultHeap()) ScriptedState(log, name.c_str(), translucent);
    states_[name] = made;
    return *made;
  }
  void apply(const std::string& op) {
    const std::string name = op.substr(1);
    switch (op[0]) {
      case '+': engine.pushState(&state(name, false)); break;
      case '~': engine.pushState(&state(name, true)); break;
      case '-': engine.popState(state(name, false)); break;
      case '>': engine.popTo(state(name, false)); break;
      case '<': engine.popToBelow(state(name, false)); break;
      default: FAIL() << "bad op " << op;
    }
  }
  std::string focus() const {
    std::string text;
    for (s32 i = 0; i < engine.getFocusedStates().getCount(); ++i) text += engine.getFocusedStates()[i]->getName().str();
    return text;
  }
  std::string current() const {
    return engine.getCurrentState() != nullptr ? engine.getCurrentState()->getName().str() : "";
  }
  // Forget the states the stack deleted (their last log line says so).
  void forgetDeleted() {
    for (const std::string& line : log)
      if (line.rfind("delete ", 0) == 0) states_.erase(line.substr(7));
  }

  tLog log;
  aGameEngine engine;

 private:
  std::map<std::string, ScriptedState*> states_;
};

const StackScript kStackScripts[] = {
    {"OpaqueOverOpaqueDefocusesTheOneBelow",
     {{{"+A"}, {"focus A"}, "A", "A"},
      {{"+B"}, {"tick A", "defocus A", "focus B"}, "B", "B"},
      {{"-B"}, {"tick B", "defocus B", "delete B", "focus A"}, "A", "A"}}},
    {"TranslucentKeepsTheStateBelowFocused",
     {{{"+A"}, {"focus A"}, "A", "A"},
      {{"~B"}, {"tick A", "focus B"}, "BA", "B"},
      {{}, {"tick B"}, "BA", "B"}}},
    {"NewTranslucentStatesAreFocusedDeepestFirst",
     {{{"+A", "~B", "~C"}, {"focus A", "focus B", "focus C"}, "CBA", "C"}}},
    {"APopBelowTheTopWaitsAndThenGoesWithTheTop",
     {{{"+A", "~B"}, {"focus A", "focus B"}, "BA", "B"},
      {{"-A"}, {"tick B"}, "BA", "B"},
      {{"-B"}, {"tick B", "defocus B", "defocus A", "delete B", "delete A"}, "", ""}}},
    {"PushedAndPoppedInOneFrameIsDeletedWithoutCalls",
     {{{"+A"}, {"focus A"}, "A", "A"},
      {{"+B", "-B"}, {"tick A", "delete B"}, "A", "A"}}},
    {"PopToBelowTheBottomEmptiesTheStack",
     {{{"+A", "+B"}, {"focus B"}, "B", "B"},
      {{"<A"}, {"tick B", "defocus B", "delete B", "delete A"}, "", ""}}},
    {"PopToTheTopPopsNothing",
     {{{"+A", "+B"}, {"focus B"}, "B", "B"},
      {{">B"}, {"tick B"}, "B", "B"}}},
    {"PopToAPinnedStateEmptiesTheStack",
     {{{"+A", "+B", "+C"}, {"focus C"}, "C", "C"},
      {{"-B", ">B"}, {"tick C", "defocus C", "delete C", "delete B", "delete A"}, "", ""}}},
};

class StackScriptTest : public ::testing::TestWithParam<StackScript> {};

TEST_P(StackScriptTest, FramesGiveTheRecordedCalls) {
  StackHarness harness;
  s32 number = 0;
  for (const Frame& frame : GetParam().frames) {
    ++number;
    for (const std::string& op : frame.ops) harness.apply(op);
    harness.log.clear();
    harness.engine.tick(1.0f / 60.0f);
    EXPECT_EQ(harness.log, frame.expected) << "frame " << number;
    EXPECT_EQ(harness.focus(), frame.focus) << "frame " << number;
    EXPECT_EQ(harness.current(), frame.current) << "frame " << number;
    harness.forgetDeleted();
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, StackScriptTest, ::testing::ValuesIn(kStackScripts),
                         [](const ::testing::TestParamInfo<StackScript>& info) { return std::string(info.param.name); });

TEST(GameEngineTest, AStateThatPopsItselfOnFocusHandsOverInTheSameFrame) {
  StackHarness harness;
  ScriptedState& boot = harness.state("Boot", false);
  boot.onFocusAction = [&harness](ScriptedState& self, aGameEngine& engine) {
    engine.popState(self);
    engine.pushState(&harness.state("C", false));
    engine.pushState(&harness.state("B", false));
    engine.pushState(&harness.state("A", false));
  };
  harness.engine.pushState(&boot);
  harness.engine.tick(0.0f);
  EXPECT_EQ(harness.log, (tLog{"focus Boot", "defocus Boot", "delete Boot", "focus A"}));
  EXPECT_EQ(harness.current(), "A");
  EXPECT_EQ(harness.engine.getStates().getCount(), 3);
}

TEST(GameEngineTest, TheFocusUpdateStopsAfterTenPassesAndGoesOnNextFrame) {
  StackHarness harness;
  s32 made = 0;
  // Every state that gains focus pushes another one over itself.
  std::function<void(ScriptedState&, aGameEngine&)> grow = [&](ScriptedState&, aGameEngine& engine) {
    ScriptedState& next = harness.state("S" + std::to_string(++made), false);
    next.onFocusAction = made < 15 ? grow : nullptr;
    engine.pushState(&next);
  };
  ScriptedState& first = harness.state("S0", false);
  first.onFocusAction = grow;
  harness.engine.pushState(&first);
  harness.engine.tick(0.0f);
  // Ten passes focus S0 to S9; S10 waits on the stack for the next frame.
  EXPECT_EQ(harness.focus(), "S9");
  EXPECT_EQ(harness.current(), "S10");
  harness.log.clear();
  harness.engine.tick(0.0f);
  EXPECT_EQ(harness.log.front(), "tick S10");
  EXPECT_EQ(harness.focus(), "S15");
}

TEST(GameEngineTest, OnlyTheCurrentStateRendersAndFinalises) {
  StackHarness harness;
  harness.engine.render();
  harness.engine.finalise();
  EXPECT_TRUE(harness.log.empty());
  harness.engine.pushState(&harness.state("A", false));
  harness.engine.pushState(&harness.state("B", true));
  harness.engine.tick(0.0f);
  harness.log.clear();
  harness.engine.render();
  harness.engine.finalise();
  EXPECT_EQ(harness.log, (tLog{"render B", "finalise B"}));
}

TEST(GameEngineTest, FindsStatesByNameAndParent) {
  StackHarness harness;
  ScriptedState& a = harness.state("A", false);
  ScriptedState& b = harness.state("B", false);
  ScriptedState& a2 = harness.state("A2", false);
  harness.engine.pushState(&a);
  harness.engine.pushState(&b);
  EXPECT_EQ(harness.engine.getTop(), &b);  // before any focus update
  EXPECT_EQ(harness.engine.getGameState(kString("A")), &a);
  EXPECT_EQ(harness.engine.getGameState(kString("C")), nullptr);
  EXPECT_EQ(harness.engine.getParentState(b), &a);
  EXPECT_EQ(harness.engine.getParentState(a), nullptr);
  EXPECT_EQ(harness.engine.getParentState(a2), nullptr);  // not on the stack
  delete &a2;
}

TEST(GameEngineTest, APushBeyondThirtyTwoStatesIsRefusedAndDeleted) {
  StackHarness harness;
  for (s32 i = 0; i < aGameEngine::MAX_STATES; ++i)
    ASSERT_TRUE(harness.engine.pushState(&harness.state("S" + std::to_string(i), false)));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(harness.engine.pushState(&harness.state("Extra", false)));
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("state Extra is refused"), std::string::npos) << report;
  EXPECT_EQ(harness.log.back(), "delete Extra");
  EXPECT_EQ(harness.engine.getStates().getCount(), aGameEngine::MAX_STATES);
}

TEST(GameEngineTest, ReleaseDeletesEveryStateWithoutDefocus) {
  StackHarness harness;
  harness.engine.pushState(&harness.state("A", false));
  harness.engine.pushState(&harness.state("B", true));
  harness.engine.tick(0.0f);
  harness.log.clear();
  harness.engine.release();
  EXPECT_EQ(harness.log, (tLog{"delete B", "delete A"}));
  EXPECT_EQ(harness.engine.getCurrentState(), nullptr);
  EXPECT_TRUE(harness.engine.getFocusedStates().isEmpty());
}

TEST(GameEngineTest, ExclusiveRenderingFollowsTheCurrentState) {
  StackHarness harness;
  EXPECT_FALSE(harness.engine.shouldTickExclusively());
  ScriptedState& video = harness.state("Video", false);
  video.exclusive = true;
  harness.engine.pushState(&video);
  EXPECT_FALSE(harness.engine.shouldTickExclusively());  // not current before the focus update
  harness.engine.tick(0.0f);
  EXPECT_TRUE(harness.engine.shouldTickExclusively());
}

TEST(GameEngineTest, TheReportHookHearsEveryPushAndFocus) {
  tLog heard;
  aGameEngine::setReportHook(
      [](const char* what, const aGameState& state, void* context) {
        static_cast<tLog*>(context)->push_back(std::string(what) + " " + state.getName().str());
      },
      &heard);
  StackHarness harness;
  harness.engine.pushState(&harness.state("A", false));
  harness.engine.pushState(&harness.state("B", true));
  harness.engine.tick(0.0f);
  aGameEngine::setReportHook(nullptr, nullptr);
  harness.engine.pushState(&harness.state("C", false));
  EXPECT_EQ(heard, (tLog{"push A", "push B", "focus A", "focus B"}));
}

TEST(GameEngineTest, TheForcedActIsKept) {
  aGameEngine engine;
  EXPECT_TRUE(engine.getForcedActRef().isEmpty());
  engine.setForcedActRef(kToken("Sample"));
  EXPECT_EQ(engine.getForcedActRef(), kToken("Sample"));
}

}  // namespace

namespace {
// A state that always lives in the same storage, so that a state made after one was deleted
// has the deleted one's address (as a real heap may well give it).
class SameSlotState : public ScriptedState {
 public:
  using ScriptedState::ScriptedState;
  static void* operator new(std::size_t size) noexcept { return size <= sizeof(s_slot) ? s_slot : nullptr; }
  static void operator delete(void*) noexcept {}

 private:
  alignas(std::max_align_t) static unsigned char s_slot[512];
};
alignas(std::max_align_t) unsigned char SameSlotState::s_slot[512];
}  // namespace

TEST(GameEngineTest, AStatePoppedTwiceLeavesNoPinForTheNextStateAtItsAddress) {
  StackHarness harness;
  harness.engine.pushState(&harness.state("A", false));
  ScriptedState* first = new SameSlotState(harness.log, "B", false);
  harness.engine.pushState(first);
  harness.engine.tick(0.0f);
  // The second pop finds B below the top (it is gone already).
  harness.engine.popState(*first);
  harness.engine.popState(*first);
  harness.engine.tick(0.0f);
  ASSERT_EQ(harness.log.back(), "focus A");

  ScriptedState* second = new SameSlotState(harness.log, "C", false);
  ASSERT_EQ(second, first);
  harness.engine.pushState(second);
  harness.engine.tick(0.0f);
  ScriptedState& top = harness.state("D", false);
  harness.engine.pushState(&top);
  harness.engine.tick(0.0f);
  harness.engine.popState(top);
  harness.engine.tick(0.0f);
  EXPECT_EQ(harness.current(), "C");
  EXPECT_EQ(harness.engine.getStates().getCount(), 2);
}
