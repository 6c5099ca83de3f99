// Thirty characters ticking, each driven by a controller that every tick asks for a facing,
// a speed ratio, a state-machine event and a variable change (the command structure makes
// its variable changers anew each tick). The characters run with the first versions of
// their parts, which only keep their clocks, so the figure is the character frame itself:
// control manager, command structure, state machine feed and tick, and the step order.
// The peer is what a user would write instead: a character struct whose controller fills a
// std::vector of events and a std::vector of std::variant changes, applied to a
// std::unordered_map of variables.
//
// Counters: allocs/frame counts the engine heap's blocks per frame of 30 characters. Under
// callgrind (valgrind --tool=callgrind --collect-atstart=no --instr-atstart=no), the case
// BM_CallgrindTicks_aAvatar collects exactly FRAMES frames: instructions per character tick
// are the collected Ir / (FRAMES x 30), against the project's budget of 2,000 per active
// object.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"

namespace {

constexpr int kCharacters = 30;
constexpr int kCallgrindFrames = 100;
constexpr float kFrame = 1.0f / 60.0f;

// Asks for what a walking character asks for every tick.
class BenchController : public aAvatarControllerBase {
 public:
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override {
    aAvatarControllerBase::tick(seconds, transform, commands);
    ++m_ticks;
    commands.turnToFace(kVectorF3(1.0f, static_cast<float>(m_ticks & 7), 0.0f), false);
    commands.setMoveSpeedRatio((m_ticks & 1) != 0 ? 0.5f : 0.8f);
    commands.addEvent(POKE);
    commands.addVariableChange(MOOD, static_cast<s32>(m_ticks));
  }
  static const kToken POKE;
  static const kToken MOOD;

 private:
  s32 m_ticks = 0;
};
const kToken BenchController::POKE("POKE");
const kToken BenchController::MOOD("mood");

class BenchAvatar : public aAvatar {
 public:
  ~BenchAvatar() override { delete m_pController; }
  bool createController(const kGameObjectRecord&, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) BenchController();
    aControllerCommandStructure commands;
    if (!m_pController->initialise(commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }

 private:
  BenchController* m_pController = nullptr;
};

class BenchAvatarArchetype : public avatartest::TestAvatarArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<BenchAvatarArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<BenchAvatar>(record, error);
  }
};

// A level's object manager with the character services and thirty active characters.
struct EngineLevel {
  EngineLevel() {
    kSystem::srand(1);
    kWardlowSystems::registerObjectMasks();
    BenchAvatarArchetype::getFactory().reg(kToken("BenchAvatarArchetype"), &BenchAvatarArchetype::instantiate);
    registerFactory_kGameObjectArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Avatar", avatartest::avatarDDF());
    owner.add("Character", "inherits Avatar;\noverride string typeName = \"BenchAvatar\";\n");
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    // The characters' attacks come from an attack file held in memory, as in the tests.
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("B.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/><Radius value=\"1\"/>"
                                                             "<Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    // The tests' machine without its reporting action: the machine takes the events and
    // variables but sends nothing back, so the figure is the character's own.
    std::string xml = avatartest::characterMachine();
    const size_t from = xml.find("<EventBasedActions>");
    const std::string endTag = "</EventBasedActions>";
    xml.erase(from, xml.find(endTag) + endTag.size() - from);
    machine = statetest::loadDefinition(xml);
    kString error;
    bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.5"))), world, error);
    avatartest::TestAvatarArchetype::s_parts.machine = machine.definition.get();
    avatartest::TestAvatarArchetype::s_parts.body = &body;
    avatartest::TestAvatarArchetype::s_parts.melee = aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("B.ADF")), error);
    avatartest::TestAvatarArchetype::s_parts.ranged = aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("B.ADF")), error);
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    // Movement, contacts and attacks ask the level for its world and sphere queries.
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
    for (int i = 0; i < kCharacters; ++i) {
      kGameObject* object = manager.createGameObject(
          kToken("Character"), kTransform(kVectorF3(static_cast<float>(i), 0.0f, 0.0f), kQuatF4(), 1.0f));
      if (object != nullptr) characters.push_back(static_cast<aAvatar*>(object));
    }
    players.add(kVectorF3(0.0f, 0.0f, 0.0f));
    for (aAvatar* c : characters) c->setActivationRadius(1.0e6f);
    manager.prime(players);
  }
  ~EngineLevel() {
    manager.clear();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
  }
  void frame() {
    for (aAvatar* c : characters) c->tick(kFrame);
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  statetest::Loaded machine;
  std::unique_ptr<soundtest::SoundRig> ownSound;  // outlives the world's sound component
  colltest::tCollisionWorld world;
  kQuerySystem queries;
  aBodyComponentFoundation body;
  std::vector<aAvatar*> characters;
  ktArray<kVectorF3> players;
};

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

void BM_TickCharacters_aAvatar(benchmark::State& state) {
  EngineLevel level;
  if (level.characters.size() != kCharacters) {
    state.SkipWithError("the characters did not initialise");
    return;
  }
  const u64 before = engineMallocs();
  for (auto _ : state) level.frame();
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kCharacters);
}

// Collects exactly kCallgrindFrames frames when run under callgrind; a plain run just ticks.
void BM_CallgrindTicks_aAvatar(benchmark::State& state) {
  EngineLevel level;
  level.frame();  // first-tick set-up stays out of the count
  for (auto _ : state) {
    CALLGRIND_ZERO_STATS;
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kCallgrindFrames; ++i) level.frame();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("avatar frames");
  }
  state.counters["character ticks"] = kCallgrindFrames * kCharacters;
}

// ---- the peer: a hand-written character and command list -------------------------------------

struct StdCommands {
  float face[3] = {0, 0, 0};
  bool hasFace = false;
  float ratio = 0.0f;
  bool hasRatio = false;
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::variant<bool, int, float, std::string>>> changes;
};

struct StdCharacter {
  void tick(float seconds) {
    StdCommands commands;
    ++ticks;
    commands.face[0] = 1.0f;
    commands.face[1] = static_cast<float>(ticks & 7);
    commands.hasFace = true;
    commands.ratio = (ticks & 1) != 0 ? 0.5f : 0.8f;
    commands.hasRatio = true;
    commands.events.emplace_back("POKE");
    commands.changes.emplace_back("mood", ticks);
    if (commands.hasRatio && std::abs(commands.ratio - ratio) > 0.01f) {
      ratio = commands.ratio;
      variables["moveSpeedRatio"] = ratio;
      ++eventCounts["CHANGE_MOVESPEEDRATIO"];
    }
    for (const std::string& e : commands.events) ++eventCounts[e];
    for (const auto& [name, value] : commands.changes) variables[name] = value;
    clock += seconds;
  }
  int ticks = 0;
  float ratio = 0.0f;
  float clock = 0.0f;
  std::unordered_map<std::string, std::variant<bool, int, float, std::string>> variables;
  std::unordered_map<std::string, int> eventCounts;
};

void BM_TickCharacters_Std(benchmark::State& state) {
  std::vector<StdCharacter> characters(kCharacters);
  for (auto _ : state)
    for (StdCharacter& c : characters) c.tick(kFrame);
  state.SetItemsProcessed(state.iterations() * kCharacters);
}

BENCHMARK(BM_TickCharacters_aAvatar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickCharacters_Std)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallgrindTicks_aAvatar)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aAvatar", "Std"); }
