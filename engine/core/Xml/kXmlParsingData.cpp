#include "engine/core/Xml/kXmlParsingData.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Xml/kXmlBase.h"

namespace {

// True when none of the 8 bytes at p is below 0x20 or above 0x7F: printable ASCII, one
// column a byte whatever the encoding. (A false answer only sends the bytes the slow way.)
inline bool xmlStampPrintable8(const unsigned char* p) {
  u64 x;
  std::memcpy(&x, p, sizeof(x));
  return (((x - 0x2020202020202020ull) | x) & 0x8080808080808080ull) == 0;
}

}  // namespace

kXmlParsingData::kXmlParsingData(const char* start, s32 tabSize, s32 row, s32 col)
    : m_pStamp(start), m_tabSize(tabSize) {
  m_cursor.row = row;
  m_cursor.col = col;
}

void kXmlParsingData::Stamp(const char* now, kXmlEncoding encoding) {
  if (m_tabSize < 1 || now == nullptr || m_pStamp == nullptr) return;
  s32 row = m_cursor.row;
  s32 col = m_cursor.col;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(m_pStamp);
  const unsigned char* end = reinterpret_cast<const unsigned char*>(now);
  while (p < end) {
#if defined(__SSE2__)
    // 16 bytes at a time: a signed compare below 0x20 finds control bytes and bytes from
    // 0x80 alike, and the printable ones before the first of them count one column each.
    while (end - p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const u32 special = static_cast<u32>(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20))));
      if (special == 0) {
        p += 16;
        col += 16;
        continue;
      }
      const s32 run = __builtin_ctz(special);
      p += run;
      col += run;
      break;
    }
#endif
    while (end - p >= 8 && xmlStampPrintable8(p)) {
      p += 8;
      col += 8;
    }
    // Up to the next special byte (within 8) or the end.
    while (p < end && *p >= 0x20 && *p < 0x80) {
      ++p;
      ++col;
    }
    if (p == end) break;
    const unsigned char c = *p;
    if (c == 0) return;  // the stamp cannot pass the terminator
    if (c == '\n') {
      ++row;
      col = 0;
      ++p;
      if (*p == '\r') ++p;
    } else if (c == '\r') {
      ++row;
      col = 0;
      ++p;
      if (*p == '\n') ++p;
    } else if (c == '\t') {
      col = (col / m_tabSize + 1) * m_tabSize;
      ++p;
    } else if (encoding == kXML_ENCODING_UTF8 && c == 0xEF) {
      if (p[1] == 0 || p[2] == 0) {
        // A cut-off mark at the end of the text counts as one character.
        ++col;
        ++p;
      } else {
        const bool zeroWidth = (p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF));
        if (!zeroWidth) ++col;
        p += 3;
      }
    } else if (encoding == kXML_ENCODING_UTF8) {
      u32 step = kXmlBase::utf8ByteTable[c];
      u32 taken = 1;
      while (taken < step && p[taken] != 0) ++taken;
      p += taken;
      ++col;
    } else {
      ++p;
      ++col;
    }
  }
  m_cursor.row = row;
  m_cursor.col = col;
  m_pStamp = now;
}
