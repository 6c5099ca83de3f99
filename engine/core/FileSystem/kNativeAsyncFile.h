#pragma once
// One read of whole sectors through the asynchronous disc reader, polled to completion.
// A request refused for want of a free record is made again on the next poll.
#include "engine/core/FileSystem/kAsyncFileHandle.h"
#include "engine/core/FileSystem/kAsyncReadHandle.h"
#include "platform/types.h"

class kNativeAsyncFile {
public:
  kNativeAsyncFile() = default;
  // A read still running is waited for, so the drive never writes into freed memory.
  ~kNativeAsyncFile();
  kNativeAsyncFile(const kNativeAsyncFile&) = delete;
  kNativeAsyncFile& operator=(const kNativeAsyncFile&) = delete;

  // False when there is nothing to read (the range lies past the end of the file).
  bool startRead(void* buffer, u32 firstSector, u32 sectorCount, u32 fileHandle);
  // True when no read is in flight.
  bool pollCompletion();
  bool isInFlight() const { return m_inFlight; }
  // Waits for a running read to end and gives its record back.
  void waitAndForget();

private:
  void* m_pBuffer = nullptr;
  u32 m_firstSector = 0;
  u32 m_sectorCount = 0;
  kAsyncFileHandle m_file;
  kAsyncReadHandle m_read;
  bool m_inFlight = false;
};
