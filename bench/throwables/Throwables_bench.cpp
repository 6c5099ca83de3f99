// Throwables at scale.
// - PickUpPoint_*: 1,000,000 caller positions around a two-handed object; Quorvel asks the
//   component's column test, Hand runs a slab test of the same box written out per axis.
// - Frame_*: one frame of 120 throwables' own parts, 100 flying as projectiles and 20 closing
//   in on their holders' attachment points; Hand integrates and blends the same over flat
//   arrays.
// - PropFrame_*: the same frame of the placed kinds: 100 small throwable props flying and 20
//   large ones gliding onto their holders' points, each object's whole tick (its prop part
//   too); Hand is the same flat loop.
// Counter allocs/frame: engine-heap blocks taken per frame (none expected).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/ThrowableSystem/aThrowableComponent.h"
#include "tests/game/EnemySystem/ThrowableAndBossTestSupport.h"
#include "tests/game/ThrowableSystem/ThrowableTestSupport.h"

namespace {

constexpr int kCallers = 1000000;
constexpr int kFlying = 100;
constexpr int kCarried = 20;
constexpr float kFrame = 1.0f / 60.0f;

unsigned long long engineMallocs() {
  return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount();
}

std::vector<kVectorF3> callers() {
  std::vector<kVectorF3> out;
  out.reserve(kCallers);
  for (int i = 0; i < kCallers; ++i) {
    const float a = static_cast<float>(i) * 0.001f;
    out.emplace_back(std::cos(a) * (1.0f + static_cast<float>(i % 50)), std::sin(a) * 20.0f,
                     static_cast<float>(i % 7) - 3.0f);
  }
  return out;
}

kTransform benchObject() {
  kTransform object;
  object.setTranslate(kVectorF3(3.0f, -2.0f, 0.5f));
  object.setRotate(kQuatF4(0.0f, 0.0f, 0.38268343f, 0.92387953f));
  return object;
}

void BM_PickUpPoint_Quorvel(benchmark::State& state) {
  const std::vector<kVectorF3> from = callers();
  const kTransform object = benchObject();
  const kVectorF3 half(aThrowableComponent::PICKUP_HALF_SIZE);
  for (auto _ : state) {
    float sum = 0.0f;
    for (const kVectorF3& f : from) sum += aThrowableComponent::columnPickUpPoint(f, object, half, 0.5f).x;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCallers);
}

void BM_PickUpPoint_Hand(benchmark::State& state) {
  const std::vector<kVectorF3> from = callers();
  const kTransform object = benchObject();
  const kVectorF3 at = object.getTranslate();
  const kVectorF3 foot = at - object.getRotate().rotated(kVectorF3(0, 0, 1)) * aThrowableComponent::PICKUP_HALF_SIZE;
  const kVectorF3 e = object.getRotate().rotated(kVectorF3(aThrowableComponent::PICKUP_HALF_SIZE) +
                                                 kVectorF3(0, 0, aThrowableComponent::PICKUP_COLUMN_ENLARGE));
  const float lo[3] = {at.x - std::fabs(e.x), at.y - std::fabs(e.y), at.z - std::fabs(e.z)};
  const float hi[3] = {at.x + std::fabs(e.x), at.y + std::fabs(e.y), at.z + std::fabs(e.z)};
  for (auto _ : state) {
    float sum = 0.0f;
    for (const kVectorF3& f : from) {
      float d[3] = {foot.x - f.x, foot.y - f.y, foot.z - f.z};
      const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      float result = f.x;
      if (len > 1e-6f) {
        const float o[3] = {f.x, f.y, f.z};
        float tin = -1e30f, tout = 1e30f;
        bool hit = true;
        for (int k = 0; k < 3; ++k) {
          d[k] /= len;
          if (std::fabs(d[k]) < 1e-6f) {
            if (o[k] < lo[k] || o[k] > hi[k]) hit = false;
            continue;
          }
          const float t1 = (lo[k] - o[k]) / d[k], t2 = (hi[k] - o[k]) / d[k];
          tin = std::fmax(tin, std::fmin(t1, t2));
          tout = std::fmin(tout, std::fmax(t1, t2));
        }
        if (hit && tin <= tout && tout >= 0.0f) result = f.x + d[0] * (std::fmax(tin, 0.0f) - 0.5f);
      }
      sum += result;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCallers);
}

// The enemy tests' level with 120 throwables and 20 holders placed.
class ThrowableLevel : public enemytest::ThrowableAndBossFixture {
 public:
  ThrowableLevel() {
    SetUp();
    std::vector<std::tuple<const char*, const char*, kVectorF3>> placed;
    names.reserve(kFlying + 2 * kCarried);
    for (int i = 0; i < kFlying + kCarried; ++i) names.push_back("t" + std::to_string(i));
    for (int i = 0; i < kCarried; ++i) names.push_back("h" + std::to_string(i));
    for (int i = 0; i < kFlying + kCarried; ++i)
      placed.emplace_back("Throwable", names[i].c_str(), kVectorF3(static_cast<float>(i) * 3.0f, 0.0f, 50.0f));
    for (int i = 0; i < kCarried; ++i)
      placed.emplace_back("Holder", names[kFlying + kCarried + i].c_str(),
                          kVectorF3(static_cast<float>(i) * 3.0f, 10.0f, 50.0f));
    populate(placed);
    for (int i = 0; i < kFlying + kCarried; ++i) {
      auto* t = get<enemytest::TestThrowable>(names[i].c_str());
      if (t == nullptr) return;
      thrown.push_back(t);
      transforms.push_back(t->getTransform());
    }
    for (int i = 0; i < kFlying; ++i) thrown[i]->hasBeenThrown(1, kVectorF3(0.0f, -0.01f, 0.0f));
    for (int i = 0; i < kCarried; ++i) {
      auto* h = get<enemytest::Holder>(names[kFlying + kCarried + i].c_str());
      if (h == nullptr) return;
      thrown[kFlying + i]->hasBeenPickedUp(*h);
      thrown[kFlying + i]->moveToAttachmentPoint(1.0e9f);
    }
    ok = true;
  }
  ~ThrowableLevel() override { TearDown(); }
  void TestBody() override {}
  void frame() {
    for (size_t i = 0; i < thrown.size(); ++i) thrown[i]->getThrowableComponent().tick(kFrame, transforms[i]);
  }
  std::vector<std::string> names;
  std::vector<enemytest::TestThrowable*> thrown;
  std::vector<kTransform> transforms;
  bool ok = false;
};

// Frames of a level of the kind, timed, with the engine-heap blocks they take.
template <class Level>
void measureFrames(benchmark::State& state) {
  Level level;
  if (!level.ok) {
    state.SkipWithError("the throwables did not initialise");
    return;
  }
  for (int warm = 0; warm < 4; ++warm) level.frame();
  const unsigned long long before = engineMallocs();
  for (auto _ : state) level.frame();
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * (kFlying + kCarried));
}

void BM_Frame_Quorvel(benchmark::State& state) { measureFrames<ThrowableLevel>(state); }

// The props' level: 100 small props thrown, 20 large ones carried by their own holders.
class ThrowablePropLevel : public throwtest::ThrowableFixture {
 public:
  ThrowablePropLevel() {
    SetUp();
    kind("Crate", throwtest::smallPropKind(), &fakeProps);
    kind("Urn", throwtest::largePropKind(), realProp);
    for (int i = 0; i < kFlying + kCarried; ++i) {
      const std::string name = "p" + std::to_string(i);
      const kTransform at = objtest::at(static_cast<float>(i) * 3.0f, 0.0f, 50.0f);
      kGameObject* made = i < kFlying ? static_cast<kGameObject*>(make<aThrowablePropSmall>("Crate", name.c_str(), at))
                                      : static_cast<kGameObject*>(make<aThrowablePropLarge>("Urn", name.c_str(), at));
      if (made == nullptr) return;
      props.push_back(made);
    }
    for (int i = 0; i < kFlying; ++i) static_cast<aThrowableProp*>(props[i])->hasBeenThrown(1, kVectorF3(0.0f, -0.01f, 0.0f));
    for (int i = 0; i < kCarried; ++i) {
      throwtest::CarryingHero* h = hero(("h" + std::to_string(i)).c_str(), objtest::at(static_cast<float>(i) * 3.0f, 10.0f));
      if (h == nullptr) return;
      h->point = kVectorF3(static_cast<float>(i) * 3.0f, 10.0f, 52.0f);
      auto* urn = static_cast<aThrowablePropLarge*>(props[kFlying + i]);
      urn->onAction(*h);
      urn->hasBeenPickedUp(*h);
      urn->moveToAttachmentPoint(1.0e9f);
    }
    ok = true;
  }
  ~ThrowablePropLevel() override { TearDown(); }
  void TestBody() override {}
  void frame() {
    for (kGameObject* p : props) p->tick(kFrame);
  }
  std::vector<kGameObject*> props;
  bool ok = false;
};

void BM_PropFrame_Quorvel(benchmark::State& state) { measureFrames<ThrowablePropLevel>(state); }

// Flat arrays: 100 bodies integrated, 20 blended onto their points.
void handFrame(benchmark::State& state) {
  struct Body {
    float p[3], v[3];
  };
  std::vector<Body> flying(kFlying);
  for (int i = 0; i < kFlying; ++i) flying[i] = {{static_cast<float>(i) * 3.0f, 0.0f, 50.0f}, {0.0f, -0.01f, 0.0f}};
  struct Glide {
    float p[3], target[3], remaining, duration;
  };
  std::vector<Glide> carried(kCarried);
  for (int i = 0; i < kCarried; ++i)
    carried[i] = {{static_cast<float>(i) * 3.0f, 0.0f, 50.0f}, {static_cast<float>(i) * 3.0f, 10.0f, 52.0f}, 1e9f, 1e9f};
  for (auto _ : state) {
    for (Body& b : flying)
      for (int k = 0; k < 3; ++k) b.p[k] += b.v[k] * kFrame;
    for (Glide& g : carried) {
      g.remaining -= kFrame < g.remaining ? kFrame : g.remaining;
      const float t = g.remaining / g.duration;
      for (int k = 0; k < 3; ++k) g.p[k] = g.p[k] * t + g.target[k] * (1.0f - t);
    }
    benchmark::DoNotOptimize(flying.data());
    benchmark::DoNotOptimize(carried.data());
  }
  state.SetItemsProcessed(state.iterations() * (kFlying + kCarried));
}

void BM_Frame_Hand(benchmark::State& state) { handFrame(state); }
void BM_PropFrame_Hand(benchmark::State& state) { handFrame(state); }

BENCHMARK(BM_PickUpPoint_Quorvel);
BENCHMARK(BM_PickUpPoint_Hand);
BENCHMARK(BM_Frame_Quorvel);
BENCHMARK(BM_Frame_Hand);
BENCHMARK(BM_PropFrame_Quorvel);
BENCHMARK(BM_PropFrame_Hand);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "Hand"); }
