#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/InputSystem/kMotionRecogniser.h"

namespace {

kInputAcceleration sampleOf(float x, float y, float z) {
  kInputAcceleration s;
  s.acceleration = kVectorF3(x, y, z);
  s.magnitude = std::sqrt(x * x + y * y + z * z);
  return s;
}

class MotionRecogniserTest : public ::testing::Test {
 protected:
  // Feeds n copies of a sample; returns the motions they produced.
  std::vector<keInputMotion> feed(float x, float y, float z, int n = 1) {
    ktArray<keInputMotion> motions;
    for (int i = 0; i < n; ++i) recogniser.update(motions, sampleOf(x, y, z));
    return std::vector<keInputMotion>(motions.begin(), motions.end());
  }
  // One sample of magnitude 1.5 straight down: starts moving and pushes down.
  void startMoving() { ASSERT_TRUE(feed(0.0f, -1.5f, 0.0f).empty()); }

  kMotionRecogniser recogniser;
};

using Motions = std::vector<keInputMotion>;

TEST_F(MotionRecogniserTest, StillSamplesKeepTheGravity) {
  kVectorF3 g(9.0f, 9.0f, 9.0f);
  EXPECT_TRUE(recogniser.getGravity(g));  // zero at construction
  EXPECT_EQ(g.x, 0.0f);
  EXPECT_EQ(g.y, 0.0f);
  EXPECT_TRUE(feed(0.0f, -1.0f, 0.0f, 50).empty());
  ASSERT_TRUE(recogniser.getGravity(g));
  EXPECT_FLOAT_EQ(g.y, -1.0f);
  feed(0.0f, 0.0f, -1.0f);
  ASSERT_TRUE(recogniser.getGravity(g));
  EXPECT_FLOAT_EQ(g.z, -1.0f);
}

TEST_F(MotionRecogniserTest, MovingStartsOutsideTheBandAndEndsAfterSixCalmSamples) {
  struct Case {
    float magnitude;
    bool moves;
  } cases[] = {{0.59f, true}, {0.6f, false}, {1.0f, false}, {1.4f, false}, {1.41f, true}};
  for (const Case& c : cases) {
    kMotionRecogniser r;
    ktArray<keInputMotion> motions;
    r.update(motions, sampleOf(0.0f, -c.magnitude, 0.0f));
    EXPECT_EQ(r.isMoving(), c.moves) << c.magnitude;
  }

  feed(0.0f, -1.5f, 0.0f);
  kVectorF3 g;
  EXPECT_FALSE(recogniser.getGravity(g));
  feed(0.0f, -1.0f, 0.0f, 5);
  EXPECT_FALSE(recogniser.getGravity(g));
  feed(0.0f, -1.0f, 0.0f);  // the sixth consecutive calm sample
  EXPECT_TRUE(recogniser.getGravity(g));
  EXPECT_FLOAT_EQ(g.y, -1.0f);
}

TEST_F(MotionRecogniserTest, CalmSamplesMustBeConsecutive) {
  startMoving();
  feed(0.0f, -1.0f, 0.0f, 5);
  feed(0.0f, -1.2f, 0.0f);  // outside the calm band: the run starts again
  feed(0.0f, -1.0f, 0.0f, 5);
  EXPECT_TRUE(recogniser.isMoving());
  feed(0.0f, -1.0f, 0.0f);
  EXPECT_FALSE(recogniser.isMoving());
  // Strictly inside the band: 0.9 and 1.1 themselves are not calm.
  startMoving();
  feed(0.0f, -1.1f, 0.0f, 10);
  feed(0.0f, -0.9f, 0.0f, 10);
  EXPECT_TRUE(recogniser.isMoving());
}

TEST_F(MotionRecogniserTest, RollsWithHysteresis) {
  // Tilted so that gravity.x runs 0, 0.8, 0.5, 0.4, 0.8 (and z stays 0).
  auto tilt = [&](float gx) { return feed(gx, -std::sqrt(1.0f - gx * gx), 0.0f); };
  EXPECT_TRUE(tilt(0.0f).empty());
  EXPECT_EQ(tilt(0.8f), Motions{eMotionRotateLeft});
  EXPECT_TRUE(tilt(0.8f).empty());  // once
  EXPECT_TRUE(tilt(0.5f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollPositive);
  EXPECT_TRUE(tilt(0.4f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollLevel);
  EXPECT_EQ(tilt(0.8f), Motions{eMotionRotateLeft});
  EXPECT_TRUE(tilt(0.0f).empty());
  EXPECT_EQ(tilt(-0.8f), Motions{eMotionRotateRight});
  EXPECT_TRUE(tilt(-0.5f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollNegative);
  EXPECT_TRUE(tilt(-0.45f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollLevel);
}

TEST_F(MotionRecogniserTest, NoRollChangeWhilePointingUpOrDown) {
  EXPECT_EQ(feed(0.8f, -0.6f, 0.0f), Motions{eMotionRotateLeft});
  // gravity.x 0.3 would end the roll, but z is at least 0.9.
  EXPECT_TRUE(feed(0.3f, 0.0f, -0.954f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollPositive);
  EXPECT_TRUE(feed(0.3f, -0.954f, 0.0f).empty());
  EXPECT_EQ(recogniser.getRollState(), kMotionRecogniser::eRollLevel);
}

TEST_F(MotionRecogniserTest, ZeroAccelerationGivesZeroGravity) {
  kMotionRecogniser r;
  ktArray<keInputMotion> motions;
  kInputAcceleration zero = sampleOf(0.0f, 0.0f, 0.0f);
  zero.magnitude = 1.0f;  // reported as still although the vector is empty
  r.update(motions, zero);
  kVectorF3 g(1.0f, 1.0f, 1.0f);
  ASSERT_TRUE(r.getGravity(g));
  EXPECT_EQ(g.x, 0.0f);
  EXPECT_EQ(g.y, 0.0f);
  EXPECT_EQ(g.z, 0.0f);
}

TEST_F(MotionRecogniserTest, TranslationsFromTwoSustainedHalves) {
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
    Motions expected;
  } cases[] = {
      {"left", -0.5f, -1.0f, 0.5f, -1.0f, {eMotionTranslateLeft}},
      {"right", 0.5f, -1.0f, -0.5f, -1.0f, {eMotionTranslateRight}},
      {"up", 0.0f, -1.5f, 0.0f, -0.5f, {eMotionTranslateUp}},
      {"down", 0.0f, -0.5f, 0.0f, -1.5f, {eMotionTranslateDown}},
      {"left then up: no pair", -0.5f, -1.0f, 0.0f, -0.5f, {}},
  };
  for (const Case& c : cases) {
    recogniser = kMotionRecogniser();
    feed(0.0f, 0.2f, 0.0f);  // magnitude 0.2: starts moving, pushes up
    ASSERT_TRUE(recogniser.isMoving()) << c.name;
    EXPECT_TRUE(feed(c.x1, c.y1, 0.0f, 6).empty()) << c.name;  // the first half alone: nothing
    EXPECT_EQ(feed(c.x2, c.y2, 0.0f, 6), c.expected) << c.name;
  }
}

TEST_F(MotionRecogniserTest, APushMustLastSixSamples) {
  startMoving();
  feed(-0.5f, -1.0f, 0.0f, 6);
  EXPECT_TRUE(feed(0.5f, -1.0f, 0.0f, 5).empty());
  // Below every threshold the push keeps its direction, and counts.
  EXPECT_EQ(feed(0.3f, -1.2f, 0.0f, 1), Motions{eMotionTranslateLeft});
  // Interrupted pushes report nothing.
  startMoving();
  recogniser.reset();
  feed(0.0f, -1.5f, 0.0f);
  feed(-0.5f, -1.0f, 0.0f, 6);
  feed(0.5f, -1.0f, 0.0f, 5);
  feed(-0.5f, -1.0f, 0.0f, 1);
  EXPECT_TRUE(feed(0.5f, -1.0f, 0.0f, 5).empty());
}

TEST_F(MotionRecogniserTest, KeepShakingReportsAlternatingTranslations) {
  startMoving();
  feed(-0.5f, -1.0f, 0.0f, 6);
  Motions all;
  for (int i = 0; i < 3; ++i) {
    for (keInputMotion m : feed(0.5f, -1.0f, 0.0f, 6)) all.push_back(m);
    for (keInputMotion m : feed(-0.5f, -1.0f, 0.0f, 6)) all.push_back(m);
  }
  EXPECT_EQ(all, (Motions{eMotionTranslateLeft, eMotionTranslateRight, eMotionTranslateLeft,
                          eMotionTranslateRight, eMotionTranslateLeft, eMotionTranslateRight}));
}

TEST_F(MotionRecogniserTest, ResetKeepsTheGravity) {
  feed(0.6f, -0.8f, 0.0f);
  startMoving();
  recogniser.reset();
  EXPECT_FALSE(recogniser.isMoving());
  kVectorF3 g;
  ASSERT_TRUE(recogniser.getGravity(g));
  EXPECT_FLOAT_EQ(g.x, 0.6f);
}

}  // namespace
