#include "engine/core/Xml/kXmlString.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"

namespace {

u32 xmlBoundedLength(const char* text, u32 n) {
  if (n == 1) return text[0] != '\0' ? 1 : 0;
  return static_cast<u32>(strnlen(text, n));
}

// Copies count bytes; the short runs of names and values without a call.
inline void xmlCopyRun(char* to, const char* from, u32 count) {
  if (count > 16) {
    std::memcpy(to, from, count);
  } else if (count >= 8) {
    u64 head;
    u64 tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count >= 4) {
    u32 head;
    u32 tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count != 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace

kXmlString::kXmlString(const char* text, const kXmlDocument* document) : m_pDocument(document) {
  if (text == nullptr) return;
  const u32 length = static_cast<u32>(std::strlen(text));
  bool inArena = false;
  char* buffer = allocate(length + 1, inArena);
  if (buffer == nullptr) {
    reportFailure();
    return;
  }
  std::memcpy(buffer, text, length + 1);
  m_pText = buffer;
  m_allocated = length + 1;
  m_length = length;
  m_inArena = inArena ? 1u : 0u;
}

kXmlString::kXmlString(const kXmlString& other) : m_pDocument(other.m_pDocument) {
  if (other.hasBuffer() && other.m_length != 0) *this = other;
}

kXmlString::~kXmlString() { release(); }

kABCHeap& kXmlString::heap() const {
  if (m_pHeap == nullptr) m_pHeap = &kMemorySystem::whatHeap(this);
  return *m_pHeap;
}

char* kXmlString::allocate(u32 bytes, bool& inArena) const {
  if (bytes == 0) return nullptr;
  if (m_pDocument != nullptr) {
    if (void* place = m_pDocument->ArenaAllocate(bytes)) {
      inArena = true;
      return static_cast<char*>(place);
    }
  }
  inArena = false;
  return static_cast<char*>(kMemorySystem::malloc(bytes, 16, heap()));
}

void kXmlString::adopt(char* buffer, u32 allocated, bool inArena) {
  if (m_pText != nullptr && !m_inArena) kMemorySystem::free(m_pText);
  m_pText = buffer;
  m_allocated = allocated;
  m_inArena = inArena ? 1u : 0u;
}

void kXmlString::reportFailure() const { kXmlDocument::recordAllocationFailure(m_pDocument); }

void kXmlString::release() {
  adopt(nullptr, 0, false);
  m_length = 0;
}

void kXmlString::clear() {
  m_length = 0;
  if (m_allocated != 0) m_pText[0] = '\0';
}

kXmlString& kXmlString::operator=(const char* text) {
  if (text == nullptr) {
    release();
    return *this;
  }
  if (text == m_pText) return *this;
  const u32 length = static_cast<u32>(std::strlen(text));
  bool inArena = false;
  char* buffer = allocate(length + 1, inArena);
  if (buffer == nullptr) {
    reportFailure();
    return *this;
  }
  std::memcpy(buffer, text, length + 1);
  adopt(buffer, length + 1, inArena);
  m_length = length;
  return *this;
}

kXmlString& kXmlString::operator=(const kXmlString& other) {
  if (&other == this) return *this;
  if (!other.hasBuffer() || other.m_length == 0) {
    release();
    return *this;
  }
  return *this = other.c_str();
}

void kXmlString::append(const char* text, u32 n) {
  if (text == nullptr) return;
  appendRun(text, xmlBoundedLength(text, n));
}

bool kXmlString::reserve(u32 newLength) {
  if (newLength + 1 <= m_allocated) return true;
  const u32 oldLength = length();
  // A first run gets just its room (most parsed strings are one run); growing doubles.
  const u32 size = oldLength == 0 ? newLength + 1 : (newLength + 1) * 2;
  bool inArena = false;
  char* buffer = allocate(size, inArena);
  if (buffer == nullptr) {
    reportFailure();
    return false;
  }
  if (oldLength != 0) std::memcpy(buffer, m_pText, oldLength);
  adopt(buffer, size, inArena);
  return true;
}

void kXmlString::appendRun(const char* text, u32 count) {
  if (count == 0) return;
  // The parser's usual case: a fresh string of its document takes its run straight from the
  // arena.
  if (m_pText == nullptr && m_pDocument != nullptr && count < 0x7FFFFFF0u) {
    if (void* place = m_pDocument->ArenaAllocate(count + 1)) {
      char* buffer = static_cast<char*>(place);
      xmlCopyRun(buffer, text, count);
      buffer[count] = '\0';
      m_pText = buffer;
      m_allocated = count + 1;
      m_inArena = 1;
      m_length = count;
      return;
    }
  }
  const u32 oldLength = length();
  const u32 newLength = oldLength + count;
  if (newLength + 1 > m_allocated && !reserve(newLength)) return;
  xmlCopyRun(m_pText + oldLength, text, count);
  m_pText[newLength] = '\0';
  m_length = newLength;
}

char* kXmlString::appendSpace(u32 n) {
  const u32 oldLength = length();
  if (n == 0 || !reserve(oldLength + n)) return nullptr;
  return m_pText + oldLength;
}

void kXmlString::commitAppend(u32 written) {
  m_length = length() + written;
  m_pText[m_length] = '\0';
}

void kXmlString::append(const char* text) {
  if (text == nullptr) return;
  append(text, static_cast<u32>(std::strlen(text)));
}

u32 kXmlString::find(char c, u32 start) const {
  const u32 n = length();
  if (start >= n) return npos;
  const void* hit = std::memchr(m_pText + start, c, n - start);
  return hit == nullptr ? npos : static_cast<u32>(static_cast<const char*>(hit) - m_pText);
}

bool kXmlString::operator==(const kXmlString& other) const {
  if (!hasBuffer() || !other.hasBuffer()) return false;
  return std::strcmp(m_pText, other.m_pText) == 0;
}
