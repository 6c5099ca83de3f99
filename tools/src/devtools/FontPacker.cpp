#include "tools/src/devtools/FontPacker.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace qvtools {

namespace {

bool fontFail(std::string& error, size_t line, const std::string& what) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

bool ParseFontSource(const std::string& text, std::vector<FontGlyph>& glyphs, std::string& error, float* scaleX) {
  glyphs.clear();
  if (scaleX != nullptr) *scaleX = 1.0f;
  std::istringstream in(text);
  std::string line;
  size_t number = 0;
  bool inGlyph = false;
  bool seen[256] = {};
  auto finish = [&](size_t at) {
    if (inGlyph && glyphs.back().rows.empty()) return fontFail(error, at, "glyph without rows");
    inGlyph = false;
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      if (!finish(number)) return false;
      continue;
    }
    if (line[0] == '#' && !inGlyph) continue;
    if (!inGlyph && line.compare(0, 6, "scale ") == 0) {
      float scale = 0.0f;
      char extra = 0;
      if (std::sscanf(line.c_str(), "scale %f %c", &scale, &extra) != 1 || !(scale > 0.0f && scale <= 4.0f))
        return fontFail(error, number, "expected \"scale X\" with X in (0, 4]");
      if (scaleX != nullptr) *scaleX = scale;
      continue;
    }
    if (line.compare(0, 6, "glyph ") == 0) {
      if (!finish(number)) return false;
      long code = -1, vpad = -1;
      char extra = 0;
      if (std::sscanf(line.c_str(), "glyph %ld vpad %ld %c", &code, &vpad, &extra) != 2)
        return fontFail(error, number, "expected \"glyph CODE vpad ROWS\"");
      if (code < 0 || code > 255) return fontFail(error, number, "code out of 0..255");
      if (vpad < 0 || vpad > static_cast<long>(kMaxGlyphSide)) return fontFail(error, number, "vpad out of range");
      if (seen[code]) return fontFail(error, number, "code " + std::to_string(code) + " given twice");
      seen[code] = true;
      FontGlyph glyph;
      glyph.code = static_cast<uint32_t>(code);
      glyph.vpad = static_cast<uint32_t>(vpad);
      glyphs.push_back(glyph);
      inGlyph = true;
      continue;
    }
    if (!inGlyph) return fontFail(error, number, "row outside a glyph");
    if (line.find_first_not_of("#.") != std::string::npos) return fontFail(error, number, "rows hold only '#' and '.'");
    FontGlyph& glyph = glyphs.back();
    if (!glyph.rows.empty() && line.size() != glyph.rows[0].size())
      return fontFail(error, number, "row width differs from the glyph's first row");
    if (line.size() > kMaxGlyphSide || glyph.rows.size() >= kMaxGlyphSide)
      return fontFail(error, number, "glyph larger than " + std::to_string(kMaxGlyphSide));
    glyph.rows.push_back(line);
  }
  if (!finish(number)) return false;
  if (glyphs.empty()) return fontFail(error, number, "no glyphs");
  std::sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; });
  return true;
}

bool PackFont(const std::vector<FontGlyph>& glyphs, FontSheet& sheet, std::string& error) {
  sheet = FontSheet();
  sheet.glyphs = glyphs;
  uint32_t x = 1, y = 1, shelf = 0, tallest = 0;
  for (FontGlyph& glyph : sheet.glyphs) {
    const uint32_t w = static_cast<uint32_t>(glyph.rows[0].size());
    const uint32_t h = static_cast<uint32_t>(glyph.rows.size());
    if (x + w + 1 > kFontSheetWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    glyph.x = x;
    glyph.y = y;
    x += w + 1;
    shelf = std::max(shelf, h);
    tallest = std::max(tallest, glyph.vpad + h);
  }
  const uint32_t used = y + shelf + 1;
  uint32_t height = 1;
  while (height < used) height *= 2;
  if (height > kMaxImageSide) {
    error = "the glyphs need a sheet " + std::to_string(used) + " high";
    return false;
  }
  sheet.width = kFontSheetWidth;
  sheet.height = height;
  sheet.lineHeight = tallest + 1;
  return true;
}

NifImage FontImage(const FontSheet& sheet) {
  NifImage image;
  image.width = sheet.width;
  image.height = sheet.height;
  image.alpha = true;
  image.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
  for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = 255;
  for (const FontGlyph& glyph : sheet.glyphs)
    for (size_t row = 0; row < glyph.rows.size(); ++row)
      for (size_t col = 0; col < glyph.rows[row].size(); ++col)
        if (glyph.rows[row][col] == '#')
          image.pixels[((glyph.y + row) * sheet.width + glyph.x + col) * 4 + 3] = 255;
  return image;
}

std::string FontTemplate(const FontSheet& sheet) {
  std::string out = "<Font>\n";
  out += "  <Texture Width=\"" + std::to_string(sheet.width) + "\" Height=\"" + std::to_string(sheet.height) + "\"/>\n";
  out += "  <DefaultWidth Value=\"3\"/>\n  <HorizontalGap Value=\"1\"/>\n";
  out += "  <LineHeight Value=\"" + std::to_string(sheet.lineHeight) + "\"/>\n";
  if (sheet.scaleX != 1.0f) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", static_cast<double>(sheet.scaleX));
    out += std::string("  <Scale X=\"") + scale + "\"/>\n";
  }
  for (const FontGlyph& glyph : sheet.glyphs) {
    out += "  <Char Code=\"" + std::to_string(glyph.code) + "\" X=\"" + std::to_string(glyph.x) + "\" Y=\"" +
           std::to_string(glyph.y) + "\" Width=\"" + std::to_string(glyph.rows[0].size()) + "\" Height=\"" +
           std::to_string(glyph.rows.size()) + "\" VPad=\"" + std::to_string(glyph.vpad) + "\"/>\n";
  }
  out += "</Font>\n";
  return out;
}

}  // namespace qvtools
