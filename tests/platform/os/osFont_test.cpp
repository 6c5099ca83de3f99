#include <gtest/gtest.h>

#include "platform/os/os.h"

namespace {

TEST(osFont, TheHeaderFollowsTheEncodingAndBadBuffersAreRefused) {
  OSHostResetFont();
  EXPECT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
  alignas(32) static unsigned char buffer[OS_FONT_SIZE_ANSI] = {};
  EXPECT_FALSE(OSInitFont(nullptr));
  EXPECT_FALSE(OSInitFont(reinterpret_cast<OSFontHeader*>(buffer + 4)));
  EXPECT_EQ(OSHostGetFontInitCount(), 0u);
  const std::pair<u16, u32> cases[] = {{OS_FONT_ENCODE_ANSI, OS_FONT_SIZE_ANSI}, {OS_FONT_ENCODE_SJIS, OS_FONT_SIZE_SJIS}};
  for (const auto& c : cases) {
    OSHostSetFontEncode(c.first);
    EXPECT_EQ(OSGetFontEncode(), c.first);
    auto* header = reinterpret_cast<OSFontHeader*>(buffer);
    ASSERT_TRUE(OSInitFont(header));
    EXPECT_EQ(header->encoding, c.first);
    EXPECT_EQ(header->bufferSize, c.second);
    EXPECT_LT(header->firstChar, header->lastChar);
  }
  EXPECT_EQ(OSHostGetFontInitCount(), 2u);
  OSHostResetFont();
  EXPECT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
}

}  // namespace
