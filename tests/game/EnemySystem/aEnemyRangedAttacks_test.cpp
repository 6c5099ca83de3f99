#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/core/CollisionSystem/kCollisionComponent.h"
#include "engine/core/CollisionSystem/kCollisionInstance.h"
#include "game/AttackSystem/aAttackComponent.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/game/EnemySystem/EnemyTestSupport.h"

namespace {

using namespace enemytest;

class EnemyRangedTest : public EnemyFixture {
 protected:
  u32 playerBit() const { return kObjectMask::getMaskFromToken(kToken("Player")).toMask(); }
  // A collision sphere of the target's own at the position.
  void sphere(const char* target, const kVectorF3& at, float radius = 0.5f) {
    Target* t = static_cast<Target*>(manager.getGameObject(kToken(target)));
    ASSERT_NE(t, nullptr);
    t->hits = &hits;
    ASSERT_NE(colltest::placeSphere(world.collision(), at, radius, playerBit(), 0u, t), nullptr);
  }
  std::string sortedHits() {
    std::sort(hits.begin(), hits.end());
    return take(hits);
  }
  // Every object of the archetype, wherever the manager keeps it.
  std::vector<kGameObject*> ofKind(const char* name) {
    std::vector<kGameObject*> found;
    auto walk = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype()->getArchetypeName() == kToken(name)) found.push_back(o);
    };
    walk(manager.getInactiveList());
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) walk(manager.getUpdateGroup(g));
    return found;
  }
  aRangedAttackData areaAttack() const {
    aRangedAttackData attack;
    attack.setAttackType(aRangedAttackData::AREA_ATTACK_TYPE);
    attack.setGameObjectType(kToken("Sparkle"));
    attack.setAttackDistance(20.0f);
    attack.setSpread(90.0f);
    attack.setDamage(4.0f);
    kObjectMask targets;
    targets += kToken("Player");
    attack.setTargetMask(targets);
    aDamageMask damage;
    damage += kToken("Fire");
    attack.setDamageMask(damage);
    return attack;
  }
  tLines hits;
};

TEST_F(EnemyRangedTest, ObjectAttacksFireAtTheAimPointOrStraight) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}});
  TestEnemy& grunt = *enemy();
  aRangedAttackComponent* ranged = grunt.getRangedAttackComponent();
  ASSERT_NE(ranged, nullptr);
  // Nothing prepared: nothing fired.
  grunt.performRangedAttack();
  EXPECT_TRUE(grunt.shots.empty());

  // No aim point: along the launch transform.
  ranged->performAttack(kToken("bolt"));
  ASSERT_NE(ranged->getCurrentAttackData(), nullptr);
  grunt.performRangedAttack();
  EXPECT_EQ(take(grunt.shots), "fire from 0.00,0.00,0.00 by " + std::to_string(grunt.getID()) +
                                   " at 0.00,0.00,0.00 within 1.0000\n");
  EXPECT_EQ(ranged->getCurrentAttackData(), nullptr);

  // Auto-aim on a code-set target: at that point within the kind's cosine.
  grunt.setPosition(kVectorF3(1, 2, 0));
  grunt.driven()->setAutoAim(true);
  grunt.driven()->setAutoAimSourceTransform(kTransform(kVectorF3(0.5f, 0, 1), kQuatF4(), 1.0f));
  grunt.driven()->codeSetTargetPosition = kVectorF3(4, -10, 0);
  grunt.driven()->setFocus(aNPCController::CODE_SET_TARGET_STRING, true);
  aControllerCommandStructure commands;
  grunt.driven()->tick(0.1f, grunt.getTransform(), commands);
  kVectorF3 aim;
  ASSERT_TRUE(grunt.driven()->getAutoAimTargetPosition(aim));
  ranged->performAttack(kToken("bolt"));
  grunt.performRangedAttack();
  EXPECT_EQ(take(grunt.shots), "fire from 1.00,2.00,0.00 by " + std::to_string(grunt.getID()) +
                                   " at 4.00,-10.00,0.00 within 0.8660\n");
}

TEST_F(EnemyRangedTest, AnAttackOfAnotherTypeOnlyClearsItself) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}});
  TestEnemy& grunt = *enemy();
  aRangedAttackData odd = areaAttack();
  odd.setAttackType(kToken("Sideways"));
  grunt.performRangedObjectAttack(&odd, grunt.getTransform());  // the kinds' direct call still fires
  take(grunt.shots);
  const s32 before = manager.getRegisteredCount();
  grunt.getRangedAttackComponent()->performAttack(kToken("bolt"));
  const_cast<aRangedAttackData*>(grunt.getRangedAttackComponent()->getCurrentAttackData())->setAttackType(kToken("Sideways"));
  grunt.performRangedAttack();
  EXPECT_TRUE(grunt.shots.empty());
  EXPECT_EQ(manager.getRegisteredCount(), before);
  EXPECT_EQ(grunt.getRangedAttackComponent()->getCurrentAttackData(), nullptr);
  const_cast<aRangedAttackData*>(grunt.getRangedAttackComponent()->getAttackData(kToken("bolt")))
      ->setAttackType(aRangedAttackData::OBJECT_ATTACK_TYPE);
}

TEST_F(EnemyRangedTest, AreaAttacksHitVisibleTargetsInTheConeOnce) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)},
            {"Dummy", "front", kVectorF3(0, -5, 0)},
            {"Dummy", "double", kVectorF3(3, -6, 0)},
            {"Dummy", "behind", kVectorF3(0, 3, 0)},
            {"Dummy", "level", kVectorF3(4, 0, 0)},
            {"Dummy", "peek", kVectorF3(-5, -5, 0)},
            {"Dummy", "far", kVectorF3(0, -15, 0)},
            {"Sparkle", "loaded", kVectorF3(500, 500, 0)}});
  TestEnemy& grunt = *enemy();
  sphere("front", kVectorF3(0, -5, 0));
  // Two spheres inside: one hit.
  sphere("double", kVectorF3(3, -6, 0));
  sphere("double", kVectorF3(3, -6, 1));
  sphere("behind", kVectorF3(0, 3, 0));
  sphere("level", kVectorF3(4, 0, 0));
  // Its first sphere stands behind a wall; the second is in the open.
  sphere("peek", kVectorF3(-4, -8, 0));
  sphere("peek", kVectorF3(-5, -2, 0));
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(-2, -4, 0), kVectorF3(0.3f, 0.3f, 3.0f), playerBit()),
            nullptr);
  // Past the cone's far end (ten units in front), though inside the attack's reach.
  sphere("far", kVectorF3(0, -15, 0));
  world.flushSceneDatabase();

  const aRangedAttackData attack = areaAttack();
  const kTransform launch(kVectorF3(0, -1, 2), kQuatF4(), 1.0f);
  const int takenBefore = level.queriesTaken;
  const int releasedBefore = level.queriesReleased;
  grunt.performRangedAreaAttack(&attack, launch);
  const std::string by = std::to_string(grunt.getID());
  const std::string mask = std::to_string(attack.getDamageMask().toS32());
  EXPECT_EQ(sortedHits(), "double hit by " + by + " mask " + mask + " dir 0.447,-0.894,0.000 damage 4 part ''\n" +
                              "front hit by " + by + " mask " + mask + " dir 0.000,-1.000,0.000 damage 4 part ''\n" +
                              "peek hit by " + by + " mask " + mask + " dir -0.707,-0.707,0.000 damage 4 part ''\n");
  // The query went back; the effect stands at the launch point.
  EXPECT_EQ(level.queriesTaken - takenBefore, 1);
  EXPECT_EQ(level.queriesReleased - releasedBefore, 1);
  const std::vector<kGameObject*> effects = ofKind("Sparkle");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_FLOAT_EQ(effects[0]->getPosition().z + effects[1]->getPosition().z, 2.0f);

  // Many attacks leave no queries behind.
  for (int i = 0; i < 20; ++i) grunt.performRangedAreaAttack(&attack, launch);
  EXPECT_EQ(level.queriesTaken - takenBefore, level.queriesReleased - releasedBefore);
}

TEST_F(EnemyRangedTest, ARayThatMeetsNothingSkipsTheRestOfTheObject) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)},
            {"Dummy", "ghost", kVectorF3(20, -8, 0)},
            {"Dummy", "open", kVectorF3(-2, -6, 0)}});
  TestEnemy& grunt = *enemy();
  Target* ghost = static_cast<Target*>(manager.getGameObject(kToken("ghost")));
  ghost->hits = &hits;
  // A long slab whose near end is within reach but whose middle, inside the wide cone, lies
  // beyond the ray's length: the ray towards it meets nothing, so the ghost's open sphere is
  // never tried. The other target's same open spot is hit.
  // The selection lists the newest instance first: the slab is made last.
  sphere("ghost", kVectorF3(2, -6, 0));
  ASSERT_NE(colltest::placeBox(world.collision(), kVectorF3(20, -8, 0), kVectorF3(0.3f, 6.0f, 1.0f), playerBit(), 0u,
                               ghost),
            nullptr);
  sphere("open", kVectorF3(-2, -6, 0));
  world.flushSceneDatabase();
  aRangedAttackData attack = areaAttack();
  attack.setSpread(160.0f);
  grunt.performRangedAreaAttack(&attack, grunt.getTransform());
  const std::string by = std::to_string(grunt.getID());
  EXPECT_EQ(sortedHits(), "open hit by " + by + " mask 1 dir -0.316,-0.949,0.000 damage 4 part ''\n");
}

TEST_F(EnemyRangedTest, AreaRaysPassThroughTheAttackersOwnBody) {
  populate({{"Grunt", "grunt", kVectorF3(0, 0, 0)}, {"Dummy", "front", kVectorF3(0, -1.5f, 0)}});
  TestEnemy& grunt = *enemy();
  // The grunt's own body, of the kind its attack targets, holds the rays' start point; the
  // target stands close in front, its sphere touching the grunt's.
  kABCCollisionListener* own = grunt.getInterface<kABCCollisionListener>("kABCCollisionListener");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(colltest::placeSphere(world.collision(), kVectorF3(0, 0, 0), 0.75f, playerBit(), 0u, own), nullptr);
  sphere("front", kVectorF3(0, -1.5f, 0));
  world.flushSceneDatabase();
  aRangedAttackData attack = areaAttack();
  attack.setAttackDistance(12.0f);
  grunt.performRangedAreaAttack(&attack, grunt.getTransform());
  const std::string by = std::to_string(grunt.getID());
  EXPECT_EQ(sortedHits(), "front hit by " + by + " mask 1 dir 0.000,-1.000,0.000 damage 4 part ''\n");
}

}  // namespace
