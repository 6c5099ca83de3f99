#pragma once
// A read-only window onto one member of a PAK archive.
#include "engine/core/FileSystem/kFile.h"

struct kFileDirectoryFile;
class kFileSystemPAK;

class kFilePAK : public kFile {
public:
  kFilePAK() = default;
  ~kFilePAK() override;

  bool initialise(const kFileDirectoryFile* entry, kFileSystemPAK* fileSystem);

  s32 read(void* buffer, u32 length) override;
  s32 write(const void*, s32) override { return -1; }
  // Modes 0, 1 and 2 (from the end); the position stays within the member.
  s64 lseek(s64 offset, eSeekMode mode) override;
  s64 tell() override { return m_closed ? -1 : m_position; }
  bool close() override;
  s64 size() override;
  // True while the position is on the member's last byte (or when closed).
  bool atEndOfFile() override;

private:
  const kFileDirectoryFile* m_pEntry = nullptr;
  s64 m_position = 0;
  s64 m_base = 0;
};
