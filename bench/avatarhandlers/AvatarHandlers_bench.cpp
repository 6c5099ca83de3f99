// The character's handler table and its per-frame movement and visuals.
//
// Activation: 30 characters activated and deactivated, each activation registering the
// table's 70 names afresh. Dispatch: 1,000 "message_hit" messages through the named-message
// dispatch. The peer is the table a user would write instead: a std::unordered_map from name
// to a std::vector of std::function, filled at activation and cleared at deactivation, and a
// call through it with the same arguments.
//
// Frame: one movement step and one visuals tick for 30 characters that turn, slide and carry
// a force; the peer integrates the same quantities on plain structs (a quaternion turned by a
// slerp, a decaying slide, a force). Counters: allocs/frame (the engine heap's blocks).
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <memory>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/UtilitySystem/aMathsUtil.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

constexpr int kHandlerCharacters = 30;
constexpr int kHits = 1000;
constexpr float kHandlerFrame = 1.0f / 60.0f;

class HandlerBenchAvatar : public aAvatar {
 public:
  ~HandlerBenchAvatar() override { delete m_pController; }
  bool createController(const kGameObjectRecord&, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) aAvatarControllerBase();
    aControllerCommandStructure commands;
    if (!m_pController->initialise(commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }
  void frame(float seconds) {
    doMovement(seconds);
    visualsComponent.tick(seconds);
  }

 private:
  aAvatarControllerBase* m_pController = nullptr;
};

class HandlerBenchArchetype : public avatartest::TestAvatarArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<HandlerBenchArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<HandlerBenchAvatar>(record, error);
  }
};

struct HandlerLevel {
  HandlerLevel() {
    HandlerBenchArchetype::getFactory().reg(kToken("HandlerBenchArchetype"), &HandlerBenchArchetype::instantiate);
    registerFactory_kGameObjectArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Avatar", avatartest::avatarDDF());
    owner.add("Character", "inherits Avatar;\noverride string typeName = \"HandlerBench\";\n");
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("H.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/><Radius value=\"1\"/>"
                                                             "<Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    machine = statetest::loadDefinition(avatartest::characterMachine());
    kString error;
    bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.5"))), world, error);
    avatartest::TestAvatarArchetype::s_parts.machine = machine.definition.get();
    avatartest::TestAvatarArchetype::s_parts.body = &body;
    avatartest::TestAvatarArchetype::s_parts.melee =
        aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("H.ADF")), error);
    avatartest::TestAvatarArchetype::s_parts.ranged =
        aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("H.ADF")), error);
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    // The melee components run their sphere queries in the level's world.
    // The characters' audio lives in the world's sound component.
    if (kSoundSystem::get() == nullptr) ownSound = std::make_unique<soundtest::SoundRig>();
    soundtest::giveSoundComponent(world);
    queries.initialise(&world);
    level.world = &world;
    level.queries = &queries;
    level.manager = &manager;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Character"));
    for (int i = 0; i < kHandlerCharacters; ++i) {
      kGameObject* object = manager.createGameObject(
          kToken("Character"), kTransform(kVectorF3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f), kQuatF4(), 1.0f));
      if (object != nullptr) characters.push_back(static_cast<HandlerBenchAvatar*>(object));
    }
  }
  ~HandlerLevel() {
    manager.clear();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  statetest::Loaded machine;
  std::unique_ptr<soundtest::SoundRig> ownSound;  // outlives the world's sound component
  colltest::tCollisionWorld world;
  kQuerySystem queries;
  aBodyComponentFoundation body;
  std::vector<HandlerBenchAvatar*> characters;
};

u64 handlerBenchMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// ---- activation ------------------------------------------------------------------------------

void BM_ActivateDeactivate_aAvatar(benchmark::State& state) {
  HandlerLevel level;
  if (level.characters.size() != kHandlerCharacters) {
    state.SkipWithError("the characters did not initialise");
    return;
  }
  for (auto _ : state) {
    for (HandlerBenchAvatar* c : level.characters) c->onActivate();
    benchmark::ClobberMemory();
    for (HandlerBenchAvatar* c : level.characters) c->onDeactivate();
  }
  state.SetItemsProcessed(state.iterations() * kHandlerCharacters);
}

// The table a user would write: names to lists of callbacks.
struct StdCharacter {
  using Handler = std::function<void(const std::vector<float>&)>;
  void activate(const std::vector<std::string>& names) {
    for (const std::string& name : names) handlers[name].push_back([this](const std::vector<float>& a) { onHit(a); });
  }
  void deactivate() { handlers.clear(); }
  void onHit(const std::vector<float>& args) { health -= args.size() > 3 ? args[3] : 0.0f; }
  bool dispatch(const std::string& name, const std::vector<float>& args) {
    auto it = handlers.find(name);
    if (it == handlers.end()) return false;
    for (const Handler& h : it->second) h(args);
    return true;
  }
  std::unordered_map<std::string, std::vector<Handler>> handlers;
  float health = 1.0e9f;
};

std::vector<std::string> stdHandlerNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 70; ++i) names.push_back("handler_name_" + std::to_string(i));
  names[0] = "message_hit";
  return names;
}

void BM_ActivateDeactivate_Std(benchmark::State& state) {
  const std::vector<std::string> names = stdHandlerNames();
  std::vector<StdCharacter> characters(kHandlerCharacters);
  for (auto _ : state) {
    for (StdCharacter& c : characters) c.activate(names);
    for (StdCharacter& c : characters) c.deactivate();
  }
  state.SetItemsProcessed(state.iterations() * kHandlerCharacters);
}

// ---- dispatch --------------------------------------------------------------------------------

void BM_HitDispatch_aAvatar(benchmark::State& state) {
  HandlerLevel level;
  if (level.characters.empty()) {
    state.SkipWithError("the characters did not initialise");
    return;
  }
  HandlerBenchAvatar& target = *level.characters[0];
  target.onActivate();
  // Damage 0: the dispatch and the hit path run, the character never dies.
  kMessageVariantArray hit;
  hit.add(kMessageVariant(static_cast<s32>(-1)));
  hit.add(kMessageVariant(static_cast<s32>(0)));
  hit.add(kMessageVariant(kVectorF3(1.0f, 0.0f, 0.0f)));
  hit.add(kMessageVariant(0.0f));
  hit.add(kMessageVariant(kToken()));
  const kToken name("message_hit");
  for (auto _ : state)
    for (int i = 0; i < kHits; ++i) benchmark::DoNotOptimize(target.processMessage(name, hit));
  state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_HitDispatch_Std(benchmark::State& state) {
  StdCharacter target;
  target.activate(stdHandlerNames());
  const std::vector<float> hit = {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const std::string name = "message_hit";
  for (auto _ : state)
    for (int i = 0; i < kHits; ++i) benchmark::DoNotOptimize(target.dispatch(name, hit));
  state.SetItemsProcessed(state.iterations() * kHits);
}

// ---- movement and visuals --------------------------------------------------------------------

void BM_MovementVisualsFrame_aAvatar(benchmark::State& state) {
  HandlerLevel level;
  if (level.characters.size() != kHandlerCharacters) {
    state.SkipWithError("the characters did not initialise");
    return;
  }
  int n = 0;
  for (HandlerBenchAvatar* c : level.characters) {
    c->onActivate();
    aMovementComponent& movement = c->getMovementComponent();
    movement.setForce(kVectorF3(0.0f, 0.0f, 0.5f));
    movement.setForceDamping(0.1f);
    movement.turnToFace(kVectorF3(1.0f, static_cast<float>(n++ & 3), 0.0f), false);
  }
  const u64 before = handlerBenchMallocs();
  int frames = 0;
  for (auto _ : state) {
    if ((++frames & 63) == 0) {
      for (HandlerBenchAvatar* c : level.characters) {
        aMovementComponent& movement = c->getMovementComponent();
        movement.slideBackRemaining = 1.0f;
        movement.turnToFace(kVectorF3(static_cast<float>(frames & 3) - 1.5f, 1.0f, 0.0f), false);
      }
    }
    for (HandlerBenchAvatar* c : level.characters) c->frame(kHandlerFrame);
  }
  state.counters["allocs/frame"] =
      static_cast<double>(handlerBenchMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kHandlerCharacters);
}

struct StdMover {
  kQuatF4 rotation;
  kQuatF4 target;
  float position[3] = {0, 0, 0};
  float force[3] = {0, 0, 0.5f};
  float slide = 0.0f;
  void frame(float dt) {
    rotation = aMathsUtil::turnQuaternion(rotation, target, 3.14159f, dt);
    const kVectorF3 slideStep = rotation.rotated(kVectorF3(0.0f, -4.0f * slide * dt, 0.0f));
    slide -= slide * 2.0f * dt;
    for (int i = 0; i < 3; ++i) force[i] -= force[i] * 0.1f * dt;
    position[0] += slideStep.x + force[0] * dt;
    position[1] += slideStep.y + force[1] * dt;
    position[2] += slideStep.z + force[2] * dt;
  }
};

void BM_MovementVisualsFrame_Std(benchmark::State& state) {
  std::vector<StdMover> movers(kHandlerCharacters);
  int n = 0;
  for (StdMover& m : movers)
    m.target = aMathsUtil::alignQuaternion(kVectorF3(0.0f, -1.0f, 0.0f),
                                           kVectorF3(1.0f, static_cast<float>(n++ & 3), 0.0f).normalized());
  int frames = 0;
  for (auto _ : state) {
    if ((++frames & 63) == 0)
      for (StdMover& m : movers) m.slide = 1.0f;
    for (StdMover& m : movers) m.frame(kHandlerFrame);
    benchmark::DoNotOptimize(movers.data());
  }
  state.SetItemsProcessed(state.iterations() * kHandlerCharacters);
}

BENCHMARK(BM_ActivateDeactivate_aAvatar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivateDeactivate_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitDispatch_aAvatar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitDispatch_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovementVisualsFrame_aAvatar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovementVisualsFrame_Std)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aAvatar", "Std"); }
