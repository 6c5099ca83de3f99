#pragma once
// A read-only disc file. Small reads are served from a buffer of at most 1024 bytes;
// larger ones go straight to the drive through a temporary block. Drive reads are whole
// multiples of 32 bytes into 32-byte aligned memory, as the drive requires.
#include "engine/core/FileSystem/kFile.h"

struct DVDFileInfo;
class kFileSystemNativeWii;

class kFileNativeWii : public kFile {
public:
  static constexpr u32 MAX_BUFFER = 1024;

  kFileNativeWii() = default;
  ~kFileNativeWii() override;

  // Takes ownership of an open DVDFileInfo (allocated with kMemorySystem::malloc).
  bool initialise(DVDFileInfo* info, kFileSystemNativeWii* fileSystem);

  s32 read(void* buffer, u32 length) override;
  s32 write(const void*, s32) override { return -1; }
  s64 lseek(s64 offset, eSeekMode mode) override;
  s64 tell() override;
  bool close() override;
  s64 size() override;
  bool atEndOfFile() override;

  u32 getBufferCapacity() const { return m_capacity; }

private:
  // Blocking drive read of up to length bytes at the disk position; see the .cpp.
  u32 DiskRead(void* destination, u32 length);
  u32 fileLength() const { return m_size < 0 ? 0u : static_cast<u32>(m_size); }

  DVDFileInfo* m_pInfo = nullptr;
  s32 m_size = -1;
  u32 m_capacity = 0;
  u32 m_valid = 0;
  u32 m_cursor = 0;
  u8* m_pBuffer = nullptr;
  u32 m_diskPosition = 0;
};
