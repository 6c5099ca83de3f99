// Enemies at work. BM_EnemyFrame_aEnemy ticks thirty enemies engaged with one player, each
// asking the level's attack mediator for a ticket every frame and the holder handing it back
// now and then, with the mediator's own tick; the counter allocs/frame is the engine heap's
// blocks per frame once warmed up. BM_AreaAttack_aEnemy is one area attack among fifty
// candidate targets (sphere query, cone tests, rays, hit messages), side by side with
// BM_AreaAttack_BruteForce, the loop a user would write: every candidate's spheres against
// the same cone and the same rays, without the query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "engine/core/Math/kFrustum.h"
#include "engine/core/Math/kRaycastData.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

constexpr int kEnemies = 30;
constexpr int kTargets = 50;
constexpr float kFrame = 1.0f / 60.0f;

u64 engineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// A level with the character services, the sense system, a mediator and the enemy kind.
struct EnemyLevel {
  EnemyLevel() {
    kSystem::srand(1);
    kWardlowSystems::registerObjectMasks();
    registerFactory_kGameObjectArchetype();
    owner.add("Thing", objtest::baseDDF());
    owner.add("Character", avatartest::avatarDDF());
    owner.add("Grunt", enemytest::enemyDDF().c_str());
    owner.add("Hero", "inherits Thing;\noverride string typeName = \"ScriptedPlayer\";\n"
                      "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000000.0;\n");
    owner.add("Dummy", "inherits Thing;\noverride string typeName = \"Target\";\n"
                       "override string[] objectMask = {\"Player\"};\noverride float activationRadius = 1000000.0;\n");
    enemytest::TestEnemyArchetype::getFactory().reg(kToken("TestEnemyArchetype"), &enemytest::TestEnemyArchetype::instantiate);
    enemytest::ScriptedPlayerArchetype::getFactory().reg(kToken("ScriptedPlayerArchetype"),
                                                         &enemytest::ScriptedPlayerArchetype::instantiate);
    enemytest::TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &enemytest::TargetArchetype::instantiate);
    kStateEngineSystem::set(new (kMemorySystem::getDefaultHeap()) kStateEngineSystem());
    aBodySystem::set(new (kMemorySystem::getDefaultHeap()) aBodySystem());
    attacktest::tMemoryAttackSystem* attacks = new (kMemorySystem::getDefaultHeap()) attacktest::tMemoryAttackSystem();
    attacks->add("B.ADF", attacktest::file(attacktest::melee("<Attack name=\"swipe\"><Range value=\"2\"/><Radius value=\"1\"/>"
                                                             "<Damage value=\"10\"/></Attack>")));
    aAttackSystem::set(attacks);
    aAudioSystem::set(new (kMemorySystem::getDefaultHeap()) aAudioSystem());
    aSenseSystem::set(new (kMemorySystem::getDefaultHeap()) aSenseSystem());
    machine = statetest::loadDefinition(enemytest::enemyMachine());
    kString error;
    bodytest::build(body, bodytest::file(bodytest::part("Primary", bodytest::named("torso", "Root", "0.5"))), world, error);
    enemytest::TestEnemyArchetype::s_machine = machine.definition.get();
    avatartest::TestAvatarArchetype::s_parts.body = &body;
    avatartest::TestAvatarArchetype::s_parts.melee =
        aAttackSystem::get()->loadMeleeAttackComponent(kTokenPath(kToken("B.ADF")), error);
    enemytest::TestEnemyArchetype::s_ranged =
        aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("B.ADF")), error);
    kRecordManager* records = new (kMemorySystem::getDefaultHeap()) kRecordManager();
    records->setDDFOwner(&owner);
    queries.initialise(&world);
    level.world = &world;
    level.queries = &queries;
    level.manager = &manager;
    level.mediator = &mediator;
    manager.initialise1(records, level, error);
    manager.initialise3(error);
    manager.loadArchetype(kToken("Grunt"));
    manager.loadArchetype(kToken("Hero"));
    manager.loadArchetype(kToken("Dummy"));
    hero = static_cast<enemytest::ScriptedPlayer*>(
        manager.createGameObject(kToken("Hero"), kTransform(kVectorF3(0.0f, -5.0f, 0.0f), kQuatF4(), 1.0f)));
    mediator.registerDefender(hero->defender());
    players.add(kVectorF3(0.0f, 0.0f, 0.0f));
  }
  ~EnemyLevel() {
    manager.clear();
    aSenseSystem::destroy();
    aAudioSystem::destroy();
    aAttackSystem::destroy();
    aBodySystem::destroy();
    kStateEngineSystem::destroy();
  }
  enemytest::TestEnemy* makeEnemy(const kVectorF3& at) {
    auto* e = static_cast<enemytest::TestEnemy*>(manager.createGameObject(kToken("Grunt"), kTransform(at, kQuatF4(), 1.0f)));
    if (e != nullptr) enemies.push_back(e);
    return e;
  }
  void prime() {
    manager.prime(players);
    manager.update(kFrame, players, nullptr);
  }

  ddftest::tMemoryDDFOwner owner;
  objtest::TestLevel level;
  kGameObjectManager manager;
  kMediator mediator;
  statetest::Loaded machine;
  colltest::tCollisionWorld world;
  kQuerySystem queries;
  aBodyComponentFoundation body;
  enemytest::ScriptedPlayer* hero = nullptr;
  std::vector<enemytest::TestEnemy*> enemies;
  ktArray<kVectorF3> players;
};

void BM_EnemyFrame_aEnemy(benchmark::State& state) {
  EnemyLevel w;
  for (int i = 0; i < kEnemies; ++i) w.makeEnemy(kVectorF3(static_cast<float>(i % 6) * 3.0f, static_cast<float>(i / 6) * 3.0f, 0.0f));
  w.prime();
  if (w.enemies.size() != kEnemies) {
    state.SkipWithError("the enemies did not initialise");
    return;
  }
  for (enemytest::TestEnemy* e : w.enemies) {
    e->driven()->holdPlayer = true;
    const aSenseRecord seen(w.hero->getPosition(), w.hero->getPosition(), w.hero->getID(), w.hero->getObjectMask(), 5.0f,
                            false, w.hero->player());
    aControllerCommandStructure commands;
    e->driven()->see(&seen, commands);
  }
  int frame = 0;
  auto oneFrame = [&] {
    ++frame;
    for (enemytest::TestEnemy* e : w.enemies) {
      e->se_requestAttackTicket(true);
      e->tick(kFrame);
      // The holder strikes and hands the ticket back every half second.
      if (frame % 30 == 0 && e->variableB("haveAttackTicket")) e->se_returnAttackTicket();
    }
    w.mediator.tick(kFrame);
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  const u64 before = engineMallocs();
  for (auto _ : state) oneFrame();
  state.counters["allocs/frame"] = static_cast<double>(engineMallocs() - before) / static_cast<double>(state.iterations());
  state.counters["attackers"] = w.mediator.getNoAttackers(nullptr);
  state.SetItemsProcessed(state.iterations() * kEnemies);
}

// Fifty targets in a ring around the enemy at the origin, a sphere each; every fifth has a
// second sphere, and a few walls stand in the way.
struct AreaField {
  AreaField() {
    w.makeEnemy(kVectorF3(0.0f, 0.0f, 0.0f));
    playerBit = kObjectMask::getMaskFromToken(kToken("Player")).toMask();
    for (int i = 0; i < kTargets; ++i) {
      const float angle = static_cast<float>(i) * 0.7f;
      const float radius = 4.0f + static_cast<float>(i % 7) * 2.0f;
      const kVectorF3 at(radius * std::sin(angle), -radius * std::cos(angle), 0.0f);
      auto* t = static_cast<enemytest::Target*>(w.manager.createGameObject(kToken("Dummy"), kTransform(at, kQuatF4(), 1.0f)));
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
    w.prime();
    attack.setAttackType(aRangedAttackData::AREA_ATTACK_TYPE);
    attack.setAttackDistance(20.0f);
    attack.setSpread(90.0f);
    attack.setDamage(1.0f);
    kObjectMask targetsMask;
    targetsMask += kToken("Player");
    attack.setTargetMask(targetsMask);
  }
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
BENCHMARK(BM_AreaAttack_aEnemy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AreaAttack_BruteForce)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "aEnemy", "BruteForce"); }
