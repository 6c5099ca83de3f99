#include "engine/core/External/kSystem.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(kSystemTest, RandFollowsTheConsoleGenerator) {
  // The C standard's sample generator from seed 1: the sequence every console build saw.
  kSystem::srand(1);
  const int32_t expected[] = {16838, 5758, 10113, 17515, 31051};
  for (int32_t value : expected) EXPECT_EQ(kSystem::rand(), value);

  // Re-seeding repeats the sequence; every value stays within 0..32767.
  kSystem::srand(1);
  EXPECT_EQ(kSystem::rand(), 16838);
  kSystem::srand(0xDEADBEEFu);
  for (int i = 0; i < 10000; ++i) {
    const int32_t r = kSystem::rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kSystem::RAND_MAXIMUM);
  }
}

TEST(kSystemTest, NumberConversionsReturnWhatTheCLibraryDoes) {
  EXPECT_EQ(kSystem::atoi32("42"), 42);
  EXPECT_EQ(kSystem::atoi32("  -17xyz"), -17);
  EXPECT_EQ(kSystem::atoi32("abc"), 0);
  // Beyond 32 bits the value is held at the end of the range.
  EXPECT_EQ(kSystem::atoi32("2147483647"), 2147483647);
  EXPECT_EQ(kSystem::atoi32("2147483648"), 2147483647);
  EXPECT_EQ(kSystem::atoi32("99999999999999999999999"), 2147483647);
  EXPECT_EQ(kSystem::atoi32("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(kSystem::atoi32("-2147483649"), -2147483647 - 1);
  EXPECT_DOUBLE_EQ(kSystem::atof64("2.5e2"), 250.0);
  EXPECT_DOUBLE_EQ(kSystem::atof64("nothing"), 0.0);
  // A null text reads as no number rather than crashing.
  EXPECT_EQ(kSystem::atoi32(nullptr), 0);
  EXPECT_DOUBLE_EQ(kSystem::atof64(nullptr), 0.0);
}

TEST(kSystemTest, FormattingReturnsTheFullLengthAndTruncatesSafely) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(kSystem::snprintf(buffer, sizeof buffer, "%s-%d", "abcdef", 12), 9);
  EXPECT_STREQ(buffer, "abcdef-");

  char big[32];
  EXPECT_EQ(kSystem::sprintf(big, "%u/%.2f", 7u, 0.5), 6);
  EXPECT_STREQ(big, "7/0.50");
}
