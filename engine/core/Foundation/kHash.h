#pragma once
// The engine's string hash. Its result is kept in saved data, so the rule and the table
// below must never change.
#include "platform/types.h"

class kHash {
public:
  // Hash of a NUL-terminated text; also stores the text's length in `length`.
  // A token keeps the low 16 bits of the result.
  static u32 sboxString(const char* text, u32& length);

  static const u32 g_sboxTable[256];
};
