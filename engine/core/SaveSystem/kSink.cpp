#include "engine/core/SaveSystem/kSink.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kSink::kSink() : m_pBytes(nullptr), m_size(0), m_capacity(0), m_writing(1), m_position(0), m_good(true) {}

kSink::kSink(const char* data, s32 size)
    : m_pBytes(nullptr), m_size(0), m_capacity(0), m_writing(0), m_position(0), m_good(true) {
  restartReading(data, size);
}

kSink::~kSink() { kMemorySystem::free(m_pBytes); }

bool kSink::reserve(s32 n) {
  if (n <= m_capacity) return true;
  char* bytes = static_cast<char*>(kMemorySystem::malloc(static_cast<u32>(n), 16, kMemorySystem::whatHeap(this)));
  if (!bytes) return false;
  if (m_size > 0) kMemcpy(bytes, m_pBytes, static_cast<u32>(m_size));
  kMemorySystem::free(m_pBytes);
  m_pBytes = bytes;
  m_capacity = n;
  return true;
}

void kSink::restartWriting() {
  m_size = 0;
  m_writing = 1;
  m_position = 0;
  m_good = true;
}

bool kSink::restartReading(const char* data, s32 size) {
  m_size = 0;
  m_writing = 0;
  m_position = 0;
  m_good = size >= 0 && (size == 0 || data) && reserve(size);
  if (!m_good) return false;
  if (size > 0) kMemcpy(m_pBytes, data, static_cast<u32>(size));
  m_size = size;
  return true;
}

void kSink::getBuffer(char** buffer, s32& length) {
  if (buffer) *buffer = m_pBytes;
  length = m_position;
}

bool kSink::ensureRoom(s32 n) {
  if (n < 0 || n > 0x7FFFFFFF - m_position) {
    m_good = false;
    return false;
  }
  const s32 needed = m_position + n;
  if (needed <= m_size) return true;
  if (!reserve(needed)) {
    m_good = false;
    return false;
  }
  m_size = needed;
  return true;
}

void kSink::write(const char* data, s32 n) {
  if (n > 0 && !data) {
    m_good = false;
    return;
  }
  if (!ensureRoom(n)) return;
  if (n > 0) kMemcpy(m_pBytes + m_position, data, static_cast<u32>(n));
  m_position += n;
}

void kSink::read(char* destination, s32 n) {
  if (n < 0 || (n > 0 && !destination) || n > m_size - m_position) {
    m_good = false;
    return;
  }
  if (n > 0) kMemcpy(destination, m_pBytes + m_position, static_cast<u32>(n));
  m_position += n;
}

void kSink::put(const kString& text) {
  const u32 length = static_cast<u32>(text.length());
  if (ensureRoom(4)) {
    char* at = m_pBytes + m_position;
    at[0] = static_cast<char>(length >> 24);
    at[1] = static_cast<char>(length >> 16);
    at[2] = static_cast<char>(length >> 8);
    at[3] = static_cast<char>(length);
    m_position += 4;
  }
  if (length == 0) return;
  if (ensureRoom(static_cast<s32>(length))) {
    kMemcpy(m_pBytes + m_position, text.str(), length);
    m_position += static_cast<s32>(length);
  }
}

void kSink::get(kString& text) {
  text.empty();
  if (m_size - m_position < 4) {
    m_good = false;
    return;
  }
  const unsigned char* at = reinterpret_cast<const unsigned char*>(m_pBytes + m_position);
  const u32 length = (static_cast<u32>(at[0]) << 24) | (static_cast<u32>(at[1]) << 16) |
                     (static_cast<u32>(at[2]) << 8) | static_cast<u32>(at[3]);
  m_position += 4;
  const u32 remaining = static_cast<u32>(m_size - m_position);
  if (length > remaining) {
    m_good = false;
    return;
  }
  if (length == 0) return;
  text.set(m_pBytes + m_position, static_cast<s32>(length));
  if (static_cast<u32>(text.length()) != length) {  // no memory for the text
    m_good = false;
    return;
  }
  m_position += static_cast<s32>(length);
}
