// Characters firing projectiles: the object is made at the launch transform, sent its firing
// message (plain, or with the attack's values), told its creator, and the shot is reported;
// an object that is no spawned child is fired but not reported, an unknown kind fires nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AttackSystem/aAttackData.h"
#include "tests/game/AvatarSystem/AvatarTestSupport.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"

namespace {

using namespace avatartest;

class AvatarFiringTest : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    projtest::TestProjectileArchetype::getFactory().reg(kToken("TestProjectileArchetype"),
                                                        &projtest::TestProjectileArchetype::instantiate);
    projtest::TargetArchetype::getFactory().reg(kToken("TargetArchetype"), &projtest::TargetArchetype::instantiate);
    owner.add("Bolt", projtest::projectileDDF());
    owner.add("Plain", projtest::targetDDF("Effect"));
    hero = spawn();
    ASSERT_NE(hero, nullptr) << TestAvatarArchetype::lastError;
    manager.loadArchetype(kToken("Bolt"));
    manager.loadArchetype(kToken("Plain"));
    projtest::TestProjectileArchetype::lastMade = nullptr;
    projtest::TargetArchetype::lastMade = nullptr;
  }
  void TearDown() override {
    AvatarFixture::TearDown();
    projtest::instances().clear();
  }
  std::vector<std::string> created() const {
    std::vector<std::string> out;
    const kEventManager::tInstanceList* list = level.events.getEventInstances(kToken("gameplayStatistics_projectileCreated"));
    for (s32 i = 0; list != nullptr && i < list->getCount(); ++i)
      out.push_back(std::to_string((*list)[i].instigatorId) + ":" + projtest::argText((*list)[i].args[0]) + "," +
                    projtest::argText((*list)[i].args[1]));
    return out;
  }

  TestAvatar* hero = nullptr;
};

TEST_F(AvatarFiringTest, APlainShotIsMadeFiredToldItsCreatorAndReported) {
  const kTransform launch(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(), 1.0f);
  hero->fireProjectile(launch, kToken("Bolt"), 77, kVectorF3(), 1.0f);
  projtest::TestProjectile* bolt = projtest::TestProjectileArchetype::lastMade;
  ASSERT_NE(bolt, nullptr) << projtest::TestProjectileArchetype::lastError;
  EXPECT_NEAR(bolt->getPosition().z, 3.0f, 1e-6f);
  EXPECT_TRUE(bolt->getProjectileComponent().isLaunched());
  EXPECT_EQ(bolt->getCreatorID(), 77);
  EXPECT_EQ(bolt->getProjectileComponent().getCreatorID(), 77);
  EXPECT_EQ(created(), std::vector<std::string>{std::to_string(hero->getID()) + ":77,-1"});
}

TEST_F(AvatarFiringTest, AnAttacksShotCarriesItsValues) {
  aRangedAttackData attack;
  attack.setGameObjectType(kToken("Bolt"));
  attack.setAccuracy(1.0f);
  attack.setDamage(9.0f);
  attack.setSpeed(25.0f);
  attack.setLife(2.0f);
  aDamageMask damage;
  damage += kToken("Sting");
  attack.setDamageMask(damage);
  attack.setTargetMask(kObjectMask::getMaskFromToken(kToken("Avatar")));
  hero->fireProjectile(kTransform(), &attack, hero->getID(), kVectorF3(), 1.0f);
  projtest::TestProjectile* bolt = projtest::TestProjectileArchetype::lastMade;
  ASSERT_NE(bolt, nullptr);
  const aProjectileComponent& flight = bolt->getProjectileComponent();
  EXPECT_FLOAT_EQ(flight.getDamage(), 9.0f);
  EXPECT_FLOAT_EQ(flight.getLife(), 2.0f);
  EXPECT_NEAR(flight.getVelocity().y, -25.0f, 1e-4f);
  EXPECT_EQ(flight.getDamageMask(), damage.toMask());
  EXPECT_EQ(flight.collidesWithAvatarMask, kObjectMask::getMaskFromToken(kToken("Avatar")).toMask());
  EXPECT_EQ(created().size(), 1u);
  // No attack, nothing.
  projtest::TestProjectileArchetype::lastMade = nullptr;
  hero->fireProjectile(kTransform(), static_cast<const aRangedAttackData*>(nullptr), hero->getID(), kVectorF3(), 1.0f);
  EXPECT_EQ(projtest::TestProjectileArchetype::lastMade, nullptr);
}

TEST_F(AvatarFiringTest, AnObjectThatIsNoSpawnedChildIsFiredButNotReported) {
  hero->fireProjectile(kTransform(), kToken("Plain"), hero->getID(), kVectorF3(), 1.0f);
  ASSERT_NE(projtest::TargetArchetype::lastMade, nullptr);
  EXPECT_EQ(projtest::TargetArchetype::lastMade->messages, std::vector<std::string>{"message_fireProjectile()"});
  EXPECT_TRUE(created().empty());
  const s32 before = manager.getRegisteredCount();
  hero->fireProjectile(kTransform(), kToken("NoSuchKind"), hero->getID(), kVectorF3(), 1.0f);
  EXPECT_EQ(manager.getRegisteredCount(), before);
  EXPECT_TRUE(created().empty());
}

// The character kind with two ranged attacks.
class AvatarRangedRequestTest : public AvatarFixture {
 protected:
  void SetUp() override {
    AvatarFixture::SetUp();
    auto* attacks = static_cast<attacktest::tMemoryAttackSystem*>(aAttackSystem::get());
    const std::string body = "<Life value=\"3\"/><Speed value=\"20\"/><Accuracy value=\"1\"/>"
                             "<GameObjectType value=\"Bolt\"/><Damage value=\"5\"/>"
                             "<Targets><Vulnerable type=\"Character\"/></Targets>"
                             "<DamageTypes><Type type=\"Fire\"/></DamageTypes></Attack>";
    attacks->add("R.ADF", attacktest::file(attacktest::ranged("<Attack name=\"Zap\" type=\"Object\">" + body +
                                                              "<Attack name=\"Bang\" type=\"Object\">" + body)));
    kString error;
    TestAvatarArchetype::s_parts.ranged =
        aAttackSystem::get()->loadRangedAttackComponent(kTokenPath(kToken("R.ADF")), error);
    ASSERT_NE(TestAvatarArchetype::s_parts.ranged, 0u) << error.str();
  }
};

TEST_F(AvatarRangedRequestTest, OneShotPerStepWithTheFirstAttackAsked) {
  TestAvatar* hero = spawn();
  ASSERT_NE(hero, nullptr) << TestAvatarArchetype::lastError;
  activate();
  hero->processMessage(kToken("se_performRangedAttack"), kMessageVariantArray(kToken("Zap")));
  hero->processMessage(kToken("se_performRangedAttack"), kMessageVariantArray(kToken("Bang")));
  EXPECT_TRUE(hero->isShootRequested());
  ASSERT_NE(hero->getRangedAttackComponent()->getCurrentAttackData(), nullptr);
  EXPECT_EQ(hero->getRangedAttackComponent()->getCurrentAttackData(),
            hero->getRangedAttackComponent()->getAttackData(kToken("Zap")));
  activate();
  EXPECT_EQ(hero->rangedAttacks, 1);
  EXPECT_FALSE(hero->isShootRequested());
  // A name the character lacks leaves no current attack, and still asks for the step.
  hero->processMessage(kToken("se_performRangedAttack"), kMessageVariantArray(kToken("Nope")));
  EXPECT_EQ(hero->getRangedAttackComponent()->getCurrentAttackData(), nullptr);
  activate();
  EXPECT_EQ(hero->rangedAttacks, 2);
}

TEST_F(AvatarFiringTest, TheShotLeavesAlongTheCorrectedAim) {
  hero->fireProjectile(kTransform(), kToken("Bolt"), hero->getID(), kVectorF3(0.0f, -10.0f, 1.0f), 0.99f);
  projtest::TestProjectile* bolt = projtest::TestProjectileArchetype::lastMade;
  ASSERT_NE(bolt, nullptr);
  const kVectorF3 v = bolt->getProjectileComponent().getVelocity();
  EXPECT_NEAR(v.z / -v.y, 0.1f, 1e-4f);
}

}  // namespace
