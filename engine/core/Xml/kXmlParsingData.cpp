#include "engine/core/Xml/kXmlParsingData.h"

#include "engine/core/Xml/kXmlBase.h"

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
