#include "engine/core/ScribeSystem/kStrUtil.h"

namespace {

// The escape letter for a source byte, or 0 when the byte is copied as it is.
char strUtilEscapeLetter(char c) {
  switch (c) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\v': return 'v';
    case '\f': return 'f';
    case '\r': return 'r';
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return 0;
  }
}

// The byte an escape letter stands for, or -1 for a letter that is no escape.
int strUtilUnescapeLetter(char c) {
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 't': return '\t';
    case 'n': return '\n';
    case 'v': return '\v';
    case 'f': return '\f';
    case 'r': return '\r';
    case '"': return '"';
    case '\'': return '\'';
    case '\\': return '\\';
    default: return -1;
  }
}

}  // namespace

s32 kStrUtil::escape(const char* source, char* destination, s32 limit) {
  s32 written = 0;
  while (*source != '\0' && written < limit + 2) {
    const char c = *source++;
    const char letter = strUtilEscapeLetter(c);
    if (letter != 0) {
      destination[written++] = '\\';
      destination[written++] = letter;
    } else {
      destination[written++] = c;
    }
  }
  destination[written] = '\0';
  return written;
}

s32 kStrUtil::unescape(const char* source, char* destination, s32 limit) {
  s32 written = 0;
  while (written < limit && *source != '\0') {
    const char c = *source++;
    if (c != '\\') {
      destination[written++] = c;
      continue;
    }
    if (*source == '\0') break;  // a trailing backslash is dropped
    const int value = strUtilUnescapeLetter(*source++);
    if (value >= 0) destination[written++] = static_cast<char>(value);
  }
  destination[written] = '\0';
  return written;
}
