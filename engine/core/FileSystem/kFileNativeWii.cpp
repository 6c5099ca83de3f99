#include "engine/core/FileSystem/kFileNativeWii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/FileSystem/kFileSystemNativeWii.h"
#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "platform/dvd/dvd.h"

namespace {

inline u32 nativeRoundUp32(u32 n) { return (n + 31u) & ~31u; }

}  // namespace

kFileNativeWii::~kFileNativeWii() {
  m_valid = 0;
  m_cursor = 0;
  if (!m_closed) close();
  if (m_pBuffer != nullptr) kMemorySystem::free(m_pBuffer);
  if (m_pInfo != nullptr) kMemorySystem::free(m_pInfo);
}

bool kFileNativeWii::initialise(DVDFileInfo* info, kFileSystemNativeWii* fileSystem) {
  m_pInfo = info;
  m_pFileSystem = fileSystem;
  m_closed = false;
  m_diskPosition = 0;
  m_valid = 0;
  m_cursor = 0;
  const u32 length = DVDGetLength(info);
  m_size = static_cast<s32>(std::min<u32>(length, 0x7FFFFFFFu));
  m_capacity = nativeRoundUp32(std::min<u32>(fileLength(), MAX_BUFFER));
  if (m_capacity != 0) {
    m_pBuffer = static_cast<u8*>(kMemorySystem::malloc(m_capacity, 64, kMemorySystem::whatHeap(this)));
    if (m_pBuffer == nullptr) m_capacity = 0;
  }
  return true;
}

u32 kFileNativeWii::DiskRead(void* destination, u32 length) {
  const u32 size = fileLength();
  const u32 left = m_diskPosition < size ? size - m_diskPosition : 0;
  const u32 n = std::min(length, left);
  const u32 rounded = nativeRoundUp32(n);
  if (rounded == 0) return 0;
  DVDReadAsyncPrio(m_pInfo, destination, static_cast<s32>(rounded), static_cast<s32>(m_diskPosition), nullptr, 2);
  for (;;) {
    const s32 status = DVDGetCommandBlockStatus(&m_pInfo->cb);
    if (status == DVD_STATE_END) return n < length ? n : rounded;
    if (status == DVD_STATE_BUSY || status == DVD_STATE_WAITING) continue;
    if (status == DVD_STATE_CANCELED) return 0;
    // Drive problems never fail the read: the error system shows them and we wait.
    kiDvdReadFailureHandler::report();
  }
}

s32 kFileNativeWii::read(void* buffer, u32 length) {
  if (m_closed || buffer == nullptr) return -1;
  u8* out = static_cast<u8*>(buffer);
  const u32 available = m_valid > m_cursor ? m_valid - m_cursor : 0;
  if (length <= available) {
    std::memcpy(out, m_pBuffer + m_cursor, length);
    m_cursor += length;
    return static_cast<s32>(length);
  }
  u32 copied = 0;
  if (available != 0) {
    std::memcpy(out, m_pBuffer + m_cursor, available);
    m_cursor += available;
    copied = available;
  }
  const u32 wanted = length - available;
  const u32 size = fileLength();
  if (available == 0 && m_diskPosition >= size) return 0;
  m_valid = 0;
  m_cursor = 0;

  // The drive writes only to 32-byte aligned memory, from disc offsets that are multiples
  // of 4. When a few leading bytes bring the caller's memory to that alignment and the disc
  // offset stays a multiple of 4 (memory aligned to 4, 8 or 16 bytes), those bytes come
  // through the file's buffer and the whole 32-byte blocks after them go straight into the
  // caller's memory; only the tail passes through the buffer again.
  const u32 head = (32u - static_cast<u32>(reinterpret_cast<uintptr_t>(out + copied) % 32u)) % 32u;
  const u32 left = m_diskPosition < size ? size - m_diskPosition : 0;
  if (wanted > m_capacity && (m_diskPosition + head) % 4 == 0 && std::min(wanted, left) >= head + 32) {
    if (head != 0) {
      const u32 got = std::min(DiskRead(m_pBuffer, head), head);
      std::memcpy(out + copied, m_pBuffer, got);
      m_diskPosition += got;
      copied += got;
      if (got < head) return static_cast<s32>(copied);
    }
    const u32 wantedDirect = wanted - head;
    const u32 direct = std::min(wantedDirect, left - head) & ~31u;
    if (direct != 0) {
      const u32 got = std::min(DiskRead(out + copied, direct), direct);
      m_diskPosition += got;
      copied += got;
      const u32 rest = got == direct ? wantedDirect - direct : 0;
      if (rest == 0 || m_diskPosition >= size) return static_cast<s32>(copied);
      m_valid = DiskRead(m_pBuffer, m_capacity);
      m_diskPosition = std::min(m_diskPosition + m_valid, size);
      const u32 n = std::min(rest, m_valid);
      std::memcpy(out + copied, m_pBuffer, n);
      m_cursor = n;
      return static_cast<s32>(copied + n);
    }
  }

  if (wanted > m_capacity) {
    u8* block = static_cast<u8*>(kMemorySystem::malloc(nativeRoundUp32(wanted), 64, kMemorySystem::whatHeap(this)));
    if (block == nullptr) return static_cast<s32>(copied);
    const u32 got = DiskRead(block, wanted);
    const u32 delivered = std::min(got, wanted);
    std::memcpy(out + copied, block, delivered);
    kMemorySystem::free(block);
    m_diskPosition += delivered;
    m_cursor = m_diskPosition % 32;
    m_diskPosition -= m_cursor;
    if (m_cursor != 0) {
      if (m_diskPosition < size) {
        m_valid = DiskRead(m_pBuffer, m_capacity);
        m_diskPosition = std::min(m_diskPosition + m_valid, size);
      } else {
        m_valid = 0;
        m_cursor = 0;
      }
    }
    return static_cast<s32>(copied + delivered);
  }

  m_valid = DiskRead(m_pBuffer, m_capacity);
  m_diskPosition = std::min(m_diskPosition + m_valid, size);
  const u32 n = std::min(wanted, m_valid);
  std::memcpy(out + copied, m_pBuffer, n);
  m_cursor = n;
  return static_cast<s32>(copied + n);
}

s64 kFileNativeWii::lseek(s64 offset, eSeekMode mode) {
  if (m_closed) return -1;
  if (m_pBuffer == nullptr) return 0;
  const s64 bufferStart = static_cast<s64>(m_diskPosition) - m_valid;
  const s64 size = fileLength();
  s64 target;
  switch (mode) {
    case eSeekSet: target = offset; break;
    case eSeekCur: target = bufferStart + m_cursor + offset; break;
    case eSeekEnd: target = size + offset; break;
    default: return -1;
  }
  // Never position outside the file, so no read can pass its end.
  target = std::clamp<s64>(target, 0, size);
  if (target >= bufferStart && target < bufferStart + m_valid) {
    m_cursor = static_cast<u32>(target - bufferStart);
    return target;
  }
  m_valid = 0;
  m_diskPosition = static_cast<u32>(target) & ~31u;
  m_cursor = static_cast<u32>(target) % 32;
  if (m_cursor != 0) {
    m_valid = DiskRead(m_pBuffer, m_capacity);
    m_diskPosition += m_valid;
  }
  return target;
}

s64 kFileNativeWii::tell() {
  if (m_closed) return -1;
  return static_cast<s64>(m_diskPosition) - m_valid + m_cursor;
}

s64 kFileNativeWii::size() {
  if (m_closed) return -1;
  if (m_size < 0) {
    m_pFileSystem->lockFilesys(false);
    m_size = static_cast<s32>(std::min<u32>(DVDGetLength(m_pInfo), 0x7FFFFFFFu));
    m_pFileSystem->unlockFilesys(false);
  }
  return m_size;
}

bool kFileNativeWii::atEndOfFile() {
  if (m_closed) return true;
  return tell() >= size() - 1;
}

bool kFileNativeWii::close() {
  if (m_closed) return false;
  m_pFileSystem->lockFilesys(false);
  const BOOL closed = DVDClose(m_pInfo);
  m_pFileSystem->unlockFilesys(false);
  if (closed) {
    m_closed = true;
    kMemorySystem::free(m_pInfo);
    m_pInfo = nullptr;
  }
  return true;
}
