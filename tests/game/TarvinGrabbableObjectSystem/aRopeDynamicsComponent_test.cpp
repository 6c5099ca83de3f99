#include <gtest/gtest.h>

#include "game/TarvinGrabbableObjectSystem/aRopeDynamicsComponent.h"

namespace {

void expectVector(const kVectorF3& v, float x, float y, float z, float tolerance = 1e-5f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(RopeDynamics, BuildsAHangingChainOfMassesAndSprings) {
  aRopeDynamicsComponent rope(4, 2.0f, 30.0f, 1.5f, 0.25f, kVectorF3(0.0f, 0.0f, -9.0f), 0.4f);
  ASSERT_EQ(rope.getMassCount(), 4);
  ASSERT_EQ(rope.getSpringCount(), 3);
  for (s32 i = 0; i < 4; ++i) {
    expectVector(rope.getMass(i)->getPosition(), 0.0f, 0.0f, -1.5f * static_cast<float>(i));
    EXPECT_EQ(rope.getMass(i)->getMass(), 2.0f);
  }
  for (s32 i = 0; i < 3; ++i) {
    EXPECT_EQ(rope.getSpring(i)->m_pFirst, rope.getMass(i));
    EXPECT_EQ(rope.getSpring(i)->m_pSecond, rope.getMass(i + 1));
    EXPECT_EQ(rope.getSpring(i)->m_springConstant, 30.0f);
    EXPECT_EQ(rope.getSpring(i)->m_frictionConstant, 0.25f);
  }
  EXPECT_EQ(rope.getMass(-1), nullptr);
  EXPECT_EQ(rope.getMass(4), nullptr);
}

// Two steps worked by hand: gravity only, then a stretched spring, the air friction and the
// pinned top mass keeping its integrated velocity.
TEST(RopeDynamics, StepsMatchHandComputedValues) {
  aRopeDynamicsComponent rope(2, 1.0f, 10.0f, 1.0f, 0.5f, kVectorF3(0.0f, 0.0f, -10.0f), 0.1f);
  rope.operate(0.1f);
  expectVector(rope.getMass(0)->getPosition(), 0.0f, 0.0f, 0.0f);
  expectVector(rope.getMass(0)->getVelocity(), 0.0f, 0.0f, -1.0f);
  expectVector(rope.getMass(1)->getVelocity(), 0.0f, 0.0f, -1.0f);
  expectVector(rope.getMass(1)->getPosition(), 0.0f, 0.0f, -1.1f);

  rope.operate(0.1f);
  expectVector(rope.getMass(0)->getForce(), 0.0f, 0.0f, -10.9f);
  expectVector(rope.getMass(1)->getForce(), 0.0f, 0.0f, -8.9f);
  expectVector(rope.getMass(0)->getVelocity(), 0.0f, 0.0f, -2.09f);
  expectVector(rope.getMass(1)->getVelocity(), 0.0f, 0.0f, -1.89f);
  expectVector(rope.getMass(0)->getPosition(), 0.0f, 0.0f, 0.0f);
  expectVector(rope.getMass(1)->getPosition(), 0.0f, 0.0f, -1.289f);
}

TEST(RopeDynamics, CoincidentMassesAreOnlyDamped) {
  aRopeDynamicsComponent rope(2, 1.0f, 100.0f, 0.0f, 0.5f, kVectorF3(0.0f, 0.0f, 0.0f), 0.0f);
  rope.setMassVelocity(0, kVectorF3(1.0f, 0.0f, 0.0f));
  rope.operate(0.1f);
  expectVector(rope.getMass(0)->getForce(), -0.5f, 0.0f, 0.0f);
  expectVector(rope.getMass(1)->getForce(), 0.5f, 0.0f, 0.0f);
  expectVector(rope.getMass(0)->getVelocity(), 0.95f, 0.0f, 0.0f);
  expectVector(rope.getMass(1)->getVelocity(), 0.05f, 0.0f, 0.0f);
  expectVector(rope.getMass(1)->getPosition(), 0.005f, 0.0f, 0.0f);
}

TEST(RopeDynamics, ASingleMassStaysPinnedAndAnEmptyRopeIgnoresEverything) {
  aRopeDynamicsComponent single(1, 1.0f, 10.0f, 1.0f, 0.5f, kVectorF3(0.0f, 0.0f, -10.0f), 0.1f);
  EXPECT_EQ(single.getSpringCount(), 0);
  single.applyForceToMass(0, kVectorF3(5.0f, 3.0f, 1.0f));
  for (int i = 0; i < 10; ++i) single.operate(0.05f);
  expectVector(single.getMass(0)->getPosition(), 0.0f, 0.0f, 0.0f);

  for (s32 count : {0, -3}) {
    aRopeDynamicsComponent empty(count, 1.0f, 10.0f, 1.0f, 0.5f, kVectorF3(0.0f, 0.0f, -10.0f), 0.1f);
    EXPECT_EQ(empty.getMassCount(), 0);
    EXPECT_EQ(empty.getSpringCount(), 0);
    EXPECT_EQ(empty.getMass(0), nullptr);
    empty.setMassVelocity(0, kVectorF3(1.0f, 0.0f, 0.0f));
    empty.applyForceToMass(0, kVectorF3(1.0f, 0.0f, 0.0f));
    empty.operate(0.1f);
    empty.clearCurrentState();
  }
}

TEST(RopeDynamics, PushesActAtOnceScaledByTheMassAndBadIndicesChangeNothing) {
  aRopeDynamicsComponent rope(3, 2.0f, 10.0f, 1.0f, 0.5f, kVectorF3(0.0f, 0.0f, -10.0f), 0.1f);
  rope.setMassVelocity(1, kVectorF3(1.0f, 0.0f, 0.0f));
  rope.applyForceToMass(1, kVectorF3(0.5f, -1.0f, 2.0f));
  expectVector(rope.getMass(1)->getVelocity(), 2.0f, -2.0f, 4.0f);
  for (s32 bad : {-1, 3, 255}) {
    rope.applyForceToMass(bad, kVectorF3(9.0f, 9.0f, 9.0f));
    rope.setMassVelocity(bad, kVectorF3(9.0f, 9.0f, 9.0f));
  }
  expectVector(rope.getMass(0)->getVelocity(), 0.0f, 0.0f, 0.0f);
  expectVector(rope.getMass(1)->getVelocity(), 2.0f, -2.0f, 4.0f);
  expectVector(rope.getMass(2)->getVelocity(), 0.0f, 0.0f, 0.0f);
}

TEST(RopeDynamics, SettlesHangingStraightDownAndClearsBackToItsBuiltPose) {
  const s32 n = 4;
  const float m = 1.0f, k = 2000.0f, length = 2.0f, g = 10.0f, c = 0.9f, air = 0.4f;
  aRopeDynamicsComponent rope(n, m, k, length, c, kVectorF3(0.0f, 0.0f, -g), air);
  rope.setMassVelocity(n - 1, kVectorF3(3.0f, -2.0f, 0.0f));
  for (int i = 0; i < 60000; ++i) rope.operate(0.0005f);
  // Spring j carries the weight of every mass below it. The pinned top keeps its integrated
  // velocity, which settles where the air friction takes the whole chain's weight
  // (-n m g / air), and the first spring's damping adds c times that to its pull.
  const float topVelocity = -static_cast<float>(n) * m * g / air;
  EXPECT_NEAR(rope.getMass(0)->getVelocity().z, topVelocity, 0.5f);
  float z = 0.0f;
  expectVector(rope.getMass(0)->getPosition(), 0.0f, 0.0f, 0.0f);
  for (s32 i = 1; i < n; ++i) {
    float pull = static_cast<float>(n - i) * m * g;
    if (i == 1) pull -= c * topVelocity;
    z -= length + pull / k;
    expectVector(rope.getMass(i)->getPosition(), 0.0f, 0.0f, z, 1e-3f);
  }

  rope.clearCurrentState();
  for (s32 i = 0; i < n; ++i) {
    expectVector(rope.getMass(i)->getPosition(), 0.0f, 0.0f, -length * static_cast<float>(i), 0.0f);
    expectVector(rope.getMass(i)->getVelocity(), 0.0f, 0.0f, 0.0f, 0.0f);
    expectVector(rope.getMass(i)->getForce(), 0.0f, 0.0f, 0.0f, 0.0f);
  }
}

}  // namespace
