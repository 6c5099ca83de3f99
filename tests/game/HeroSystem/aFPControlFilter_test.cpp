#include "game/HeroSystem/aFPControlFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct tSample {
  float value;
  float duration;
};

struct tFilterCase {
  const char* name;
  std::vector<tSample> samples;
  float expected;
  int count;
};

TEST(aFPControlFilter, OutputsOfSampleSequences) {
  const std::vector<tFilterCase> cases = {
      {"empty", {}, 0.0f, 0},
      {"one sample", {{0.25f, 0.016f}}, 0.25f, 1},
      {"constant input", {{0.6f, 0.1f}, {0.6f, 0.3f}, {0.6f, 0.02f}, {0.6f, 0.2f}}, 0.6f, 4},
      // Newest (0.0, 0.1) weighs 0.1, the older (1.0, 0.1) half of it: 0.05 / 0.15.
      {"halving weights", {{1.0f, 0.1f}, {0.0f, 0.1f}}, 1.0f / 3.0f, 2},
      // Three samples: weights 0.1, 0.05, 0.025 for values 0, 0, 1 (oldest first here).
      {"three samples", {{1.0f, 0.1f}, {0.0f, 0.1f}, {0.0f, 0.1f}}, 0.025f / 0.175f, 3},
      // A first sample longer than the window stays alone until the next arrives.
      {"long first sample", {{5.0f, 2.0f}}, 5.0f, 1},
      {"long first then short", {{5.0f, 2.0f}, {-0.5f, 0.1f}}, -0.5f, 1},
      // Zero durations carry no weight: the newest speaks for all.
      {"all durations zero", {{1.0f, 0.0f}, {3.0f, 0.0f}, {7.0f, 0.0f}}, 7.0f, 3},
  };
  for (const tFilterCase& c : cases) {
    aFPControlFilter filter;
    for (const tSample& s : c.samples) filter.addData(s.value, s.duration);
    EXPECT_NEAR(filter.getOutput(), c.expected, 1e-6f) << c.name;
    EXPECT_EQ(filter.getSampleCount(), c.count) << c.name;
  }
}

TEST(aFPControlFilter, TrimsToAboutOneSecondAtASteadyFrameTime) {
  aFPControlFilter filter;
  const float frame = 1.0f / 60.0f;
  for (int i = 0; i < 200; ++i) filter.addData(static_cast<float>(i), frame);
  const int settled = filter.getSampleCount();
  EXPECT_GE(settled, 59);
  EXPECT_LE(settled, 61);
  EXPECT_LE(filter.getAccumulatedDuration(), 1.0f + 1e-4f);
  // Each new sample pushes the oldest out.
  filter.addData(200.0f, frame);
  EXPECT_EQ(filter.getSampleCount(), settled);
}

TEST(aFPControlFilter, ClearStartsAfresh) {
  aFPControlFilter filter;
  filter.addData(3.0f, 0.5f);
  filter.addData(4.0f, 0.5f);
  filter.clearData();
  EXPECT_EQ(filter.getOutput(), 0.0f);
  EXPECT_EQ(filter.getAccumulatedDuration(), 0.0f);
  filter.addData(-2.0f, 0.016f);
  EXPECT_EQ(filter.getOutput(), -2.0f);
}

}  // namespace
