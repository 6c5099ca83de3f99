// The player's share of a character frame: thirty players and thirty plain characters of
// the same kind tick side by side, each asking every tick for the same facing, speed ratio,
// state-machine event and variable change. The player asks through its controller base's
// analogue and button reading with a game pad assigned; the character's controller asks
// from its own tick. There is no peer library for a player object, so the ratio printed is
// aPlayer against aAvatar: their throughput over the character's (below 1 is the cost of
// the player's logical number, camera requests, height lock and cheat checks).
//
// Counters: allocs/frame counts the engine heap's blocks per frame of thirty.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "tests/game/PlayerSystem/PlayerTestSupport.h"

namespace {

constexpr int kCharacters = 30;
constexpr float kFrame = 1.0f / 60.0f;

const kToken kBenchPoke("POKE");
const kToken kBenchMood("mood");

// What a walking character asks for each tick.
void askForAWalk(s32 tick, aControllerCommandStructure& commands) {
  commands.turnToFace(kVectorF3(1.0f, static_cast<float>(tick & 7), 0.0f), false);
  commands.setMoveSpeedRatio((tick & 1) != 0 ? 0.5f : 0.8f);
  commands.addEvent(kBenchPoke);
  commands.addVariableChange(kBenchMood, tick);
}

class BenchAvatarController : public aAvatarControllerBase {
 public:
  void tick(float seconds, const kTransform& transform, aControllerCommandStructure& commands) override {
    aAvatarControllerBase::tick(seconds, transform, commands);
    askForAWalk(++m_ticks, commands);
  }

 private:
  s32 m_ticks = 0;
};

class BenchPlayerController : public aPlayerControllerBase {
 public:
  void processAnalogStates(float, aControllerCommandStructure& commands) override {
    ++m_ticks;
    commands.turnToFace(kVectorF3(1.0f, static_cast<float>(m_ticks & 7), 0.0f), false);
    commands.setMoveSpeedRatio((m_ticks & 1) != 0 ? 0.5f : 0.8f);
  }
  void processButtonStates(float, aControllerCommandStructure& commands) override {
    commands.addEvent(kBenchPoke);
    commands.addVariableChange(kBenchMood, m_ticks);
  }

 private:
  s32 m_ticks = 0;
};

class BenchAvatar : public aAvatar {
 public:
  ~BenchAvatar() override { delete m_pController; }
  bool createController(const kGameObjectRecord&, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) BenchAvatarController();
    aControllerCommandStructure commands;
    if (!m_pController->initialise(commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }

 private:
  BenchAvatarController* m_pController = nullptr;
};

class BenchPlayer : public aPlayer {
 public:
  ~BenchPlayer() override { delete m_pController; }
  bool createController(const kGameObjectRecord& record, kString& error) override {
    m_pController = new (kMemorySystem::whatHeap(this)) BenchPlayerController();
    aControllerCommandStructure commands;
    if (!m_pController->initialise(record, commands, error)) return false;
    setController(m_pController, commands);
    return true;
  }

 private:
  BenchPlayerController* m_pController = nullptr;
};

class BenchAvatarArchetype : public avatartest::TestAvatarArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<BenchAvatarArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<BenchAvatar>(record, error);
  }
};

class BenchPlayerArchetype : public playertest::TestPlayerArchetype {
 public:
  static void* instantiate(kABCHeap& heap) { return kFactoryInstantiate<BenchPlayerArchetype>(heap); }
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return instantiateAvatar<BenchPlayer>(record, error);
  }
};

// A level's object manager with the character services and thirty active objects of one kind.
struct BenchLevel {
  explicit BenchLevel(bool players) {
    kSystem::srand(1);
    kWardlowSystems::registerObjectMasks();
    BenchAvatarArchetype::getFactory().reg(kToken("BenchAvatarArchetype"), &BenchAvatarArchetype::instantiate);
    BenchPlayerArchetype::getFactory().reg(kToken("BenchPlayerArchetype"), &BenchPlayerArchetype::instantiate);
    registerFactory_kGameObjectArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Avatar", avatartest::avatarDDF());
    owner.add("Character", "inherits Avatar;\noverride string typeName = \"BenchAvatar\";\n");
    owner.add("Player", (std::string("inherits Avatar;\noverride string typeName = \"BenchPlayer\";\n") +
                         playertest::playerItemsDDF())
                            .c_str());
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("B.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/><Radius value=\"1\"/>"
                                                             "<Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    // The machine takes the events and variables but sends nothing back.
    std::string xml = avatartest::characterMachine();
    const size_t from = xml.find("<EventBasedActions>");
    const std::string endTag = "</EventBasedActions>";
    xml.erase(from, xml.find(endTag) + endTag.size() - from);
    machine = statetest::loadDefinition(xml);
    kString error;
    bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.5"))), world, error);
    avatartest::tKindParts& parts = avatartest::TestAvatarArchetype::s_parts;
    parts.machine = machine.definition.get();
    parts.body = &body;
    parts.melee = aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("B.ADF")), error);
    parts.ranged = aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("B.ADF")), error);
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    queries.initialise(&world);
    level.world = &world;
    level.queries = &queries;
    level.manager = &manager;
    level.logicalPlayerCount = kCharacters;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    const kToken kind(players ? "Player" : "Character");
    manager.loadArchetype(kind);
    for (int i = 0; i < kCharacters; ++i) {
      kGameObject* object =
          manager.createGameObject(kind, kTransform(kVectorF3(static_cast<float>(i), 0.0f, 0.0f), kQuatF4(), 1.0f));
      if (object == nullptr) continue;
      characters.push_back(static_cast<aAvatar*>(object));
      if (players) static_cast<aPlayer*>(object)->assignController(&pad);
    }
    positions.add(kVectorF3(0.0f, 0.0f, 0.0f));
    for (aAvatar* c : characters) c->setActivationRadius(1.0e6f);
    manager.prime(positions);
  }
  ~BenchLevel() {
    manager.clear();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
    avatartest::TestAvatarArchetype::s_parts = avatartest::tKindParts();
  }
  void frame() {
    for (aAvatar* c : characters) c->tick(kFrame);
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  statetest::Loaded machine;
  colltest::tCollisionWorld world;
  kQuerySystem queries;
  aBodyComponentFoundation body;
  playertest::FakePad pad;
  std::vector<aAvatar*> characters;
  ktArray<kVectorF3> positions;
};

u64 benchEngineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

void tickThirty(benchmark::State& state, bool players) {
  BenchLevel level(players);
  if (level.characters.size() != kCharacters) {
    state.SkipWithError("the objects did not initialise");
    return;
  }
  level.frame();  // first-tick set-up stays out of the figures
  const u64 before = benchEngineMallocs();
  for (auto _ : state) level.frame();
  state.counters["allocs/frame"] =
      static_cast<double>(benchEngineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kCharacters);
}

void BM_TickThirty_aPlayer(benchmark::State& state) { tickThirty(state, true); }
void BM_TickThirty_aAvatar(benchmark::State& state) { tickThirty(state, false); }

BENCHMARK(BM_TickThirty_aPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickThirty_aAvatar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aPlayer", "aAvatar"); }
