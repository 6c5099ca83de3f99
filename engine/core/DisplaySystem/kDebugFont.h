#pragma once
// The stroke font of the debug texts: the printable ASCII characters, each a list of
// points in glyph units (capitals 21 units high, y up from the baseline) split into
// strokes by pen-up pairs (-1, -1).
#include "platform/types.h"

class kDebugFont {
 public:
  static constexpr int FIRST = 32;
  static constexpr int LAST = 126;

  // The character's point pairs (count of them) and its advance width; outside ' '..'~'
  // no points, width 0 and count 0.
  static const s8* get(char c, u32& width, u32& count);
  // Bytes of the glyph table (for its consistency test).
  static u32 getDataSize();
};
