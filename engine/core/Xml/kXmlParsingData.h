#pragma once
// The parser's position tracker: a zero-based row and column valid up to the stamp.
#include "engine/core/Xml/kXmlEncoding.h"
#include "platform/types.h"

class kXmlDocument;

struct kXmlCursor {
  s32 row = -1;
  s32 col = -1;
};

class kXmlParsingData {
public:
  kXmlParsingData(const char* start, s32 tabSize, s32 row, s32 col);

  // Advances the cursor from the stamp to now and moves the stamp there. A NUL met on the
  // way keeps the old cursor and stamp.
  void Stamp(const char* now, kXmlEncoding encoding);

  const kXmlCursor& Cursor() const { return m_cursor; }

  // Element nesting reached by the parse (bounded so that hostile text cannot exhaust the
  // stack).
  s32 depth = 0;
  // The document whose parse made this tracker (every node it reaches belongs to it); null
  // for a tracker made elsewhere.
  kXmlDocument* document = nullptr;

private:
  kXmlCursor m_cursor;
  const char* m_pStamp;
  s32 m_tabSize;
};
