// One frame of 30 flying-level enemies: each runs the current step of its queue, then steers
// toward its wanted offset with the speed ramp and arrival ring, roams, eases its bank and pitch
// by a slerp and writes its transform in the rail frame. The peer is the same steering, roam
// and slerp written with GLM's vectors and quaternions; the ratio printed is our throughput
// over GLM's. These bare enemies have no kind, so their top speed is 0 and their volleys fire
// nothing: the frame measured is the movement, roam and rotation, which must not allocate.
//
// Counters: allocs/frame counts the engine heap's blocks per frame (expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr float kEnemyFrame = 1.0f / 60.0f;
constexpr int kEnemyCount = 30;

u64 enemyEngineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

void BM_FlyingEnemyFrame_Quorvel(benchmark::State& state) {
  std::vector<aFlyingLevelEnemy*> enemies;
  for (int i = 0; i < kEnemyCount; ++i) {
    aFlyingLevelEnemy* enemy = new (kMemorySystem::getDefaultHeap()) aFlyingLevelEnemy();
    enemy->setOffsetPos(kVectorF3(10.0f * i, -200.0f, 5.0f * i));
    enemy->setOffsetPosWanted(kVectorF3(-100.0f, 0.0f, 50.0f));
    enemy->addState(&aFlyingLevelEnemy::stateMoveLeft, 1.0e9f);
    enemies.push_back(enemy);
  }
  kSystem::srand(1);
  const u64 before = enemyEngineMallocs();
  for (auto _ : state) {
    for (aFlyingLevelEnemy* enemy : enemies) {
      enemy->getStep(0).functor(kEnemyFrame);
      enemy->doFlyingMovement(kEnemyFrame);
      // The bank and pitch ease as when steering.
      enemy->moveHorizontal(kEnemyFrame, 0.5f);
      enemy->moveVertical(kEnemyFrame, -0.25f);
      enemy->doFlyingRotation(kEnemyFrame);
    }
    benchmark::DoNotOptimize(enemies.front()->getOffset());
  }
  state.counters["allocs/frame"] =
      static_cast<double>(enemyEngineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  for (aFlyingLevelEnemy* enemy : enemies) enemy->del();
}
BENCHMARK(BM_FlyingEnemyFrame_Quorvel);

#if QV_BENCH_HAVE_GLM
struct tGlmEnemy {
  glm::vec3 offset;
  glm::vec3 wanted;
  glm::vec3 jitter{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float speed = 0.0f;
  float roamTimer = 0.0f;
  float stepTime = 0.0f;
  glm::vec3 placed{0.0f};
};

void BM_FlyingEnemyFrame_GLM(benchmark::State& state) {
  std::vector<tGlmEnemy> enemies(kEnemyCount);
  for (int i = 0; i < kEnemyCount; ++i) {
    enemies[i].offset = glm::vec3(10.0f * i, -200.0f, 5.0f * i);
    enemies[i].wanted = glm::vec3(-100.0f, 0.0f, 50.0f);
  }
  kSystem::srand(1);
  const float dt = kEnemyFrame;
  for (auto _ : state) {
    for (tGlmEnemy& e : enemies) {
      // The step: the wanted offset moves left.
      if (e.stepTime <= 1.0e9f) e.wanted.x += 50.0f * dt;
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
      // Steering with the ramp and the arrival ring (no top speed, as the bare enemies).
      const glm::vec3 w = e.wanted + e.jitter;
      glm::vec3 d(w.x - e.offset.x, 0.0f, w.z - e.offset.z);
      const float distance = glm::length(d);
      e.speed = std::min(e.speed + 1.5f * dt, 0.0f);
      d = glm::dot(d, d) < 1.0e-6f ? glm::vec3(0.0f) : glm::normalize(d);
      if (distance < 100.0f) e.speed = 0.0f;
      e.offset.x += dt * 50.0f * d.x * e.speed;
      e.offset.z += dt * 50.0f * d.z * e.speed;
      e.offset.x += dt * 50.0f * 0.5f;
      e.offset.z += dt * 50.0f * -0.25f;
      // Bank and pitch, eased by a slerp.
      const float a = -20.0f * 0.5f / 50.0f * 0.78539816f;
      const float b = -20.0f * -0.25f / 50.0f * 0.78539816f;
      glm::quat q(std::cos(a / 2) + std::cos(b / 2), std::sin(b / 2), -std::sin(a / 2), 0.0f);
      q = glm::normalize(q);
      e.rotation = glm::slerp(e.rotation, q, dt);
      // Placement: facing x animation drive x offset (along-rail place dropped) x rail frame,
      // each a rotation, a translation and a scale.
      struct tXf {
        glm::vec3 t;
        glm::quat r;
        float s;
      };
      auto mul = [](const tXf& a, const tXf& b) {
        return tXf{b.t + (b.r * a.t) * b.s, b.r * a.r, a.s * b.s};
      };
      const tXf facing{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f};
      const tXf drive{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f};
      const tXf local{glm::vec3(e.offset.x, 0.0f, e.offset.z), e.rotation, 1.0f};
      const tXf rail{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f};
      e.placed = mul(mul(mul(facing, drive), local), rail).t;
    }
    benchmark::DoNotOptimize(enemies.front().offset);
    benchmark::DoNotOptimize(enemies.front().placed);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlyingEnemyFrame_GLM);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "GLM"); }
