#pragma once
// A file that keeps in memory what is written to it (or, when not writable, refuses every
// write), for tests of files the game only writes. Reading and seeking are refused.
#include <vector>

#include "engine/core/FileSystem/kFile.h"

namespace testsupport {

class tKeptFile : public kFile {
 public:
  explicit tKeptFile(std::vector<u8>& bytes, bool writable = true) : m_bytes(bytes), m_writable(writable) {}
  s32 read(void*, u32) override { return -1; }
  s32 write(const void* buffer, s32 length) override {
    if (!m_writable) return -1;
    const u8* p = static_cast<const u8*>(buffer);
    m_bytes.insert(m_bytes.end(), p, p + length);
    return length;
  }
  s64 lseek(s64, eSeekMode) override { return -1; }
  s64 tell() override { return static_cast<s64>(m_bytes.size()); }
  bool close() override { return true; }
  s64 size() override { return static_cast<s64>(m_bytes.size()); }
  bool atEndOfFile() override { return true; }

 private:
  std::vector<u8>& m_bytes;
  bool m_writable;
};

}  // namespace testsupport
