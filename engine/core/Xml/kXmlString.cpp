#include "engine/core/Xml/kXmlString.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"

namespace {

u32 xmlBoundedLength(const char* text, u32 n) {
  if (n == 1) return text[0] != '\0' ? 1 : 0;
  return static_cast<u32>(strnlen(text, n));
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

void kXmlString::appendRun(const char* text, u32 count) {
  if (count == 0) return;
  const u32 oldLength = length();
  const u32 newLength = oldLength + count;
  if (newLength + 1 > m_allocated) {
    const u32 size = (newLength + 1) * 2;
    bool inArena = false;
    char* buffer = allocate(size, inArena);
    if (buffer == nullptr) {
      reportFailure();
      return;
    }
    if (oldLength != 0) std::memcpy(buffer, m_pText, oldLength);
    adopt(buffer, size, inArena);
  }
  std::memcpy(m_pText + oldLength, text, count);
  m_pText[newLength] = '\0';
  m_length = newLength;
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
