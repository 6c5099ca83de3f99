// One flying player frame: the movement component chases its reticule, leans, writes the
// object's transform carried by the rail frame, and the reticule drifts under a sweeping
// stick. The peer is the same maths written with GLM's vectors and quaternions, the library
// a game programmer would reach for; the ratio printed is our throughput over GLM's.
//
// Counters: allocs/frame counts the engine heap's blocks per frame (expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/common/RatioReporter.h"
#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/FlyingLevelSystem/aPlayerSkarrowMovementComponent.h"

#if QV_BENCH_HAVE_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif

namespace {

constexpr float kFlyerFrame = 1.0f / 60.0f;
constexpr float kFlyerSpeed = 50.0f;
constexpr float kFlyerAcceleration = 2.0f;
constexpr float kFlyerDistance = 700.0f;

u64 flyerEngineMallocs() { return static_cast<kHeap&>(kMemorySystem::getDefaultHeap()).getMallocCount(); }

// A stick sweeping round a circle, one turn every four seconds.
void flyerStick(int frame, float& h, float& v) {
  const float angle = static_cast<float>(frame) * kFlyerFrame * 1.5707963f;
  h = std::cos(angle);
  v = std::sin(angle);
}

void BM_FlyerFrame_Quorvel(benchmark::State& state) {
  aPlayerSkarrowMovementComponentFoundation foundation;
  foundation.movementSpeed = kFlyerSpeed;
  foundation.acceleration = kFlyerAcceleration;
  foundation.reticuleFoundation.movementSpeed = kFlyerSpeed;
  foundation.reticuleFoundation.acceleration = kFlyerAcceleration;
  foundation.reticuleFoundation.reticuleDistance1 = kFlyerDistance;
  foundation.reticuleFoundation.reticuleRadius = 5.0f;
  foundation.reticuleFoundation.bashSpeed = 3.0f;
  kGameObject owner;
  aPlayerSkarrowMovementComponent movement;
  if (!movement.initialise(foundation, owner)) {
    state.SkipWithError("movement component not made");
    return;
  }
  int frame = 0;
  const u64 before = flyerEngineMallocs();
  for (auto _ : state) {
    float h = 0.0f, v = 0.0f;
    flyerStick(++frame, h, v);
    movement.controller_setForce(kVectorF3(h, v, 0.0f));
    movement.tick(kFlyerFrame);
    benchmark::DoNotOptimize(owner.getTransform());
    benchmark::DoNotOptimize(movement.getReticuleTransform());
  }
  state.counters["allocs/frame"] =
      static_cast<double>(flyerEngineMallocs() - before) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlyerFrame_Quorvel);

#if QV_BENCH_HAVE_GLM
glm::vec3 glmFlyerNormalised(const glm::vec3& v) {
  const float squared = glm::dot(v, v);
  return squared < 1e-6f ? glm::vec3(0.0f) : v / std::sqrt(squared);
}

struct GlmFlyer {
  glm::vec3 local{0.0f};
  glm::quat lean{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec3 aim{0.0f};
  glm::vec3 aimVelocity{0.0f};
  glm::quat frameRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 frameTranslation{0.0f};
  float frameScale = 1.0f;
  glm::vec3 world{0.0f};
  glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 aimWorld{0.0f};

  void frame(float dt, const glm::vec3& force) {
    glm::vec3 target = aim * 0.35f;
    target.y = 0.0f;
    const glm::vec3 delta = target - local;
    const float distance = glm::length(delta);
    const glm::vec3 direction = glmFlyerNormalised(delta);
    velocity = direction * std::min(kFlyerSpeed, 5.0f * distance);
    local += velocity * dt;
    local.x = glm::clamp(local.x, -175.0f, 175.0f);
    local.z = glm::clamp(local.z, -125.0f, 125.0f);
    glm::vec3 tilt = direction * (std::min(distance, kFlyerSpeed) / kFlyerSpeed);
    if (glm::length(tilt) > 1.0f) tilt = glm::normalize(tilt);
    const float quarter = 0.78539816f;
    const glm::quat roll =
        glm::angleAxis(glm::clamp(-tilt.x * 1.5707963f, -quarter, quarter), glm::vec3(0.0f, -1.0f, 0.0f));
    const glm::quat pitch =
        glm::angleAxis(glm::clamp(tilt.z * 3.1415927f, -1.5707963f, 1.5707963f), glm::vec3(-1.0f, 0.0f, 0.0f));
    const glm::quat yaw =
        glm::angleAxis(glm::clamp(-tilt.x * 1.5707963f, -quarter, quarter), glm::vec3(0.0f, 0.0f, -1.0f));
    const glm::quat sum = roll + pitch + yaw;
    lean = glm::dot(sum, sum) < 1e-6f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::normalize(sum);
    world = frameTranslation + frameRotation * (local * frameScale);
    worldRotation = frameRotation * lean;

    aimVelocity += (force * kFlyerSpeed - aimVelocity) * (kFlyerAcceleration * dt);
    if (glm::length(aimVelocity) > kFlyerSpeed) aimVelocity = glmFlyerNormalised(aimVelocity) * kFlyerSpeed;
    aim += aimVelocity * dt;
    aim.y = -kFlyerDistance;
    aim.x = glm::clamp(aim.x, -735.0f, 735.0f);
    aim.z = glm::clamp(aim.z, -340.0f, 340.0f);
    aimWorld = frameTranslation + frameRotation * (aim * frameScale);
  }
};

void BM_FlyerFrame_GLM(benchmark::State& state) {
  GlmFlyer flyer;
  int frame = 0;
  for (auto _ : state) {
    float h = 0.0f, v = 0.0f;
    flyerStick(++frame, h, v);
    flyer.frame(kFlyerFrame, glm::vec3(-h, 0.0f, v));
    benchmark::DoNotOptimize(flyer.world);
    benchmark::DoNotOptimize(flyer.worldRotation);
    benchmark::DoNotOptimize(flyer.aimWorld);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlyerFrame_GLM);
#endif

}  // namespace

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Quorvel", "GLM"); }
