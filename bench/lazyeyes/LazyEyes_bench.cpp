// 50 standard lazy eyes on one animated path prop (each placed apart, turned and scaled),
// watching one target, over a floor their attack beams hit. Ours: a frame of every eye's tick
// (following the "AnimNode" bone, facing the target, ticking both beams, whose rays run every
// 0.05 s). The peer: a hand-written loop over the same eyes doing the same sums (the bone's
// model-space transform composed with the placement, the shortest turn of -y onto the target)
// and casting the same rays straight into the collision component. Throughput is eye-frames
// per second; the ratio (ours / hand) is printed after the run.
// Beside it, the conversation share of a civilian's tick with 20 conditional encounters none
// of whose conditions hold ("canBeckon" asks for an encounter every tick): time and engine heap
// allocations per tick.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/VisualSystem/kVisualSystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "game/AudioSystem/aAudioSystem.h"
#include "game/ConversationSystem/aConversationComponent.h"
#include "game/ConversationSystem/aiConversant.h"
#include "game/LazyEyeSystem/aBaseLazyEye.h"
#include "game/LookAtTargetSystem/aLookAtTarget.h"
#include "tests/game/LookAtTargetSystem/PathPropTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

constexpr int kEyes = 50;
constexpr float kFrame = 1.0f / 60.0f;

kVisualSystem& visualSystem() {
  static kVisualSystem* s_system = new (kMemorySystem::getDefaultHeap()) kVisualSystem();
  return *s_system;
}

class BenchEyeArchetype : public aStandardLazyEyeArchetype {
 public:
  static inline kPropElement* s_element = nullptr;
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<BenchEyeArchetype>(heap); }
  bool initialise(const kArchetypeRecord& record, kGameObjectManager& manager, kiGameLevel& level,
                  kString& error) override {
    if (!kGameObjectArchetype::initialise(record, manager, level, error)) return false;
    m_pPropElement = s_element;
    return readEyeItems(record, level, error);
  }
};

std::string eyeDDF() {
  std::string ddf =
      "inherits Thing;\noverride string typeName = \"BenchEye\";\noverride string[] objectMask = {\"Avatar\"};\n"
      "override float activationRadius = 100000.0;\nstring propXMLFile = \"EYE.XML\";\nfloat collisionSphereRadius = 0.5;\n"
      "bool castsSearchBeam = true;\nstring lookAtTargetName = \"spot\";\n";
  for (const std::string p : {"findBeam", "attackBeam"}) {
    ddf += "string " + p + "BaseTextureFilename = \"beam.tga\";\nstring " + p + "GlowTextureFilename = \"\";\n";
    ddf += "float " + p + "Radius = 40.0;\nvector " + p + "ColourFallback = (1, 0, 0);\n";
    for (const char* key : {"Width", "FadeInTime", "FadeOutTime", "MaximumAlpha", "ExpansionSpeed", "DamageAmount"})
      ddf += "float " + p + key + " = 0.0;\n";
    ddf += "float " + p + "MaxLength = 30.0;\nstring[] " + p + "CollidesWithMask = {\"Wall\"};\n";
    ddf += "string[] " + p + "NotifyOwnerOnHitObjectMask = {\"Wall\"};\nstring[] " + p + "DamageType = {\"Laser\"};\n";
    ddf += "string " + p + "ImpactEffectPropName = \"\";\n";
  }
  return ddf;
}

// The eyes' level: the look-at target tests' fixture run outside a test.
class EyeLevel : public pathproptest::PathPropFixture {
 public:
  EyeLevel() {
    renderer = new rendertest::RecordingRenderer;
    renderer->install();
    SetUp();
    kVisualSystem::set(&visualSystem());
    world.registerWorldableSystem(visualSystem());
    aStandardLazyEyeArchetype::getFactory().reg(kToken("BenchEyeArchetype"), &BenchEyeArchetype::instantiate);
    BenchEyeArchetype::s_element = &element;
    owner.add("BenchEye", eyeDDF().c_str());
    colltest::placeBox(world.collision(), kVectorF3(0.0f, 0.0f, -1.0f), kVectorF3(200.0f, 200.0f, 0.5f),
                       projtest::bitOf("Wall"));
    begin({{"spot", objtest::at(0.0f, 0.0f, 0.0f)}});
    started = true;
    poseProp();
    for (int i = 0; i < kEyes; ++i) {
      element.next = &eyeProps[i];
      const kTransform placed(kVectorF3(static_cast<float>(i % 10) * 8.0f - 36.0f, static_cast<float>(i / 10) * 8.0f - 16.0f, 12.0f),
                              pathproptest::turnZ(0.1f * static_cast<float>(i)), 1.0f + 0.02f * static_cast<float>(i));
      const std::string name = "eye" + std::to_string(i);
      eyes.push_back(make<aBaseLazyEye>("BenchEye", name.c_str(), placed, &prop, true));
    }
    activate();
    world.flushSceneDatabase();
  }
  ~EyeLevel() override {
    TearDown();
    kVisualSystem::set(nullptr);
    kRenderer::destroy();
  }
  void TestBody() override {}
  kGameObject* spot() { return manager.getGameObject(kToken("spot")); }
  using PathPropFixture::error;
  using PathPropFixture::poseAt;
  using PathPropFixture::prop;
  using projtest::ProjectileFixture::world;

  rendertest::RecordingRenderer* renderer = nullptr;
  proptest::GivenPropElement element;
  proptest::FakeProp eyeProps[kEyes];
  std::vector<aBaseLazyEye*> eyes;
};

void BM_LazyEyesFrame_Ours(benchmark::State& state) {
  EyeLevel level;
  for (aBaseLazyEye* eye : level.eyes)
    if (eye == nullptr) {
      state.SkipWithError(level.error.c_str());
      return;
    }
  float clock = 0.0f;
  for (auto _ : state) {
    clock = clock >= 2.0f ? 0.0f : clock + kFrame;
    level.poseAt(clock);
    for (aBaseLazyEye* eye : level.eyes) eye->tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * kEyes);
}

// The same sums by hand, and the same rays every 0.05 s.
void BM_LazyEyesFrame_Hand(benchmark::State& state) {
  EyeLevel level;
  struct tHandEye {
    kTransform placed, now;
    float rayTimer;
  };
  std::vector<tHandEye> hand;
  for (aBaseLazyEye* eye : level.eyes) {
    if (eye == nullptr) {
      state.SkipWithError(level.error.c_str());
      return;
    }
    hand.push_back({eye->getInitialTransform(), eye->getInitialTransform(), 0.0f});
  }
  kCollisionComponent* collision = &level.world.collision();
  const u32 bone = level.prop.getBoneId(kToken("AnimNode"));
  const kVectorF3 target = level.spot()->getPosition();
  const ktPrimitiveMask<u32> walls(projtest::bitOf("Wall"));
  float clock = 0.0f;
  for (auto _ : state) {
    clock = clock >= 2.0f ? 0.0f : clock + kFrame;
    level.poseAt(clock);
    for (tHandEye& e : hand) {
      kTransform b;
      if (!level.prop.getModelSpaceBoneTransform(bone, b)) b = kTransform();
      const kQuatF4& q0 = e.placed.getRotate();
      const float s0 = e.placed.getScale();
      const kVectorF3 at = e.placed.getTranslate() + q0.rotated(b.getTranslate() * s0);
      kVectorF3 d = target - at;
      const float squared = d.squaredLength();
      d = squared < kMath::K_ZERO_MARGIN ? kVectorF3() : d * (1.0f / kMath::sqrt(squared));
      kVectorF3 h = kVectorF3(0.0f, -1.0f, 0.0f) + d;
      kQuatF4 turn(0.0f, 0.0f, 1.0f, 0.0f);
      if (h.squaredLength() >= kMath::K_ZERO_MARGIN) {
        h = h * (1.0f / kMath::sqrt(h.squaredLength()));
        const kVectorF3 axis = kVectorF3(0.0f, -1.0f, 0.0f).crossed(h);
        turn = kQuatF4(axis.x, axis.y, axis.z, -h.y);
      }
      e.now = kTransform(at, turn, s0 * b.getScale());
      e.rayTimer -= kFrame;
      if (e.rayTimer <= 0.0f) {
        e.rayTimer = 0.05f;
        kRaycastData data;
        kCollisionInstance* hit = nullptr;
        collision->raycast(at, kUnitVectorF3(turn.rotated(kVectorF3(0.0f, -1.0f, 0.0f))), 30.0f, walls,
                           ktPrimitiveMask<u32>(0u), nullptr, data, hit);
        benchmark::DoNotOptimize(hit);
      }
    }
    benchmark::DoNotOptimize(hand.data());
  }
  state.SetItemsProcessed(state.iterations() * kEyes);
}

class Speaker : public aiConversant {
 public:
  s32 getThunk(const char*) const override { return -1; }
  kVectorF3 getSpeechBubbleSourcePosition() const override { return kVectorF3(); }
  s32 getGameObjectID() const override { return 1; }
  void onEncounterStart() override {}
  void onEncounterEnd() override {}
};

void BM_CivilianConversationTick(benchmark::State& state) {
  std::string text = "<Conversation>";
  for (int i = 0; i < 20; ++i)
    text += "<Encounter type=\"conditional\" responseSelection=\"repeat\"><Conditions><Condition event=\"alarm" +
            std::to_string(i) + "\" count=\"=1\"/><Condition event=\"gate\"/></Conditions><Response><Command "
                                "type=\"dialogBubble\" data=\"HELLO\"/></Response></Encounter>";
  text += "<Encounter type=\"default\" responseSelection=\"repeat\"><Response><Command type=\"dialogBubble\"/>"
          "</Response></Encounter></Conversation>";
  kXmlDocument document;
  document.LoadString(kString(text.c_str()), kXML_ENCODING_UNKNOWN);
  objtest::TestLevel level;
  Speaker speaker;
  aAudioComponent audio;
  aConversationComponent conversation;
  kString error;
  // Without a disc the file cannot load, but the level and the participants are taken first;
  // the encounters come from the text instead.
  conversation.initialise(&level, &speaker, &audio, kToken("bench"), kString("NONE.XML"), error);
  error = kString();
  level.events.startEvent(1, kToken("gate"), kMessageVariantArray());
  if (!conversation.loadXmlData(document.FirstChildElement(), error)) {
    state.SkipWithError(error.str());
    return;
  }
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  bool beckon = false;
  conversation.tick(kFrame);
  const u64 before = heap != nullptr ? heap->getMallocCount() : 0;
  for (auto _ : state) {
    conversation.tick(kFrame);
    beckon = conversation.hasValidEncounter();
    benchmark::DoNotOptimize(beckon);
  }
  if (!beckon) state.SkipWithError("the default encounter was not found");
  const u64 after = heap != nullptr ? heap->getMallocCount() : 0;
  state.counters["allocs/tick"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LazyEyesFrame_Ours);
BENCHMARK(BM_LazyEyesFrame_Hand);
BENCHMARK(BM_CivilianConversationTick);

}  // namespace

// The fixtures' discs are named after the running test: the benchmarks run inside one.
TEST(LazyEyesBench, Run) {
  qvbench::RatioReporter reporter("Ours", {"Hand"});
  benchmark::RunSpecifiedBenchmarks(&reporter);
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int result = RUN_ALL_TESTS();
  benchmark::Shutdown();
  return result;
}
