#include "engine/core/ScribeSystem/kStreamIT.h"

#include <cstdlib>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/ScribeSystem/kStrUtil.h"

namespace {

bool streamITIsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool streamITIsDigit(char c) { return c >= '0' && c <= '9'; }

s32 streamITHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void kStreamIT::skipWhitespace() {
  while (!eof() && streamITIsSpace(peek())) ++m_cursor;
}

bool kStreamIT::matchToken(const char* token, char delim) {
  skipWhitespace();
  for (const char* t = token; *t != '\0'; ++t) {
    if (eof() || getChar() != *t) return false;
  }
  return !eof() && getChar() == delim;
}

bool kStreamIT::peekToken(const char* token, char delim) {
  const s32 start = m_cursor;
  const bool matched = matchToken(token, delim);
  m_cursor = start;
  return matched;
}

u32 kStreamIT::readHexWord() {
  u32 value = 0;
  for (s32 i = 0; i < 8 && !eof(); ++i) {
    const s32 digit = streamITHexDigit(peek());
    if (digit < 0) break;
    value = (value << 4) | static_cast<u32>(digit);
    ++m_cursor;
  }
  return value;
}

s32 kStreamIT::readDecimal() {
  skipWhitespace();
  char text[NUMBER_LIMIT + 1];
  s32 n = 0;
  while (n < NUMBER_LIMIT && !eof() && (streamITIsDigit(peek()) || peek() == '-')) text[n++] = getChar();
  text[n] = '\0';
  // As atoi: an optional minus, then digits up to the first other character; a value beyond
  // the 32-bit range saturates instead of being undefined.
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  s64 value = 0;
  while (streamITIsDigit(*p)) {
    value = value * 10 + (*p++ - '0');
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<s32>(value);
}

double kStreamIT::readFloat() {
  skipWhitespace();
  char text[NUMBER_LIMIT + 1];
  s32 n = 0;
  while (n < NUMBER_LIMIT && !eof() && (streamITIsDigit(peek()) || peek() == '-' || peek() == '.'))
    text[n++] = getChar();
  text[n] = '\0';
  return std::strtod(text, nullptr);
}

void kStreamIT::stream(u64& value) {
  skipWhitespace();
  if (!eof() && peek() == '0') {
    ++m_cursor;
    if (!eof() && peek() == 'x') {
      ++m_cursor;
      const u32 high = readHexWord();
      const u32 low = readHexWord();
      value = (static_cast<u64>(high) << 32) | low;
      return;
    }
  }
  value = static_cast<u32>(readDecimal());
}

void kStreamIT::stream(v128& value) {
  skipWhitespace();
  if (!eof() && peek() == '0') {
    ++m_cursor;
    if (!eof() && peek() == 'x') {
      ++m_cursor;
      const u32 first = readHexWord();
      if (!eof() && streamITHexDigit(peek()) >= 0) {
        value.word[0] = first;
        for (s32 w = 1; w < 4; ++w) value.word[w] = readHexWord();
      } else {
        value = v128{{0, 0, 0, first}};
      }
      return;
    }
  }
  value = v128{{0, 0, 0, static_cast<u32>(readDecimal())}};
}

void kStreamIT::stream(kString& value) {
  skipWhitespace();
  if (eof() || getChar() != '"') return;
  kABCHeap& heap = kMemorySystem::whatHeap(this);
  char* collected = static_cast<char*>(kMemorySystem::malloc(STRING_LIMIT + 4, 16, heap));
  char* plain = static_cast<char*>(kMemorySystem::malloc(STRING_LIMIT + 4, 16, heap));
  if (collected == nullptr || plain == nullptr) {
    kMemorySystem::free(collected);
    kMemorySystem::free(plain);
    return;
  }
  s32 kept = 0;
  bool escaped = false;
  while (kept < STRING_LIMIT && !eof()) {
    const char c = getChar();
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      break;
    }
    collected[kept++] = c;
  }
  collected[kept] = '\0';
  const s32 n = kStrUtil::unescape(collected, plain, STRING_LIMIT);
  value.empty();
  if (n > 0) value.set(plain, n);
  kMemorySystem::free(collected);
  kMemorySystem::free(plain);
}
