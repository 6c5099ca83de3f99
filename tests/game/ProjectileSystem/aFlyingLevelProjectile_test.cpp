// Flying-level projectiles: rail-mode placement ahead of the rail with lateral offsets turned
// with it, the last transform kept without a rail, the velocity offset kept out of the stored
// velocity, firing along the rail-space direction, homing, and the shot messages they ignore.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/FlyingLevelRailSystem/aRailSplineManager.h"
#include "game/FlyingLevelRailSystem/aRailSplineNode.h"
#include "game/ProjectileSystem/aFlyingLevelProjectile.h"
#include "game/ProjectileSystem/aProjectile.h"
#include "tests/game/ProjectileSystem/ProjectileTestSupport.h"

namespace {

using namespace projtest;

// The flying kind with a bare animated instance in place of its mesh.
class TestFlyingProjectile : public aFlyingLevelProjectile {
 public:
  bool initialise(const kGameObjectRecord& record, const kGameObjectArchetype& archetype, kString& error) override {
    if (!aProjectileBase::initialise(record, archetype, error)) return false;
    kAnimatedInstance* instance =
        new (kMemorySystem::getDefaultHeap()) kAnimatedInstance(plainElement(), getTransform(), 1.0f, 0u);
    instances().emplace_back(instance);
    return flyingComponent.initialise(*this, record, getProjectileArchetype()->getProjectileFoundationComponent(),
                                      *instance, error);
  }
};

class TestFlyingProjectileArchetype : public aFlyingLevelProjectileBaseArchetype {
  K_DECLARE_FACTORY(TestFlyingProjectileArchetype, aFlyingLevelProjectileBaseArchetype)
 public:
  kGameObject* instantiateGameObject(const kGameObjectRecord& record, kString& error) const override {
    return makeProjectile<TestFlyingProjectile>(record, error);
  }
};

const float kHalfPi = 1.5707963f;
kQuatF4 aboutZ(float angle) { return kQuatF4(0.0f, 0.0f, std::sin(angle / 2), std::cos(angle / 2)); }

class FlyingProjectileTest : public ProjectileFixture {
 protected:
  void SetUp() override {
    ProjectileFixture::SetUp();
    TestFlyingProjectileArchetype::getFactory().reg(kToken("TestFlyingProjectileArchetype"),
                                                    &TestFlyingProjectileArchetype::instantiate);
    owner.add("Dart", "inherits Bolt;\noverride string typeName = \"TestFlyingProjectile\";\n");
    registerFactory_aRailSplineNodeArchetype();
    registerFactory_aRailSplineFollowerArchetype();
    owner.add("SplineNode", "inherits Thing;\noverride string typeName = \"aRailSplineNode\";\n"
                            "override string[] objectMask = {\"SplineNode\"};\nfloat sequenceNumber = 0.0;\n");
    owner.add("SplineFollower", "inherits Thing;\noverride string typeName = \"aRailSplineFollower\";\n");
  }
  void TearDown() override {
    ProjectileFixture::TearDown();
    if (aRailSplineManager::get() != nullptr) aRailSplineManager::destroy();
  }
  // A straight rail along +X, its nodes every 10 units, facing +X.
  void buildRail() {
    aRailSplineManager::set(new (kMemorySystem::getDefaultHeap()) aRailSplineManager());
    manager.registerGameObjectSystem(*aRailSplineManager::get());
    std::vector<kGameObjectRecord*> records;
    for (int i = 0; i < 8; ++i) {
      kGameObjectRecord* record = place("SplineNode", ("node" + std::to_string(i)).c_str(), nextId++,
                                        kTransform(kVectorF3(10.0f * i, 0, 0), aboutZ(kHalfPi), 1.0f));
      setInstanceValue(record, "sequenceNumber", kDDFVariant(float(i + 1)));
      records.push_back(record);
    }
    load(records);
    aRailSplineManager& rail = *aRailSplineManager::get();
    rail.initialise(level);
    rail.setSplineSpeed(10.0f);
    rail.initialiseSplineTransform();
    rail.setSplineIndex(0);
  }
  TestFlyingProjectile* dart() {
    manager.loadArchetype(kToken("Dart"));
    TestFlyingProjectile* made =
        static_cast<TestFlyingProjectile*>(manager.createGameObject(kToken("Dart"), objtest::at(0.0f)));
    EXPECT_NE(made, nullptr);
    return made;
  }
};

TEST_F(FlyingProjectileTest, ARailModeShotIsPlacedAheadOfTheRailWithItsLateralOffsetTurned) {
  buildRail();
  struct tCase {
    kVectorF3 railVelocity;
    kVectorF3 expected;  // world position after one second
  };
  // The rail faces +X: rail-space -Y runs along world +X and rail-space +X along world +Y.
  const tCase cases[] = {{kVectorF3(0.0f, -20.0f, 0.0f), kVectorF3(20.0f, 0.0f, 0.0f)},
                         {kVectorF3(5.0f, -20.0f, 0.0f), kVectorF3(20.0f, 5.0f, 0.0f)},
                         {kVectorF3(0.0f, -30.0f, 2.0f), kVectorF3(30.0f, 0.0f, 2.0f)}};
  for (const tCase& c : cases) {
    TestFlyingProjectile* shot = dart();
    shot->setIsOnSpline(true, kTransform());
    shot->setFireDirection(c.railVelocity);
    shot->setProjectileSpeed(1.0f);
    shot->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
    for (int i = 0; i < 4; ++i) shot->tick(0.25f);
    EXPECT_NEAR(shot->getPosition().x, c.expected.x, 0.1f);
    EXPECT_NEAR(shot->getPosition().y, c.expected.y, 0.1f);
    EXPECT_NEAR(shot->getPosition().z, c.expected.z, 0.1f);
    // Its velocity stays in rail space.
    EXPECT_NEAR(shot->getFlyingComponent().getVelocity().y, c.railVelocity.y, 1e-5f);
  }
}

TEST_F(FlyingProjectileTest, WithoutARailARailModeShotKeepsItsLastTransform) {
  begin();
  TestFlyingProjectile* shot = dart();
  shot->setIsOnSpline(true, kTransform());
  shot->setFireDirection(kVectorF3(0.0f, -20.0f, 0.0f));
  shot->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  shot->tick(0.5f);
  EXPECT_NEAR(shot->getPosition().length(), 0.0f, 1e-6f);
  EXPECT_NEAR(shot->getFlyingComponent().splineTransform.getTranslate().y, -100.0f, 1e-3f);
}

TEST_F(FlyingProjectileTest, TheVelocityOffsetMovesAWorldShotButStaysOutOfItsVelocity) {
  begin();
  TestFlyingProjectile* shot = dart();
  shot->setVelocityOffset(kVectorF3(2.0f, 0.0f, 0.0f));
  shot->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  shot->tick(0.1f);
  shot->tick(0.1f);
  EXPECT_NEAR(shot->getPosition().x, 0.4f, 1e-5f);
  EXPECT_NEAR(shot->getPosition().y, -2.0f, 1e-5f);
  EXPECT_NEAR(shot->getFlyingComponent().getVelocity().x, 0.0f, 1e-6f);
  // Switching rail mode off keeps firing along the rail-space direction.
  TestFlyingProjectile* second = dart();
  second->setFireDirection(kVectorF3(1.0f, 0.0f, 0.0f));
  second->setIsOnSpline(true, kTransform());
  second->setIsOnSpline(false, kTransform());
  EXPECT_TRUE(second->isSplineRelative());
  second->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  EXPECT_NEAR(second->getFlyingComponent().getVelocity().x, 10.0f, 1e-5f);
}

TEST_F(FlyingProjectileTest, ShotMessagesOfTheInheritedComponentAreIgnoredAndATimeOutEndsItsOwnFlight) {
  begin({{"hero", objtest::at(5.0f)}}, {"Hero"});
  TestFlyingProjectile* shot = dart();
  shot->setCreator(target("hero")->getID());
  EXPECT_EQ(shot->getFlyingComponent().getCreatorID(), target("hero")->getID());
  shot->processMessage(kToken("message_fireModifiedProjectile"),
                       kMessageVariantArray(0.0f, 50.0f, 99.0f, 1.0f, s32(1), s32(2), s32(3)));
  EXPECT_FALSE(shot->getFlyingComponent().isLaunched());
  EXPECT_FALSE(shot->getProjectileComponent().isLaunched());
  shot->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  shot->processMessage(kToken("message_projectileDeflected"), kMessageVariantArray(s32(1)));
  EXPECT_NEAR(shot->getFlyingComponent().getVelocity().y, -10.0f, 1e-5f);
  EXPECT_FLOAT_EQ(shot->getFlyingComponent().getDamage(), 3.0f);
  shot->getInterface<aiProjectileComponent>("aiProjectileComponent")->doProjectileTimeOut();
  EXPECT_TRUE(shot->isDestroyed());
  EXPECT_FALSE(shot->getFlyingComponent().isLaunched());
  EXPECT_EQ(events("gameplayStatistics_projectileMissed").size(), 1u);
  EXPECT_NE(shot->getInterface<aiFlyingLevelProjectile>("aiFlyingLevelProjectile"), nullptr);
}

TEST_F(FlyingProjectileTest, HomingSteersOnlyALaunchedShotAndStopsNearTheTarget) {
  begin({{"far", objtest::at(0.0f, 30.0f)}, {"near", objtest::at(0.0f, 9.9f)}});
  TestFlyingProjectile* shot = dart();
  shot->processMessage(kToken("message_launchProjectile"), kMessageVariantArray(target("far")->getID()));
  shot->updateHoming();
  EXPECT_NEAR(shot->getFlyingComponent().getVelocity().y, 10.0f, 1e-4f);
  TestFlyingProjectile* close = dart();
  close->processMessage(kToken("message_launchProjectile"), kMessageVariantArray(target("near")->getID()));
  close->updateHoming();
  EXPECT_EQ(close->getHomingTargetID(), -1);
  EXPECT_NEAR(close->getFlyingComponent().getVelocity().y, -10.0f, 1e-4f);
  // Never toward a deflectile target.
  Target* far = target("far");
  far->deflectileOwner = true;
  TestFlyingProjectile* plain = dart();
  plain->processMessage(kToken("message_fireProjectile"), kMessageVariantArray());
  plain->setHomingTargetID(far->getID());
  plain->updateHoming();
  EXPECT_EQ(plain->getHomingTargetID(), far->getID());
  EXPECT_NEAR(plain->getFlyingComponent().getVelocity().y, -10.0f, 1e-4f);
}

// ---- the kinds' animation choice and drive -----------------------------------------------------------

TEST(ProjectileKinds, TheAnimationChoiceNeverPassesTheLastName) {
  ktArray<kToken> names;
  EXPECT_STREQ(aProjectile::chooseAnimation(names).str(), "Default");
  names.add(kToken("only"));
  for (u32 seed = 0; seed < 50; ++seed) {
    kSystem::srand(seed);
    EXPECT_STREQ(aProjectile::chooseAnimation(names).str(), "only");
  }
  names.add(kToken("b"));
  names.add(kToken("c"));
  int seen[3] = {0, 0, 0};
  kSystem::srand(7);
  for (int i = 0; i < 3000; ++i) {
    const std::string picked = aProjectile::chooseAnimation(names).str();
    ASSERT_TRUE(picked == "only" || picked == "b" || picked == "c");
    ++seen[picked == "only" ? 0 : picked == "b" ? 1 : 2];
  }
  for (int count : seen) EXPECT_GT(count, 800);
}

TEST(ProjectileKinds, TheDriveBecomesAWorldImpulseAndNothingForAFrameOfNoLength) {
  const kTransform delta(kVectorF3(0.0f, -1.0f, 0.0f), aboutZ(1.0f), 1.0f);
  const kVectorF3 v = aAnimDrivenProjectile::driveImpulse(delta, aboutZ(kHalfPi), 0.5f);
  EXPECT_NEAR(v.x, 2.0f, 1e-5f);  // -Y turned a quarter about Z is +X; one unit in half a second
  EXPECT_NEAR(v.y, 0.0f, 1e-5f);
  for (float dt : {0.0f, -0.1f, std::nanf("")}) {
    const kVectorF3 none = aAnimDrivenProjectile::driveImpulse(delta, aboutZ(kHalfPi), dt);
    EXPECT_EQ(none.squaredLength(), 0.0f) << dt;
  }
}

}  // namespace
