// 200 bouncing projectiles in a world the size of the sample level (a floor, four walls and
// a dozen crates), one tick of 1/60 s per iteration. Ours: each projectile's flight component
// ticks (gravity, one swept sphere, the bounce). Bullet: the same spheres swept with
// btCollisionWorld::convexSweepTest and the closest hit, bounced the same way. The ratio of
// throughputs (ours / Bullet) is printed after the run.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollider.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/framework/GameObjectSystem/kGameObject.h"
#include "game/ProjectileSystem/aProjectileComponent.h"
#include "game/ProjectileSystem/aProjectileFoundationComponent.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"

namespace {

constexpr int kProjectiles = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kRadius = 0.25f;
constexpr float kGravity = 9.8f;
constexpr float kBounce = 0.8f;
constexpr float kHalf = 20.0f;  // the floor is 40 x 40

struct tBox {
  kVectorF3 at, extents;
};
struct tShot {
  kVectorF3 at, velocity;
};

struct tScene {
  std::vector<tBox> boxes;
  std::vector<tShot> shots;
  tScene() {
    boxes.push_back({kVectorF3(0, 0, -1), kVectorF3(kHalf, kHalf, 1)});
    boxes.push_back({kVectorF3(kHalf + 1, 0, 5), kVectorF3(1, kHalf, 5)});
    boxes.push_back({kVectorF3(-kHalf - 1, 0, 5), kVectorF3(1, kHalf, 5)});
    boxes.push_back({kVectorF3(0, kHalf + 1, 5), kVectorF3(kHalf, 1, 5)});
    boxes.push_back({kVectorF3(0, -kHalf - 1, 5), kVectorF3(kHalf, 1, 5)});
    std::mt19937 rng(52u);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2), up(1.0f, 6.0f), speed(-20.0f, 20.0f);
    for (int i = 0; i < 12; ++i) boxes.push_back({kVectorF3(pos(rng), pos(rng), 0.5f), kVectorF3(0.5f, 0.5f, 0.5f)});
    for (int i = 0; i < kProjectiles; ++i)
      shots.push_back({kVectorF3(pos(rng), pos(rng), up(rng)), kVectorF3(speed(rng), speed(rng), speed(rng) * 0.25f)});
  }
};

const tScene& scene() {
  static const tScene s_scene;
  return s_scene;
}

constexpr u32 kWallBit = 1u;

// ---- ours ----------------------------------------------------------------------------------

// A flight component set up directly (no level objects): the benchmark measures the flight.
class bFlight : public aProjectileComponent {
 public:
  void start(kGameObject& object, const aProjectileFoundationComponent& settings, const kVectorF3& v) {
    owner = &object;
    foundation = &settings;
    contactActive = true;
    launched = true;
    velocity = v;
  }
  // Landed shots are thrown up again so that every tick keeps 200 in flight.
  void relaunch() {
    if (launched) return;
    launched = true;
    velocity += kVectorF3(0.0f, 0.0f, 12.0f);
  }
};

struct tOurs {
  colltest::tCollisionWorld world;
  aProjectileFoundationComponent foundation;
  std::vector<std::unique_ptr<kGameObject>> objects;
  std::vector<std::unique_ptr<bFlight>> flights;

  tOurs() {
    kCollider::initialise();
    for (const tBox& b : scene().boxes) colltest::placeBox(world.collision(), b.at, b.extents, kWallBit);
    world.flushSceneDatabase();
    foundation.collidesWithWorldMask = kObjectMask(kWallBit);
    foundation.radius = kRadius;
    foundation.gravity = kGravity;
    foundation.bounce = kBounce;
    foundation.collisionComponent = &world.collision();
    for (const tShot& s : scene().shots) {
      objects.emplace_back(new (kMemorySystem::getDefaultHeap()) kGameObject());
      objects.back()->setPosition(s.at);
      flights.emplace_back(new bFlight());
      flights.back()->start(*objects.back(), foundation, s.velocity);
    }
  }
  ~tOurs() {
    foundation.collisionComponent = nullptr;
  }
  void tick() {
    for (auto& flight : flights) {
      flight->relaunch();
      flight->tick(kDt);
    }
  }
};

// ---- Bullet --------------------------------------------------------------------------------

btVector3 bt(const kVectorF3& v) { return btVector3(v.x, v.y, v.z); }

struct tBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btSphereShape sphere{kRadius};
  std::vector<btVector3> at, velocity;
  std::vector<bool> flying;

  tBullet() {
    for (const tBox& b : scene().boxes) {
      shapes.emplace_back(new btBoxShape(bt(b.extents)));
      objects.emplace_back(new btCollisionObject);
      objects.back()->setCollisionShape(shapes.back().get());
      objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(b.at)));
      world.addCollisionObject(objects.back().get(), 1, -1);
    }
    world.updateAabbs();
    for (const tShot& s : scene().shots) {
      at.push_back(bt(s.at));
      velocity.push_back(bt(s.velocity));
      flying.push_back(true);
    }
  }
  void tick() {
    const btVector3 up(0, 0, 1);
    for (size_t i = 0; i < at.size(); ++i) {
      if (!flying[i]) {
        flying[i] = true;
        velocity[i] += btVector3(0, 0, 12.0f);
      }
      velocity[i] -= up * (kGravity * kDt);
      const btVector3 to = at[i] + velocity[i] * kDt;
      btCollisionWorld::ClosestConvexResultCallback hit(at[i], to);
      world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), at[i]),
                            btTransform(btQuaternion::getIdentity(), to), hit);
      if (!hit.hasHit()) {
        at[i] = to;
        continue;
      }
      // The same bounce as the flight component: gravity after the impact given back,
      // reflection, damping, placement at the contact, and the landing test.
      const btVector3 n = hit.m_hitNormalWorld;
      velocity[i] += up * ((kDt - kDt * hit.m_closestHitFraction) * kGravity);
      velocity[i] -= n * (2.0f * velocity[i].dot(n));
      velocity[i] *= kBounce;
      at[i] = at[i] + (to - at[i]) * hit.m_closestHitFraction + n * 0.011f;
      const float vUp = velocity[i].dot(up);
      const btVector3 lateral = velocity[i] - up * vUp;
      if (vUp > 0.0f && vUp < 16.0f + kDt * kGravity && lateral.length2() < 16.0f) flying[i] = false;
    }
  }
};

void BM_ProjectileTick_Ours(benchmark::State& state) {
  tOurs ours;
  for (auto _ : state) ours.tick();
  state.SetItemsProcessed(state.iterations() * kProjectiles);
}

void BM_ProjectileTick_Bullet(benchmark::State& state) {
  tBullet bullet;
  for (auto _ : state) bullet.tick();
  state.SetItemsProcessed(state.iterations() * kProjectiles);
}

}  // namespace

BENCHMARK(BM_ProjectileTick_Ours);
BENCHMARK(BM_ProjectileTick_Bullet);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Ours", {"Bullet"}); }
