// Enemies at work. BM_EnemyFrame_aEnemy is one frame of thirty enemies engaged with one
// player: the sense pass, every enemy's tick and its request for an attack ticket, the holder
// handing it back now and then, and the attack mediator's tick. BM_EnemyFrame_HandWritten is
// the same frame with the tickets kept by hand in a vector; the BM_EnemyTickets pair is the
// tickets alone, without the senses and ticks. The counter allocs/frame is the engine heap's
// blocks per frame once warmed up. BM_AreaAttack_aEnemy is one area attack among fifty
// candidate targets (sphere query, cone tests, rays, hit messages), side by side with
// BM_AreaAttack_BruteForce, the loop a user would write: every candidate's spheres against
// the same cone and the same rays, without the query. BM_EnemyFrame_Kinds is the first frame
// with the thirty enemies of the six kinds (five each): the shinobis moving in shadow mode with
// their shadows following, the shooters firing a volley of three every half second, the
// worms' ground and the plants' bases in the world, whose transactions commit each frame; its
// ratio to BM_EnemyFrame_aEnemy is the kinds' own share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/framework/MediatorSystem/kMediator.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "engine/core/AnimationSystem/kAnimationTemplate.h"
#include "engine/core/AnimationSystem/kWorldAnimatedComponent.h"
#include "engine/core/AnimationSystem/kWorldAnimatedSystem.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

constexpr int kEnemies = 30;
constexpr int kTargets = 50;
constexpr float kFrame = 1.0f / 60.0f;

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// The enemy tests' level: the character services with their sound rig, the sense system, a
// mediator and the enemy, player and target kinds.
class EnemyLevel : public enemytest::EnemyFixture {
 public:
  EnemyLevel() {
    SetUp();
    populate({{"Hero", "hero", kVectorF3(0.0f, -5.0f, 0.0f)}});
    player = hero();
    if (player != nullptr) mediator.registerDefender(player->defender());
  }
  ~EnemyLevel() override { TearDown(); }
  void TestBody() override {}
  using enemytest::EnemyFixture::manager;
  using enemytest::EnemyFixture::mediator;
  using enemytest::EnemyFixture::populate;
  using enemytest::EnemyFixture::world;
  // Enemies placed at the positions and activated; those made are listed.
  void makeEnemies(const std::vector<kVectorF3>& at) {
    std::vector<std::tuple<const char*, const char*, kVectorF3>> placed;
    std::vector<std::string> names;
    names.reserve(at.size());
    for (size_t i = 0; i < at.size(); ++i) names.push_back("grunt" + std::to_string(i));
    for (size_t i = 0; i < at.size(); ++i) placed.emplace_back("Grunt", names[i].c_str(), at[i]);
    populate(placed);
    for (const std::string& name : names)
      if (enemytest::TestEnemy* e = enemy(name.c_str())) enemies.push_back(e);
  }

  enemytest::ScriptedPlayer* player = nullptr;
  std::vector<enemytest::TestEnemy*> enemies;
};

// The same tickets kept by hand, as a user would without the mediator: one entry per engaged
// enemy, found by its index, with the mediator's rules (one ticket at a time, 5 seconds long,
// handed to the asking enemy with the best random score, ties to the first).
struct tHandTickets {
  struct tEntry {
    enemytest::TestEnemy* enemy;
    float timeLeft = 0.0f;
    bool active = false;
    bool requesting = false;
  };
  std::vector<tEntry> entries;

  void request(size_t i, bool on) { entries[i].requesting = on; }
  void giveBack(size_t i) {
    entries[i].timeLeft = 0.0f;
    entries[i].active = false;
  }
  void tick(float dt) {
    int budget = 1;
    for (tEntry& e : entries) {
      if (!e.active) continue;
      e.timeLeft -= dt;
      if (e.timeLeft <= 0.0f) {
        e.timeLeft = 0.0f;
        e.active = false;
        e.enemy->revokeAttackTicket();
        continue;
      }
      --budget;
    }
    if (budget <= 0) return;
    tEntry* best = nullptr;
    float bestScore = 0.0f;
    for (tEntry& e : entries) {
      if (!e.requesting) continue;
      const float score = static_cast<float>(kSystem::rand() / 32767.0);
      if (best != nullptr && score <= bestScore) continue;
      best = &e;
      bestScore = score;
    }
    if (best == nullptr) return;
    best->timeLeft = kMediator::TICKET_DURATION;
    best->active = true;
    best->requesting = false;
    best->enemy->giveAttackTicket();
  }
};

// Thirty enemies round the player, engaged by what their senses report. Each frame the sense
// pass runs and, with ticks, each enemy ticks in full (controller, state machine, movement);
// without, only the tickets are kept. Every enemy asks for a ticket each frame and the holder
// hands it back every half second; the mediator (or the hand-kept tickets) ticks once a frame.
template <bool kHandWritten, bool kWithTicks>
void runEnemyFrame(benchmark::State& state) {
  EnemyLevel w;
  std::vector<kVectorF3> at;
  for (int i = 0; i < kEnemies; ++i)
    at.emplace_back(static_cast<float>(i % 6) * 1.5f, static_cast<float>(i / 6) * 1.5f, 0.0f);
  w.makeEnemies(at);
  if (w.player == nullptr || w.enemies.size() != kEnemies) {
    state.SkipWithError("the enemies did not initialise");
    return;
  }
  // The player stands among them: every one sees it, and engages, within two frames.
  w.player->setPosition(kVectorF3(3.75f, 3.0f, 0.0f));
  for (int i = 0; i < 2; ++i) {
    aSenseSystem::get()->tick(kFrame);
    for (enemytest::TestEnemy* e : w.enemies) e->tick(kFrame);
  }
  tHandTickets hand;
  for (enemytest::TestEnemy* e : w.enemies) {
    if (e->driven()->getEngagedTarget() != w.player->getID()) {
      state.SkipWithError("an enemy did not engage");
      return;
    }
    hand.entries.push_back(tHandTickets::tEntry{e});
  }
  if (kHandWritten) {
    // The hand-kept tickets stand in for the mediator's.
    for (enemytest::TestEnemy* e : w.enemies) w.mediator.deregisterAttacker(e);
  }
  kSystem::srand(1);
  int frame = 0;
  auto oneFrame = [&] {
    ++frame;
    if (kWithTicks) aSenseSystem::get()->tick(kFrame);
    for (size_t i = 0; i < w.enemies.size(); ++i) {
      enemytest::TestEnemy* e = w.enemies[i];
      if (kHandWritten)
        hand.request(i, true);
      else
        e->se_requestAttackTicket(true);
      if (kWithTicks) e->tick(kFrame);
      if (frame % 30 != 0 || !e->variableB("haveAttackTicket")) continue;
      if (kHandWritten) {
        e->revokeAttackTicket();
        hand.giveBack(i);
      } else {
        e->se_returnAttackTicket();
      }
    }
    if (kHandWritten)
      hand.tick(kFrame);
    else
      w.mediator.tick(kFrame);
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  const u64 before = engineMallocs();
  for (auto _ : state) oneFrame();
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  int holders = 0;
  int engaged = 0;
  for (enemytest::TestEnemy* e : w.enemies) {
    holders += e->variableB("haveAttackTicket") ? 1 : 0;
    engaged += e->driven()->getEngagedTarget() == w.player->getID() ? 1 : 0;
  }
  state.counters["holders"] = holders;
  state.counters["engaged"] = engaged;
  state.SetItemsProcessed(state.iterations() * kEnemies);
}

void BM_EnemyFrame_aEnemy(benchmark::State& state) { runEnemyFrame<false, true>(state); }
void BM_EnemyFrame_HandWritten(benchmark::State& state) { runEnemyFrame<true, true>(state); }
void BM_EnemyTickets_aEnemy(benchmark::State& state) { runEnemyFrame<false, false>(state); }
void BM_EnemyTickets_HandWritten(benchmark::State& state) { runEnemyFrame<true, false>(state); }

// The enemy kinds' level: the same services, real prop elements in the world for the
// companion props and the plants' bases.
class KindsLevel : public enemytest::EnemyKindsFixture {
 public:
  KindsLevel() {
    SetUp();
    static kWorldAnimatedSystem animatedSystem;
    ktSingleton<kWorldAnimatedSystem>::set(&animatedSystem);
    world.registerWorldableSystem(animatedSystem);
    kAnimationTemplate inline_;
    kPropElement* element =
        world.getWorldComponent<kWorldAnimatedSystem>()->loadPropElement(inline_, 10.0f, 0, kToken("Default"));
    enemytest::TestSandwormArchetype::s_element = enemytest::TestShinobisArchetype::s_element =
        enemytest::TestPlantArchetype::s_element = element;
    const std::string kill = "override string[] instantKillDamageMask = {};\n";
    owner.add("Frog", enemytest::kindDDF("TestFrogs", "").c_str());
    owner.add("Plant", enemytest::kindDDF("TestPlant", "string awakenTriggerEvent = \"gate\";\n").c_str());
    owner.add("Quack", enemytest::kindDDF("TestQuack", "vector[] cloneSpawnPositions = {(2, 0, 0)};\n"
                                                       "string cloneSpawnEffect = \"Puff\";\nstring teleportEffect = "
                                                       "\"Blink\";\nfloat teleportCooldownMinimum = 1.0;\n"
                                                       "float teleportCooldownRandomExtraRange = 2.0;\n")
                           .c_str());
    owner.add("Shooter", enemytest::kindDDF("TestShooter", "").c_str());
    owner.add("Worm", enemytest::kindDDF("TestSandworm", "").c_str());
    owner.add("Ninja", enemytest::kindDDF("TestShinobis", "").c_str());
    populate({{"Hero", "hero", kVectorF3(0.0f, -5.0f, 0.0f)},
              {"MuzzleShooterUndeflectable", "flashKind", kVectorF3(500.0f, 0.0f, 0.0f)}});
    player = hero();
    if (player != nullptr) mediator.registerDefender(player->defender());
  }
  ~KindsLevel() override { TearDown(); }
  void TestBody() override {}
  using enemytest::EnemyKindsFixture::manager;
  using enemytest::EnemyKindsFixture::mediator;
  using enemytest::EnemyKindsFixture::populate;
  using enemytest::EnemyKindsFixture::world;

  enemytest::ScriptedPlayer* player = nullptr;
};

void BM_EnemyFrame_Kinds(benchmark::State& state) {
  KindsLevel w;
  const char* const kinds[] = {"Frog", "Plant", "Quack", "Shooter", "Worm", "Ninja"};
  std::vector<std::tuple<const char*, const char*, kVectorF3>> placed;
  std::vector<std::string> names;
  names.reserve(kEnemies);
  for (int i = 0; i < kEnemies; ++i) names.push_back("kind" + std::to_string(i));
  for (int i = 0; i < kEnemies; ++i)
    placed.emplace_back(kinds[i % 6], names[static_cast<size_t>(i)].c_str(),
                        kVectorF3(static_cast<float>(i % 6) * 1.5f, static_cast<float>(i / 6) * 1.5f, 0.0f));
  w.populate(placed);
  std::vector<aEnemy*> enemies;
  std::vector<enemytest::TestShooter*> shooters;
  std::vector<enemytest::TestShinobis*> ninjas;
  for (int i = 0; i < kEnemies; ++i) {
    auto* e = static_cast<aEnemy*>(w.manager.getGameObject(kToken(names[static_cast<size_t>(i)].c_str())));
    if (e == nullptr) continue;
    enemies.push_back(e);
    if (i % 6 == 3) shooters.push_back(static_cast<enemytest::TestShooter*>(e));
    if (i % 6 == 5) ninjas.push_back(static_cast<enemytest::TestShinobis*>(e));
  }
  if (w.player == nullptr || enemies.size() != kEnemies) {
    state.SkipWithError("the enemies did not initialise");
    return;
  }
  w.player->setPosition(kVectorF3(3.75f, 3.0f, 0.0f));
  for (enemytest::TestShinobis* n : ninjas) n->se_enterShadowMode();
  kSystem::srand(1);
  int frame = 0;
  auto oneFrame = [&] {
    ++frame;
    aSenseSystem::get()->tick(kFrame);
    for (aEnemy* e : enemies) {
      e->se_requestAttackTicket(true);
      e->tick(kFrame);
    }
    // The shinobis walk a small circle; their shadows follow.
    const float angle = static_cast<float>(frame) * 0.05f;
    for (size_t i = 0; i < ninjas.size(); ++i) {
      kTransform at = ninjas[i]->getTransform();
      at.setTranslate(kVectorF3(7.5f + std::cos(angle), static_cast<float>(i) * 1.5f + std::sin(angle), 0.0f));
      ninjas[i]->onFinalizeTransform(at);
    }
    if (frame % 30 == 0)
      for (enemytest::TestShooter* s : shooters) {
        for (float x : {0.0f, 0.3f, -0.3f}) s->se_addMultiShotAttack(kToken("bolt"), x, -1.0f, 0.0f);
        s->se_performMultiShotAttack();
        s->shots.clear();
      }
    w.mediator.tick(kFrame);
    w.world.flushSceneDatabase();
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  const u64 before = engineMallocs();
  for (auto _ : state) oneFrame();
  state.counters["allocs/frame"] =
      static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kEnemies);
}

// Fifty targets in a ring around the enemy at the origin, a sphere each; every fifth has a
// second sphere, and a few walls stand in the way.
struct AreaField {
  AreaField() {
    w.makeEnemies({kVectorF3(0.0f, 0.0f, 0.0f)});
    playerBit = kObjectMask::getMaskFromToken(kToken("Player")).toMask();
    std::vector<std::tuple<const char*, const char*, kVectorF3>> placed;
    std::vector<std::string> names;
    names.reserve(kTargets);
    for (int i = 0; i < kTargets; ++i) names.push_back("target" + std::to_string(i));
    for (int i = 0; i < kTargets; ++i) placed.emplace_back("Dummy", names[static_cast<size_t>(i)].c_str(), targetAt(i));
    w.populate(placed);
    for (int i = 0; i < kTargets; ++i) {
      const kVectorF3 at = targetAt(i);
      auto* t = static_cast<enemytest::Target*>(w.manager.getGameObject(kToken(names[static_cast<size_t>(i)].c_str())));
      if (t == nullptr) continue;
      targets.push_back(t);
      instances.push_back({t, colltest::placeSphere(w.world.collision(), at, 0.5f, playerBit, 0u, t)});
      if (i % 5 == 0)
        instances.push_back(
            {t, colltest::placeSphere(w.world.collision(), at + kVectorF3(0, 0, 1), 0.5f, playerBit, 0u, t)});
    }
    for (int i = 0; i < 3; ++i)
      colltest::placeBox(w.world.collision(), kVectorF3(-4.0f + 4.0f * static_cast<float>(i), -6.0f, 0.0f),
                         kVectorF3(0.5f, 0.3f, 2.0f), playerBit);
    w.world.flushSceneDatabase();
    attack.setAttackType(aRangedAttackData::AREA_ATTACK_TYPE);
    attack.setAttackDistance(20.0f);
    attack.setSpread(90.0f);
    attack.setDamage(1.0f);
    kObjectMask targetsMask;
    targetsMask += kToken("Player");
    attack.setTargetMask(targetsMask);
  }
  // Fifty targets in a ring round the enemy's front and back, at several distances.
  static kVectorF3 targetAt(int i) {
    const float angle = static_cast<float>(i) * 0.7f;
    const float radius = 4.0f + static_cast<float>(i % 7) * 2.0f;
    return kVectorF3(radius * std::sin(angle), -radius * std::cos(angle), 0.0f);
  }
  bool ready() const { return w.enemies.size() == 1 && targets.size() == static_cast<size_t>(kTargets); }
  struct tInstance {
    enemytest::Target* owner;
    kCollisionInstance* instance;
  };
  EnemyLevel w;
  std::vector<enemytest::Target*> targets;
  std::vector<tInstance> instances;
  aRangedAttackData attack;
  u32 playerBit = 0;
};

void BM_AreaAttack_aEnemy(benchmark::State& state) {
  AreaField f;
  if (!f.ready()) {
    state.SkipWithError("the field could not be made");
    return;
  }
  enemytest::TestEnemy& enemy = *f.w.enemies.front();
  enemytest::tLines hits;
  for (enemytest::Target* t : f.targets) t->hits = &hits;
  for (auto _ : state) {
    hits.clear();
    enemy.performRangedAreaAttack(&f.attack, enemy.getTransform());
  }
  state.counters["victims"] = static_cast<double>(hits.size());
  state.SetItemsProcessed(state.iterations() * kTargets);
}

void BM_AreaAttack_BruteForce(benchmark::State& state) {
  AreaField f;
  if (!f.ready()) {
    state.SkipWithError("the field could not be made");
    return;
  }
  enemytest::TestEnemy& enemy = *f.w.enemies.front();
  enemytest::tLines hits;
  for (enemytest::Target* t : f.targets) t->hits = &hits;
  kCollisionComponent& collision = f.w.world.collision();
  const kVectorF3 position = enemy.getPosition();
  const kQuatF4 rotation = enemy.getRotation();
  const float distance = f.attack.getAttackDistance();
  const u32 include = f.attack.getTargetMask().toMask();
  std::vector<kGameObject*> victims;
  for (auto _ : state) {
    hits.clear();
    victims.clear();
    kFrustum cone;
    cone.initialise(10.0f, distance, 2.0f * std::acos(f.attack.getSpread()), 1.0f, false);
    cone.lookAt(kVectorF3(0, 0, 0), kUnitVectorF3(kVectorF3(0, -1, 0)), kUnitVectorF3(kVectorF3(0, 0, 1)));
    const kVectorF3 apex = position + rotation.rotated(kVectorF3(0, 1, 0)) * 10.0f;
    const kVectorF3 facing = rotation.rotated(kVectorF3(0, -1, 0));
    const kQuatF4 toLocal = rotation.inverted();
    kGameObject* skipped = nullptr;
    for (const AreaField::tInstance& i : f.instances) {
      if (i.owner == skipped) continue;
      bool already = false;
      for (kGameObject* v : victims) already = already || v == i.owner;
      if (already) continue;
      const kVectorF3 at = i.instance->getPosition();
      const kVectorF3 offset = at - position;
      if (offset.squaredLength() > (distance + 0.5f) * (distance + 0.5f)) continue;
      const kVectorF3 local = toLocal.rotated(at - apex);
      bool inside = offset.dot(facing) > 0.0f;
      for (s32 p = 0; p < kFrustum::PLANE_COUNT && inside; ++p)
        inside = !cone.getPlane(static_cast<kFrustum::keFrustumPlane>(p)).pointIsInFront(local);
      if (!inside) continue;
      kRaycastData data;
      kCollisionInstance* hit = nullptr;
      const float length = std::sqrt(offset.squaredLength());
      collision.raycast(position, kUnitVectorF3(offset / length), distance, include, 0u, nullptr, data, hit);
      if (hit == nullptr) {
        skipped = i.owner;
        continue;
      }
      if (hit == i.instance) victims.push_back(i.owner);
    }
    for (kGameObject* v : victims) {
      kMessageVariantArray arguments;
      arguments.add(kMessageVariant(enemy.getID()));
      arguments.add(kMessageVariant(f.attack.getDamageMask().toS32()));
      arguments.add(kMessageVariant((v->getPosition() - position) / std::sqrt((v->getPosition() - position).squaredLength())));
      arguments.add(kMessageVariant(f.attack.getDamage()));
      arguments.add(kMessageVariant(kToken::EMPTY));
      v->processMessage(kToken("message_hit"), arguments);
    }
  }
  state.counters["victims"] = static_cast<double>(hits.size());
  state.SetItemsProcessed(state.iterations() * kTargets);
}

BENCHMARK(BM_EnemyFrame_aEnemy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyFrame_HandWritten)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyFrame_Kinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyTickets_aEnemy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyTickets_HandWritten)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaAttack_aEnemy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaAttack_BruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return qvbench::runWithRatios(argc, argv, "aEnemy", std::vector<std::string>{"BruteForce", "HandWritten", "Kinds"});
}
