// One heartbeat of the game-state stack with 32 states on it: aGameEngine against the stack a
// programmer would write with the standard library (std::vector of std::unique_ptr, deferred
// pushes and pops, the same focus rules). "Steady": nothing changes, so the heartbeat ticks
// the top state and checks the stack. "Churn": each iteration pushes an opaque state over 31
// translucent ones and pops it again, two heartbeats that each move the focus of every state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/GameEngine/aGameEngine.h"
#include "game/GameEngine/aGameState.h"

namespace {

constexpr int kStates = 32;

class BenchState : public aGameState {
 public:
  explicit BenchState(bool translucent) { initialise(kToken(), translucent); }
  void tick(float dt, aGameEngine&) override { benchmark::DoNotOptimize(m_time += dt); }
  void render(const aGameEngine&) override {}
  void onFocus(aGameEngine&) override { ++m_focus; }
  void onDefocus(const aGameEngine&) override { --m_focus; }

 private:
  float m_time = 0.0f;
  int m_focus = 0;
};

// The peer: the same rules over standard containers.
class PeerState {
 public:
  explicit PeerState(bool translucent) : m_translucent(translucent) {}
  virtual ~PeerState() = default;
  virtual void tick(float dt) { benchmark::DoNotOptimize(m_time += dt); }
  virtual void onFocus() { ++m_focus; }
  virtual void onDefocus() { --m_focus; }
  bool translucent() const { return m_translucent; }

 private:
  bool m_translucent;
  float m_time = 0.0f;
  int m_focus = 0;
};

class PeerStack {
 public:
  void push(std::unique_ptr<PeerState> state) {
    m_states.push_back(std::move(state));
    m_changed = true;
  }
  void popTop() {
    m_dead.push_back(std::move(m_states.back()));
    m_states.pop_back();
    m_changed = true;
  }
  void tick(float dt) {
    if (m_current != nullptr) m_current->tick(dt);
    for (int pass = 0; pass < 10 && m_changed; ++pass) {
      m_changed = false;
      std::vector<PeerState*> focus;
      for (auto it = m_states.rbegin(); it != m_states.rend(); ++it) {
        focus.push_back(it->get());
        if (!(*it)->translucent()) break;
      }
      for (PeerState* state : m_focused)
        if (std::find(focus.begin(), focus.end(), state) == focus.end()) state->onDefocus();
      m_dead.clear();
      for (auto it = focus.rbegin(); it != focus.rend(); ++it)
        if (std::find(m_focused.begin(), m_focused.end(), *it) == m_focused.end()) (*it)->onFocus();
      m_focused = std::move(focus);
    }
    m_current = m_states.empty() ? nullptr : m_states.back().get();
  }

 private:
  std::vector<std::unique_ptr<PeerState>> m_states;
  std::vector<std::unique_ptr<PeerState>> m_dead;
  std::vector<PeerState*> m_focused;
  PeerState* m_current = nullptr;
  bool m_changed = false;
};

void fill(aGameEngine& engine, int count) {
  for (int i = 0; i < count; ++i) engine.pushState(new (kMemorySystem::getDefaultHeap()) BenchState(true));
  engine.tick(0.0f);
}

void fill(PeerStack& stack, int count) {
  for (int i = 0; i < count; ++i) stack.push(std::make_unique<PeerState>(true));
  stack.tick(0.0f);
}

void BM_HeartbeatSteady_Quorvel(benchmark::State& state) {
  aGameEngine engine;
  fill(engine, kStates);
  for (auto _ : state) engine.tick(1.0f / 60.0f);
}

void BM_HeartbeatSteady_Std(benchmark::State& state) {
  PeerStack stack;
  fill(stack, kStates);
  for (auto _ : state) stack.tick(1.0f / 60.0f);
}

void BM_HeartbeatChurn_Quorvel(benchmark::State& state) {
  aGameEngine engine;
  fill(engine, kStates - 1);
  for (auto _ : state) {
    aGameState* top = new (kMemorySystem::getDefaultHeap()) BenchState(false);
    engine.pushState(top);
    engine.tick(1.0f / 60.0f);
    engine.popState(*top);
    engine.tick(1.0f / 60.0f);
  }
}

void BM_HeartbeatChurn_Std(benchmark::State& state) {
  PeerStack stack;
  fill(stack, kStates - 1);
  for (auto _ : state) {
    stack.push(std::make_unique<PeerState>(false));
    stack.tick(1.0f / 60.0f);
    stack.popTop();
    stack.tick(1.0f / 60.0f);
  }
}

}  // namespace

BENCHMARK(BM_HeartbeatSteady_Quorvel);
BENCHMARK(BM_HeartbeatSteady_Std);
BENCHMARK(BM_HeartbeatChurn_Quorvel);
BENCHMARK(BM_HeartbeatChurn_Std);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Std"); }
