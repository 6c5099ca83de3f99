// The flying-level enemy's volleys: the player it picks, shots aimed in the rail's frame in
// story play and in world space otherwise, homing, the five-shot spread turned with the rail,
// and projectiles without the flying interfaces or kinds that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/FlyingLevelEnemySystem/FlyingEnemyTestSupport.h"

namespace {

using flyingenemytest::ScriptedCreature;
using flyingenemytest::SpyProjectile;
using skarrowtest::expectNear;

class EnemyShooting : public flyingenemytest::FlyingEnemyFixture {
 protected:
  void SetUp() override {
    flyingenemytest::FlyingEnemyFixture::SetUp();
    overseer().onLevelRegister(level);
    owner.add("Homer", "inherits FlyingEnemy;\noverride bool homingProjectile = true;\n");
    owner.add("Spreader", "inherits FlyingEnemy;\noverride bool spreadShot = true;\n");
    owner.add("Aimer", "inherits FlyingEnemy;\noverride bool fireAtTarget = true;\n");
    owner.add("MuteShooter", "inherits FlyingEnemy;\noverride string projectileName = \"MuteShot\";\n");
    owner.add("Dud", "inherits FlyingEnemy;\noverride string projectileName = \"NoSuchShot\";\n");
  }
  // A straight rail along +X with the follower moved on a little.
  void rail50() {
    buildStraightRail(8, 50.0f);
    railFrame(0.1f);
  }
  static kVectorF3 minusY(const kTransform& t) { return t.getRotate().rotated(kVectorF3(0.0f, -1.0f, 0.0f)); }
  static kVectorF3 plusY(const kQuatF4& q) { return q.rotated(kVectorF3(0.0f, 1.0f, 0.0f)); }
};

TEST_F(EnemyShooting, PicksAVisiblePlayerOrNone) {
  struct tCase {
    std::vector<bool> visible;
    u32 seed;
  };
  const tCase cases[] = {{{}, 1}, {{false}, 1}, {{true}, 2}, {{true, false}, 1}, {{true, false}, 2},
                         {{false, true}, 1}, {{false, true}, 2}, {{false, false}, 3}, {{true, true}, 4}};
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  std::vector<ScriptedCreature*> creatures;
  for (const tCase& c : cases) {
    while (creatures.size() < c.visible.size()) creatures.push_back(addCreature());
    level.logicalPlayers.assign(creatures.begin(), creatures.begin() + static_cast<long>(c.visible.size()));
    for (size_t i = 0; i < c.visible.size(); ++i) creatures[i]->visible = c.visible[i];
    // The model: one draw modulo the count, then the other of the first two.
    kSystem::srand(c.seed);
    ScriptedCreature* expected = nullptr;
    const s32 n = static_cast<s32>(c.visible.size());
    const s32 drawn = n > 0 ? kSystem::rand() % n : -1;
    const int after = kSystem::rand();
    if (n > 0) {
      if (c.visible[drawn]) {
        expected = creatures[drawn];
      } else if (n > 1) {
        const s32 other = drawn == 1 ? 0 : 1;
        expected = c.visible[other] ? creatures[other] : nullptr;
      }
    }
    kSystem::srand(c.seed);
    EXPECT_EQ(enemy->getRandomPlayer(), expected) << c.visible.size() << " seed " << c.seed;
    // No players: no draw is taken.
    if (n == 0) {
      kSystem::srand(c.seed);
      const int first = kSystem::rand();
      kSystem::srand(c.seed);
      EXPECT_EQ(enemy->getRandomPlayer(), nullptr);
      EXPECT_EQ(kSystem::rand(), first);
    } else {
      EXPECT_EQ(kSystem::rand(), after);
    }
  }
}

TEST_F(EnemyShooting, StoryShotsAreAimedAndLaunchedInTheRailFrame) {
  rail50();
  ASSERT_NE(addCreature(), nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy();
  ASSERT_NE(enemy, nullptr);
  enemy->setOffsetPos(kVectorF3(50.0f, -300.0f, -20.0f));
  enemy->addState(&aFlyingLevelEnemy::stateSetBulletSpeed, 0.0f, kVectorF3(321.0f), aFlyingLevelEnemy::eDataNumber);
  enemy->stateSetBulletSpeed(0.0f);
  enemy->doFlyingShooting(0.0f);
  ASSERT_EQ(SpyProjectile::made.size(), 1u);
  SpyProjectile& shot = *SpyProjectile::made[0];
  const kVectorF3 direction = kVectorF3(31.0f, -300.0f, -12.4f).normalized();
  const kTransform frame = rail().getCurrentSplineTransform();
  expectNear(shot.getPosition(), kVectorF3(50.0f, -300.0f, -20.0f) * frame, 1e-2f);
  expectNear(plusY(shot.splineShot.getRotate()), direction);
  expectNear(shot.splineShot.getTranslate(), kVectorF3(50.0f, -300.0f, -20.0f));
  EXPECT_TRUE(shot.onSplineSet && shot.onSpline);
  ASSERT_TRUE(shot.directionSet);
  expectNear(shot.direction, direction.negated());
  EXPECT_FALSE(shot.velocitySet);
  EXPECT_FLOAT_EQ(shot.speed, 321.0f);
  EXPECT_EQ(shot.creator, enemy->getID());
  EXPECT_EQ(shot.messages, std::vector<std::string>{"message_fireProjectile"});
}

TEST_F(EnemyShooting, ArcadeSpreadFiresFiveWorldShotsTurnedWithTheRail) {
  overseer().setPlayMode(1);
  rail50();
  ASSERT_NE(addCreature(), nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy("Spreader");
  ASSERT_NE(enemy, nullptr);
  enemy->setOffsetPos(kVectorF3(50.0f, -300.0f, -20.0f));
  enemy->launch();
  enemy->doFlyingShooting(0.0f);
  ASSERT_EQ(SpyProjectile::made.size(), 5u);
  const kTransform frame = rail().getCurrentSplineTransform();
  const kVectorF3 aim = kVectorF3(19.0f, 0.0f, -7.6f) * frame;
  const kVectorF3 direction = (enemy->getPosition() - aim).normalized();
  const kVectorF3 sides[5] = {kVectorF3(), kVectorF3(-0.1f, 0, 0), kVectorF3(0.1f, 0, 0), kVectorF3(0, 0, -0.1f),
                              kVectorF3(0, 0, 0.1f)};
  for (size_t i = 0; i < 5; ++i) {
    SpyProjectile& shot = *SpyProjectile::made[i];
    const kVectorF3 wanted = (direction + frame.getRotate().rotated(sides[i])).normalized();
    expectNear(plusY(shot.getTransform().getRotate()), wanted);
    expectNear(shot.getPosition(), enemy->getPosition(), 1e-2f);
    EXPECT_TRUE(shot.onSplineSet && !shot.onSpline);
    EXPECT_FALSE(shot.directionSet);
    ASSERT_TRUE(shot.velocitySet);
    // The rail's velocity: its forward axis times its speed.
    expectNear(shot.velocity, minusY(frame) * rail().getSplineSpeed());
    EXPECT_EQ(shot.messages, std::vector<std::string>{"message_fireProjectile"});
  }
}

TEST_F(EnemyShooting, HomingShotsFlyInWorldSpaceAtTheChosenPlayerEvenInStoryPlay) {
  rail50();
  ScriptedCreature* creature = addCreature(10.0f, 0.0f);
  ASSERT_NE(creature, nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy("Homer");
  ASSERT_NE(enemy, nullptr);
  enemy->launch();
  enemy->doFlyingShooting(0.0f);
  ASSERT_EQ(SpyProjectile::made.size(), 1u);
  SpyProjectile& shot = *SpyProjectile::made[0];
  EXPECT_FALSE(shot.onSpline);
  EXPECT_TRUE(shot.velocitySet);
  EXPECT_EQ(shot.messages, std::vector<std::string>{"message_launchProjectile " + std::to_string(creature->getID())});
  // Without a visible player nothing homes.
  creature->visible = false;
  enemy->doFlyingShooting(0.0f);
  ASSERT_EQ(SpyProjectile::made.size(), 2u);
  EXPECT_EQ(SpyProjectile::made[1]->messages, std::vector<std::string>{"message_fireProjectile"});
}

TEST_F(EnemyShooting, AimingAtTheTargetUsesItsRailPlaceOrTheFrameOrigin) {
  rail50();
  ScriptedCreature* creature = addCreature(30.0f, 10.0f);
  ASSERT_NE(creature, nullptr);
  aFlyingLevelEnemy* enemy = makeEnemy("Aimer");
  ASSERT_NE(enemy, nullptr);
  enemy->setOffsetPos(kVectorF3(-40.0f, -200.0f, 0.0f));
  for (bool visible : {true, false}) {
    creature->visible = visible;
    SpyProjectile::made.clear();
    enemy->doFlyingShooting(0.0f);
    ASSERT_EQ(SpyProjectile::made.size(), 1u);
    const kVectorF3 aim = visible ? kVectorF3(30.0f, 0.0f, 10.0f) : kVectorF3();
    expectNear(SpyProjectile::made[0]->direction, (aim - kVectorF3(-40.0f, -200.0f, 0.0f)).normalized());
  }
}

TEST_F(EnemyShooting, ShotsWithoutTheInterfacesOrAKindStillLeaveTheVolleyWhole) {
  ASSERT_NE(addCreature(), nullptr);
  aFlyingLevelEnemy* mute = makeEnemy("MuteShooter");
  ASSERT_NE(mute, nullptr);
  mute->doFlyingShooting(0.0f);
  ASSERT_EQ(SpyProjectile::made.size(), 1u);
  SpyProjectile& shot = *SpyProjectile::made[0];
  EXPECT_FLOAT_EQ(shot.speed, -1.0f);
  EXPECT_FALSE(shot.onSplineSet || shot.velocitySet || shot.directionSet);
  EXPECT_EQ(shot.creator, -2);
  EXPECT_EQ(shot.messages, std::vector<std::string>{"message_fireProjectile"});
  aFlyingLevelEnemy* dud = makeEnemy("Dud");
  ASSERT_NE(dud, nullptr);
  dud->doFlyingShooting(0.0f);
  EXPECT_EQ(SpyProjectile::made.size(), 1u);
}

}  // namespace
