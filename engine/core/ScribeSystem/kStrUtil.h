#pragma once
// String escaping of the text archive: control characters, quotes and backslashes become
// two-character escapes so that a string fits on one quoted line.
#include "platform/types.h"

class kStrUtil {
 public:
  kStrUtil() = delete;

  // Writes the escaped form of source into destination and a NUL after it. Stops at the
  // source's NUL, or once limit + 2 characters are written (an escape is never split, so at
  // most limit + 3 characters). Returns the number of characters written.
  static s32 escape(const char* source, char* destination, s32 limit);

  // The inverse of escape: at most limit characters and a NUL. An unknown escape is dropped
  // together with its backslash, as is a backslash at the end of the text.
  static s32 unescape(const char* source, char* destination, s32 limit);
};
