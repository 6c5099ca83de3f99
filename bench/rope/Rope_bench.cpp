// Ten vine ropes of 20 springs stepped through one frame of 1/60 s in 34 sub-steps, as a
// swinging vine runs them, beside Bullet's soft-body rope of the same nodes, masses and
// sub-step. "allocs/frame" is the engine heap's allocations of one frame once warmed up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <BulletSoftBody/btDefaultSoftBodySolver.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/MemorySystem/kHeap.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"
#include "game/TarvinGrabbableObjectSystem/aSwingingVine.h"

namespace {

constexpr int kRopes = 10;
constexpr int kSprings = 20;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLength = 10.0f;
constexpr float kMass = 1.0f;
constexpr float kGravity = -980.0f;

void BM_RopeFrame_Quorvel(benchmark::State& state) {
  std::vector<aRopeDynamicsComponent*> ropes;
  for (int r = 0; r < kRopes; ++r) {
    ropes.push_back(new (kMemorySystem::getDefaultHeap()) aRopeDynamicsComponent(
        kSprings + 1, kMass, aSwingingVine::SPRING_CONSTANT, kLength, aSwingingVine::SPRING_FRICTION_CONSTANT,
        kVectorF3(0.0f, 0.0f, kGravity), aRopeDynamicsComponent::AIR_FRICTION_CONSTANT_NO_PLAYER));
    ropes.back()->setMassVelocity(kSprings, kVectorF3(50.0f + static_cast<float>(r), 0.0f, 0.0f));
  }
  const s32 steps = aSwingingVine::subStepCount(kFrame);
  const float h = kFrame / static_cast<float>(steps);
  kHeap* heap = dynamic_cast<kHeap*>(&kMemorySystem::getDefaultHeap());
  const u64 before = heap != nullptr ? heap->getMallocCount() : 0;
  for (auto _ : state) {
    for (aRopeDynamicsComponent* rope : ropes)
      for (s32 s = 0; s < steps; ++s) rope->operate(h);
    benchmark::DoNotOptimize(ropes[0]->getMass(kSprings)->getPosition().x);
  }
  const u64 after = heap != nullptr ? heap->getMallocCount() : 0;
  state.counters["allocs/frame"] = static_cast<double>(after - before) / static_cast<double>(state.iterations());
  state.counters["substeps"] = steps;
  for (aRopeDynamicsComponent* rope : ropes) delete rope;
}
BENCHMARK(BM_RopeFrame_Quorvel);

// Bullet: a soft-body world with the ten ropes, the top node of each fixed.
void BM_RopeFrame_BulletSoftBody(benchmark::State& state) {
  auto configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
  auto dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  auto constraints = std::make_unique<btSequentialImpulseConstraintSolver>();
  auto softSolver = std::make_unique<btDefaultSoftBodySolver>();
  auto world = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher.get(), broadphase.get(), constraints.get(),
                                                          configuration.get(), softSolver.get());
  world->setGravity(btVector3(0, 0, kGravity));
  btSoftBodyWorldInfo& info = world->getWorldInfo();
  info.m_gravity.setValue(0, 0, kGravity);
  info.m_sparsesdf.Initialize();
  std::vector<btSoftBody*> bodies;
  for (int r = 0; r < kRopes; ++r) {
    const btScalar x = static_cast<btScalar>(r) * 100;
    // res intermediate nodes between the two ends: kSprings + 1 nodes in all.
    btSoftBody* rope =
        btSoftBodyHelpers::CreateRope(info, btVector3(x, 0, 0), btVector3(x, 0, -kLength * kSprings), kSprings - 1, 1);
    rope->setTotalMass(kMass * (kSprings + 1));
    rope->m_cfg.kDP = 0.0009f;  // the springs' friction over their mass, per step
    rope->m_cfg.piterations = 1;
    rope->m_materials[0]->m_kLST = 1.0f;
    rope->m_nodes[kSprings].m_v = btVector3(50 + r, 0, 0);
    world->addSoftBody(rope);
    bodies.push_back(rope);
  }
  const int steps = aSwingingVine::subStepCount(kFrame);
  const btScalar h = kFrame / static_cast<btScalar>(steps);
  for (auto _ : state) {
    world->stepSimulation(kFrame, steps, h);
    benchmark::DoNotOptimize(bodies[0]->m_nodes[kSprings].m_x.x());
  }
  state.counters["substeps"] = steps;
  for (btSoftBody* body : bodies) {
    world->removeSoftBody(body);
    delete body;
  }
}
BENCHMARK(BM_RopeFrame_BulletSoftBody);

}  // namespace
