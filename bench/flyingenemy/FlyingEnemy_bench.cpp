// One frame of a rail level's enemies: the rail follower moves on, 30 enemies of a kind that
// fires spread shots run their looping queues of moves, steer toward their wanted offsets with
// the speed ramp and arrival ring, roam, ease their bank and pitch by a slerp and place
// themselves in the rail frame at their distance; one of them (in turn) fires a five-shot
// volley at the creature flying the rail, whose shots are gone again by the frame's end.
// The peer is the same queue, steering, roam, slerp, placement and volley maths written with
// GLM's vectors and quaternions, its shots kept in a vector; both read the rail frame from the
// same rail. The ratios printed are our throughput over GLM's, for the whole frame and for the
// frame without the volley.
//
// Counters: move allocs/frame, the engine heap's blocks per frame taken by the steps,
// movement, roam and rotation (expected 0); volley allocs/frame, those taken by the volley
// (the five shot objects made and destroyed). The peer counts its vector's blocks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/common/CountingAllocator.h"
#include "bench/common/RatioReporter.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObjectFactory.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"
#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "tests/game/FlyingLevelEnemySystem/FlyingEnemyTestSupport.h"

#if QV_BENCH_HAVE_GLM
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#endif

namespace {

constexpr float kFlyFrame = 1.0f / 60.0f;
constexpr int kFlyEnemies = 30;

u64 flyEngineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// The looping queue every enemy runs: left, up, right, down (axis, rate, seconds).
struct tFlyMove {
  aFlyingLevelEnemy::tStepFunction function;
  int axis;  // 0: x, 2: z
  float rate;
  float duration;
};
const tFlyMove kFlyQueue[4] = {{&aFlyingLevelEnemy::stateMoveLeft, 0, 1.0f, 1.0f},
                               {&aFlyingLevelEnemy::stateMoveUp, 2, -1.0f, 0.5f},
                               {&aFlyingLevelEnemy::stateMoveRight, 0, -1.0f, 1.0f},
                               {&aFlyingLevelEnemy::stateMoveDown, 2, 1.0f, 0.5f}};

// Where enemy i starts (across, along and up the rail) and where it is first sent.
kVectorF3 flyStart(int i) {
  const float f = static_cast<float>(i);
  return kVectorF3(-60.0f + 4.0f * f, -150.0f - 5.0f * f, 10.0f - f);
}
kVectorF3 flyWanted(int i) {
  const float f = static_cast<float>(i);
  return kVectorF3(20.0f - 2.0f * f, 0.0f, -10.0f + f);
}

// The level of the flying-enemy tests: a straight rail with its follower, one creature
// flying it and thirty enemies of the spread-shot kind, in story play.
class FlyingEnemyRig : public flyingenemytest::FlyingEnemyFixture {
 public:
  FlyingEnemyRig() {
    SetUp();
    overseer().onLevelRegister(level);
    owner.add("Spreader", "inherits FlyingEnemy;\noverride bool spreadShot = true;\n");
    buildStraightRail(16, 50.0f);
    creature = addCreature(5.0f, 2.0f);
    for (int i = 0; i < kFlyEnemies; ++i) {
      aFlyingLevelEnemy* enemy = makeEnemy("Spreader");
      if (enemy == nullptr) return;
      enemy->setOffsetPos(flyStart(i));
      enemy->setOffsetPosWanted(flyWanted(i));
      for (const tFlyMove& move : kFlyQueue) enemy->addState(move.function, move.duration);
      enemies.push_back(enemy);
    }
    railFrame(kFlyFrame);
  }
  ~FlyingEnemyRig() override {
    flushShots();
    TearDown();
  }
  void TestBody() override {}
  bool ready() const { return creature != nullptr && static_cast<int>(enemies.size()) == kFlyEnemies; }
  void rail(float dt) { railFrame(dt); }
  // The follower starts the rail again every 20 seconds, well before the enemies' distances
  // ahead of it run past the rail's end.
  void lap(int frame) {
    if (frame % 1200 == 0) aRailSplineManager::get()->setSplineIndex(0);
  }
  // The enemy's part of its tick: the current step of its queue (from the start again past its
  // end), then the movement with its roam and rotation.
  static void move(aFlyingLevelEnemy& enemy, float dt) {
    if (enemy.getCurrentStep() >= enemy.getStepCount()) enemy.setState(0);
    enemy.getStep(enemy.getCurrentStep()).functor(dt);
    enemy.setStepTime(enemy.getStepTime() + dt);
    enemy.doFlyingMovement(dt);
  }
  // The shots go as the manager's destroy pass takes objects (without the rest of its update,
  // which would tick the level's other objects).
  void flushShots() {
    while (!flyingenemytest::SpyProjectile::made.empty()) {
      kGameObject& shot = *flyingenemytest::SpyProjectile::made.back();
      if (shot.isActive()) shot.deactivate();
      manager.deregisterGameObject(shot);
      manager.getFactory()->releaseGameObject(shot);
    }
  }

  flyingenemytest::ScriptedCreature* creature = nullptr;
  std::vector<aFlyingLevelEnemy*> enemies;
};

template <bool kVolley>
void runFlyingEnemyFrame(benchmark::State& state) {
  FlyingEnemyRig rig;
  if (!rig.ready()) {
    state.SkipWithError("the rail level could not be made");
    return;
  }
  kSystem::srand(1);
  int frame = 0;
  u64 moveAllocs = 0;
  u64 volleyAllocs = 0;
  u64 shots = 0;
  auto oneFrame = [&] {
    rig.lap(frame);
    rig.rail(kFlyFrame);
    const u64 start = flyEngineMallocs();
    for (aFlyingLevelEnemy* enemy : rig.enemies) FlyingEnemyRig::move(*enemy, kFlyFrame);
    const u64 moved = flyEngineMallocs();
    moveAllocs += moved - start;
    if (kVolley) {
      rig.enemies[static_cast<size_t>(frame % kFlyEnemies)]->doFlyingShooting(kFlyFrame);
      shots += flyingenemytest::SpyProjectile::made.size();
      rig.flushShots();
      volleyAllocs += flyEngineMallocs() - moved;
    }
    ++frame;
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  moveAllocs = volleyAllocs = shots = 0;
  for (auto _ : state) oneFrame();
  benchmark::DoNotOptimize(rig.enemies.front()->getTransform());
  const double n = static_cast<double>(state.iterations());
  state.counters["move allocs/frame"] = static_cast<double>(moveAllocs) / n;
  if (kVolley) {
    state.counters["volley allocs/frame"] = static_cast<double>(volleyAllocs) / n;
    state.counters["shots/frame"] = static_cast<double>(shots) / n;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FlyingEnemyFrame_Quorvel(benchmark::State& state) { runFlyingEnemyFrame<true>(state); }
void BM_FlyingEnemyMovement_Quorvel(benchmark::State& state) { runFlyingEnemyFrame<false>(state); }
BENCHMARK(BM_FlyingEnemyFrame_Quorvel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlyingEnemyMovement_Quorvel)->Unit(benchmark::kMicrosecond);

#if QV_BENCH_HAVE_GLM
struct tGlmXf {
  glm::vec3 t{0.0f};
  glm::quat r{1.0f, 0.0f, 0.0f, 0.0f};
  float s = 1.0f;
};
// a then b, as the engine composes transforms.
tGlmXf glmThen(const tGlmXf& a, const tGlmXf& b) { return tGlmXf{b.t + (b.r * a.t) * b.s, b.r * a.r, a.s * b.s}; }
tGlmXf glmFrom(const kTransform& t) {
  const kVectorF3& p = t.getTranslate();
  const kQuatF4& q = t.getRotate();
  return tGlmXf{glm::vec3(p.x, p.y, p.z), glm::quat(q.w, q.x, q.y, q.z), t.getScale()};
}
glm::vec3 glmUnitOrZero(const glm::vec3& v, float least) {
  const float length = glm::length(v);
  return length < least ? glm::vec3(0.0f) : v / length;
}

struct tGlmEnemy {
  tGlmXf offset;
  glm::vec3 wanted{0.0f};
  glm::vec3 jitter{0.0f};
  glm::vec3 placed{0.0f};
  float speed = 0.0f;
  float roamTimer = 0.0f;
  float stepTime = 0.0f;
  int step = 0;
  int id = 0;
};

struct tGlmShot {
  tGlmXf spawn;
  tGlmXf local;
  glm::vec3 direction;
  float speed;
  int creator;
};

struct tGlmPlayer {
  glm::vec3 local;
  bool visible;
};

// The kind's top speed, the story clamp's share of the rail bounds and the bullet speed.
constexpr float kGlmMaxSpeed = 4.0f;
constexpr float kGlmScale = aFlyingLevelEnemy::MOVEMENT_SCALE;

void glmMove(tGlmEnemy& e, const tGlmXf& rail, const glm::vec3& bounds, float dt) {
  // The step: a timed move of the wanted offset, the next step once its time is up.
  const tFlyMove& move = kFlyQueue[e.step];
  if (e.stepTime > move.duration) {
    e.step = (e.step + 1) % 4;
    e.stepTime = 0.0f;
  } else {
    e.wanted[move.axis] += move.rate * kGlmScale * dt;
  }
  e.stepTime += dt;
  // Roam.
  e.roamTimer += dt;
  if (kSystem::rand() % 10 >= 7 && e.roamTimer > 0.7f) {
    kSystem::rand();
    kSystem::rand();
    const float r = static_cast<float>(kSystem::rand()) / 32767.0f * 5.0f - 2.5f;
    e.jitter = glm::vec3(r);
    e.roamTimer = 0.0f;
  }
  // Steering with the ramp and the arrival ring.
  const glm::vec3 w = e.wanted + e.jitter;
  glm::vec3 d(w.x - e.offset.t.x, 0.0f, w.z - e.offset.t.z);
  const float distance = glm::length(d);
  e.speed = std::min(e.speed + 1.5f * dt, kGlmMaxSpeed);
  d = glm::dot(d, d) < 1.0e-6f ? glm::vec3(0.0f) : glm::normalize(d);
  if (distance < 100.0f) e.speed = kGlmMaxSpeed * distance * 0.01f;
  const float horizontal = d.x * e.speed;
  const float vertical = d.z * e.speed;
  e.offset.t.x += dt * kGlmScale * horizontal;
  e.offset.t.z += dt * kGlmScale * vertical;
  // Bank and pitch, eased by a slerp.
  const float a = -20.0f * horizontal / kGlmScale * glm::quarter_pi<float>();
  const float b = -20.0f * vertical / kGlmScale * glm::quarter_pi<float>();
  glm::quat q(std::cos(a * 0.5f) + std::cos(b * 0.5f), std::sin(b * 0.5f), -std::sin(a * 0.5f), 0.0f);
  q = glm::dot(q, q) < 1.0e-6f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::normalize(q);
  e.offset.r = glm::slerp(e.offset.r, q, std::clamp(dt, 0.0f, 1.0f));
  // Placement: facing x animation drive x the clamped offset x the rail frame at its distance.
  tGlmXf local = e.offset;
  local.t = glm::vec3(std::clamp(local.t.x, -0.4f * bounds.x, 0.4f * bounds.x), 0.0f,
                      std::clamp(local.t.z, -0.4f * bounds.z, 0.4f * bounds.z));
  const tGlmXf facing;
  const tGlmXf drive;
  e.placed = glmThen(glmThen(glmThen(facing, drive), local), rail).t;
}

// A five-shot volley in the rail's frame (story play) at a random visible player.
template <class Shots>
void glmVolley(const tGlmEnemy& e, const std::vector<tGlmPlayer>& players, const tGlmXf& rail, float bulletSpeed,
               Shots& shots) {
  const int n = static_cast<int>(players.size());
  if (n > 0) {
    const int i = kSystem::rand() % n;
    if (!players[i].visible && n > 1) benchmark::DoNotOptimize(players[i == 1 ? 0 : 1].visible);
  }
  const glm::vec3 origin = e.offset.t;
  const glm::vec3 aim(0.38f * origin.x, 0.0f, 0.38f * origin.z);
  const glm::vec3 direction = glmUnitOrZero(origin - aim, 1.0e-3f);
  const glm::vec3 sides[5] = {glm::vec3(0.0f), glm::vec3(-0.1f, 0.0f, 0.0f), glm::vec3(0.1f, 0.0f, 0.0f),
                              glm::vec3(0.0f, 0.0f, -0.1f), glm::vec3(0.0f, 0.0f, 0.1f)};
  for (const glm::vec3& side : sides) {
    const glm::vec3 spread = glmUnitOrZero(direction + side, 1.0e-3f);
    const tGlmXf local{origin, glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), spread), 1.0f};
    shots.push_back(tGlmShot{glmThen(local, rail), local, local.r * glm::vec3(0.0f, -1.0f, 0.0f), bulletSpeed, e.id});
  }
}

template <bool kVolley>
void runGlmFrame(benchmark::State& state) {
  // The same rail and follower, read for the frames.
  FlyingEnemyRig rig;
  if (!rig.ready()) {
    state.SkipWithError("the rail level could not be made");
    return;
  }
  aRailSplineManager& rail = *aRailSplineManager::get();
  std::vector<tGlmEnemy> enemies(kFlyEnemies);
  for (int i = 0; i < kFlyEnemies; ++i) {
    const kVectorF3 start = flyStart(i);
    const kVectorF3 wanted = flyWanted(i);
    enemies[i].offset.t = glm::vec3(start.x, start.y, start.z);
    enemies[i].wanted = glm::vec3(wanted.x, wanted.y, wanted.z);
    enemies[i].id = i;
  }
  const std::vector<tGlmPlayer> players{{glm::vec3(5.0f, 0.0f, 2.0f), true}};
  qvbench::tCountedVector<tGlmShot> shots;
  kSystem::srand(1);
  int frame = 0;
  auto oneFrame = [&] {
    rig.lap(frame);
    rig.rail(kFlyFrame);
    const kVectorF3& b = rail.getCurrentSplineBounds();
    const glm::vec3 bounds(b.x, b.y, b.z);
    for (tGlmEnemy& e : enemies) glmMove(e, glmFrom(rail.findTransformFromDistance(-e.offset.t.y)), bounds, kFlyFrame);
    if (kVolley) {
      glmVolley(enemies[static_cast<size_t>(frame % kFlyEnemies)], players, glmFrom(rail.getCurrentSplineTransform()),
                200.0f, shots);
      benchmark::DoNotOptimize(shots.data());
      shots.clear();
    }
    ++frame;
  };
  for (int i = 0; i < 60; ++i) oneFrame();
  const unsigned long long before = qvbench::g_peerAllocations;
  for (auto _ : state) oneFrame();
  benchmark::DoNotOptimize(enemies.front().placed);
  if (kVolley)
    state.counters["volley allocs/frame"] =
        static_cast<double>(qvbench::g_peerAllocations - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}

void BM_FlyingEnemyFrame_GLM(benchmark::State& state) { runGlmFrame<true>(state); }
void BM_FlyingEnemyMovement_GLM(benchmark::State& state) { runGlmFrame<false>(state); }
BENCHMARK(BM_FlyingEnemyFrame_GLM)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlyingEnemyMovement_GLM)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "GLM"); }
