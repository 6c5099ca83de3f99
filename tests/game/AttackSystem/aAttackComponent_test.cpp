// The attack components: the melee sweep's spheres along the arc of the damage node and the
// attacks the components name.
#include "game/AttackSystem/aAttackComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/framework/QuerySystem/kGameObjectSelection.h"
#include "engine/framework/QuerySystem/kQuerySystem.h"
#include "game/AttackSystem/aAttackData.h"
#include "tests/engine/core/CollisionSystem/CollisionTestSupport.h"
#include "tests/engine/framework/GameObjectSystem/GameObjectTestSupport.h"
#include "tests/game/AttackSystem/AttackTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

class MeleeSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    aMeleeAttackDamageQuery::s_drawAttackSphereEchoes = true;
    query.initialise(world.collision());
    data.setRange(10.0f);
    data.setRadius(4.0f);
  }
  void TearDown() override { aMeleeAttackDamageQuery::s_drawAttackSphereEchoes = false; }

  // The centres one sweep to the tip tested.
  std::vector<kVectorF3> sweep(const kVectorF3& tip) {
    const s32 before = query.getEchoes().getCount();
    query.createSlerpedAttackSpheres(data, kVectorF3(0.0f, 0.0f, 0.0f), kVectorF3(0.0f, 0.0f, 0.0f), tip, none, hits);
    std::vector<kVectorF3> centres;
    for (s32 i = before; i < query.getEchoes().getCount(); ++i) centres.push_back(query.getEchoes()[i].centre);
    return centres;
  }
  static kVectorF3 onArc(float degrees) {
    const float a = degrees * kPi / 180.0f;
    return kVectorF3(10.0f * std::sin(a), -10.0f * std::cos(a), 0.0f);
  }

  colltest::tCollisionWorld world;
  aMeleeAttackDamageQuery query;
  aMeleeAttackData data;
  kGameObjectSelection none;
  ktArray<aMeleeAttackDamageQuery::tHitGameObject> hits;
};

void expectNear(const kVectorF3& a, const kVectorF3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(MeleeSweep, SpheresFollowTheArcThreeQuartersOfARadiusApart) {
  // The first sweep tests the tip alone.
  std::vector<kVectorF3> centres = sweep(onArc(0.0f));
  ASSERT_EQ(centres.size(), 1u);
  expectNear(centres[0], onArc(0.0f));
  // A quarter turn: t = 0, 0.191, ... 0.955 and then 1.
  centres = sweep(onArc(90.0f));
  const float step = 0.75f * 4.0f / (kPi / 2.0f * 10.0f);
  ASSERT_EQ(centres.size(), 7u);
  for (size_t i = 0; i < centres.size(); ++i) {
    const float t = i + 1 == centres.size() ? 1.0f : step * static_cast<float>(i);
    expectNear(centres[i], onArc(90.0f * t));
  }
  // Fifteen degrees more: one sphere at the tip.
  centres = sweep(onArc(105.0f));
  ASSERT_EQ(centres.size(), 1u);
  expectNear(centres[0], onArc(105.0f));
  // After a reset the arm is forgotten: the tip alone again, however far it moved.
  query.reset();
  EXPECT_EQ(sweep(onArc(0.0f)).size(), 1u);
}

TEST_F(MeleeSweep, EveryRadiusEndsItsSweepAtTheTipWithinTheCap) {
  const struct {
    float radius;
    size_t most;
  } cases[] = {{0.0f, 1}, {-1.0f, 1}, {NAN, 1}, {INFINITY, 1}, {1e-6f, aMeleeAttackDamageQuery::MAX_SWEEP_SPHERES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    query.reset();
    data.setRadius(c.radius);
    sweep(onArc(0.0f));
    const std::vector<kVectorF3> centres = sweep(onArc(90.0f));
    ASSERT_FALSE(centres.empty());
    EXPECT_LE(centres.size(), c.most);
    EXPECT_GE(centres.size(), c.most == 1 ? 1u : 2u);
    expectNear(centres.back(), onArc(90.0f));
  }
}

TEST_F(MeleeSweep, EchoesFadeOverTheirLife) {
  sweep(onArc(0.0f));
  ASSERT_EQ(query.getEchoes().getCount(), 1);
  query.debugUpdate(0.5f);
  EXPECT_EQ(query.getEchoes().getCount(), 1);
  query.debugUpdate(0.5f);
  EXPECT_EQ(query.getEchoes().getCount(), 0);
}

class AttackComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    queries.initialise(&world);
    level.world = &world;
    level.queries = &queries;
    system.add("A.ADF", attacktest::file(attacktest::melee(
                            "<Attack name=\"jab\"><Range value=\"1\"/><Radius value=\"1\"/><Damage value=\"1\"/></Attack>"
                            "<Attack name=\"kick\"><Range value=\"2\"/><Radius value=\"1\"/><Damage value=\"3\"/></Attack>") +
                        attacktest::ranged(
                            "<Attack name=\"bolt\" type=\"Object\"><Life value=\"1\"/><Speed value=\"2\"/>"
                            "<Accuracy value=\"1\"/><GameObjectType value=\"Bolt\"/><Damage value=\"1\"/></Attack>"
                            "<Attack name=\"arrow\" copies=\"bolt\"/>")));
    kString error;
    meleeHandle = system.loadMeleeAttackComponent(kTokenPath(kString("A.ADF")), error);
    rangedHandle = system.loadRangedAttackComponent(kTokenPath(kString("A.ADF")), error);
    ASSERT_NE(meleeHandle, 0u) << error.str();
    ASSERT_NE(rangedHandle, 0u) << error.str();
  }

  colltest::tCollisionWorld world;
  kQuerySystem queries;
  objtest::TestLevel level;
  attacktest::tMemoryAttackSystem system;
  u32 meleeHandle = 0;
  u32 rangedHandle = 0;
};

TEST_F(AttackComponents, MeleeStartsKnownAttacksAndNeedsTheLevelsServices) {
  kString error;
  aMeleeAttackComponent* melee = system.createMeleeAttackComponent(meleeHandle, level, error);
  ASSERT_NE(melee, nullptr) << error.str();
  EXPECT_EQ(queries.getQueryCount(), 1);
  const struct {
    const char* start;  // null: stop
    const char* current;
  } steps[] = {{"jab", "jab"}, {"kick", "kick"}, {"missing", nullptr}, {"jab", "jab"}, {nullptr, nullptr}};
  for (const auto& step : steps) {
    if (step.start != nullptr) {
      melee->startAttacking(kToken(step.start));
    } else {
      melee->stopAttacking();
    }
    EXPECT_EQ(melee->isAttacking(), step.current != nullptr);
    const aMeleeAttackData* expected =
        step.current != nullptr ? system.getMeleeFoundation(meleeHandle)->find(kToken(step.current)) : nullptr;
    EXPECT_EQ(melee->getCurrentAttack(), expected);
  }
  system.releaseMeleeAttackComponent(*melee);
  EXPECT_EQ(queries.getQueryCount(), 0);

  const struct {
    kWorld* world;
    kQuerySystem* queries;
    const char* error;
  } failures[] = {{nullptr, &queries, "Initialisation of the Melee Attack Query failed."},
                  {&world, nullptr, "Creation of the Sphere Query Failed."}};
  for (const auto& c : failures) {
    level.world = c.world;
    level.queries = c.queries;
    EXPECT_EQ(system.createMeleeAttackComponent(meleeHandle, level, error), nullptr);
    EXPECT_EQ(error, kString(c.error));
  }
  EXPECT_EQ(system.getLiveComponentCount(), 0);
}

TEST_F(AttackComponents, RangedNamesTheAttackInProgress) {
  kString error;
  aRangedAttackComponent* ranged = system.createRangedAttackComponent(rangedHandle, level, error);
  ASSERT_NE(ranged, nullptr) << error.str();
  const aRangedAttackFoundation& attacks = *system.getRangedFoundation(rangedHandle);
  ranged->performAttack(kToken("bolt"));
  ranged->performAttack(kToken("arrow"));
  EXPECT_EQ(ranged->getCurrentAttackData(), attacks.find(kToken("arrow")));
  // Looking up leaves the current attack alone.
  EXPECT_EQ(ranged->getAttackData(kToken("bolt")), attacks.find(kToken("bolt")));
  EXPECT_EQ(ranged->getAttackData(kToken("missing")), nullptr);
  EXPECT_EQ(ranged->getCurrentAttackData(), attacks.find(kToken("arrow")));
  ranged->performAttack(kToken("missing"));
  EXPECT_EQ(ranged->getCurrentAttackData(), nullptr);
  ranged->performAttack(kToken("bolt"));
  ranged->clearCurrentAttack();
  EXPECT_EQ(ranged->getCurrentAttackData(), nullptr);
  ranged->grantImmunity(7);
  ranged->grantImmunity(7);
  EXPECT_EQ(ranged->getImmuneIds().getCount(), 1);
  system.releaseRangedAttackComponent(*ranged);
}

}  // namespace
