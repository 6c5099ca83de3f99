#include <gtest/gtest.h>

#include "engine/core/Foundation/kStringConverter.h"

TEST(kStringConverter, Numbers) {
  EXPECT_STREQ(kStringConverter::toString<float>(2.0f).str(), "2.00");
  EXPECT_STREQ(kStringConverter::toString<double>(-1.005).str(), "-1.00");
  EXPECT_STREQ(kStringConverter::toString<s32>(-7).str(), "-7");
  EXPECT_STREQ(kStringConverter::toString<u32>(4000000000u).str(), "4000000000");
  EXPECT_STREQ(kStringConverter::toString<kString>(kString("same")).str(), "same");
}

TEST(kStringConverter, BufferLimit) {
  char buffer[8];
  // The limit is size - 1, so "12345678" loses one more character than snprintf would.
  EXPECT_STREQ(kStringConverter::intoBuffer<s32>(12345678, buffer, 8).str(), "123456");
  buffer[0] = '#';
  EXPECT_TRUE(kStringConverter::intoBuffer<s32>(5, buffer, 1).isEmpty());
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(kStringConverter::intoBuffer<s32>(5, buffer, 0).isEmpty());
}

TEST(kStringConverter, BooleanTexts) {
  EXPECT_STREQ(kStringConverter::strTrue().str(), "1");
  EXPECT_STREQ(kStringConverter::strFalse().str(), "0");
  EXPECT_EQ(&kStringConverter::strTrue(), &kStringConverter::strTrue());
}
