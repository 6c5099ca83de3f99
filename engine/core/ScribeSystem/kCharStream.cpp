#include "engine/core/ScribeSystem/kCharStream.h"

#include "engine/core/MemorySystem/kMemorySystem.h"

kCharStream::kCharStream() : m_buffer(), m_pActive(&m_buffer), m_cursor(0) {}

kCharStream::~kCharStream() = default;

void kCharStream::write(const char* data, s32 n) {
  if (n <= 0) return;
  ktArray<char>& array = *m_pActive;
  const s32 needed = m_cursor + n;
  if (needed > array.getCapacity()) {
    // The capacity a byte-by-byte append would have reached.
    s32 capacity = array.getCapacity();
    while (capacity < needed) capacity = kArrayGetNextBufferSize(capacity, 1);
    array.reserve(capacity);
  }
  if (needed > array.getCount()) array.setCount(needed);
  kMemcpy(array.getRaw() + m_cursor, data, static_cast<u32>(n));
  m_cursor = needed;
}

bool kCharStream::loadBuffer(s32 size, const void* data) {
  ktArray<char>& array = *m_pActive;
  array.clear();
  if (size > 0) {
    if (!array.setCount(size)) return false;
    kMemcpy(array.getRaw(), data, static_cast<u32>(size));
  }
  m_cursor = 0;
  return true;
}

void kCharStream::setBuffer(ktArray<char>& buffer) {
  // The caller's array receives the output from its start.
  buffer.clear();
  m_pActive = &buffer;
  m_cursor = 0;
}

// Files come through the asset system and the file system, wired in when those land.
bool kCharStream::load(const kTokenPath&) { return false; }
bool kCharStream::save(const kTokenPath&) { return false; }
