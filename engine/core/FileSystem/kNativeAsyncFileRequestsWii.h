#pragma once
// The asynchronous disc reader: keeps a few disc files open, runs at most three reads at a
// time and is polled once a frame (and by every loop that waits for a read). Drive
// problems seen while polling go to the error system; reads then wait, they never fail.
#include "engine/core/FileSystem/kAsyncFileHandle.h"
#include "engine/core/FileSystem/kAsyncReadHandle.h"
#include "engine/core/MemorySystem/kObject.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktLinkedList.h"
#include "engine/core/StandardLibrary/ktSingleton.h"
#include "platform/dvd/dvd.h"

class kTokenPath;

class kNativeAsyncFileRequestsWii : public kObject, public ktSingleton<kNativeAsyncFileRequestsWii> {
public:
  enum keReadResult { eReadFinished = 0, eReadInFlight = 1, eReadCancelled = 2 };

  static constexpr s32 REQUEST_COUNT = 3;
  static constexpr u32 SECTOR_SIZE = 2048;

  struct kFileRequest {
    void* buffer;
    u32 length;  // rounded up to 32
    u32 offset;
    keReadResult state;
    s32 fileHandle;  // -1: free record
    DVDFileInfo* info;  // the read's own command block while it runs
  };

  kNativeAsyncFileRequestsWii();
  ~kNativeAsyncFileRequestsWii();

  bool initialise();

  // Opens a disc file for asynchronous reads; -1 when it is missing.
  kAsyncFileHandle addAsyncFile(const kTokenPath& path);
  // Closes the file, or marks it to close once its reads have ended.
  void removeAsyncFile(kAsyncFileHandle file);

  // Starts a read of whole 2048-byte sectors into buffer (which must hold sectorCount
  // sectors rounded to 32 bytes). -1: nothing to read (the range lies past the end of the
  // file, or the file handle is not open); -2: all request records are taken.
  kAsyncReadHandle requestAsyncRead(void* buffer, u32 firstSector, u32 sectorCount, kAsyncFileHandle file);
  // False for a handle that names no taken record. Otherwise result 1 while the read runs;
  // once it has ended (finished or cancelled) result 0 and the record is freed.
  bool asyncReadCompleted(kAsyncReadHandle read, keReadResult& result, u32& length);
  // Waits for the read to end and frees its record.
  void returnReadHandle(kAsyncReadHandle read);

  void pollAsyncReadRequests();

  // Host checks: reads running now and open file records.
  s32 getActiveReadCount() const { return m_activeReads.getCount(); }
  u32 getFileLength(kAsyncFileHandle file) const;

private:
  struct tAsyncFile {
    s32 entry;  // -1: free record
    u32 readsInFlight;
    DVDFileInfo info;
    bool closePending;
  };

  bool isTakenRequest(s32 index) const;
  void freeRequest(s32 index);
  void closeFileRecord(s32 index);

  ktArray<tAsyncFile> m_files;
  ktArray<s32> m_freeFiles;
  ktArray<kFileRequest> m_requests;
  ktArray<s32> m_freeRequests;
  ktLinkedList<kAsyncReadHandle> m_activeReads;
};
