#include "engine/core/FileSystem/kFilePAK.h"

#include <algorithm>

#include "engine/core/FileSystem/kFileDirectoryFile.h"
#include "engine/core/FileSystem/kFileSystemPAK.h"

kFilePAK::~kFilePAK() {
  if (!m_closed) close();
}

bool kFilePAK::initialise(const kFileDirectoryFile* entry, kFileSystemPAK* fileSystem) {
  m_pEntry = entry;
  m_pFileSystem = fileSystem;
  m_position = 0;
  m_base = static_cast<s64>(entry->start());
  m_closed = false;
  return true;
}

s32 kFilePAK::read(void* buffer, u32 length) {
  if (m_closed || buffer == nullptr) return -1;
  const s64 size = m_pEntry->size;
  if (m_position >= size) return 0;
  const u32 count = static_cast<u32>(std::min<s64>(length, size - m_position));
  const s32 got = static_cast<kFileSystemPAK*>(m_pFileSystem)->read(m_base + m_position, buffer, count);
  if (got < 0) return -1;
  m_position += got;
  return got;
}

s64 kFilePAK::lseek(s64 offset, eSeekMode mode) {
  if (m_closed) return -1;
  const s64 size = m_pEntry->size;
  switch (mode) {
    case eSeekSet: m_position = offset; break;
    case eSeekCur: m_position += offset; break;
    case eSeekEnd: m_position = size + offset; break;
    default: return -1;
  }
  m_position = std::clamp<s64>(m_position, 0, size);
  return m_position;
}

bool kFilePAK::close() {
  if (m_closed) return false;
  m_pEntry = nullptr;
  m_pFileSystem = nullptr;
  m_position = 0;
  m_closed = true;
  return true;
}

s64 kFilePAK::size() { return m_closed ? -1 : static_cast<s64>(m_pEntry->size); }

bool kFilePAK::atEndOfFile() { return m_closed || m_position + 1 == static_cast<s64>(m_pEntry->size); }
