#pragma once
// An open, read-only file handed out by a file system and owned (deleted) by its user.
#include "engine/core/MemorySystem/kObject.h"
#include "platform/types.h"

class kABCFileSystem;

class kFile : public kObject {
public:
  enum eSeekMode {
    eSeekSet = 0,  // from the start of the file
    eSeekCur = 1,  // from the current position
    eSeekEnd = 2,  // from the end of the file
  };

  // Deleting an open file closes it first (each kind's destructor does so).
  virtual ~kFile() = default;

  // Bytes delivered; 0 at the end of the file; -1 when closed or the buffer is null.
  virtual s32 read(void* buffer, u32 length) = 0;
  // Bytes written or -1: nothing in the program can write a file.
  virtual s32 write(const void* buffer, s32 length) = 0;
  // The new position or -1.
  virtual s64 lseek(s64 offset, eSeekMode mode) = 0;
  // The current position; -1 when closed.
  virtual s64 tell() = 0;
  // True when the file was open and is now closed.
  virtual bool close() = 0;
  // The file's length; -1 when closed.
  virtual s64 size() = 0;
  // True when closed or when the position has reached the last byte.
  virtual bool atEndOfFile() = 0;

  kABCFileSystem* getFileSystem() const { return m_pFileSystem; }
  bool isClosed() const { return m_closed; }

protected:
  kFile() = default;
  kFile(const kFile&) = delete;
  kFile& operator=(const kFile&) = delete;

  kABCFileSystem* m_pFileSystem = nullptr;
  bool m_closed = true;
};
