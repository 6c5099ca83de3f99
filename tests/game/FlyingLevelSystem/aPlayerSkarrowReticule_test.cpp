// The flying player's reticule: its items, the drift under the stick with acceleration and a
// top speed, the bash push and the glide to rest, the window it stays in, and the push-out
// from what its sphere touches.
#include "game/FlyingLevelSystem/aPlayerSkarrowReticule.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/FlyingLevelSystem/SkarrowTestSupport.h"

namespace {

using skarrowtest::expectNear;

class SkarrowReticule : public skarrowtest::SkarrowFixture {
 protected:
  void SetUp() override {
    skarrowtest::SkarrowFixture::SetUp();
    readFoundation(movementFoundation);
    reticule.initialise(movementFoundation.getReticuleFoundation(), levelOwner);
  }
  const aPlayerSkarrowReticuleFoundation& foundation() const { return movementFoundation.getReticuleFoundation(); }
  aPlayerSkarrowMovementComponentFoundation movementFoundation;
  skarrowtest::LevelOwner levelOwner{&level};
  aPlayerSkarrowReticule reticule;
};

TEST_F(SkarrowReticule, ItemsAreReadInOrderAndTheFirstMissingOneIsNamed) {
  const aPlayerSkarrowReticuleFoundation& f = foundation();
  EXPECT_FLOAT_EQ(f.acceleration, 2.0f);
  EXPECT_FLOAT_EQ(f.movementSpeed, 50.0f);
  EXPECT_FLOAT_EQ(f.reticuleDistance1, 700.0f);
  EXPECT_FLOAT_EQ(f.reticuleDistance2, 900.0f);
  EXPECT_FLOAT_EQ(f.reticuleRadius, 5.0f);
  EXPECT_FLOAT_EQ(f.bashSpeed, 3.0f);
  kObjectMask reticuleMask, enemyMask;
  reticuleMask += kToken("Reticule");
  enemyMask += kToken("Enemy");
  EXPECT_EQ(f.reticuleObjectMask.toMask(), reticuleMask.toMask());
  EXPECT_EQ(f.reticuleCollidesWithMask.toMask(), enemyMask.toMask());
  EXPECT_FLOAT_EQ(movementFoundation.baseRailSpeed, 10.0f);
  EXPECT_EQ(movementFoundation.splineStartIndex, 0);

  // Without each item in turn the foundation fails naming it; a mistyped item counts as missing.
  int kind = 0;
  for (const auto& item : skarrowtest::movementItems()) {
    const std::string name = "Missing" + std::to_string(kind++);
    owner.add(name.c_str(), ("inherits Thing;\n" + skarrowtest::itemsText(skarrowtest::movementItems(), item.first)).c_str());
    aPlayerSkarrowMovementComponentFoundation f2;
    kString error;
    const kArchetypeRecord* record = archetypeRecord(name.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(f2.initialise(*record, error));
    EXPECT_EQ(std::string(error.str()), "Could not get item: " + item.first);
  }
  owner.add("Mistyped", ("inherits Thing;\n" + skarrowtest::itemsText(skarrowtest::movementItems(), "bashSpeed") +
                         "string bashSpeed = \"fast\";\n").c_str());
  aPlayerSkarrowMovementComponentFoundation f3;
  kString error;
  EXPECT_FALSE(f3.initialise(*archetypeRecord("Mistyped"), error));
  EXPECT_EQ(std::string(error.str()), "Could not get item: bashSpeed");
}

TEST_F(SkarrowReticule, FullStickApproachesTheTopSpeedWithTheTimeConstantAndNeverExceedsIt) {
  const float a = foundation().acceleration, m = foundation().movementSpeed, dt = 0.01f;
  float expected = 0.0f;
  for (int i = 0; i < 400; ++i) {
    reticule.tick(dt, kVectorF3(-1.0f, 0.0f, 0.0f));
    expected += (-m - expected) * a * dt;
    ASSERT_LE(reticule.getVelocity().length(), m + 1e-3f);
  }
  EXPECT_NEAR(reticule.getVelocity().x, expected, 1e-2f);
  // After four time constants the velocity is within 2 % of the top speed.
  EXPECT_NEAR(reticule.getVelocity().x, -m, 0.02f * m);
  // A diagonal demand longer than 1 is held to the top speed.
  for (int i = 0; i < 2000; ++i) reticule.tick(dt, kVectorF3(1.0f, 0.0f, 1.0f));
  EXPECT_NEAR(reticule.getVelocity().length(), m, 1e-3f);
}

TEST_F(SkarrowReticule, WithControlsOffTheBashPushesPastTheTopSpeedAndNoBashGlidesToRest) {
  const float m = foundation().movementSpeed, b = foundation().bashSpeed;
  reticule.setControlsEnabled(false);
  reticule.setBashMovement(true);
  for (int i = 0; i < 1000; ++i) reticule.tick(0.01f, kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(reticule.getVelocity().x, b * m, 0.01f * b * m);
  EXPECT_GT(reticule.getVelocity().length(), m);

  reticule.setBashMovement(false);
  const float start = reticule.getVelocity().x;
  reticule.tick(0.1f, kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_NEAR(reticule.getVelocity().x, start * (1.0f - foundation().acceleration * 0.1f), 1e-2f);
  for (int i = 0; i < 1000; ++i) reticule.tick(0.01f, kVectorF3(1.0f, 0.0f, 1.0f));
  EXPECT_NEAR(reticule.getVelocity().length(), 0.0f, 1e-3f);
}

TEST_F(SkarrowReticule, StaysInsideItsWindowAtTheFixedDepth) {
  reticule.setControlsEnabled(false);
  reticule.setBashMovement(true);
  for (int i = 0; i < 600; ++i) {
    reticule.tick(0.05f, kVectorF3(1.0f, 0.0f, 1.0f));
    ASSERT_LE(std::fabs(reticule.getPosition().x), aPlayerSkarrowReticule::LIMIT_X);
    ASSERT_LE(std::fabs(reticule.getPosition().z), aPlayerSkarrowReticule::LIMIT_Z);
  }
  expectNear(reticule.getPosition(), kVectorF3(735.0f, -700.0f, 340.0f));
  reticule.setBashMovement(false);
  reticule.setVelocity(kVectorF3());
  reticule.addToPosition(kVectorF3(-2000.0f, 55.0f, -1000.0f));
  EXPECT_FLOAT_EQ(reticule.getPosition().y, -645.0f);
  reticule.tick(0.0f, kVectorF3());
  expectNear(reticule.getPosition(), kVectorF3(-735.0f, -700.0f, -340.0f));
  expectNear(reticule.getWorldTransform().getTranslate(), kVectorF3(-735.0f, -700.0f, -340.0f));
}

TEST_F(SkarrowReticule, ResetKeepsTheVelocity) {
  reticule.setVelocity(kVectorF3(10.0f, 0.0f, 0.0f));
  reticule.resetLocalTransform(4.0f);
  expectNear(reticule.getPosition(), kVectorF3(4.0f, 0.0f, 0.0f));
  expectNear(reticule.getVelocity(), kVectorF3(10.0f, 0.0f, 0.0f));
  reticule.setControlsEnabled(false);
  reticule.tick(0.1f, kVectorF3());
  EXPECT_GT(reticule.getPosition().x, 4.0f);
}

TEST_F(SkarrowReticule, ContactsPushTheAimOutAndAFarContactClearsThePush) {
  ASSERT_NE(reticule.getCollisionInstance(), nullptr);
  EXPECT_EQ(reticule.getCollisionInstance()->getListener(), &reticule);
  kCollisionSphere* sphere = world.collision().loadCollisionSphere(1.0f, 1u, 1u);
  ASSERT_NE(sphere, nullptr);
  kCollisionInstance* own = colltest::place(*sphere, colltest::at(kVectorF3(0.0f, 0.0f, 0.0f)));
  kCollisionInstance* near = colltest::place(*sphere, colltest::at(kVectorF3(6.0f, 0.0f, 0.0f)));
  kCollisionInstance* far = colltest::place(*sphere, colltest::at(kVectorF3(0.0f, 0.0f, 11.0f)));
  ASSERT_TRUE(own != nullptr && near != nullptr && far != nullptr);
  const kContactData contact;
  reticule.onCollide(*own, *near, nullptr, contact);
  // Pushed away from the other's centre until 2 x radius (10) apart.
  expectNear(reticule.getCollisionOffset(), kVectorF3(-4.0f, 0.0f, 0.0f));
  expectNear(reticule.getRelativeToSplinePos(), reticule.getPosition() + kVectorF3(-4.0f, 0.0f, 0.0f));
  // Kept between contacts, cleared by one out of reach.
  reticule.tick(0.1f, kVectorF3());
  expectNear(reticule.getCollisionOffset(), kVectorF3(-4.0f, 0.0f, 0.0f));
  reticule.onCollide(*own, *far, nullptr, contact);
  expectNear(reticule.getCollisionOffset(), kVectorF3());
  // Centres at one place give no direction to push in.
  reticule.onCollide(*own, *own, nullptr, contact);
  expectNear(reticule.getCollisionOffset(), kVectorF3());
}

TEST_F(SkarrowReticule, WithoutAWorldItStillAims) {
  skarrowtest::LevelOwner noLevel(nullptr);
  aPlayerSkarrowReticule alone;
  EXPECT_TRUE(alone.initialise(foundation(), noLevel));
  EXPECT_EQ(alone.getCollisionInstance(), nullptr);
  alone.tick(0.5f, kVectorF3(1.0f, 0.0f, 0.0f));
  EXPECT_GT(alone.getPosition().x, 0.0f);
}

}  // namespace
