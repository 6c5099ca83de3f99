// The GUI's action path and presentation building. 100,000 "setProperty" actions are
// performed at once through a presentation's registry (target resolution, puppet and
// definition lookup, reference resolution, validation with defaults, then the puppet parses
// its text arguments), side by side with hand-written calls through std::function with
// typed arguments, which is what the text arguments cost. Building a 200-object
// presentation is set against a plain map of heap objects with std::function actions.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/GuiSystem/kGuiActions.h"
#include "engine/core/GuiSystem/kGuiParams.h"
#include "engine/core/GuiSystem/kGuiPresentation.h"
#include "engine/core/GuiSystem/kGuiProperties.h"

namespace {

constexpr int kActions = 100000;
constexpr int kTargets = 100;

// What a property set does with its arguments: read the name, the value and the channel
// from text and store the value.
class BenchPuppet : public kiGuiActionPuppet {
 public:
  float value = 0.0f;
  u32 sets = 0;
  void actionSetProperty(const kGuiNamedArgs& args) override {
    const kToken name = args.grabArgumentValue(kGuiParams::propertyName(), kToken());
    const u32 channel = args.grabArgumentValue(kGuiParams::channel(), u32(0));
    const float scalar = args.grabArgumentValue(kGuiParams::scalar(), 1.0f);
    if (name == kGuiProperties::alpha() && channel == 0) value = args.grabArgumentValue(kGuiParams::propertyValue(), 0.0f) * scalar;
    ++sets;
  }
};

void BM_Actions_Quorvel(benchmark::State& state) {
  kGuiPresentation presentation(kToken("bench"), kCameraParams(), kLightDesc());
  presentation.createGroup(kToken("source"));
  std::vector<BenchPuppet> puppets(kTargets);
  std::vector<kGuiAction> actions;
  for (int i = 0; i < kTargets; ++i) {
    const kToken target(("t" + std::to_string(i)).c_str());
    presentation.registerAction(target, kGuiActions::cDefinitionSetProperty, &puppets[i]);
    kGuiNamedArgs args;
    args.setArgumentValue(kGuiParams::propertyName(), kGuiProperties::alpha());
    args.setArgumentValue(kGuiParams::propertyValue(), 0.01f * static_cast<float>(i));
    actions.emplace_back(kGuiActions::setPropertyName(), target, args);
  }
  const kToken source("source");
  const kGuiNamedArgs none;
  for (auto _ : state) {
    for (int i = 0; i < kActions; ++i) presentation.performAction(source, actions[i % kTargets], none, false);
    benchmark::DoNotOptimize(puppets[7].value);
  }
  if (puppets[0].sets == 0 || puppets[50].value != 0.5f) state.SkipWithError("actions did not arrive");
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_Actions_Quorvel)->Unit(benchmark::kMillisecond);

struct TypedTarget {
  float value = 0.0f;
  u32 sets = 0;
  void setProperty(const kToken& name, float v, u32 channel, float scalar) {
    if (name == kGuiProperties::alpha() && channel == 0) value = v * scalar;
    ++sets;
  }
};

void BM_Actions_StdFunction(benchmark::State& state) {
  std::vector<TypedTarget> targets(kTargets);
  std::vector<std::function<void()>> calls;
  for (int i = 0; i < kTargets; ++i) {
    TypedTarget* target = &targets[i];
    const float v = 0.01f * static_cast<float>(i);
    calls.emplace_back([target, v] { target->setProperty(kGuiProperties::alpha(), v, 0, 1.0f); });
  }
  for (auto _ : state) {
    for (int i = 0; i < kActions; ++i) calls[i % kTargets]();
    benchmark::DoNotOptimize(targets[7].value);
  }
  state.SetItemsProcessed(state.iterations() * kActions);
}
BENCHMARK(BM_Actions_StdFunction)->Unit(benchmark::kMillisecond);

// 200 objects: 4 slides, 36 groups (9 per slide), 160 leaves (unnamed, as screens make them).
void BM_Build200_Quorvel(benchmark::State& state) {
  for (auto _ : state) {
    kGuiPresentation presentation(kToken("bench"), kCameraParams(), kLightDesc());
    for (int s = 0; s < 4; ++s) {
      kGuiSlide* slide = presentation.createSlide(false, kToken(("slide" + std::to_string(s)).c_str()));
      for (int g = 0; g < 9; ++g) {
        kGuiGroup* group = presentation.createGroup(kToken());
        slide->addChild(group);
        for (int l = 0; l < (g < 4 ? 5 : 4); ++l) group->addChild(presentation.createPickable(kToken()));
      }
    }
    presentation.activate();
    benchmark::DoNotOptimize(presentation.getObjects().getCount());
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Build200_Quorvel)->Unit(benchmark::kMicrosecond);

struct PlainObject {
  std::string name;
  PlainObject* parent = nullptr;
  std::vector<PlainObject*> children;
  std::map<std::string, std::function<void(float)>> actions;
  float alpha = 1.0f;
  explicit PlainObject(std::string n) : name(std::move(n)) {
    for (const char* action : {"interpolatePropertyBy", "interpolatePropertyTo", "setProperty", "setState"})
      actions[action] = [this](float v) { alpha = v; };
  }
  void add(PlainObject* child) {
    child->parent = this;
    children.push_back(child);
  }
};

void BM_Build200_StdMap(benchmark::State& state) {
  unsigned counter = 0;
  for (auto _ : state) {
    std::map<std::string, std::unique_ptr<PlainObject>> objects;
    auto create = [&](std::string name, const char* kind) {
      if (name.empty()) name = kind + std::to_string(counter++);
      auto object = std::make_unique<PlainObject>(name);
      PlainObject* raw = object.get();
      objects.emplace(name, std::move(object));
      return raw;
    };
    for (const char* name : {"defaultCamera", "defaultLayer", "defaultLight"}) create(name, "");
    for (int s = 0; s < 4; ++s) {
      PlainObject* slide = create("slide" + std::to_string(s), "slide");
      for (int g = 0; g < 9; ++g) {
        PlainObject* group = create("", "group");
        slide->add(group);
        for (int l = 0; l < (g < 4 ? 5 : 4); ++l) group->add(create("", "pickable"));
      }
    }
    benchmark::DoNotOptimize(objects.size());
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_Build200_StdMap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "_Quorvel", {"_StdFunction", "_StdMap"}); }
