#pragma once
// Sample pictures that carry text (the strap warning, the legal notice), drawn from a plain-text
// description with the sample bitmap font, so that they read at the size the frame shows them.
//
// Description: '#' starts a comment line; blank lines are skipped. Lines, in any order after
// the first:
//   size W H                       the picture's size (first line; at most kMaxImageSide)
//   fill R G B                     paints the whole picture
//   rect X Y W H R G B             paints a rectangle (clipped to the picture)
//   text X Y SCALE R G B WORDS...  writes the rest of the line from (X, Y), the top left of
//                                  its line, each font pixel SCALE pixels a side
//   centre Y SCALE R G B WORDS...  the same, centred across the picture
// Colours are 0 to 255. Glyphs advance by their width and one clear column.
#include <string>
#include <vector>

#include "tools/src/devtools/FontPacker.h"
#include "tools/src/devtools/NifTexture.h"

namespace qvtools {

// False with a message (naming the line) for a malformed description, a size out of range,
// a character the font lacks or text that runs past the picture's edge.
bool DrawPicture(const std::string& description, const std::vector<FontGlyph>& font, NifImage& image,
                 std::string& error);
// The width in pixels of a line of text at a scale; -1 when the font lacks a character.
long TextWidth(const std::string& text, const std::vector<FontGlyph>& font, long scale);

}  // namespace qvtools
