#pragma once
// The sample bitmap font: a plain-text glyph source packed into one texture and the XML
// template that places each glyph in it.
//
// Source: '#' starts a comment line; "glyph CODE vpad N" starts a glyph (CODE 0 to 255, N the
// clear rows above it on the line) and is followed by its rows, all of one width, of '#'
// (ink) and '.' (clear); a blank line or the next glyph ends it. An optional "scale X" line
// outside a glyph narrows (or widens) every glyph and gap as drawn, X in (0, 4].
#include <cstdint>
#include <string>
#include <vector>

#include "tools/src/devtools/NifTexture.h"

namespace qvtools {

struct FontGlyph {
  uint32_t code = 0;
  uint32_t vpad = 0;
  std::vector<std::string> rows;
  // Place on the sheet, set by PackFont.
  uint32_t x = 0, y = 0;
};

struct FontSheet {
  uint32_t width = 0, height = 0;
  uint32_t lineHeight = 0;
  float scaleX = 1.0f;  // the template's horizontal scale
  std::vector<FontGlyph> glyphs;  // in code order
};

constexpr uint32_t kFontSheetWidth = 128;
constexpr uint32_t kMaxGlyphSide = 64;

// False with a message (naming the line) for a malformed source, a code out of range or
// given twice, ragged or empty rows, a glyph larger than kMaxGlyphSide a side, or a scale out
// of range. The scale, when given, goes to *scaleX (1 otherwise).
bool ParseFontSource(const std::string& text, std::vector<FontGlyph>& glyphs, std::string& error,
                     float* scaleX = nullptr);
// Places the glyphs in shelves on a sheet kFontSheetWidth wide, one clear pixel around
// each; the height is the next power of two. False when the sheet would pass
// kMaxImageSide.
bool PackFont(const std::vector<FontGlyph>& glyphs, FontSheet& sheet, std::string& error);
// White everywhere, the ink's coverage in alpha.
NifImage FontImage(const FontSheet& sheet);
// "<Font>" with the texture size, the default width, gap and line height, the horizontal
// scale when it is not 1, and one "Char" per glyph.
std::string FontTemplate(const FontSheet& sheet);

}  // namespace qvtools
