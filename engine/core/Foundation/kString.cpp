#include "engine/core/Foundation/kString.h"

#include <cstring>

#include "engine/core/External/kSystem.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kString kString::EMPTY;

namespace {

// Buffers come from the heap that holds the string object itself, so a string inside an
// object allocated from heap H keeps its characters in H.
char* kStringAllocChars(const void* owner, s32 bytes) {
  return static_cast<char*>(kMemorySystem::malloc(static_cast<u32>(bytes), 16, kMemorySystem::whatHeap(owner)));
}

void kStringFreeChars(char* chars) {
  if (chars != nullptr) kMemorySystem::free(chars);
}

s32 kStringLengthOf(const char* text) {
  return text != nullptr ? static_cast<s32>(std::strlen(text)) : 0;
}

bool kStringInSet(char c, const char* set) {
  for (const char* p = set; *p != 0; ++p) {
    if (*p == c) return true;
  }
  return false;
}

}  // namespace

kString::kString(const kString& other) : kObject(), m_pChars(nullptr), m_length(0) {
  copyFrom(other.m_pChars, other.m_length);
}

kString::kString(const kToken& token) : kObject(), m_pChars(nullptr), m_length(0) {
  const char* text = token.str();
  copyFrom(text, kStringLengthOf(text));
}

kString::kString(char c) : kObject(), m_pChars(nullptr), m_length(0) {
  // Always one character, even a NUL.
  m_pChars = kStringAllocChars(this, 2);
  if (m_pChars != nullptr) {
    m_pChars[0] = c;
    m_pChars[1] = 0;
    m_length = 1;
  }
}

kString::kString(const char* text) : kObject(), m_pChars(nullptr), m_length(0) {
  copyFrom(text, kStringLengthOf(text));
}

kString::~kString() {
  kStringFreeChars(m_pChars);
  m_pChars = nullptr;
  m_length = 0;
}

void kString::copyFrom(const char* data, s32 n) {
  if (m_pChars != nullptr) {
    kStringFreeChars(m_pChars);
    m_pChars = nullptr;
    m_length = 0;
  }
  if (n > 0) {
    char* chars = kStringAllocChars(this, n + 1);
    if (chars == nullptr) return;
    std::memcpy(chars, data, static_cast<size_t>(n));
    chars[n] = 0;
    m_pChars = chars;
    m_length = n;
  }
}

void kString::append(const char* data, s32 n) {
  if (data == nullptr || n <= 0) return;
  char* chars = kStringAllocChars(this, m_length + n + 1);
  if (chars == nullptr) return;
  // The source may be this string's own buffer: copy before freeing it.
  if (m_length > 0) std::memcpy(chars, m_pChars, static_cast<size_t>(m_length));
  std::memcpy(chars + m_length, data, static_cast<size_t>(n));
  chars[m_length + n] = 0;
  kStringFreeChars(m_pChars);
  m_pChars = chars;
  m_length += n;
}

void kString::swap(kString& other) {
  char* chars = m_pChars;
  s32 length = m_length;
  m_pChars = other.m_pChars;
  m_length = other.m_length;
  other.m_pChars = chars;
  other.m_length = length;
}

kString& kString::operator=(const kString& other) {
  if (this != &other) copyFrom(other.m_pChars, other.m_length);
  return *this;
}

kString& kString::operator=(const kToken& token) {
  copyFrom(token.str(), static_cast<s32>(token.length()));
  return *this;
}

kString& kString::operator=(const char* text) {
  if (text != nullptr && text >= m_pChars && m_pChars != nullptr && text < m_pChars + m_length + 1) {
    // Assigning a part of our own text: copy it out before the buffer goes.
    kString copy(text);
    swap(copy);
    return *this;
  }
  copyFrom(text, kStringLengthOf(text));
  return *this;
}

void kString::set(const char* data, s32 n) {
  if (n > 0 && m_pChars != nullptr && data >= m_pChars && data < m_pChars + m_length + 1) {
    kString copy;
    copy.set(data, n);
    swap(copy);
    return;
  }
  copyFrom(data, n);
}

void kString::empty() {
  kStringFreeChars(m_pChars);
  m_pChars = nullptr;
  m_length = 0;
}

kString& kString::operator+=(const kString& other) {
  append(other.m_pChars, other.m_length);
  return *this;
}

kString& kString::operator+=(const char* text) {
  append(text, kStringLengthOf(text));
  return *this;
}

kString& kString::operator+=(char c) {
  const char text[2] = {c, 0};
  append(text, kStringLengthOf(text));
  return *this;
}

kString kString::operator+(const kString& other) const {
  kString temp(*this);
  temp += other;
  return kString(temp);
}

kString kString::operator+(const char* text) const {
  kString temp(*this);
  temp += text;
  return kString(temp);
}

kString kString::operator+(char c) const {
  kString temp(*this);
  temp += c;
  return kString(temp);
}

kString operator+(const char* text, const kString& s) {
  kString temp(text);
  temp += s;
  return kString(temp);
}

bool kString::operator==(const kString& other) const { return std::strcmp(str(), other.str()) == 0; }

bool kString::operator==(const char* text) const { return std::strcmp(str(), text) == 0; }

bool kString::operator<(const kString& other) const { return std::strcmp(str(), other.str()) < 0; }

s32 kString::find(s32 start, char c) const {
  if (start < 0) start = 0;
  for (s32 i = start; i < m_length; ++i) {
    if (m_pChars[i] == c) return i;
  }
  return -1;
}

s32 kString::find(s32 start, const char* text) const {
  const s32 n = kStringLengthOf(text);
  if (n == 0 || m_length == 0) return -1;
  if (start < 0) start = 0;
  for (s32 i = start; i <= m_length - n; ++i) {
    if (std::memcmp(m_pChars + i, text, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

s32 kString::rfind(s32 start, char c) const {
  s32 i = start < m_length - 1 ? start : m_length - 1;
  for (; i >= 0; --i) {
    if (m_pChars[i] == c) return i;
  }
  return -1;
}

kString kString::substr(s32 start) const {
  kString result;
  if (start < 0) start = 0;
  if (start < m_length) result = m_pChars + start;
  return result;
}

kString kString::substr(s32 start, s32 count) const {
  kString result;
  if (start < 0) start = 0;
  if (start > m_length) start = m_length;
  if (count < 0) count = 0;
  // Compare against the remaining length so that a huge count cannot overflow.
  const s32 end = count < m_length - start ? start + count : m_length;
  if (end > start) result.set(m_pChars + start, end - start);
  return result;
}

void kString::copyTo(char* buffer, u32 size) const {
  // With no room even for the terminator there is nothing that can be written.
  if (buffer == nullptr || size == 0) return;
  s32 n = m_length;
  if (static_cast<s64>(size) - 1 < static_cast<s64>(n)) n = static_cast<s32>(size - 1);
  if (n > 0) std::memcpy(buffer, m_pChars, static_cast<size_t>(n));
  buffer[n] = 0;
}

kString& kString::uppercase() {
  for (s32 i = 0; i < m_length; ++i) {
    if (m_pChars[i] >= 'a' && m_pChars[i] <= 'z') m_pChars[i] = static_cast<char>(m_pChars[i] - 'a' + 'A');
  }
  return *this;
}

kString& kString::lowercase() {
  for (s32 i = 0; i < m_length; ++i) {
    if (m_pChars[i] >= 'A' && m_pChars[i] <= 'Z') m_pChars[i] = static_cast<char>(m_pChars[i] - 'A' + 'a');
  }
  return *this;
}

void kString::replace(char from, char to) {
  for (s32 i = 0; i < m_length; ++i) {
    if (m_pChars[i] == from) m_pChars[i] = to;
  }
}

void kString::replace(const char* from, const char* to) {
  const s32 f = kStringLengthOf(from);
  if (f == 0 || m_pChars == nullptr) return;
  // Either text may point into this string's buffer, which every step replaces.
  const char* const begin = m_pChars;
  const char* const end = m_pChars + m_length + 1;
  if ((from >= begin && from < end) || (to != nullptr && to >= begin && to < end)) {
    const kString fromCopy(from);
    const kString toCopy(to);
    replace(fromCopy.str(), to != nullptr ? toCopy.str() : nullptr);
    return;
  }
  const s32 t = kStringLengthOf(to);
  s32 p = 0;
  for (;;) {
    const s32 index = find(p, from);
    if (index < 0) return;
    kString result;
    result.set(m_pChars, index);
    result.append(to, t);
    result.append(m_pChars + index + f, m_length - index - f);
    copyFrom(result.m_pChars, result.m_length);
    p = index + t;
  }
}

void kString::rtrim(s32 n) {
  const kString rest = substr(n, m_length - n);
  *this = rest;
}

void kString::cleanl(const char* set) {
  if (set == nullptr) return;
  s32 i = 0;
  while (i < m_length && kStringInSet(m_pChars[i], set)) ++i;
  if (i >= m_length) {
    empty();
    return;
  }
  if (i > 0) {
    const kString rest = substr(i);
    *this = rest;
  }
}

void kString::cleanr(const char* set) {
  if (set == nullptr) return;
  s32 i = m_length - 1;
  while (i >= 0 && kStringInSet(m_pChars[i], set)) --i;
  if (i < 0) {
    empty();
    return;
  }
  if (i < m_length - 1) {
    const kString rest = substr(0, i + 1);
    *this = rest;
  }
}

void kString::clean(const char* set) {
  cleanl(set);
  cleanr(set);
}

kString kString::formatV(const char* fmt, va_list args) {
  kString result;
  if (fmt == nullptr) return result;
  char buffer[FORMAT_BUFFER_SIZE];
  const s32 n = kSystem::vsnprintf(buffer, sizeof(buffer), fmt, args);
  // A text that did not fit is dropped whole rather than cut.
  if (n >= 0 && n < FORMAT_BUFFER_SIZE) result.set(buffer, n);
  return result;
}

kString kString::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  kString result = formatV(fmt, args);
  va_end(args);
  return result;
}

void kString::printf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  kString temp = formatV(fmt, args);
  va_end(args);
  // The old buffer goes with the temporary. The new one came from the temporary's heap,
  // which for a stack temporary is the thread's default heap.
  swap(temp);
}
