#include "engine/core/ScribeSystem/kStreamOT.h"

#include <cstring>

#include "engine/core/External/kSystem.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kStrUtil.h"

void kStreamOT::write(const char* text) { write(text, static_cast<s32>(std::strlen(text))); }

void kStreamOT::whitespace(s32 n) {
  for (s32 i = 0; i < n; ++i) write(" ", 1);
}

void kStreamOT::indent(s32 n) {
  for (s32 i = 0; i < n; ++i) write("\t", 1);
}

void kStreamOT::streamDecimal(s32 value) {
  char text[16];
  const s32 n = kSystem::snprintf(text, sizeof(text), "%d", value);
  write(text, n);
}

void kStreamOT::stream(u64 value) {
  char text[24];
  const s32 n = kSystem::snprintf(text, sizeof(text), "0x%08X%08X", static_cast<u32>(value >> 32),
                                  static_cast<u32>(value));
  write(text, n);
}

void kStreamOT::stream(const v128& value) {
  char text[40];
  const s32 n = kSystem::snprintf(text, sizeof(text), "0x%08X%08X%08X%08X", value.word[0], value.word[1],
                                  value.word[2], value.word[3]);
  write(text, n);
}

void kStreamOT::stream(float value) {
  // "%f" of the largest floats takes 46 characters.
  char text[64];
  const s32 n = kSystem::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  write(text, n);
}

void kStreamOT::stream(double value) {
  char text[400];
  const s32 n = kSystem::snprintf(text, sizeof(text), "%lf", value);
  write(text, n < static_cast<s32>(sizeof(text)) ? n : static_cast<s32>(sizeof(text)) - 1);
}

bool kStreamOT::stream(const kString& value) {
  if (static_cast<s32>(std::strlen(value.str())) != value.length()) return false;
  // escape stops at limit + 2 written characters, so a count of STRING_LIMIT or more means
  // the escaped text is too long to read back.
  char* escaped = static_cast<char*>(kMemorySystem::malloc(STRING_LIMIT + 12, 16, kMemorySystem::whatHeap(this)));
  if (escaped == nullptr) return false;
  const s32 n = kStrUtil::escape(value.str(), escaped, STRING_LIMIT);
  const bool fits = n < STRING_LIMIT;
  if (fits) {
    write("\"", 1);
    write(escaped, n);
    write("\"", 1);
  }
  kMemorySystem::free(escaped);
  return fits;
}
