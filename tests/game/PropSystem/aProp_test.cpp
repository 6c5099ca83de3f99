#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/AnimationSystem/kPropInstance.h"
#include "engine/core/External/kSystem.h"
#include "engine/core/Math/kMath.h"
#include "game/PropSystem/aPlacedPropBinding.h"
#include "game/PropSystem/aPropComponent.h"
#include "game/PropSystem/aShatteringProp.h"

namespace {

// ---- placed prop bindings -------------------------------------------------------------------

TEST(PlacedPropBinding, TheLastObjectToLetGoDestroysWhicheverGoesFirst) {
  for (int firstGoes = 0; firstGoes < 2; ++firstGoes) {
    SCOPED_TRACE(firstGoes);
    kPropInstance prop;
    aPlacedPropBinding::bind(prop);
    aPlacedPropBinding::bind(prop);
    EXPECT_EQ(aPlacedPropBinding::getCount(prop), 2);
    // The objects are alike to the count: whichever goes first leaves the instance alive.
    EXPECT_FALSE(aPlacedPropBinding::release(prop));
    EXPECT_EQ(aPlacedPropBinding::getCount(prop), 1);
    EXPECT_TRUE(aPlacedPropBinding::release(prop));
    EXPECT_EQ(aPlacedPropBinding::getCount(prop), 0);
  }
}

TEST(PlacedPropBinding, AnUnboundInstanceIsItsHoldersToDestroy) {
  kPropInstance prop;
  EXPECT_TRUE(aPlacedPropBinding::release(prop));
  kPropInstance other;
  aPlacedPropBinding::bind(other);
  EXPECT_TRUE(aPlacedPropBinding::release(prop));
  EXPECT_EQ(aPlacedPropBinding::getCount(other), 1);
  EXPECT_TRUE(aPlacedPropBinding::release(other));
}

// ---- breakable cue corners ------------------------------------------------------------------

TEST(PropArchetypeComponent, BreakableCueTransformsSitOnTheGrownCorners) {
  ktArray<kTransform> out;
  aPropArchetypeComponent::initBreakableCueLocalTransforms(kVectorF3(1.0f, 2.0f, 3.0f), out);
  ASSERT_EQ(out.getCount(), 8);
  const float X = 1.1f, Y = 2.1f, Z = 3.1f;
  const kVectorF3 corners[8] = {{-X, -Y, -Z}, {-X, -Y, Z}, {X, -Y, Z}, {X, -Y, -Z},
                                {-X, Y, Z},   {X, Y, Z},   {X, Y, -Z}, {-X, Y, -Z}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const kTransform& t = out[i];
    EXPECT_NEAR(t.getTranslate().x, corners[i].x, 1e-5f);
    EXPECT_NEAR(t.getTranslate().y, corners[i].y, 1e-5f);
    EXPECT_NEAR(t.getTranslate().z, corners[i].z, 1e-5f);
    EXPECT_FLOAT_EQ(t.getScale(), 1.0f);
    // q_y(i quarter turns) times, from entry 4, a half turn about x.
    const float half = static_cast<float>(i % 4) * kMath::K_PI * 0.25f;
    kQuatF4 expected(0.0f, std::sin(half), 0.0f, std::cos(half));
    if (i >= 4) expected = expected * kQuatF4(1.0f, 0.0f, 0.0f, 0.0f);
    const kQuatF4& q = t.getRotate();
    EXPECT_NEAR(q.x, expected.x, 1e-5f);
    EXPECT_NEAR(q.y, expected.y, 1e-5f);
    EXPECT_NEAR(q.z, expected.z, 1e-5f);
    EXPECT_NEAR(q.w, expected.w, 1e-5f);
    // Entry 4 turns local +y (the box's inside at the bottom corners) upside down.
    if (i == 4) {
      EXPECT_NEAR(q.rotated(kVectorF3(0.0f, 1.0f, 0.0f)).y, -1.0f, 1e-5f);
    }
  }
}

// ---- debris ---------------------------------------------------------------------------------

// A piece outside any world: the test places it, as a committed transform would.
class PlacedPiece : public kPropInstance {
 public:
  void place(const kTransform& transform) { m_transform = transform; }
};

class DebrisTest : public ::testing::Test {
 protected:
  void SetUp() override { kSystem::srand(7u); }
  void TearDown() override {
    piece.handle.m_pInstance = nullptr;
    kSystem::srand(1u);
  }
  // A piece with fixed motion (ranges of zero width) at the height.
  void launch(float z, float vertical, float bounciness = 0.5f, float dampening = 0.5f) {
    prop.place(kTransform(kVectorF3(0.0f, 0.0f, z), kQuatF4::identity(), 1.0f));
    piece.initialise(prop, 2.0f, 2.0f, vertical, vertical, 1.0f, 1.0f, 10.0f, 100.0f, dampening, bounciness);
  }
  PlacedPiece prop;
  aShatteringPropDebris piece;
};

TEST_F(DebrisTest, DrawsInTheWrittenOrderFromTheConsoleGenerator) {
  kSystem::srand(7u);
  float u[8];
  for (float& v : u) v = static_cast<float>(kSystem::rand()) / 32767.0f;
  kSystem::srand(7u);
  piece.initialise(prop, 0.0f, 10.0f, 0.0f, 4.0f, 0.0f, 2.0f, 10.0f, 100.0f, 0.5f, 0.5f);
  const float h = 10.0f * u[0];
  const float heading = kMath::K_TWO_PI * u[1];
  EXPECT_NEAR(piece.horizontalVelocity.x, -std::sin(heading) * h, 1e-4f);
  EXPECT_NEAR(piece.horizontalVelocity.y, std::cos(heading) * h, 1e-4f);
  EXPECT_FLOAT_EQ(piece.verticalSpeed, 4.0f * u[2]);
  EXPECT_FLOAT_EQ(piece.launchVerticalSpeed, piece.verticalSpeed);
  // The first of the three axis draws is the z component.
  kVectorF3 axis(u[5] - 0.05f, u[4] - 0.05f, u[3] - 0.05f);
  axis.normalize();
  EXPECT_NEAR(piece.spinAxis.x, axis.x, 1e-5f);
  EXPECT_NEAR(piece.spinAxis.y, axis.y, 1e-5f);
  EXPECT_NEAR(piece.spinAxis.z, axis.z, 1e-5f);
  EXPECT_FLOAT_EQ(piece.spinSpeed, 2.0f * u[6]);
  EXPECT_FLOAT_EQ(piece.spinAngle, kMath::K_TWO_PI * u[7]);
  EXPECT_FLOAT_EQ(piece.gravity, -10.0f);
  EXPECT_FLOAT_EQ(piece.terminalVelocity, -100.0f);
}

TEST_F(DebrisTest, TheCeilingStopsTheRiseAndTheFloorBouncesLowerEachTime) {
  launch(0.0f, 50.0f);
  piece.tick(0.1f, 3.0f, -100.0f);
  // 5 units up would pass the ceiling: held under it, no vertical speed left but gravity's.
  EXPECT_FLOAT_EQ(piece.verticalSpeed, -1.0f);
  EXPECT_FLOAT_EQ(piece.spinSpeed, 0.5f);

  launch(0.0f, -20.0f);
  piece.tick(0.1f, 100.0f, -1.0f);
  EXPECT_FLOAT_EQ(piece.launchVerticalSpeed, -10.0f);
  // Each bounce gives back the launch speed times the bounciness, whatever the fall was.
  launch(0.0f, 8.0f);
  piece.verticalSpeed = -30.0f;
  piece.tick(0.1f, 100.0f, -1.0f);
  EXPECT_FLOAT_EQ(piece.launchVerticalSpeed, 4.0f);
  EXPECT_FLOAT_EQ(piece.verticalSpeed, 4.0f - 1.0f);
  EXPECT_NEAR(piece.horizontalVelocity.length(), 1.0f, 1e-5f);
  piece.verticalSpeed = -30.0f;
  piece.tick(0.1f, 100.0f, -1.0f);
  EXPECT_FLOAT_EQ(piece.launchVerticalSpeed, 2.0f);
}

TEST_F(DebrisTest, FallingStopsAtTheTerminalVelocity) {
  launch(0.0f, 0.0f);
  for (int i = 0; i < 200; ++i) piece.tick(0.1f, 1e9f, -1e9f);
  EXPECT_FLOAT_EQ(piece.verticalSpeed, -100.0f);
}

}  // namespace
