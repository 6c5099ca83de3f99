// The hero's traversal components in a small course of collision boxes, side by side with
// issuing the same rays and sphere sweeps straight through the collision component, so the
// components' own share (sampling, placement maths, command structure) is known.
// - LedgeSearch30: a ledge search after a 30-unit move that ends in front of a ledge (two
//   ticks: the one that sets the previous position and the one that grabs).
// - CourseTick: one tick of the ledge grab, wall run and wall climb searches and one ledge
//   save, with the hero standing beside a runnable wall.
#include <benchmark/benchmark.h>

#include "bench/common/RatioReporter.h"
#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kGeom.h"
#include "engine/core/CollisionSystem/kSweepData.h"
#include "game/HeroSystem/aLedgeGrabComponent.h"
#include "game/HeroSystem/aLedgeSaveComponent.h"
#include "game/HeroSystem/aWallClimbComponent.h"
#include "game/HeroSystem/aWallRunComponent.h"
#include "tests/engine/framework/StateSystem/StateTestSupport.h"
#include "tests/game/HeroSystem/TraversalTestSupport.h"

namespace {

using travtest::bit;
using travtest::heroAt;

constexpr float kFrame = 1.0f / 60.0f;
const kVectorF3 LEDGE_HERO(0, 0, 1);
const kVectorF3 RUN_HERO(10, 0, 1);

// A grabbable block, a floor, a climbable wall and a wall to run along.
struct tCourse {
  tCourse() {
    world.box(kVectorF3(0, -4, 0), kVectorF3(2, 2, 2), bit("LedgeGrab") | bit("Wall"));
    world.box(kVectorF3(0, 0, -21), kVectorF3(40, 40, 1), bit("Floor"));
    world.box(kVectorF3(-10, -4, 5), kVectorF3(4, 1, 5), bit("WallClimbable"));
    world.box(kVectorF3(12, 0, 2), kVectorF3(1, 10, 2), bit("WallRunAlong"));
    kString error;
    grab.initialise(world.record.placed(), world.level, world.body, error);
    grab.onPostCreate(0.5f, world.collision());
    save.initialise(world.record.placed(), world.level, error);
    save.enabled = true;
    climb.initialise(world.record.placed(), world.body, error);
    climb.onPostCreate(0.5f, world.collision());
    run.initialise(world.record.placed(), world.body, error);
    run.onPostCreate(0.5f, world.collision());
    run.setTestingForHorizontalWallRuns(true);
    loaded = statetest::loadDefinition(statetest::machine(
        "", "<State name=\"A\" type=\"classic\"><StateTransitions><StateTransition ifEvent=\"B\" transitionTo=\"A\"/>"
            "</StateTransitions></State>", "A"));
    engine.reset(new (kMemorySystem::getDefaultHeap()) kStateEngine(*loaded.definition, owner));
  }
  // The nearest hit of a ray, as each component asks it.
  bool ray(const kVectorF3& origin, const kVectorF3& direction, float length, u32 mask) {
    kRaycastData hit;
    kCollisionInstance* instance = nullptr;
    world.collision().raycast(origin, direction.getNormalizedAsUnitVector(), length, mask, 0u, nullptr, hit, instance);
    return instance != nullptr;
  }
  bool sweep(const kVectorF3& from, const kVectorF3& to, float radius, u32 mask) {
    kGeom sphere;
    sphere.m_centre = from;
    sphere.m_radius = radius;
    kSweepData data;
    kCollisionInstance* instance = nullptr;
    world.collision().sweepGeom(sphere, to, mask, 0u, nullptr, data, instance);
    return instance != nullptr;
  }

  travtest::tTraversalWorld world;
  aLedgeGrabComponent grab;
  aLedgeSaveComponent save;
  aWallClimbComponent climb;
  aWallRunComponent run;
  statetest::Loaded loaded;
  statetest::RecordingOwner owner;
  std::unique_ptr<kStateEngine> engine;
};

void BM_LedgeSearch30_Components(benchmark::State& state) {
  tCourse course;
  for (auto _ : state) {
    course.grab.reset(false);
    course.grab.setLedgeGrabbing(true);
    aControllerCommandStructure before;
    course.grab.tick(kFrame, heroAt(LEDGE_HERO + kVectorF3(0, 30, 0)), before);
    aControllerCommandStructure commands;
    course.grab.tick(kFrame, heroAt(LEDGE_HERO), commands);
    benchmark::DoNotOptimize(commands.getEvents().getCount());
  }
}

void BM_LedgeSearch30_Direct(benchmark::State& state) {
  tCourse course;
  const kVectorF3 down(0, 0, -1);
  const kVectorF3 ledgeOffset(0, -3, 2);
  for (auto _ : state) {
    bool found = course.ray(LEDGE_HERO + kVectorF3(0, 30, 0) + ledgeOffset, down, 2.0f, bit("LedgeGrab"));
    found = course.ray(LEDGE_HERO + ledgeOffset, down, 2.0f, bit("LedgeGrab"));
    found &= course.ray(kVectorF3(0, 0, 1.75f), kVectorF3(0, -1, 0), 6.0f, bit("Wall"));
    found &= !course.sweep(kVectorF3(0, -1.35f, 0.5f), kVectorF3(0, -1.35f, -2.0f), 0.25f, bit("Floor"));
    found &= !course.ray(LEDGE_HERO, kVectorF3(0, 0, 1), 1.0f, bit("LedgeGrab"));
    found &= course.ray(kVectorF3(0, 0, 1.75f), kVectorF3(0, -1, 0), 6.0f, bit("Wall"));
    benchmark::DoNotOptimize(found);
  }
}

void BM_CourseTick_Components(benchmark::State& state) {
  tCourse course;
  course.grab.setLedgeGrabbing(true);
  const kTransform hero = heroAt(RUN_HERO);
  for (auto _ : state) {
    aControllerCommandStructure commands;
    course.grab.tick(kFrame, hero, commands);
    course.run.tick(kFrame, hero, 1.0f, true, commands);
    course.climb.tick(kFrame, hero, 1.0f, kVectorF3(0, -1, 0), commands);
    kVectorF3 impulse(0, -0.1f, 0);
    course.save.handleLedgeSave(RUN_HERO, impulse, *course.engine);
    benchmark::DoNotOptimize(commands.getEvents().getCount());
  }
}

void BM_CourseTick_Direct(benchmark::State& state) {
  tCourse course;
  for (auto _ : state) {
    bool found = course.ray(RUN_HERO + kVectorF3(0, -3, 2), kVectorF3(0, 0, -1), 2.0f, bit("LedgeGrab"));
    found |= course.ray(RUN_HERO, kVectorF3(1, 0, 0), 1.5f, bit("WallRunAlong"));
    found |= course.ray(RUN_HERO, kVectorF3(-1, 0, 0), 1.5f, bit("WallRunAlong"));
    found |= course.ray(RUN_HERO + kVectorF3(0.5f, 0, 0), kVectorF3(0, -1, 0), 3.0f, bit("WallClimbable"));
    found |= course.ray(RUN_HERO + kVectorF3(0, -1, 0), kVectorF3(0, 0, -1), 2.0f, bit("Floor") | bit("LedgeGrab"));
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(BM_LedgeSearch30_Components);
BENCHMARK(BM_LedgeSearch30_Direct);
BENCHMARK(BM_CourseTick_Components);
BENCHMARK(BM_CourseTick_Direct);

int main(int argc, char** argv) { return qvbench::runWithRatios(argc, argv, "Components", "Direct"); }
