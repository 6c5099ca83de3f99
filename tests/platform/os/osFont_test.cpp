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

namespace {

TEST(osFont, GlyphCellsHoldTheProjectsAsciiAndOtherCodesAreBlank) {
  OSHostResetFont();
  void* image = reinterpret_cast<void*>(1);
  s32 x = -1, y = -1, width = -1;
  const char* text = "A";
  // Without a font there is no sheet to draw from.
  EXPECT_EQ(OSGetFontTexture(text, &image, &x, &y, &width), text + 1);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(width, 0);

  alignas(32) static unsigned char buffer[OS_FONT_SIZE_ANSI] = {};
  auto* font = reinterpret_cast<OSFontHeader*>(buffer);
  ASSERT_TRUE(OSInitFont(font));
  ASSERT_LE(font->sheetOffset + static_cast<u32>(font->sheetWidth) * font->sheetHeight, OS_FONT_SIZE_ANSI);
  // 8-bit intensity in 8 x 4 tiles.
  auto texel = [&](u32 tx, u32 ty) {
    const u32 offset = ((ty / 4) * (font->sheetWidth / 8u) + tx / 8) * 32 + (ty % 4) * 8 + tx % 8;
    return buffer[font->sheetOffset + offset];
  };
  auto lit = [&](s32 cx, s32 cy) {
    u32 n = 0;
    for (u32 j = 0; j < font->cellHeight; ++j)
      for (u32 i = 0; i < font->cellWidth; ++i) n += texel(static_cast<u32>(cx) + i, static_cast<u32>(cy) + j) ? 1 : 0;
    return n;
  };
  struct Case {
    char c;
    s32 x, y;
    bool ink;
  } const cases[] = {{'A', 12, 48, true}, {' ', 0, 0, false}, {'~', 14 * 12, 5 * 24, true}, {'\x80', 0, 144, false}};
  for (const Case& c : cases) {
    const char s[2] = {c.c, 0};
    EXPECT_EQ(OSGetFontTexture(s, &image, &x, &y, &width), s + 1);
    EXPECT_EQ(image, buffer + font->sheetOffset);
    EXPECT_EQ(x, c.x) << c.c;
    EXPECT_EQ(y, c.y) << c.c;
    EXPECT_EQ(width, 12);
    EXPECT_EQ(lit(x, y) > 0, c.ink) << c.c;
  }
  // 'I' is a centre bar: 7 rows of 3 texels tall, 2 wide, plus its serifs.
  OSGetFontTexture("I", &image, &x, &y, &width);
  EXPECT_EQ(lit(x, y), 2u * 3u * (7u + 4u));
  OSHostResetFont();
}

}  // namespace
