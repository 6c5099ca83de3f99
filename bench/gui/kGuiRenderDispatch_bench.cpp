// A presentation's render walk and its event dispatch.
// Render: one frame of a 200-object slide (20 groups of renderables, 4 layers, 3 lights and
// a camera beside the default objects): the walk that derives world transforms and
// effective tints and fills the queue, the layer sort and each layer's pass with its
// lights. The peer walks the same tree of plain structs into per-layer vectors.
// Microseconds per frame; the frame must not allocate.
// Dispatch: 10,000 events with text arguments through 3 slides whose states handle them
// by setting a property, and one listener; the peer calls the same handlers through a
// std::unordered_map of std::function by event name with typed values, so the difference
// is what text arguments, copies and the deferred queue cost. Events per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GuiSystem/kGuiActionClasses.h"
#include "engine/core/GuiSystem/kGuiEvent.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

// Named, because the benchmarks of this folder build as one unit.
namespace guirender {
namespace {

constexpr int kGroups = 20;
constexpr int kLayers = 4;
constexpr int kEvents = 10000;
const char* const kLayerNames[kLayers] = {"back", "middle", "front", "top"};

// Queues itself in its layer and counts what it is given.
class BenchRenderable : public kGuiRenderable {
 public:
  using kGuiRenderable::kGuiRenderable;
  void queue(kiGuiRenderQueue& queue) override {
    if (!isVisible()) return;
    refreshFromParent();
    queue.queueRenderable(*this);
  }
  void addLights(const ktArray<kiGuiLight*>& lights) override { s_lights += static_cast<u32>(lights.getCount()); }
  void render(const kFrustum&) override { ++s_draws; }

  static inline u32 s_draws = 0;
  static inline u32 s_lights = 0;
};

void BM_RenderWalk_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("bench"), kCameraParams(), kLightDesc());
  std::vector<std::unique_ptr<BenchRenderable>> renderables;
  kGuiSlide* slide = presentation.createSlide(false, kToken("slide"));
  slide->addChild(presentation.createCamera(kCameraParams(), kToken("camera")));
  for (int l = 0; l < kLayers; ++l) {
    kGuiLayer* layer = presentation.createLayer(kToken(kLayerNames[l]));
    layer->setFloatProperty(kGuiProperties::renderOrder(), static_cast<float>(kLayers - l), 0);
    slide->addChild(layer);
  }
  kGuiLight* lights[3];
  for (int i = 0; i < 3; ++i) {
    lights[i] = presentation.createLight(kLightDesc(), kToken());
    slide->addChild(lights[i]);
  }
  lights[0]->addLayer(kToken("back"));
  lights[1]->addLayer(kToken("middle"));
  lights[1]->addLayer(kToken("front"));
  lights[2]->addLayer(kToken("top"));
  int made = 0;
  for (int g = 0; g < kGroups; ++g) {
    kGuiGroup* group = presentation.createGroup(kToken());
    group->setLocalTranslate(kVectorF3(static_cast<float>(g), 0.0f, 1.0f));
    group->setTintDiffuse(kColour(0.8f, 0.8f, 0.8f, 1.0f));
    slide->addChild(group);
    for (int r = 0; r < (g < 8 ? 9 : 8); ++r) {
      const std::string name = "renderable" + std::to_string(made);
      renderables.push_back(std::make_unique<BenchRenderable>(kToken(name.c_str()), presentation.getContext()));
      BenchRenderable* renderable = renderables.back().get();
      renderable->setLayerName(kToken(kLayerNames[made++ % kLayers]));
      renderable->setLocalTranslate(kVectorF3(0.0f, static_cast<float>(r), 0.0f));
      group->addChild(renderable);
    }
  }
  if (presentation.getObjects().getCount() + static_cast<s32>(renderables.size()) != 200)
    state.SkipWithError("the slide does not hold 200 objects");
  presentation.activate();
  presentation.render();
  const kABCHeap& heap = kMemorySystem::whatHeap(&presentation);
  const s32 bytes = heap.getAllocationBytes();
  BenchRenderable::s_draws = 0;
  for (auto _ : state) {
    presentation.render();
    benchmark::DoNotOptimize(BenchRenderable::s_draws);
  }
  if (BenchRenderable::s_draws != state.iterations() * renderables.size()) state.SkipWithError("not all drew");
  if (heap.getAllocationBytes() != bytes) state.SkipWithError("a frame allocated");
  renderables.clear();
}
BENCHMARK(BM_RenderWalk_Quorvel)->Unit(benchmark::kMicrosecond);

struct PlainLight {
  std::vector<int> layers;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

struct PlainNode {
  std::vector<PlainNode*> children;
  kVectorF3 translate{0.0f, 0.0f, 0.0f};
  kQuatF4 rotate;
  float scale = 1.0f;
  float tint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  float alpha = 1.0f;
  kVectorF3 worldTranslate{0.0f, 0.0f, 0.0f};
  kQuatF4 worldRotate;
  float worldScale = 1.0f;
  float effectiveTint[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  float effectiveAlpha = 1.0f;
  int layer = -1;  // a renderable's layer
  PlainLight* light = nullptr;
};

struct PlainQueue {
  std::vector<PlainNode*> renderables[kLayers];
  std::vector<PlainLight*> lights[kLayers];
  int order[kLayers] = {3, 2, 1, 0};
  u32 draws = 0;
  u32 lit = 0;
};

void plainWalk(PlainNode& node, const PlainNode* parent, PlainQueue& queue) {
  if (parent != nullptr) {
    node.worldRotate = parent->worldRotate * node.rotate;
    node.worldTranslate = parent->worldTranslate + parent->worldRotate.rotated(node.translate) * parent->worldScale;
    node.worldScale = node.scale * parent->worldScale;
    for (int i = 0; i < 4; ++i) node.effectiveTint[i] = parent->effectiveTint[i] * node.tint[i];
    node.effectiveAlpha = parent->effectiveAlpha * node.alpha;
  }
  if (node.layer >= 0) queue.renderables[node.layer].push_back(&node);
  if (node.light != nullptr) {
    for (int i = 0; i < 4; ++i) node.light->colour[i] = node.effectiveTint[i];
    for (int layer : node.light->layers) queue.lights[layer].push_back(node.light);
  }
  for (PlainNode* child : node.children) plainWalk(*child, &node, queue);
}

void BM_RenderWalk_PlainStructs(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainNode>> nodes;
  std::vector<std::unique_ptr<PlainLight>> lights;
  auto make = [&](PlainNode* parent) {
    nodes.push_back(std::make_unique<PlainNode>());
    if (parent != nullptr) parent->children.push_back(nodes.back().get());
    return nodes.back().get();
  };
  PlainNode* slide = make(nullptr);
  const std::vector<int> lightLayers[3] = {{0}, {1, 2}, {3}};
  for (const std::vector<int>& layers : lightLayers) {
    lights.push_back(std::make_unique<PlainLight>());
    lights.back()->layers = layers;
    make(slide)->light = lights.back().get();
  }
  int made = 0;
  for (int g = 0; g < kGroups; ++g) {
    PlainNode* group = make(slide);
    group->translate = kVectorF3(static_cast<float>(g), 0.0f, 1.0f);
    for (int i = 0; i < 3; ++i) group->tint[i] = 0.8f;
    for (int r = 0; r < (g < 8 ? 9 : 8); ++r) {
      PlainNode* renderable = make(group);
      renderable->layer = made++ % kLayers;
      renderable->translate = kVectorF3(0.0f, static_cast<float>(r), 0.0f);
    }
  }
  PlainQueue queue;
  for (int l = 0; l < kLayers; ++l) queue.renderables[l].reserve(nodes.size());
  for (auto _ : state) {
    for (int l = 0; l < kLayers; ++l) {
      queue.renderables[l].clear();
      queue.lights[l].clear();
    }
    plainWalk(*slide, nullptr, queue);
    int sorted[kLayers] = {0, 1, 2, 3};
    std::stable_sort(sorted, sorted + kLayers, [&](int a, int b) { return queue.order[a] < queue.order[b]; });
    for (int layer : sorted) {
      for (PlainNode* renderable : queue.renderables[layer]) {
        queue.lit += static_cast<u32>(queue.lights[layer].size());
        benchmark::DoNotOptimize(renderable->effectiveAlpha);
        ++queue.draws;
      }
    }
    benchmark::DoNotOptimize(queue.draws);
  }
}
BENCHMARK(BM_RenderWalk_PlainStructs)->Unit(benchmark::kMicrosecond);

const char* const kEventNames[] = {"move", "press", "back", "select"};

void BM_Events_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("bench"), kCameraParams(), kLightDesc());
  kGuiSlide* slides[3];
  for (int s = 0; s < 3; ++s) {
    slides[s] = presentation.createSlide(false, kToken(("slide" + std::to_string(s)).c_str()));
    kGuiTimeline handling;
    for (int e = 0; e < 4; ++e)
      handling.addEventHandler(kGuiEventHandler(
          kToken(kEventNames[e]), kGuiActionList(kGuiSetPropertyAction<float>(
                                      kGuiAction::cTargetSelf, kGuiProperties::alpha(), 0.25f * static_cast<float>(e),
                                      0, 1.0f))));
    slides[s]->insertState(kToken("handling"), handling, true);
  }
  struct Counter : kiGuiEventListener {
    u32 heard = 0;
    void onEvent(const kGuiEvent&) override { ++heard; }
  } counter;
  for (const char* name : kEventNames) presentation.registerEventListener(kToken(name), &counter);
  presentation.activate();
  std::vector<kGuiEvent> events;
  for (int e = 0; e < 4; ++e) {
    kGuiNamedArgs args;
    args.setText(kToken("channel"), kString("0"));
    args.setText(kToken("direction"), kString("1"));
    events.emplace_back(kToken(kEventNames[e]), args);
  }
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) presentation.fireEvent(events[i % 4]);
    benchmark::DoNotOptimize(slides[2]->getAlpha());
  }
  if (counter.heard != state.iterations() * kEvents || slides[1]->getAlpha() != 0.75f)
    state.SkipWithError("the events were not handled");
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_Events_Quorvel)->Unit(benchmark::kMillisecond);

void BM_Events_StdFunction(benchmark::State& state) {
  struct PlainSlide {
    float alpha = 1.0f;
  } slides[3];
  u32 heard = 0;
  std::unordered_map<std::string, std::vector<std::function<void(u32, u32)>>> handlers;
  for (int e = 0; e < 4; ++e) {
    std::vector<std::function<void(u32, u32)>>& list = handlers[kEventNames[e]];
    for (PlainSlide& slide : slides) {
      const float value = 0.25f * static_cast<float>(e);
      list.emplace_back([&slide, value](u32 channel, u32) {
        if (channel == 0) slide.alpha = value;
      });
    }
    list.emplace_back([&heard](u32, u32) { ++heard; });
  }
  const std::string names[4] = {kEventNames[0], kEventNames[1], kEventNames[2], kEventNames[3]};
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) {
      const auto found = handlers.find(names[i % 4]);
      if (found == handlers.end()) continue;
      for (const auto& handler : found->second) handler(0, 1);
    }
    benchmark::DoNotOptimize(slides[2].alpha);
  }
  if (heard != state.iterations() * kEvents) state.SkipWithError("the events were not handled");
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_Events_StdFunction)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace guirender
