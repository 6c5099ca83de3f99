#include "engine/core/Xml/kXmlParsingData.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Xml/kXmlBase.h"

namespace {

// The tracker's rules one byte at a time, to hold its wide paths to.
kXmlCursor referenceCursor(const std::string& text, size_t to, s32 tabSize, kXmlEncoding encoding) {
  kXmlCursor cursor;
  cursor.row = 0;
  cursor.col = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
  const unsigned char* end = p + to;
  while (p < end) {
    const unsigned char c = *p;
    if (c == 0) break;
    if (c == '\n' || c == '\r') {
      ++cursor.row;
      cursor.col = 0;
      ++p;
      if (*p == (c == '\n' ? '\r' : '\n')) ++p;
    } else if (c == '\t') {
      cursor.col = (cursor.col / tabSize + 1) * tabSize;
      ++p;
    } else if (c >= 0x20 && c < 0x80) {
      ++cursor.col;
      ++p;
    } else if (encoding == kXML_ENCODING_UTF8 && c == 0xEF && p[1] != 0 && p[2] != 0) {
      const bool zeroWidth = (p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF));
      if (!zeroWidth) ++cursor.col;
      p += 3;
    } else if (encoding == kXML_ENCODING_UTF8 && c != 0xEF) {
      s32 taken = 1;
      while (taken < kXmlBase::utf8ByteTable[c] && p[taken] != 0) ++taken;
      p += taken;
      ++cursor.col;
    } else {
      ++cursor.col;
      ++p;
    }
  }
  return cursor;
}

TEST(XmlParsingData, WideStepsCountAsTheBytesDo) {
  const char* pieces[] = {"a", "<State name=\"x\">", "  ", "\n", "\r\n", "\n\r", "\t", "\x01", "\x7f", "\xc3\xa9",
                          "\xef\xbb\xbf", "\xef\xbf\xbe", "\xe2\x82\xac", "0123456789abcdefghij"};
  u32 state = 7;
  auto next = [&state](u32 bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const u32 count = 1 + next(12);
    for (u32 i = 0; i < count; ++i) text += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
    for (kXmlEncoding encoding : {kXML_ENCODING_UNKNOWN, kXML_ENCODING_UTF8}) {
      const s32 tabSize = 1 + static_cast<s32>(next(8));
      // Two stamps, the first at a piece-independent cut, the second at the end.
      const size_t cut = next(static_cast<u32>(text.size()) + 1);
      kXmlParsingData data(text.c_str(), tabSize, 0, 0);
      data.Stamp(text.c_str() + cut, encoding);
      const kXmlCursor first = data.Cursor();
      const kXmlCursor expectedFirst = referenceCursor(text, cut, tabSize, encoding);
      ASSERT_EQ(first.row, expectedFirst.row) << round;
      ASSERT_EQ(first.col, expectedFirst.col) << round;
      kXmlParsingData whole(text.c_str(), tabSize, 0, 0);
      whole.Stamp(text.c_str() + text.size(), encoding);
      const kXmlCursor expected = referenceCursor(text, text.size(), tabSize, encoding);
      ASSERT_EQ(whole.Cursor().row, expected.row) << round;
      ASSERT_EQ(whole.Cursor().col, expected.col) << round;
    }
  }
}

}  // namespace
