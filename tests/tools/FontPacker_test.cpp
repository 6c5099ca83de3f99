#include "tools/src/devtools/FontPacker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qvtools;

TEST(FontPacker, GlyphsAreParsedPlacedAndDrawnWhiteWithInkInAlpha) {
  const std::string source =
      "# two glyphs\n"
      "glyph 66 vpad 2\n##\n.#\n\n"
      "glyph 65 vpad 0\n#.#\n";
  std::vector<FontGlyph> glyphs;
  std::string error;
  ASSERT_TRUE(ParseFontSource(source, glyphs, error)) << error;
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].code, 65u) << "sorted by code";
  FontSheet sheet;
  ASSERT_TRUE(PackFont(glyphs, sheet, error)) << error;
  EXPECT_EQ(sheet.width, kFontSheetWidth);
  EXPECT_EQ(sheet.height, 4u);
  EXPECT_EQ(sheet.lineHeight, 5u) << "the lowest glyph bottom (2 + 2) and one row";
  EXPECT_EQ(sheet.glyphs[1].x, 5u) << "one clear pixel between glyphs";
  const NifImage image = FontImage(sheet);
  auto alpha = [&](uint32_t x, uint32_t y) { return image.pixels[(y * image.width + x) * 4 + 3]; };
  EXPECT_EQ(alpha(1, 1), 255);
  EXPECT_EQ(alpha(2, 1), 0);
  EXPECT_EQ(alpha(3, 1), 255);
  EXPECT_EQ(alpha(5, 2), 0);
  EXPECT_EQ(alpha(6, 2), 255);
  EXPECT_EQ(image.pixels[0], 255) << "white under every pixel";
  const std::string xml = FontTemplate(sheet);
  EXPECT_NE(xml.find("<Texture Width=\"128\" Height=\"4\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Char Code=\"66\" X=\"5\" Y=\"1\" Width=\"2\" Height=\"2\" VPad=\"2\"/>"), std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("<Scale"), std::string::npos) << "a font drawn as stored needs no scale";
}

TEST(FontPacker, AScaleLineNarrowsTheGlyphsAsDrawn) {
  std::vector<FontGlyph> glyphs;
  std::string error;
  float scaleX = 0.0f;
  ASSERT_TRUE(ParseFontSource("# narrow\nscale 0.7\n\nglyph 65 vpad 0\n#.#\n", glyphs, error, &scaleX)) << error;
  EXPECT_FLOAT_EQ(scaleX, 0.7f);
  ASSERT_EQ(glyphs.size(), 1u);
  EXPECT_EQ(glyphs[0].rows[0], "#.#") << "the sheet keeps the glyph as drawn in the source";
  ASSERT_TRUE(ParseFontSource("glyph 65 vpad 0\n#\n", glyphs, error, &scaleX)) << error;
  EXPECT_FLOAT_EQ(scaleX, 1.0f) << "a source without the line is drawn as stored";

  FontSheet sheet;
  ASSERT_TRUE(PackFont(glyphs, sheet, error)) << error;
  sheet.scaleX = 0.7f;
  const std::string xml = FontTemplate(sheet);
  EXPECT_NE(xml.find("<Scale X=\"0.7\"/>"), std::string::npos) << xml;
  EXPECT_LT(xml.find("<Scale"), xml.find("<Char")) << "settings come before the glyphs";
}

TEST(FontPacker, MalformedSourcesAreRefusedWithTheirLine) {
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"glyph 65 vpad 0\n#.\n#\n", "line 3: row width differs"},
      {"glyph 65 vpad 0\n#x\n", "line 2: rows hold only"},
      {"glyph 300 vpad 0\n#\n", "line 1: code out of 0..255"},
      {"glyph 65 vpad 0\n#\n\nglyph 65 vpad 0\n#\n", "line 4: code 65 given twice"},
      {"glyph 65 vpad 0\n\n", "line 2: glyph without rows"},
      {"glyph 65\n#\n", "line 1: expected"},
      {".#.\n", "line 1: row outside a glyph"},
      {"# nothing\n", "no glyphs"},
      {"scale 0\nglyph 65 vpad 0\n#\n", "line 1: expected \"scale X\""},
      {"scale -1\nglyph 65 vpad 0\n#\n", "line 1: expected \"scale X\""},
      {"scale 5\nglyph 65 vpad 0\n#\n", "line 1: expected \"scale X\""},
      {"scale nan\nglyph 65 vpad 0\n#\n", "line 1: expected \"scale X\""},
      {"scale 0.5 wide\nglyph 65 vpad 0\n#\n", "line 1: expected \"scale X\""},
  };
  for (const auto& c : cases) {
    std::vector<FontGlyph> glyphs;
    std::string error;
    EXPECT_FALSE(ParseFontSource(c.source, glyphs, error)) << c.source;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.source << " -> " << error;
  }
}

}  // namespace
