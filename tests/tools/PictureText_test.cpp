#include "tools/src/devtools/PictureText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qvtools;

// Two glyphs: "A" two columns wide on the top row, "B" one column one row down.
std::vector<FontGlyph> smallFont() {
  std::vector<FontGlyph> font;
  std::string error;
  EXPECT_TRUE(ParseFontSource("glyph 65 vpad 0\n##\n#.\n\nglyph 66 vpad 1\n#\n", font, error)) << error;
  return font;
}

std::string pixel(const NifImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = &image.pixels[(y * image.width + x) * 3];
  return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST(PictureText, DrawsFillsRectanglesAndScaledText) {
  NifImage image;
  std::string error;
  ASSERT_TRUE(DrawPicture("# a comment\nsize 12 6\nfill 1 2 3\nrect 10 4 5 5 9 9 9\ntext 1 0 2 200 0 0 AB\n",
                          smallFont(), image, error))
      << error;
  EXPECT_EQ(image.width, 12u);
  EXPECT_FALSE(image.alpha);
  EXPECT_EQ(pixel(image, 0, 0), "1,2,3");
  EXPECT_EQ(pixel(image, 11, 5), "9,9,9") << "a rectangle clipped at the edge";
  // "A" at x 1 to 4 (two font columns of two pixels), its second row's clear pixel at 3..4, 2..3.
  EXPECT_EQ(pixel(image, 1, 0), "200,0,0");
  EXPECT_EQ(pixel(image, 4, 1), "200,0,0");
  EXPECT_EQ(pixel(image, 3, 2), "1,2,3");
  EXPECT_EQ(pixel(image, 1, 3), "200,0,0");
  // "B" after one clear font column: at x 7, one font row (two pixels) down.
  EXPECT_EQ(pixel(image, 5, 0), "1,2,3");
  EXPECT_EQ(pixel(image, 7, 1), "1,2,3");
  EXPECT_EQ(pixel(image, 7, 2), "200,0,0");
  EXPECT_EQ(TextWidth("AB", smallFont(), 2), 8);
  // Centred: "B" alone at scale 1 in a picture 5 wide sits at x 2.
  ASSERT_TRUE(DrawPicture("size 5 2\ncentre 0 1 7 7 7 B\n", smallFont(), image, error)) << error;
  EXPECT_EQ(pixel(image, 2, 1), "7,7,7");
  EXPECT_EQ(pixel(image, 1, 1), "0,0,0");
}

TEST(PictureText, RefusesWhatItCannotDraw) {
  const struct {
    const char* description;
    const char* error;
  } cases[] = {
      {"fill 1 2 3\n", "line 1: expected \"size W H\" first"},
      {"size 0 4\n", "line 1: expected \"size W H\" first"},
      {"size 5000 4\n", "line 1: expected \"size W H\" first"},
      {"", "line 0: no size"},
      {"size 4 4\nfill 1 2\n", "line 2: expected \"fill R G B\""},
      {"size 4 4\nfill 1 2 300\n", "line 2: expected \"fill R G B\""},
      {"size 4 4\nrect 0 0 2\n", "line 2: expected \"rect X Y W H R G B\""},
      {"size 4 4\ntext 0 0 0 1 1 1 A\n", "line 2: expected \"text X Y SCALE R G B WORDS\""},
      {"size 4 4\ntext 0 0 1 1 1 1 C\n", "line 2: the font lacks a character"},
      {"size 4 4\ntext 3 0 1 1 1 1 A\n", "line 2: \"A\" runs past the picture's edge"},
      {"size 4 1\ntext 0 0 1 1 1 1 A\n", "line 2: \"A\" runs past the picture's edge"},
      {"size 2 4\ncentre 0 1 1 1 1 AB\n", "line 2: \"AB\" runs past the picture's edge"},
      {"size 4 4\nblur 2\n", "line 2: unknown command \"blur\""},
  };
  for (const auto& c : cases) {
    NifImage image;
    std::string error;
    EXPECT_FALSE(DrawPicture(c.description, smallFont(), image, error)) << c.description;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.description << ": " << error;
  }
}

}  // namespace
