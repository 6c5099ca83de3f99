#pragma once
// The engine's owned character string: one exact-size buffer (length + 1 bytes), taken
// from the heap that holds the string object. No capacity, no sharing.
#include <cstdarg>
#include "platform/types.h"
#include "engine/core/MemorySystem/kObject.h"

class kToken;

class kString : public kObject {
public:
  static kString EMPTY;

  constexpr kString() : m_pChars(nullptr), m_length(0) {}
  kString(const kString& other);
  kString(const kToken& token);
  explicit kString(char c);
  kString(const char* text);
  ~kString();

  kString& operator=(const kString& other);
  kString& operator=(const kToken& token);
  kString& operator=(const char* text);
  // The first n bytes of data, copied as they are, then a terminator; n <= 0 gives empty.
  void set(const char* data, s32 n);
  void empty();

  kString& operator+=(const kString& other);
  kString& operator+=(const char* text);
  kString& operator+=(char c);
  kString operator+(const kString& other) const;
  kString operator+(const char* text) const;
  kString operator+(char c) const;

  bool operator==(const kString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const kString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator<(const kString& other) const;

  const char* str() const { return m_pChars != nullptr ? m_pChars : ""; }
  bool isEmpty() const { return m_length == 0; }
  s32 length() const { return m_length; }
  char& operator[](s32 i) { return m_pChars[i]; }
  const char& operator[](s32 i) const { return m_pChars[i]; }

  s32 find(s32 start, char c) const;
  s32 find(s32 start, const char* text) const;
  s32 rfind(s32 start, char c) const;
  kString substr(s32 start) const;
  kString substr(s32 start, s32 count) const;
  // Copies at most size - 1 characters and a terminator; a size of 0 writes nothing.
  void copyTo(char* buffer, u32 size) const;

  kString& uppercase();
  kString& lowercase();
  void replace(char from, char to);
  void replace(const char* from, const char* to);
  // Removes the first n characters.
  void rtrim(s32 n);
  void cleanl(const char* set);
  void cleanr(const char* set);
  void clean(const char* set);

  static kString format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static kString formatV(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // Size of the formatting work buffer; longer results give an empty string.
  static constexpr s32 FORMAT_BUFFER_SIZE = 2048;

private:
  void copyFrom(const char* data, s32 n);
  void append(const char* data, s32 n);
  void swap(kString& other);

  char* m_pChars;
  s32 m_length;
};

kString operator+(const char* text, const kString& s);
