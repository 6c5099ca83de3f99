// The flying-level enemy: its kind's items, launching, steering with its speed ramp and arrival
// ring, roaming, banking, the story clamp, rail-frame holding, wall and damage deaths, the
// animation tags, every step function, its two shooting sequences and the species kind.
#include "game/FlyingLevelEnemySystem/aFlyingLevelEnemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/FlyingLevelEnemySystem/FlyingEnemyTestSupport.h"

namespace {

using flyingenemytest::ScriptedCreature;
using flyingenemytest::SpyProjectile;
using skarrowtest::expectNear;
typedef aFlyingLevelEnemy E;

void expectQuat(const kQuatF4& a, const kQuatF4& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
  EXPECT_NEAR(a.w, b.w, tolerance);
}

class FlyingEnemy : public flyingenemytest::FlyingEnemyFixture {
 protected:
  void SetUp() override {
    flyingenemytest::FlyingEnemyFixture::SetUp();
    overseer().onLevelRegister(level);
  }
  // A launched enemy with the given queue (function and duration, data in x of every lane).
  aFlyingLevelEnemy* launched(std::vector<std::pair<E::tStepFunction, float>> queue, const char* kind = "FlyingEnemy") {
    aFlyingLevelEnemy* enemy = makeEnemy(kind);
    if (enemy == nullptr) return nullptr;
    for (const auto& step : queue) enemy->addState(step.first, step.second);
    enemy->launch();
    return enemy;
  }
  kCollisionInstance* wall() {
    return colltest::placeSphere(world.collision(), kVectorF3(), 1.0f,
                                 kObjectMask::getMaskFromToken(kToken("Wall")).toMask());
  }
  static kContactData contact(const kVectorF3& normal) {
    kContactData data;
    data.setNormal(normal.getNormalizedAsUnitVector());
    return data;
  }
};

TEST_F(FlyingEnemy, ItemsAreReadInOrderAndTheFirstMissingOneIsNamed) {
  const auto items = flyingenemytest::enemyItems();
  for (size_t i = 0; i + 1 < items.size(); ++i) {
    std::string text = "inherits Thing;\n";
    for (size_t j = 0; j < items.size(); ++j)
      if (j != i && j != i + 1) text += items[j].second + "\n";
    const std::string name = "Without" + std::to_string(i);
    owner.add(name.c_str(), text.c_str());
    aFlyingLevelEnemyArchetype archetype;
    kString error;
    EXPECT_FALSE(archetype.readFlyingEnemyItems(*archetypeRecord(name.c_str()), error));
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + items[i].first);
  }
  aSkarrowEnemyArchetype species;
  kString error;
  ASSERT_TRUE(species.readFlyingEnemyItems(*archetypeRecord("SpeciesEnemy"), error)) << error.str();
  ASSERT_TRUE(species.readSkarrowEnemyItems(*archetypeRecord("SpeciesEnemy"), error)) << error.str();
  EXPECT_FLOAT_EQ(species.getMaxSpeed(), 4.0f);
  EXPECT_FLOAT_EQ(species.getAcceleration(), 3.0f);
  EXPECT_EQ(species.projectileName, kToken("EnemyShot"));
  EXPECT_EQ(species.secondHomingProjectileName, kToken("HomingShot"));
  EXPECT_EQ(species.wallColliderMask.toMask(), kObjectMask::getMaskFromToken(kToken("Wall")).toMask());
  EXPECT_EQ(species.secondProjectileTargetMask.toMask(), species.projectileTargetMask.toMask());
}

TEST_F(FlyingEnemy, MakesItselfKnownAndDoesNothingBeforeLaunch) {
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr) << flyingenemytest::TestFlyingEnemyArchetype::lastError;
  EXPECT_EQ(recorder.count("handle_enemySpawned:-1,-1"), 1);
  EXPECT_FLOAT_EQ(enemy->getKamikazeDamage(), 10.0f);  // story play
  EXPECT_EQ(enemy->getGroup(), -1);
  expectNear(enemy->getOffset().getTranslate(), kVectorF3(0.0f, 200.0f, 0.0f));
  enemy->setOffsetPosWanted(kVectorF3(300.0f, 0.0f, 0.0f));
  enemy->addState(&E::stateMoveLeft, 5.0f);
  const kTransform before = enemy->getTransform();
  for (int i = 0; i < 600; ++i) enemy->tick(0.1f);
  EXPECT_EQ(enemy->getCurrentStep(), 0);
  EXPECT_FLOAT_EQ(enemy->getStepTime(), 0.0f);
  expectNear(enemy->getOffset().getTranslate(), kVectorF3(0.0f, 200.0f, 0.0f));
  expectNear(enemy->getWantedOffset().getTranslate(), kVectorF3(300.0f, 0.0f, 0.0f));
  expectNear(enemy->getTransform().getTranslate(), before.getTranslate());
  // Launching places it at its offset across the rail (no rail: the identity frame).
  enemy->setOffsetPos(kVectorF3(7.0f, 50.0f, -3.0f));
  enemy->launch();
  EXPECT_TRUE(enemy->isLaunched());
  expectNear(enemy->getTransform().getTranslate(), kVectorF3(7.0f, 0.0f, -3.0f));
  enemy->tick(0.1f);
  EXPECT_GT(enemy->getWantedOffset().getTranslate().x, 300.0f);
}

TEST_F(FlyingEnemy, SpeedRampsOutsideTheArrivalRingAndSlowsInsideIt) {
  aFlyingLevelEnemy* enemy = launched({{&E::stateIdle, 1000.0f}});
  ASSERT_NE(enemy, nullptr);
  enemy->setOffsetPos(kVectorF3(0.0f, 0.0f, 0.0f));
  enemy->setOffsetPosWanted(kVectorF3(250.0f, 0.0f, 0.0f));
  const float dt = 0.1f;
  bool sawRamp = false, sawRing = false;
  for (int i = 0; i < 3000; ++i) {
    const kVectorF3 before = enemy->getOffset().getTranslate();
    const float speedBefore = enemy->getSpeed();
    enemy->tick(dt);
    const kVectorF3 wanted = enemy->getWantedOffset().getTranslate() + enemy->getRoamJitter().getTranslate();
    const kVectorF3 d(wanted.x - before.x, 0.0f, wanted.z - before.z);
    const float distance = d.length();
    const float expected = distance < 100.0f ? 4.0f * distance * 0.01f : std::min(speedBefore + 1.5f * dt, 4.0f);
    ASSERT_NEAR(enemy->getSpeed(), expected, 1e-4f) << "tick " << i;
    (distance < 100.0f ? sawRing : sawRamp) = true;
    // The offset moves along the steering direction by dt x 50 x speed.
    if (distance > 1e-3f) {
      const float moved = (enemy->getOffset().getTranslate() - before).length();
      ASSERT_NEAR(moved, dt * 50.0f * expected, 1e-3f) << "tick " << i;
    }
  }
  EXPECT_TRUE(sawRamp && sawRing);
  // Arrived within the roam jitter.
  EXPECT_NEAR(enemy->getOffset().getTranslate().x, 250.0f, 2.5f * std::sqrt(2.0f) + 0.1f);
  // The along-rail place is never steered.
  EXPECT_FLOAT_EQ(enemy->getOffset().getTranslate().y, 0.0f);
}

TEST_F(FlyingEnemy, BanksAndPitchesTowardTheSteeringAndEasesBack) {
  struct tCase {
    float horizontal, vertical;
    bool turned;  // facing the other way along the rail
  };
  const tCase cases[] = {{1.0f, 0.0f, false}, {-2.0f, 0.0f, false}, {0.0f, 1.5f, false}, {0.0f, 1.5f, true},
                         {0.5f, -0.5f, false}};
  for (const tCase& c : cases) {
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    if (c.turned) enemy->stateSet180(0.0f);
    enemy->moveHorizontal(1.0f, c.horizontal);
    enemy->moveVertical(1.0f, c.vertical);
    expectNear(enemy->getRotationDrive(), kVectorF3(-20.0f * c.vertical, -20.0f * c.horizontal, 0.0f));
    // A step of a whole second takes the full turn.
    enemy->doFlyingRotation(1.0f);
    const float a = -20.0f * c.horizontal / 50.0f * kMath::K_PI / 4.0f;
    const float b = -20.0f * c.vertical / 50.0f * kMath::K_PI / 4.0f;
    const float axis = c.turned ? -1.0f : 1.0f;
    const kQuatF4 expected = kQuatF4(axis * std::sin(b / 2), -std::sin(a / 2), 0.0f, std::cos(a / 2) + std::cos(b / 2))
                                 .normalized();
    expectQuat(enemy->getOffset().getRotate(), expected);
    // With no steering the enemy eases back to level flight, a fraction dt at a time.
    enemy->moveHorizontal(0.1f, 0.0f);
    enemy->moveVertical(0.1f, 0.0f);
    enemy->doFlyingRotation(0.1f);
    expectQuat(enemy->getOffset().getRotate(), expected.slerped(kQuatF4(), 0.1f));
    for (int i = 0; i < 200; ++i) enemy->doFlyingRotation(0.1f);
    expectQuat(enemy->getOffset().getRotate(), kQuatF4(), 1e-3f);
  }
}

TEST_F(FlyingEnemy, RoamDrawsEveryTickAndJittersAfterItsPause) {
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  for (u32 seed : {1u, 5u, 99u}) {
    // The model: the same generator drawn as the roam is specified.
    kSystem::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < 400; ++i) draws.push_back(kSystem::rand());
    kSystem::srand(seed);
    size_t next = 0;
    float timer = enemy->getRoamJitter().getTranslate().x == 0.0f ? 0.0f : 0.0f;
    // Start the enemy's timer from a jitter taken now.
    for (int i = 0; i < 60; ++i) {
      const kVectorF3 jitterBefore = enemy->getRoamJitter().getTranslate();
      enemy->doFlyingRoam(0.1f);
      const int n = draws[next++] % 10;
      (void)timer;
      if (n >= 7 && enemy->getRoamJitter().getTranslate() != jitterBefore) {
        const float r = static_cast<float>(draws[next + 2]) / 32767.0f * 5.0f - 2.5f;
        next += 3;
        expectNear(enemy->getRoamJitter().getTranslate(), kVectorF3(r, r, r), 1e-5f);
      }
      ASSERT_EQ(kSystem::rand(), draws[next]) << "seed " << seed << " tick " << i;
      kSystem::srand(seed);
      for (size_t k = 0; k < next; ++k) kSystem::rand();
    }
  }
  // A fresh enemy never jitters before 0.7 s, whatever it draws.
  aFlyingLevelEnemy* fresh = makeEnemy();
  ASSERT_NE(fresh, nullptr);
  for (int i = 0; i < 6; ++i) fresh->doFlyingRoam(0.1f);
  expectNear(fresh->getRoamJitter().getTranslate(), kVectorF3());
}

TEST_F(FlyingEnemy, StoryPlayShowsTheEnemyInsideTheBoundsButKeepsItsOffset) {
  buildStraightRail(6, 0.0f);
  railFrame(0.01f);
  const kVectorF3 bounds = rail().getCurrentSplineBounds();
  ASSERT_GT(bounds.x, 0.0f);
  for (s32 mode : {0, 1}) {
    overseer().setPlayMode(mode);
    aFlyingLevelEnemy* enemy = launched({{&E::stateIdle, 100.0f}});
    ASSERT_NE(enemy, nullptr);
    enemy->setOffsetPos(kVectorF3(1000.0f, -100.0f, 0.0f));
    enemy->setOffsetPosWanted(kVectorF3(1000.0f, 0.0f, 0.0f));
    enemy->tick(0.01f);
    const kTransform frame = rail().findTransformFromDistance(100.0f);
    const kVectorF3 local = (enemy->getPosition() - frame.getTranslate());
    const kVectorF3 across = frame.getRotate().inverted().rotated(local);
    EXPECT_NEAR(enemy->getOffset().getTranslate().x, 1000.0f, 1.0f);
    EXPECT_NEAR(across.x, mode == 0 ? 0.4f * bounds.x : enemy->getOffset().getTranslate().x, 1e-2f) << mode;
  }
}

TEST_F(FlyingEnemy, HeldRailFrameKeepsTheEnemyUntilItRejoinsTheRail) {
  buildStraightRail(8, 50.0f);
  aFlyingLevelEnemy* enemy = launched({{&E::stateSplineRelativeStop, 0.0f}, {&E::stateIdle, 1.0f},
                                       {&E::stateSplineRelativeStart, 0.0f}, {&E::stateIdle, 100.0f}});
  ASSERT_NE(enemy, nullptr);
  enemy->setOffsetPos(kVectorF3(0.0f, 0.0f, 0.0f));
  enemy->setOffsetPosWanted(kVectorF3(0.0f, 0.0f, 0.0f));
  const float dt = 0.1f;
  railFrame(dt);
  enemy->tick(dt);
  EXPECT_FALSE(enemy->isSplineRelative());
  const float heldX = enemy->getPosition().x;
  for (int i = 0; i < 5; ++i) {
    railFrame(dt);
    enemy->tick(dt);
    EXPECT_NEAR(enemy->getPosition().x, heldX, 3.0f);  // only the roam jitter moves it
  }
  for (int i = 0; i < 10; ++i) {
    railFrame(dt);
    enemy->tick(dt);
  }
  EXPECT_TRUE(enemy->isSplineRelative());
  EXPECT_NEAR(enemy->getPosition().x, rail().getCurrentSplineTransform().getTranslate().x, 3.0f);
  EXPECT_GT(rail().getCurrentSplineTransform().getTranslate().x, heldX + 40.0f);
}

TEST_F(FlyingEnemy, WallContactKillsALivingEnemyOnceAndAlwaysSetsTheDrift) {
  overseer().setPlayMode(1);
  ScriptedCreature* creature = addCreature();
  ASSERT_NE(creature, nullptr);
  aFlyingLevelEnemy* enemy = launched({{&E::stateIdle, 100.0f}});
  ASSERT_NE(enemy, nullptr);
  overseer().addEnemyToLaunchList(enemy, 0.0f);
  kCollisionInstance* solid = wall();
  ASSERT_NE(solid, nullptr);
  kCollisionInstance own;
  enemy->onCollide(own, *solid, creature, contact(kVectorF3(0.0f, 0.0f, 1.0f)));
  EXPECT_TRUE(enemy->isDead());
  EXPECT_EQ(events(*enemy, "WALLDEATH"), 1);
  EXPECT_TRUE(enemy->stepCalls(0, &E::stateDying));
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath:0"), 1);
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), 0);
  expectNear(enemy->getDyingDrift(), kVectorF3(0.0f, 0.0f, -250.0f));
  // A dead enemy only drifts.
  enemy->onCollide(own, *solid, nullptr, contact(kVectorF3(1.0f, 0.0f, 0.0f)));
  EXPECT_EQ(events(*enemy, "WALLDEATH"), 1);
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath"), 1);
  expectNear(enemy->getDyingDrift(), kVectorF3(-250.0f, 0.0f, 0.0f));
  // Any other contact sets the drift too, and kills nothing.
  aFlyingLevelEnemy* other = launched({{&E::stateIdle, 100.0f}});
  ASSERT_NE(other, nullptr);
  kCollisionInstance* ball = colltest::placeSphere(world.collision(), kVectorF3(), 1.0f,
                                                   kObjectMask::getMaskFromToken(kToken("Player")).toMask());
  other->onCollide(own, *ball, creature, contact(kVectorF3(0.0f, 1.0f, 0.0f)));
  EXPECT_FALSE(other->isDead());
  expectNear(other->getDyingDrift(), kVectorF3(0.0f, -250.0f, 0.0f));
}

TEST_F(FlyingEnemy, LethalHitKillsOnceTellsTheOverseerAndDiesAway) {
  overseer().setPlayMode(1);
  overseer().spawnEnemyGroup(5);  // no player yet: an arcade group with no enemies
  ScriptedCreature* creature = addCreature();
  ASSERT_NE(creature, nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  enemy->addState(&E::stateIdle, 100.0f);
  enemy->setGroup(0);
  overseer().addEnemyToLaunchList(enemy, 0.0f);
  overseer().tick(0.0f);
  ASSERT_TRUE(enemy->isLaunched());
  enemy->bc_enemyHit(creature->getID(), 0, kVectorF3(1.0f, 0.0f, 0.0f), 3.0f, 0, false);
  EXPECT_FALSE(enemy->isDead());
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath"), 0);
  enemy->bc_enemyHit(creature->getID(), 0, kVectorF3(1.0f, 0.0f, 0.0f), 100.0f, 0, false);
  ASSERT_TRUE(enemy->isDead());
  enemy->bc_enemyHit(creature->getID(), 0, kVectorF3(1.0f, 0.0f, 0.0f), 100.0f, 0, false);
  EXPECT_EQ(events(*enemy, "DEATH"), 1);
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath:0"), 1);
  EXPECT_EQ(recorder.count("gameplayStatistics_enemyDeath:" + std::to_string(creature->getID()) + "," +
                           std::to_string(enemy->getID())),
            1);
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath"), 1);
  EXPECT_EQ(overseer().getLiveEnemies().getCount(), 0);
  EXPECT_EQ(overseer().getGroupKills()[0], 1);
  // Dying: 275 units a second back along the rail and 100 down, the drift added.
  const kVectorF3 start = enemy->getOffset().getTranslate();
  enemy->stateDying(0.5f);
  expectNear(enemy->getOffset().getTranslate() - start, kVectorF3(0.0f, 137.5f, -50.0f));
  // Finished on the first tick past 3 s (ticks see step times 0, 0.5, ..., 3 and 3.5).
  for (int i = 0; i < 7; ++i) enemy->tick(0.5f);
  EXPECT_TRUE(enemy->stepCalls(0, &E::stateDying));
  enemy->tick(0.5f);
  EXPECT_TRUE(enemy->stepCalls(0, &E::stateFinished));
  EXPECT_EQ(overseer().getLaunchedEnemies().getCount(), 1);
  enemy->tick(0.5f);
  // The overseer let it go and destroys it.
  EXPECT_EQ(overseer().getLaunchedEnemies().getCount(), 0);
  enemy->tick(0.5f);
  update({});
  EXPECT_EQ(manager.getGameObject(kToken("enemy1")), nullptr);
}

TEST_F(FlyingEnemy, OtherDeathsOnlyStartTheDeathEvent) {
  aFlyingLevelEnemy* enemy = launched({{&E::stateIdle, 100.0f}});
  ASSERT_NE(enemy, nullptr);
  enemy->sufferDeath(0);
  enemy->sufferDeath(0);
  EXPECT_EQ(recorder.count("levelEvent_enemyDeath:-1"), 1);
  EXPECT_TRUE(enemy->stepCalls(0, &E::stateIdle));
}

TEST_F(FlyingEnemy, AnimationTagsInsertShotsFinishAndFlipTheFacing) {
  ScriptedCreature* creature = addCreature();
  ASSERT_NE(creature, nullptr);
  aFlyingLevelEnemy* enemy = launched({{&E::stateIdle, 2.0f}, {&E::stateIdle, 100.0f}});
  ASSERT_NE(enemy, nullptr);
  for (int i = 0; i < 10; ++i) enemy->tick(0.1f);
  enemy->onAnimationTag(kToken("any"), kToken("SHOOT"), 0.0f);
  ASSERT_EQ(enemy->getStepCount(), 3);
  EXPECT_TRUE(enemy->stepCalls(0, &E::stateFire));
  enemy->tick(0.1f);
  EXPECT_EQ(SpyProjectile::made.size(), 1u);
  EXPECT_EQ(events(*enemy, "SHOOT"), 1);
  // The interrupted idle runs again from its start.
  EXPECT_EQ(enemy->getCurrentStep(), 1);
  EXPECT_FLOAT_EQ(enemy->getStepTime(), 0.1f);
  for (int i = 0; i < 19; ++i) enemy->tick(0.1f);
  EXPECT_EQ(enemy->getCurrentStep(), 1);
  enemy->onAnimationTag(kToken("any"), kToken("OTHER"), 0.0f);
  EXPECT_EQ(enemy->getStepCount(), 3);
  enemy->onAnimationTag(kToken("any"), kToken("FINISH"), 0.0f);
  EXPECT_TRUE(enemy->stepCalls(1, &E::stateFinished));

  // FLIP_FACING turns the facing at each animation start: a half turn about z, then about x.
  enemy->onAnimationStart(kToken("fly"));
  expectQuat(enemy->getFacing().getRotate(), kQuatF4());
  enemy->getStateEngine()->setVariable(kToken("FLIP_FACING"), true);
  const kQuatF4 expected[] = {kQuatF4(0, 0, 1, 0), kQuatF4(1, 0, 0, 0), kQuatF4(0, 0, 1, 0)};
  for (const kQuatF4& q : expected) {
    enemy->onAnimationStart(kToken("fly"));
    expectQuat(enemy->getFacing().getRotate(), q);
  }
}

TEST_F(FlyingEnemy, EventStepsSendTheirEventAndEndAtOnce) {
  struct tCase {
    E::tStepFunction step;
    const char* event;
  };
  const tCase cases[] = {
      {&E::stateSwoop1, "SWOOP1"}, {&E::stateSwoop2, "SWOOP2"}, {&E::stateSwoop3, "SWOOP3"},
      {&E::stateSwoop4, "SWOOP4"}, {&E::stateSwoop5, "SWOOP5"}, {&E::stateSwoop6, "SWOOP6"},
      {&E::stateSwoopFront1, "SWOOP_FRONT1"}, {&E::stateSwoopFront2, "SWOOP_FRONT2"},
      {&E::stateSwoopFront3, "SWOOP_FRONT3"}, {&E::stateSwoopBoost1, "SWOOP_BOOST1"},
      {&E::stateHookSwoopL1, "HOOK_SWOOPL1"}, {&E::stateHookSwoopR1, "HOOK_SWOOPR1"},
      {&E::stateHookSwoopL2, "HOOK_SWOOPL2"}, {&E::stateHookSwoopR2, "HOOK_SWOOPR2"},
      {&E::stateHookSwoopL3, "HOOK_SWOOPL3"}, {&E::stateHookSwoopR3, "HOOK_SWOOPR3"},
      {&E::stateDrivebySwoopL1, "DRIVEBY_SWOOPL1"}, {&E::stateDrivebySwoopR1, "DRIVEBY_SWOOPR1"},
      {&E::stateJSwoopL1, "J_SWOOPL1"}, {&E::stateJSwoopR1, "J_SWOOPR1"},
      {&E::stateBankLeftStart, "BANK_LEFT"}, {&E::stateBankLeftStop, "BANK_LEFT_STOP"},
      {&E::stateTurn180, "TURN180"}, {&E::stateEngageStart, "ENGAGE"}, {&E::stateEngageStop, "DISENGAGE"},
      {&E::stateSpiralStart, "SPIRAL"}, {&E::stateSpiralStop, "STOP_SPIRAL"}, {&E::stateFire, "SHOOT"}};
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  enemy->launch();
  for (const tCase& c : cases) enemy->addState(c.step, 5.0f);
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    const tCase& c = cases[i];
    const s32 before = events(*enemy, c.event);
    enemy->tick(0.1f);
    EXPECT_EQ(events(*enemy, c.event), before + 1) << c.event;
    EXPECT_EQ(enemy->getCurrentStep(), static_cast<s32>(i) + 1) << c.event;
    if (c.step == &E::stateSpiralStart) {
      EXPECT_TRUE(enemy->isKamikaze());
    }
    if (c.step == &E::stateSpiralStop) {
      EXPECT_FALSE(enemy->isKamikaze());
    }
  }
  // Past the last step nothing runs.
  enemy->tick(0.1f);
  EXPECT_EQ(enemy->getCurrentStep(), static_cast<s32>(sizeof(cases) / sizeof(cases[0])));
}

TEST_F(FlyingEnemy, WaitsAndTimedMovesLastTheirDuration) {
  struct tCase {
    E::tStepFunction step;
    float duration;
    float rate;              // speed rate
    kVectorF3 offsetMove;    // per second, in the offset
    kVectorF3 wantedMove;    // per second, in the wanted offset
  };
  const tCase cases[] = {
      {&E::stateIdle, 0.5f, 1.0f, kVectorF3(), kVectorF3()},
      {&E::stateStartBehind, 0.5f, 1.0f, kVectorF3(), kVectorF3()},
      {&E::stateStartInFront, 0.5f, 1.0f, kVectorF3(), kVectorF3()},
      {&E::stateMoveAwayFromPlayer, 0.5f, 1.0f, kVectorF3(0, -100, 0), kVectorF3()},
      {&E::stateMoveTowardPlayer, 0.5f, 0.5f, kVectorF3(0, 100, 0), kVectorF3()},
      {&E::stateMoveLeft, 0.5f, 1.0f, kVectorF3(), kVectorF3(50, 0, 0)},
      {&E::stateMoveRight, 0.5f, 2.0f, kVectorF3(), kVectorF3(-100, 0, 0)},
      {&E::stateMoveUp, 0.5f, 1.0f, kVectorF3(), kVectorF3(0, 0, -50)},
      {&E::stateMoveDown, 0.5f, 1.0f, kVectorF3(), kVectorF3(0, 0, 50)},
  };
  const float dt = 0.125f;  // exact in binary: the tick counts are exact
  for (const tCase& c : cases) {
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->addState(&E::stateChangeMoveSpeedRate, 0.0f, kVectorF3(c.rate), E::eDataNumber);
    enemy->addState(c.step, c.duration);
    enemy->addState(&E::stateIdle, 100.0f);
    enemy->launch();
    enemy->tick(dt);
    const kVectorF3 offset0 = enemy->getOffset().getTranslate();
    const kVectorF3 wanted0 = enemy->getWantedOffset().getTranslate();
    // A step after another starts at the step time of one tick: times 0.125 to 0.5 move
    // (four ticks); the fifth tick, past 0.5, ends it.
    for (int i = 0; i < 4; ++i) enemy->tick(dt);
    EXPECT_EQ(enemy->getCurrentStep(), 1);
    enemy->tick(dt);
    EXPECT_EQ(enemy->getCurrentStep(), 2);
    const float seconds = 4 * dt;
    const kVectorF3 offsetMoved = enemy->getOffset().getTranslate() - offset0;
    const kVectorF3 wantedMoved = enemy->getWantedOffset().getTranslate() - wanted0;
    EXPECT_NEAR(offsetMoved.y, c.offsetMove.y * seconds, 1e-3f);
    expectNear(wantedMoved, c.wantedMove * seconds);
  }
}

TEST_F(FlyingEnemy, SettersChangeTheirStateAndEndAtOnce) {
  ScriptedCreature* creature = addCreature(30.0f, -10.0f);
  ASSERT_NE(creature, nullptr);
  creature->visible = false;
  struct tCase {
    E::tStepFunction step;
    kVectorF3 data;
    kVectorF3 wanted;  // the wanted offset after the step, from (1, 2, 3)
  };
  const tCase cases[] = {
      {&E::stateSetWantedPosition, kVectorF3(10, 99, -5), kVectorF3(10, 2, -5)},
      {&E::stateAdjustWantedPosition, kVectorF3(10, 99, -5), kVectorF3(11, 101, -2)},
      {&E::stateCenterOffset, kVectorF3(10, 99, -5), kVectorF3(0, 2, 0)},
      {&E::stateChangeMoveSpeedRate, kVectorF3(2.5f), kVectorF3(1, 2, 3)},
      {&E::stateSetBulletSpeed, kVectorF3(300), kVectorF3(1, 2, 3)},
      {&E::stateSet180, kVectorF3(), kVectorF3(1, 2, 3)},
      {&E::statePlayerRelativeStart, kVectorF3(), kVectorF3(1, 2, 3)},
      {&E::statePlayerRelativeAverageStart, kVectorF3(), kVectorF3(1, 2, 3)},
      {&E::statePlayerRelativeStop, kVectorF3(), kVectorF3(31, 2, -7)},
      {&E::statePlayerRelativeAverageStop, kVectorF3(), kVectorF3(31, 2, -7)},
  };
  for (const tCase& c : cases) {
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    enemy->setOffsetPosWanted(kVectorF3(1, 2, 3));
    if (c.step == &E::statePlayerRelativeStop || c.step == &E::statePlayerRelativeAverageStop)
      enemy->setPlayerRelative(true);
    enemy->addState(c.step, 4.0f, c.data, E::eDataVector);
    (enemy->*c.step)(0.1f);
    EXPECT_EQ(enemy->getCurrentStep(), 1);
    expectNear(enemy->getWantedOffset().getTranslate(), c.wanted);
    if (c.step == &E::stateChangeMoveSpeedRate) {
      EXPECT_FLOAT_EQ(enemy->getSpeedRate(), 2.5f);
    }
    if (c.step == &E::stateSetBulletSpeed) {
      EXPECT_FLOAT_EQ(enemy->getBulletSpeed(), 300.0f);
    }
    if (c.step == &E::stateSet180) expectQuat(enemy->getFacing().getRotate(), kQuatF4(0, 0, 1, 0));
    if (c.step == &E::statePlayerRelativeStart || c.step == &E::statePlayerRelativeAverageStart) {
      EXPECT_TRUE(enemy->isPlayerRelative());
      // No visible player: no target, so it follows all living players together.
      EXPECT_EQ(enemy->getTargetPlayer(), nullptr);
    }
    if (c.step == &E::statePlayerRelativeStop) {
      EXPECT_FALSE(enemy->isPlayerRelative());
    }
  }
  creature->visible = true;
  aFlyingLevelEnemy* follower = makeEnemy();
  ASSERT_NE(follower, nullptr);
  follower->addState(&E::statePlayerRelativeStart, 0.0f);
  follower->statePlayerRelativeStart(0.0f);
  EXPECT_EQ(follower->getTargetPlayer(), creature);
}

TEST_F(FlyingEnemy, PlayerRelativeSteersFromTheTargetOrFromEveryLivingPlayer) {
  ScriptedCreature* first = addCreature(40.0f, 0.0f);
  ScriptedCreature* second = addCreature(0.0f, 20.0f);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  struct tCase {
    bool target;        // follow the first creature
    bool firstDead;
    kVectorF3 arrival;  // where the offset settles (x, z)
  };
  const tCase cases[] = {{true, false, kVectorF3(40, 0, 0)},
                         {true, true, kVectorF3(0, 0, 0)},
                         {false, false, kVectorF3(40, 0, 20)},
                         {false, true, kVectorF3(0, 0, 20)}};
  for (const tCase& c : cases) {
    first->dead = c.firstDead;
    first->visible = true;
    second->visible = false;
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    if (c.target) {
      enemy->addState(&E::statePlayerRelativeStart, 0.0f);
    } else {
      enemy->addState(&E::statePlayerRelativeAverageStart, 0.0f);
    }
    enemy->addState(&E::stateIdle, 1000.0f);
    enemy->setOffsetPos(kVectorF3(0, 0, 0));
    enemy->setOffsetPosWanted(kVectorF3(0, 0, 0));
    enemy->launch();
    for (int i = 0; i < 2000; ++i) enemy->tick(0.05f);
    EXPECT_NEAR(enemy->getOffset().getTranslate().x, c.arrival.x, 4.0f);
    EXPECT_NEAR(enemy->getOffset().getTranslate().z, c.arrival.z, 4.0f);
  }
}

TEST_F(FlyingEnemy, ShootingSequencesFireOnTime) {
  struct tCase {
    bool triple;
    std::vector<std::pair<E::tStepFunction, float>> steps;
  };
  const tCase cases[] = {
      {false,
       {{&E::stateEngageStart, 0}, {&E::stateIdle, 2}, {&E::stateFire, 0}, {&E::stateIdle, 0.5f},
        {&E::stateEngageStop, 1}}},
      {true,
       {{&E::stateEngageStart, 1}, {&E::stateIdle, 2}, {&E::stateFire, 0}, {&E::stateIdle, 1}, {&E::stateFire, 0},
        {&E::stateIdle, 1}, {&E::stateFire, 0}, {&E::stateIdle, 0.5f}, {&E::stateEngageStop, 1}}},
  };
  ASSERT_NE(addCreature(), nullptr);
  for (const tCase& c : cases) {
    SpyProjectile::made.clear();
    aFlyingLevelEnemy* enemy = makeEnemy();
    ASSERT_NE(enemy, nullptr);
    if (c.triple) {
      enemy->addTripleShoot();
    } else {
      enemy->addSingleShoot();
    }
    ASSERT_EQ(enemy->getStepCount(), static_cast<s32>(c.steps.size()));
    for (s32 i = 0; i < enemy->getStepCount(); ++i) {
      EXPECT_TRUE(enemy->stepCalls(i, c.steps[i].first)) << i;
      EXPECT_FLOAT_EQ(enemy->getStep(i).duration, c.steps[i].second);
      EXPECT_EQ(enemy->getStep(i).dataType, E::eDataNone);
    }
    enemy->launch();
    std::vector<int> shotTicks;
    int disengage = -1;
    size_t shots = 0;
    for (int i = 0; i < 400; ++i) {
      enemy->tick(1.0f / 60.0f);
      if (SpyProjectile::made.size() > shots) shotTicks.push_back(i);
      shots = SpyProjectile::made.size();
      if (disengage < 0 && events(*enemy, "DISENGAGE") > 0) disengage = i;
    }
    ASSERT_EQ(shotTicks.size(), c.triple ? 3u : 1u);
    EXPECT_NEAR(shotTicks[0] / 60.0f, 2.0f, 0.1f);
    if (c.triple) {
      EXPECT_NEAR((shotTicks[1] - shotTicks[0]) / 60.0f, 1.0f, 0.1f);
      EXPECT_NEAR((shotTicks[2] - shotTicks[1]) / 60.0f, 1.0f, 0.1f);
    }
    EXPECT_NEAR((disengage - shotTicks.back()) / 60.0f, 0.5f, 0.1f);
  }
}

TEST_F(FlyingEnemy, SpeciesEnemyBehavesExactlyLikeTheBase) {
  overseer().setPlayMode(1);
  ASSERT_NE(addCreature(10.0f, 5.0f), nullptr);
  struct tRun {
    std::vector<kVectorF3> offsets;
    std::vector<kVectorF3> positions;
    size_t shots = 0;
    int deaths = 0;
  };
  auto run = [&](const char* kind) {
    tRun result;
    kSystem::srand(3);
    SpyProjectile::made.clear();
    recorder.starts.clear();
    aFlyingLevelEnemy* enemy = makeEnemy(kind);
    EXPECT_NE(enemy, nullptr);
    if (enemy == nullptr) return result;
    enemy->setOffsetPos(kVectorF3(100, -300, 50));
    enemy->setOffsetPosWanted(kVectorF3(-100, 0, 0));
    enemy->addState(&E::statePlayerRelativeStart, 0.0f);
    enemy->addTripleShoot();
    enemy->addState(&E::stateMoveTowardPlayer, 1.0f);
    enemy->addState(&E::stateIdle, 100.0f);
    enemy->launch();
    for (int i = 0; i < 400; ++i) {
      enemy->tick(1.0f / 60.0f);
      result.offsets.push_back(enemy->getOffset().getTranslate());
      result.positions.push_back(enemy->getPosition());
    }
    enemy->bc_enemyHit(-1, 0, kVectorF3(), 1000.0f, 0, false);
    result.shots = SpyProjectile::made.size();
    result.deaths = recorder.count("levelEvent_enemyDeath");
    return result;
  };
  const tRun base = run("FlyingEnemy");
  const tRun species = run("SpeciesEnemy");
  EXPECT_EQ(base.shots, 3u);
  EXPECT_EQ(species.shots, base.shots);
  EXPECT_EQ(species.deaths, 1);
  EXPECT_EQ(species.deaths, base.deaths);
  ASSERT_EQ(species.offsets.size(), base.offsets.size());
  for (size_t i = 0; i < base.offsets.size(); ++i) {
    ASSERT_EQ(species.offsets[i], base.offsets[i]) << i;
    ASSERT_EQ(species.positions[i], base.positions[i]) << i;
  }
  aFlyingLevelEnemy* species2 = makeEnemy("SpeciesEnemy");
  ASSERT_NE(dynamic_cast<aSkarrowEnemy*>(species2), nullptr);
  EXPECT_TRUE(species2->typeinfo().isKindOf(aFlyingLevelEnemy::s_typeinfo));
}

}  // namespace
