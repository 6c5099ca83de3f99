// One frame of a 200-object menu: tick (state timelines and running interpolations), the
// layout pass and the render-queue walk that derives every world transform and effective
// tint and alpha. The menu is a slide holding a column layout of 18 rows of 10 options;
// every option runs a state whose timeline has started a long alpha fade and a diffuse
// tint fade. The peer walks the same tree of plain structs with typed fields, hand-written
// timelines, interpolations, row layout and transform derivation. Microseconds per frame;
// the frame must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

namespace {

constexpr int kRows = 18;
constexpr int kColumns = 10;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough that no fade ends while the benchmark runs.
constexpr float kFadeSeconds = 100000.0f;

// Takes what the walk queues; the menu's objects queue nothing themselves.
class CountingQueue : public kiGuiRenderQueue {
 public:
  u32 queued = 0;
  void queueCamera(kiGuiCamera&) override { ++queued; }
  void queueLayer(kiGuiLayer&) override { ++queued; }
  void queueLight(kiGuiLight&) override { ++queued; }
  void queueRenderable(kiGuiRenderable&) override { ++queued; }
};

void BM_MenuFrame_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("benchMenu"), kCameraParams(), kLightDesc());
  kGuiSlide* slide = presentation.createSlide(false, kToken("menu"));
  kGuiLayout* column = presentation.createLayout(0x10002, kToken("column"));
  slide->addChild(column);
  kGuiTimeline pulse(kGuiTimeline::cMaximumDuration);
  pulse.addActionList(
      0.0f, kGuiActionList(kGuiInterpolatePropertyToAction<float>(kGuiAction::cTargetSelf, kGuiProperties::alpha(),
                                                                  kFadeSeconds, 0.0f, 0.33f, 0.67f, true),
                           kGuiSetPropertyAction<kColour>(kGuiAction::cTargetSelf, kGuiProperties::tintDiffuse(),
                                                          kColour(1, 1, 1, 1), 0, 1.0f)));
  kGuiNamedArgs tint;
  tint.setArgumentValue(kGuiParams::propertyName(), kGuiProperties::tintDiffuse());
  tint.setArgumentValue(kGuiParams::propertyValue(), kColour(0.2f, 0.4f, 0.6f, 1.0f));
  tint.setArgumentValue(kGuiParams::duration(), kFadeSeconds);
  pulse.addActionList(0.25f, kGuiActionList(kGuiAction(kGuiActions::interpolatePropertyToName(), kGuiAction::cTargetSelf,
                                                       tint)));
  for (int r = 0; r < kRows; ++r) {
    kGuiLayout* row = presentation.createLayout(0, kToken());
    column->addChild(row);
    for (int c = 0; c < kColumns; ++c) {
      kGuiPickable* option = presentation.createPickable(kToken());
      option->setPickExtents(kVectorF3(1.0f, 0.5f, 0.5f));
      option->setCellSize(kGuiSize(kGuiAbsolute(1.2f), kGuiActual(), kGuiAbsolute(0.6f)));
      option->setObjectSize(kGuiSize(kGuiFraction(0.9f), kGuiActual(), kGuiActual()));
      option->setObjectUniformScale(true);
      option->setCellAlignmentMask(kGuiObject::eAlignTop);
      option->insertState(kToken("pulse"), pulse, true);
      row->addChild(option);
    }
  }
  if (presentation.getObjects().getCount() != 3 + 2 + kRows + kRows * kColumns)
    state.SkipWithError("the menu does not hold 200 objects");
  presentation.activate();
  CountingQueue queue;
  // Past the timeline entries, so every option runs its two fades.
  for (int i = 0; i < 60; ++i) presentation.tick(kFrame);
  const kABCHeap& heap = kMemorySystem::whatHeap(&presentation);
  const s32 bytes = heap.getAllocationBytes();
  for (auto _ : state) {
    presentation.tick(kFrame);
    slide->queue(queue);
    benchmark::DoNotOptimize(queue.queued);
  }
  const kGuiObject* last = column->getChildAt(kRows - 1)->getChildAt(kColumns - 1);
  if (last->getInterpolatorCount() != 2 || last->getEffectiveAlpha() >= 1.0f)
    state.SkipWithError("the fades are not running");
  if (heap.getAllocationBytes() != bytes) state.SkipWithError("a frame allocated");
}
BENCHMARK(BM_MenuFrame_Quorvel)->Unit(benchmark::kMicrosecond);

// The peer: the same menu as plain structs.
struct PlainFade {
  float start[4];
  float change[4];
  int lanes;
  float elapsed = 0.0f;
  float duration;
  float* target;
  bool step(float dt) {
    elapsed += dt;
    float t = elapsed / duration;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const float u = 1.0f - t;
    const float w = 3.0f * 0.33f * t * u * u + 3.0f * 0.67f * t * t * u + t * t * t;
    for (int i = 0; i < lanes; ++i) target[i] = start[i] + change[i] * w;
    return w == 1.0f;
  }
};

struct PlainNode {
  PlainNode* parent = nullptr;
  std::vector<PlainNode*> children;
  kVectorF3 translate{0.0f, 0.0f, 0.0f};
  kQuatF4 rotate;
  float scale = 1.0f;
  kVectorF3 worldTranslate{0.0f, 0.0f, 0.0f};
  kQuatF4 worldRotate;
  float worldScale = 1.0f;
  float alpha = 1.0f;
  float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  float effectiveAlpha = 1.0f;
  float effectiveTint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  kVectorF3 extents{0.0f, 0.0f, 0.0f};
  float stateTime = 0.0f;
  bool entryRun[2] = {false, false};
  std::vector<PlainFade> fades;

  void tick(float dt) {
    stateTime += dt;
    for (size_t i = 0; i < fades.size();)
      if (fades[i].step(dt))
        fades.erase(fades.begin() + static_cast<long>(i));
      else
        ++i;
    const float times[2] = {0.0f, 0.25f};
    for (int e = 0; e < 2; ++e)
      if (!entryRun[e] && times[e] <= stateTime) {
        entryRun[e] = true;
        if (e == 0) {
          fades.push_back(PlainFade{{alpha, 0, 0, 0}, {-alpha, 0, 0, 0}, 1, 0.0f, kFadeSeconds, &alpha});
          for (float& lane : tint) lane = 1.0f;
        } else {
          PlainFade fade{{tint[0], tint[1], tint[2], tint[3]}, {}, 4, 0.0f, kFadeSeconds, tint};
          const float to[4] = {0.2f, 0.4f, 0.6f, 1.0f};
          for (int i = 0; i < 4; ++i) fade.change[i] = to[i] - tint[i];
          fades.push_back(fade);
        }
      }
    for (PlainNode* child : children) child->tick(dt);
  }

  void queue() {
    if (parent != nullptr) {
      worldRotate = parent->worldRotate * rotate;
      worldTranslate = parent->worldTranslate + parent->worldRotate.rotated(translate) * parent->worldScale;
      worldScale = parent->worldScale * scale;
      effectiveAlpha = parent->effectiveAlpha * alpha;
      for (int i = 0; i < 4; ++i) effectiveTint[i] = parent->effectiveTint[i] * tint[i];
    }
    for (PlainNode* child : children) child->queue();
  }
};

// Rows of equal absolute cells along x, the column stacking rows down z.
void plainLayoutRow(PlainNode& row) {
  const float cell = 1.2f;
  float cursor = 0.0f;
  const float space = cell * static_cast<float>(row.children.size());
  for (PlainNode* option : row.children) {
    const float object = std::fmin(cell * 0.9f, cell);
    const float k = object / option->extents.x;
    option->translate = kVectorF3(cursor - space + cell, 0.0f, 0.6f - option->extents.z * k);
    option->scale = k;
    option->rotate = kQuatF4();
    cursor += 2.0f * cell;
  }
  row.extents = kVectorF3(space, 0.5f, 0.6f);
}

void plainLayoutColumn(PlainNode& column) {
  float cursor = 0.0f;
  float space = 0.0f;
  for (PlainNode* row : column.children) {
    plainLayoutRow(*row);
    space += row->extents.z;
  }
  for (PlainNode* row : column.children) {
    row->translate = kVectorF3(0.0f, 0.0f, -(cursor - space + row->extents.z));
    row->scale = 1.0f;
    cursor += 2.0f * row->extents.z;
  }
  column.extents = kVectorF3(12.0f, 0.5f, space);
}

void BM_MenuFrame_PlainStructs(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainNode>> nodes;
  auto make = [&](PlainNode* parent) {
    nodes.push_back(std::make_unique<PlainNode>());
    PlainNode* node = nodes.back().get();
    node->parent = parent;
    if (parent != nullptr) parent->children.push_back(node);
    return node;
  };
  PlainNode* slide = make(nullptr);
  PlainNode* column = make(slide);
  for (int r = 0; r < kRows; ++r) {
    PlainNode* row = make(column);
    for (int c = 0; c < kColumns; ++c) {
      PlainNode* option = make(row);
      option->extents = kVectorF3(1.0f, 0.5f, 0.5f);
      option->fades.reserve(2);
    }
  }
  for (int i = 0; i < 60; ++i) {
    slide->tick(kFrame);
    plainLayoutColumn(*column);
  }
  for (auto _ : state) {
    slide->tick(kFrame);
    plainLayoutColumn(*column);
    slide->queue();
    benchmark::DoNotOptimize(nodes.back()->effectiveAlpha);
  }
  if (nodes.back()->fades.size() != 2) state.SkipWithError("the fades are not running");
}
BENCHMARK(BM_MenuFrame_PlainStructs)->Unit(benchmark::kMicrosecond);

}  // namespace
