#pragma once
// Text output of the text archive: numbers as text, strings quoted and escaped.
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/kCharStream.h"
#include "engine/core/ScribeSystem/v128.h"

class kStreamOT : public kCharStream {
 public:
  // Longest escaped text of a string; a longer one would not read back whole.
  static constexpr s32 STRING_LIMIT = 4096;

  void write(const char* data, s32 n) { kCharStream::write(data, n); }
  void write(const char* text);
  void whitespace(s32 n);
  void indent(s32 n);
  void newline() { write("\r\n", 2); }

  void stream(bool value) { streamDecimal(value ? 1 : 0); }
  void stream(char value) { streamDecimal(value); }
  void stream(signed char value) { streamDecimal(value); }
  void stream(unsigned char value) { streamDecimal(value); }
  void stream(short value) { streamDecimal(value); }
  void stream(unsigned short value) { streamDecimal(value); }
  void stream(s32 value) { streamDecimal(value); }
  void stream(u32 value) { streamDecimal(static_cast<s32>(value)); }
  void stream(u64 value);
  void stream(const v128& value);
  void stream(float value);
  void stream(double value);
  // False, writing nothing, for a string the text form cannot carry whole: one whose escaped
  // text would reach STRING_LIMIT characters, or one holding a NUL character.
  bool stream(const kString& value);

 private:
  void streamDecimal(s32 value);
};
