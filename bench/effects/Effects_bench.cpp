// Effects at scale. One frame of 200 looping effects reading light tags (colour, radius,
// strength, on and off), ticking and making their lights, and 20 damage effects each told of
// contacts with 50 targets' shapes (shell test, once per shape per loop, hit message), the
// world committing the changes; beside a hand-written loop doing the tag arithmetic and the
// shell test over flat arrays. "allocs/frame" counts the engine heap's allocations per frame
// once warmed up. A second case runs 1,000 loops of every light effect and reports the heap's
// allocations per loop and the most light elements the world held (never above the effects).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionElement.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/Math/kContactData.h"
#include "tests/game/EffectSystem/EffectTestSupport.h"

namespace {

constexpr int kLightEffects = 200;
constexpr int kDamageEffects = 20;
constexpr int kTargets = 50;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kTags[] = {"LIGHT_COLOUR_255_128_0", "LIGHT_RADIUS_12.5", "LIGHT_STR_0.75", "LIGHT_ON", "STEP",
                             "LIGHT_OFF"};

kVectorF3 targetAt(int t) {
  return kVectorF3(static_cast<float>(t % 10) * 1.2f - 6.0f, static_cast<float>(t / 10) * 1.2f - 3.0f, 0.0f);
}

u64 mallocs() {
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  return heap != nullptr ? heap->getMallocCount() : 0;
}

// A level of effects made by the object manager, outside any test runner.
class EffectLevel : public efftest::EffectFixture {
 public:
  EffectLevel() {
    SetUp();
    kind("Glow", "aEffect");
    kind("Blast", "aDamageEffect", {}, true);
    for (int i = 0; i < kLightEffects; ++i) lights.push_back(effect("Glow", kVectorF3(static_cast<float>(i), 0.0f, 0.0f)));
    for (int i = 0; i < kDamageEffects; ++i) {
      blasts.push_back(static_cast<aDamageEffect*>(effect("Blast", kVectorF3(0.0f, 0.0f, static_cast<float>(i) * 0.1f))));
      blastProps.push_back(&lastProp());
    }
    for (int t = 0; t < kTargets; ++t) {
      efftest::Target* target = this->target(("t" + std::to_string(t)).c_str(), targetAt(t));
      kCollisionSphere* sphere = world.collision().loadCollisionSphere(0.5f, 1u, 0u);
      auto* shape = static_cast<kCollisionInstance*>(sphere->createInstance(kTransform(targetAt(t), kQuatF4())));
      shape->setListener(target);
      targets.push_back(target);
      shapes.push_back(shape);
    }
    for (int i = 0; i < kLightEffects; ++i) props.instances[static_cast<size_t>(i)].start(*lights[i]);
    contact.setNormal(kUnitVectorF3(kMathUnitX));
    world.flushSceneDatabase();
  }
  ~EffectLevel() override { TearDown(); }
  void TestBody() override {}
  using EffectFixture::props;
  using EffectFixture::world;

  // One frame: every light effect hears the frame's tag and ticks; every blast hears its
  // contacts; every 30 frames each effect loops.
  void frame(int n) {
    const u64 start = mallocs();
    const char* tag = kTags[n % 6];
    for (int i = 0; i < kLightEffects; ++i) {
      props.instances[static_cast<size_t>(i)].tag(*lights[i], tag);
      lights[i]->tick(kFrame);
    }
    const u64 lit = mallocs();
    for (int b = 0; b < kDamageEffects; ++b) {
      aDamageEffect& blast = *blasts[b];
      for (int t = 0; t < kTargets; ++t) blast.onCollide(*blast.getCollisionInstance(), *shapes[t], targets[t], contact);
    }
    const u64 hit = mallocs();
    if (n % 30 == 29) loop();
    const u64 looped = mallocs();
    world.flushSceneDatabase();
    lightAllocs += lit - start;
    hitAllocs += hit - lit;
    loopAllocs += looped - hit;
    flushAllocs += mallocs() - looped;
  }
  u64 lightAllocs = 0, hitAllocs = 0, loopAllocs = 0, flushAllocs = 0;
  void loop() {
    for (aEffect* e : lights) e->onAnimationLoop(kToken("burst"));
    for (aDamageEffect* b : blasts) b->onAnimationLoop(kToken("burst"));
    // The targets' logs are the benchmark's, not the game's: keep them small.
    for (efftest::Target* t : targets) t->hits.clear();
  }

  std::vector<aEffect*> lights;
  std::vector<aDamageEffect*> blasts;
  std::vector<proptest::FakeProp*> blastProps;
  std::vector<efftest::Target*> targets;
  std::vector<kCollisionInstance*> shapes;
  kContactData contact;
};

void BM_EffectFrame_Quorvel(benchmark::State& state) {
  EffectLevel level;
  int n = 0;
  for (int warm = 0; warm < 60; ++warm) level.frame(n++);
  const u64 before = mallocs();
  for (auto _ : state) level.frame(n++);
  const double frames = static_cast<double>(state.iterations() + 60);
  state.counters["allocs/frame"] = static_cast<double>(mallocs() - before) / static_cast<double>(state.iterations());
  state.counters["lights"] = static_cast<double>(level.lightAllocs) / frames;
  state.counters["hits"] = static_cast<double>(level.hitAllocs) / frames;
  state.counters["loops"] = static_cast<double>(level.loopAllocs) / frames;
  state.counters["flush"] = static_cast<double>(level.flushAllocs) / frames;
  state.SetItemsProcessed(state.iterations() * (kLightEffects + kDamageEffects * kTargets));
}

// The peer: the same tags parsed into flat light records and the shell test over flat arrays.
struct FlatLight {
  float colour[3] = {1.0f, 1.0f, 1.0f};
  float radius = 250.0f;
  float strength = 0.5f;
  bool on = false;
};

void flatTag(FlatLight& light, const char* tag) {
  if (std::strncmp(tag, "LIGHT_", 6) != 0) return;
  const char* rest = tag + 6;
  if (std::strcmp(rest, "ON") == 0) light.on = true;
  if (std::strcmp(rest, "OFF") == 0) light.on = false;
  if (std::strncmp(rest, "COLOUR_", 7) == 0) {
    char* p = const_cast<char*>(rest + 7);
    for (float& c : light.colour) {
      c = static_cast<float>(std::strtol(p, &p, 10)) / 255.0f;
      if (*p == '_') ++p;
    }
  }
  if (std::strncmp(rest, "RADIUS_", 7) == 0) light.radius = std::strtof(rest + 7, nullptr);
  if (std::strncmp(rest, "STR_", 4) == 0) light.strength = std::strtof(rest + 4, nullptr);
}

void BM_EffectFrame_Std(benchmark::State& state) {
  std::vector<FlatLight> lights(kLightEffects);
  std::vector<kVectorF3> blasts;
  for (int b = 0; b < kDamageEffects; ++b) blasts.emplace_back(0.0f, 0.0f, static_cast<float>(b) * 0.1f);
  std::vector<kVectorF3> targets;
  for (int t = 0; t < kTargets; ++t) targets.push_back(targetAt(t));
  std::vector<unsigned char> hit(static_cast<size_t>(kDamageEffects * kTargets), 0);
  std::vector<float> damage(kTargets, 0.0f);
  int n = 0;
  for (auto _ : state) {
    const char* tag = kTags[n % 6];
    for (FlatLight& light : lights) flatTag(light, tag);
    for (int b = 0; b < kDamageEffects; ++b)
      for (int t = 0; t < kTargets; ++t) {
        unsigned char& seen = hit[static_cast<size_t>(b * kTargets + t)];
        const float d = (targets[t] - blasts[b]).length();
        if (seen == 0 && d - 0.5f <= 5.0f && d + 0.5f >= 2.0f) {
          seen = 1;
          damage[t] += 25.0f;
        }
      }
    if (n % 30 == 29) std::fill(hit.begin(), hit.end(), 0);
    ++n;
    benchmark::DoNotOptimize(lights.data());
    benchmark::DoNotOptimize(damage.data());
  }
  state.SetItemsProcessed(state.iterations() * (kLightEffects + kDamageEffects * kTargets));
}

// 1,000 loops of every light effect switching its light on and off.
void BM_EffectLightLoops(benchmark::State& state) {
  double allocsPerLoop = 0.0;
  int mostElements = 0;
  EffectLevel level;
  for (auto _ : state) {
    const u64 before = mallocs();
    for (int loop = 0; loop < 1000; ++loop) {
      for (int i = 0; i < kLightEffects; ++i) {
        proptest::FakeProp& prop = level.props.instances[static_cast<size_t>(i)];
        prop.tag(*level.lights[i], "LIGHT_ON");
        level.lights[i]->tick(kFrame);
        prop.tag(*level.lights[i], "LIGHT_OFF");
        level.lights[i]->onAnimationLoop(kToken("burst"));
      }
      level.world.flushSceneDatabase();
      if (loop % 100 == 0) mostElements = std::max(mostElements, level.world.lightElements());
    }
    allocsPerLoop = static_cast<double>(mallocs() - before) / 1000.0;
    mostElements = std::max(mostElements, level.world.lightElements());
  }
  state.counters["allocs/loop"] = allocsPerLoop;
  state.counters["light_elements"] = mostElements;
  state.counters["live_effects"] = kLightEffects;
}

}  // namespace

BENCHMARK(BM_EffectFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectFrame_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EffectLightLoops)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Std"); }
