#include <gtest/gtest.h>

#include "engine/core/External/kSystem.h"
#include "tests/game/EnemySystem/EnemyKindsTestSupport.h"

namespace {

using namespace enemytest;

const char* const kQuackItems =
    "vector[] cloneSpawnPositions = {(2, 0, 0), (-2, 0, 0), (0, 2, 0)};\nstring cloneSpawnEffect = \"Puff\";\n"
    "string teleportEffect = \"Blink\";\nfloat teleportCooldownMinimum = 1.0;\n"
    "float teleportCooldownRandomExtraRange = 2.0;\n";

// The state before the one whose next draw is the given value.
uint32_t seedFor(int32_t draw) {
  uint32_t inverse = 1103515245u;  // odd: Newton's iteration finds its inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 1103515245u * inverse;
  const uint32_t next = static_cast<uint32_t>(draw) << 16;
  return (next - 12345u) * inverse;
}

class QuackTest : public EnemyKindsFixture {
 protected:
  void SetUp() override {
    EnemyKindsFixture::SetUp();
    owner.add("Quack", kindDDF("TestQuack", kQuackItems).c_str());
  }
  TestQuack* quack(const char* name = "quack") { return static_cast<TestQuack*>(manager.getGameObject(kToken(name))); }
  TestQuack& build(const std::function<void(kGameObjectRecord&)>& adjust = nullptr) {
    populate({{"Quack", "quack", kVectorF3(10, 0, 0)}, {"Hero", "hero", kVectorF3(10, -20, 0)},
              {"Route", "route", kVectorF3(0, 0, 0)}},
             adjust);
    EXPECT_NE(quack(), nullptr) << TestQuackArchetype::lastError;
    return *quack();
  }
  static void onRoute(kGameObjectRecord& r) {
    if (r.getName() == kToken("quack")) r.getInstanceValues().insert(kToken("patrolPath"), kDDFVariant(kToken("route")));
  }
  // Live objects of the archetype and where they are.
  std::vector<std::string> made(const char* archetype) const {
    std::vector<std::string> out;
    auto scan = [&](const kGameObjectManager::tObjectList& list) {
      for (kGameObject* o = list.getHead(); o != nullptr; o = o->m_tGameObjectList.m_pNext)
        if (o->getArchetype() != nullptr && o->getArchetype()->getArchetypeName() == kToken(archetype)) {
          char text[64];
          std::snprintf(text, sizeof text, "%g,%g,%g", static_cast<double>(o->getPosition().x),
                        static_cast<double>(o->getPosition().y), static_cast<double>(o->getPosition().z));
          out.push_back(text);
        }
    };
    for (s32 g = 0; g < kGameObjectManager::UPDATE_GROUP_COUNT; ++g) scan(manager.getUpdateGroup(g));
    scan(manager.getInactiveList());
    std::sort(out.begin(), out.end());
    return out;
  }
  void parentTakesEveryClone(bool dies);
  void engage(TestQuack& q) {
    aSenseRecord seen = sensed(*hero(), hero()->player());
    aControllerCommandStructure commands;
    q.driven()->see(&seen, commands);
  }
};

TEST_F(QuackTest, KeysAreReadInOrderAndTheFirstMissingOneIsNamed) {
  const std::vector<std::string> keys = {"cloneSpawnPositions", "cloneSpawnEffect", "teleportEffect",
                                         "teleportCooldownMinimum", "teleportCooldownRandomExtraRange"};
  for (size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    std::string items;
    for (size_t k = 0; k < i; ++k) {
      const std::string all = kQuackItems;
      const size_t at = all.find(" " + keys[k] + " =");
      const size_t begin = all.rfind('\n', at) == std::string::npos ? 0 : all.rfind('\n', at) + 1;
      items += all.substr(begin, all.find('\n', at) + 1 - begin);
    }
    const std::string kind = "Broken" + std::to_string(i);
    owner.add(kind.c_str(), kindDDF("TestQuack", items).c_str());
    populate({{kind.c_str(), kind.c_str(), kVectorF3(0, 0, 0)}});
    EXPECT_EQ(manager.getGameObject(kToken(kind.c_str())), nullptr);
    EXPECT_EQ(TestQuackArchetype::lastError, "Could not get item: " + keys[i]);
  }
}

TEST_F(QuackTest, ClonesAreNamedInOrderAndRefusedOnesStillPuff) {
  TestQuack& q = build(onRoute);
  EXPECT_TRUE(q.variableB("canClone"));
  EXPECT_FALSE(q.isCloneQuack());
  // The second name is taken: that clone is refused.
  populate({{"Dummy", "quack_CLONE_2", kVectorF3(50, 50, 0)}});
  const float h = 0.70710678f;
  q.doTeleport(kTransform(kVectorF3(10, 0, 0), kQuatF4(0, 0, h, h), 1.0f));
  q.se_createClones();
  ASSERT_EQ(q.getClones().getCount(), 2);
  EXPECT_EQ(q.getClones()[0]->getName(), kToken("quack_CLONE_1"));
  EXPECT_EQ(q.getClones()[1]->getName(), kToken("quack_CLONE_3"));
  // Offsets turn with the quack (a quarter about z) and are not scaled.
  EXPECT_NEAR(q.getClones()[0]->getPosition().y, 2.0f, 1e-4f);
  EXPECT_NEAR(q.getClones()[1]->getPosition().x, 8.0f, 1e-4f);
  EXPECT_EQ(made("Puff").size(), 3u) << "a puff at every spawn position";
  EXPECT_FALSE(q.variableB("canClone"));
  for (aQuack* clone : q.getClones()) {
    auto* c = static_cast<TestQuack*>(clone);
    EXPECT_TRUE(c->isCloneQuack());
    EXPECT_FALSE(c->variableB("canClone", true));
    ASSERT_NE(c->getEnemyController()->getPatrolPath(), nullptr);
    EXPECT_EQ(c->getEnemyController()->getPatrolPath()->getName(), kToken("route"));
  }
  // Clones going one by one report back; the last gone allows cloning again.
  manager.destroyGameObject(*q.getClones()[0]);
  update({kVectorF3(0, 0, 0)});
  ASSERT_EQ(q.getClones().getCount(), 1);
  EXPECT_EQ(q.getClones()[0]->getName(), kToken("quack_CLONE_3"));
  EXPECT_FALSE(q.variableB("canClone"));
  manager.destroyGameObject(*q.getClones()[0]);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(q.getClones().getCount(), 0);
  EXPECT_TRUE(q.variableB("canClone"));
}

TEST_F(QuackTest, NoSpawnPositionsMakeNothingAndAllowCloningAgain) {
  owner.add("Lonely", kindDDF("TestQuack", std::string(kQuackItems) + "override vector[] cloneSpawnPositions = {};\n").c_str());
  populate({{"Lonely", "lonely", kVectorF3(0, 0, 0)}});
  TestQuack* q = quack("lonely");
  ASSERT_NE(q, nullptr) << TestQuackArchetype::lastError;
  q->getStateEngine()->setVariable(kToken("canClone"), false);
  q->se_createClones();
  EXPECT_EQ(q->getClones().getCount(), 0);
  EXPECT_TRUE(q->variableB("canClone"));
  EXPECT_TRUE(made("Puff").empty());
}

TEST_F(QuackTest, DamagingHitsMakeACloneVanishAtItsNextTick) {
  TestQuack& q = build(onRoute);
  q.se_createClones();
  ASSERT_EQ(q.getClones().getCount(), 3);
  auto* clone = static_cast<TestQuack*>(q.getClones()[0]);
  const size_t puffs = made("Puff").size();
  aDamageMask mask;
  clone->sufferDamage(hero()->getID(), mask, kVectorF3(0, 1, 0), 0.0f, 0, true);
  EXPECT_FALSE(clone->isInstantKillPending()) << "a not-vulnerable hit leaves it";
  EXPECT_EQ(made("Puff").size(), puffs);
  clone->sufferDamage(hero()->getID(), mask, kVectorF3(0, 1, 0), 0.0f, 0, false);
  EXPECT_TRUE(clone->isInstantKillPending());
  EXPECT_EQ(made("Puff").size(), puffs + 1);
  EXPECT_FALSE(clone->isDead());
  clone->tick(0.0f);
  EXPECT_TRUE(clone->isDead());
  EXPECT_FALSE(clone->isInstantKillPending());
  // A hit on the parent does not make it vanish.
  q.sufferDamage(hero()->getID(), mask, kVectorF3(0, 1, 0), 0.0f, 0, false);
  EXPECT_FALSE(q.isInstantKillPending());
}

void QuackTest::parentTakesEveryClone(bool dies) {
  {
    TestQuack& q = build(onRoute);
    q.se_createClones();
    std::vector<TestQuack*> clones;
    for (aQuack* c : q.getClones()) clones.push_back(static_cast<TestQuack*>(c));
    ASSERT_EQ(clones.size(), 3u);
    const size_t puffs = made("Puff").size();
    if (dies) {
      q.sufferDeath(0);
      q.onDeath();  // the machine's death handler
    } else {
      q.onDeactivate();
    }
    EXPECT_EQ(q.getClones().getCount(), 0);
    EXPECT_EQ(made("Puff").size(), puffs + 3);
    for (TestQuack* c : clones) EXPECT_TRUE(c->isInstantKillPending());
    // The removed clones no longer report: the parent keeps "canClone" false.
    for (TestQuack* c : clones) c->tick(0.0f);
    update({kVectorF3(0, 0, 0)});
    update({kVectorF3(0, 0, 0)});
    EXPECT_FALSE(q.variableB("canClone", true));
    // Its next reset allows cloning again.
    if (!dies) {
      q.processResetMessage(false);
      EXPECT_TRUE(q.variableB("canClone"));
    }
  }
}

TEST_F(QuackTest, TheParentsDeathTakesEveryClone) { parentTakesEveryClone(true); }
TEST_F(QuackTest, TheParentsDeactivationTakesEveryClone) { parentTakesEveryClone(false); }

TEST_F(QuackTest, AParentGoingFirstGivesUpItsReferences) {
  TestQuack& q = build(onRoute);
  q.se_createClones();
  aQuack* clone = q.getClones()[0];
  manager.destroyGameObject(q);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(quack(), nullptr);
  // The clone's destruction must not reach the parent that is gone.
  manager.destroyGameObject(*clone);
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(manager.getGameObject(kToken("quack_CLONE_1")), nullptr);
}

TEST_F(QuackTest, ADeadCloneDestroysItself) {
  TestQuack& q = build(onRoute);
  q.se_createClones();
  aQuack* clone = q.getClones()[1];
  clone->sufferDeath(0);
  clone->onDeath();
  update({kVectorF3(0, 0, 0)});
  EXPECT_EQ(manager.getGameObject(kToken("quack_CLONE_2")), nullptr);
  EXPECT_EQ(q.getClones().getCount(), 2);
}

TEST_F(QuackTest, TeleportsPickAJitteredWaypoint) {
  TestQuack& q = build(onRoute);
  const aPath* path = q.getEnemyController()->getPatrolPath();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->getWaypointCount(), 4);
  // Both ends of the first draw, then a few ordinary seeds, replayed by hand.
  const uint32_t seeds[] = {seedFor(32767), seedFor(0), 7u, 11u, 1234u, 99u, 5u, 6u, 8u, 3000u, 77777u, 424242u};
  bool plus = false, minus = false;
  for (uint32_t seed : seeds) {
    SCOPED_TRACE(seed);
    kSystem::srand(seed);
    float r[5];
    for (float& v : r) v = static_cast<float>(kSystem::rand()) / 32767.0f;
    s32 index = static_cast<s32>(std::floor(4.0f * r[0]));
    if (index == 4) index = 3;
    kVectorF3 expected = path->getWaypointPosition(index);
    expected.x += 0.5f * r[2] * (r[1] > 0.5f ? 1.0f : -1.0f);
    expected.y += 0.5f * r[4] * (r[3] > 0.5f ? 1.0f : -1.0f);
    (r[1] > 0.5f ? plus : minus) = true;
    kSystem::srand(seed);
    q.se_startTeleport();
    EXPECT_NEAR(q.getTeleportLocation().x, expected.x, 1e-4f);
    EXPECT_NEAR(q.getTeleportLocation().y, expected.y, 1e-4f);
    EXPECT_EQ(q.getTeleportLocation().z, expected.z);
    if (seed == seeds[0]) {
      EXPECT_NEAR(q.getTeleportLocation().x, 30.0f, 0.5f);
    }
    if (seed == seeds[1]) {
      EXPECT_NEAR(q.getTeleportLocation().x, 0.0f, 0.5f);
    }
  }
  EXPECT_TRUE(plus && minus) << "both jitter signs";
  EXPECT_EQ(made("Blink").size(), std::size(seeds)) << "a departure effect each time";
}

TEST_F(QuackTest, ArrivingFacesTheKnownPlayerAndStartsTheCooldown) {
  TestQuack& q = build(onRoute);
  engage(q);
  ASSERT_EQ(q.getEnemyController()->getEngagedTarget(), hero()->getID());
  kSystem::srand(seedFor(0));
  q.se_startTeleport();  // waypoint 0, at the origin, jittered
  const kVectorF3 to = q.getTeleportLocation();
  kSystem::srand(seedFor(32767));
  q.se_moveToTeleportLocation();
  EXPECT_EQ(q.getPosition(), to);
  EXPECT_FALSE(q.variableB("canQuackTeleport", true));
  EXPECT_FLOAT_EQ(q.getTeleportCooldown(), 3.0f) << "minimum + the whole extra range";
  EXPECT_EQ(made("Blink").size(), 2u) << "departure and arrival";
  // Facing the hero: the front (-y) points at it.
  kVectorF3 d = hero()->getPosition() - to;
  d = d / kMath::sqrt(d.squaredLength());
  const kVectorF3 front = q.getRotation().rotated(kVectorF3(0, -1, 0));
  EXPECT_NEAR(front.x, d.x, 1e-4f);
  EXPECT_NEAR(front.y, d.y, 1e-4f);
  // The cooldown counts down only while positive.
  q.tick(2.5f);
  EXPECT_FALSE(q.variableB("canQuackTeleport", true));
  q.tick(0.5f);
  EXPECT_TRUE(q.variableB("canQuackTeleport"));
  q.getStateEngine()->setVariable(kToken("canQuackTeleport"), false);
  q.tick(1.0f);
  EXPECT_FALSE(q.variableB("canQuackTeleport", true)) << "a spent cooldown sets nothing again";
}

TEST_F(QuackTest, TeleportEdgeCases) {
  // No path: it stays, with a departure effect only.
  TestQuack& q = build();
  const float h = 0.70710678f;
  q.doTeleport(kTransform(kVectorF3(10, 0, 0), kQuatF4(0, 0, h, h), 1.0f));
  q.se_startTeleport();
  q.se_moveToTeleportLocation();
  EXPECT_EQ(q.getPosition(), kVectorF3(10, 0, 0));
  EXPECT_EQ(made("Blink").size(), 1u);
  EXPECT_GE(q.getTeleportCooldown(), 1.0f);
  // No known player: the rotation is kept.
  EXPECT_NEAR(q.getRotation().z, h, 1e-5f);
  // A player straight along +y: the half turn about z.
  engage(q);
  hero()->setPosition(kVectorF3(10, 30, 0));
  q.se_startTeleport();
  q.se_moveToTeleportLocation();
  EXPECT_NEAR(q.getRotation().x, 0.0f, 1e-5f);
  EXPECT_NEAR(q.getRotation().y, 0.0f, 1e-5f);
  EXPECT_NEAR(kMath::fabsf(q.getRotation().z), 1.0f, 1e-5f);
  // A quack that never teleported never sets the variable itself.
  populate({{"Quack", "idle", kVectorF3(40, 0, 0)}});
  TestQuack* idle = quack("idle");
  idle->getStateEngine()->setVariable(kToken("canQuackTeleport"), false);
  idle->tick(5.0f);
  EXPECT_FALSE(idle->variableB("canQuackTeleport", true));
}

TEST_F(QuackTest, DeflectedShotsHomeToTheAnimNodeWhileItLives) {
  posedBones()["AnimNode"] = kTransform(kVectorF3(0, 0, 3), kQuatF4(), 1.0f);
  TestQuack& q = build();
  const aiDeflectileOwner* owner = q.getInterface<aiDeflectileOwner>("aiDeflectileOwner");
  ASSERT_NE(owner, nullptr);
  q.doTeleport(kTransform(kVectorF3(1, 2, 0), kQuatF4(), 2.0f));
  EXPECT_EQ(owner->getDeflectileHomingTarget(), kVectorF3(1, 2, 6));
  EXPECT_TRUE(owner->isValidDeflectileHomingTarget());
  q.sufferDeath(0);
  EXPECT_FALSE(owner->isValidDeflectileHomingTarget());
}

}  // namespace
