// One frame of a HUD screen while nothing changes: the tick (every object's state timeline)
// and the render walk through the recording back end, for the story HUD and the two-player
// arcade HUD. The peer walks as many plain structs with typed fields, ticking each one's
// state time and deriving its world place, alpha and tint from its parent. Microseconds per
// frame; after the first frame the screen's tick may not allocate (allocs/tick). allocs/frame
// also counts the recording back end's log of every call the render makes (a string each, so
// the story HUD's two lights show there); the peer allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/PlayStates/aHudPresentations.h"
#include "tests/support/RecordingRenderer.h"

namespace {

constexpr float kHudFrame = 1.0f / 60.0f;

u64 hudFrameMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

class OpenStoryHud : public aHudPresentation {
 public:
  using aBasePresentation::getPresentation;
};
class OpenArcadeHud : public aArcadeHudPresentation {
 public:
  OpenArcadeHud() : aArcadeHudPresentation(false, false, false, false, false, false) {}
  using aBasePresentation::getPresentation;
};

template <class Screen>
void runHudFrame(benchmark::State& state) {
  (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, 4.0f / 3.0f)))->install();
  {
    Screen screen;
    screen.createPresentation();
    screen.loadPresentation();
    screen.activate();
    screen.tick(kHudFrame);
    screen.render();
    const u64 before = hudFrameMallocs();
    u64 inTick = 0;
    for (auto _ : state) {
      const u64 a = hudFrameMallocs();
      screen.tick(kHudFrame);
      inTick += hudFrameMallocs() - a;
      screen.render();
      benchmark::ClobberMemory();
    }
    state.counters["allocs/tick"] = static_cast<double>(inTick) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        static_cast<double>(hudFrameMallocs() - before) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(screen.getPresentation().getObjects().getCount());
    if (!screen.isActive()) state.SkipWithError("the HUD screen is not active");
  }
  kRenderer::destroy();
}

void BM_StoryHudFrame_Quorvel(benchmark::State& state) { runHudFrame<OpenStoryHud>(state); }
BENCHMARK(BM_StoryHudFrame_Quorvel)->Unit(benchmark::kMicrosecond);
void BM_ArcadeHudFrame_Quorvel(benchmark::State& state) { runHudFrame<OpenArcadeHud>(state); }
BENCHMARK(BM_ArcadeHudFrame_Quorvel)->Unit(benchmark::kMicrosecond);

// The peer: a tree of plain nodes in parent-first order.
struct PlainHudNode {
  s32 parent = -1;
  float stateTime = 0.0f;
  kVectorF3 translate{0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
  float alpha = 1.0f;
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  kVectorF3 worldTranslate{0.0f, 0.0f, 0.0f};
  float worldScale = 1.0f;
  float effectiveAlpha = 1.0f;
  float effectiveTint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool visible = true;
};

void plainHudFrame(std::vector<PlainHudNode>& nodes, u32& drawn) {
  for (PlainHudNode& n : nodes) n.stateTime += kHudFrame;
  for (PlainHudNode& n : nodes) {
    if (n.parent < 0) {
      n.worldTranslate = n.translate;
      n.worldScale = n.scale;
      n.effectiveAlpha = n.alpha;
      for (int i = 0; i < 4; ++i) n.effectiveTint[i] = n.tint[i];
    } else {
      const PlainHudNode& p = nodes[static_cast<size_t>(n.parent)];
      n.worldTranslate = p.worldTranslate + n.translate * p.worldScale;
      n.worldScale = p.worldScale * n.scale;
      n.effectiveAlpha = p.effectiveAlpha * n.alpha;
      for (int i = 0; i < 4; ++i) n.effectiveTint[i] = p.effectiveTint[i] * n.tint[i];
    }
    if (n.visible && n.effectiveAlpha > 0.0f) ++drawn;
  }
}

template <class Screen>
void runPlainHudFrame(benchmark::State& state) {
  // As many nodes as the screen has objects, each a child of the one before it by threes.
  (new rendertest::RecordingRenderer(kRendererParams(0x58, 640, 480, 4.0f / 3.0f)))->install();
  u32 count = 0;
  {
    Screen screen;
    screen.createPresentation();
    count = screen.getPresentation().getObjects().getCount();
  }
  kRenderer::destroy();
  std::vector<PlainHudNode> nodes(count);
  for (u32 i = 1; i < count; ++i) {
    nodes[i].parent = static_cast<s32>(i / 3);
    nodes[i].translate = kVectorF3(1.0f, 0.0f, 0.5f);
  }
  u32 drawn = 0;
  plainHudFrame(nodes, drawn);
  const u64 before = hudFrameMallocs();
  for (auto _ : state) {
    plainHudFrame(nodes, drawn);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(drawn);
  state.counters["allocs/frame"] =
      static_cast<double>(hudFrameMallocs() - before) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(count);
}

void BM_StoryHudFrame_HandWritten(benchmark::State& state) { runPlainHudFrame<OpenStoryHud>(state); }
BENCHMARK(BM_StoryHudFrame_HandWritten)->Unit(benchmark::kMicrosecond);
void BM_ArcadeHudFrame_HandWritten(benchmark::State& state) { runPlainHudFrame<OpenArcadeHud>(state); }
BENCHMARK(BM_ArcadeHudFrame_HandWritten)->Unit(benchmark::kMicrosecond);

}  // namespace
