#pragma once
// Text input of the text archive. Every read stops at the end of the text.
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/kCharStream.h"
#include "engine/core/ScribeSystem/v128.h"

class kStreamIT : public kCharStream {
 public:
  static constexpr s32 STRING_LIMIT = 4096;
  static constexpr s32 NUMBER_LIMIT = 256;

  void stream(bool& value) { value = readDecimal() != 0; }
  void stream(char& value) { value = static_cast<char>(readDecimal()); }
  void stream(signed char& value) { value = static_cast<signed char>(readDecimal()); }
  void stream(unsigned char& value) { value = static_cast<unsigned char>(readDecimal()); }
  void stream(short& value) { value = static_cast<short>(readDecimal()); }
  void stream(unsigned short& value) { value = static_cast<unsigned short>(readDecimal()); }
  void stream(s32& value) { value = readDecimal(); }
  void stream(u32& value) { value = static_cast<u32>(readDecimal()); }
  void stream(u64& value);
  void stream(v128& value);
  void stream(float& value) { value = static_cast<float>(readFloat()); }
  void stream(double& value) { value = readFloat(); }
  void stream(kString& value);

  // Skips white space, then compares the token's characters with the next ones and, once
  // the token is exhausted, the next character with delim. Consumes what it read.
  bool matchToken(const char* token, char delim);
  // The same test, the cursor put back where it was.
  bool peekToken(const char* token, char delim);
  // Up to 8 hexadecimal digits, most significant first.
  u32 readHexWord();

  void skipWhitespace();
  s32 remaining() const { return getBuffer().getCount() - m_cursor; }

 private:
  s32 readDecimal();
  double readFloat();
};
