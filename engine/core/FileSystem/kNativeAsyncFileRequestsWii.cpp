#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"

#include <cstring>
#include <new>

#include "engine/core/FileSystem/kiDvdReadFailureHandler.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"

kNativeAsyncFileRequestsWii::kNativeAsyncFileRequestsWii() {
  m_files.reserve(8);
  m_freeFiles.reserve(8);
  m_requests.reserve(8);
  m_freeRequests.reserve(8);
}

kNativeAsyncFileRequestsWii::~kNativeAsyncFileRequestsWii() {
  // Let every running read end before its buffer or command block can go away.
  for (;;) {
    bool running = false;
    for (auto it = m_activeReads.begin(); it != m_activeReads.end(); ++it) {
      if (m_requests[*it].state == eReadInFlight) running = true;
    }
    if (!running) break;
    pollAsyncReadRequests();
  }
  pollAsyncReadRequests();
  for (s32 i = 0; i < m_files.getCount(); ++i) {
    if (m_files[i].entry >= 0) DVDClose(&m_files[i].info);
  }
  for (s32 i = 0; i < m_requests.getCount(); ++i) {
    if (m_requests[i].info != nullptr) {
      DVDClose(m_requests[i].info);
      kMemorySystem::free(m_requests[i].info);
      m_requests[i].info = nullptr;
    }
  }
  if (get() == this) set(nullptr);
}

bool kNativeAsyncFileRequestsWii::initialise() {
  m_requests.clear();
  m_freeRequests.clear();
  for (s32 i = 0; i < REQUEST_COUNT; ++i) {
    const kFileRequest request = {nullptr, 0, 0, eReadFinished, -1, nullptr};
    if (m_requests.add(request) == nullptr) return false;
    if (m_freeRequests.add(i) == nullptr) return false;
  }
  return true;
}

kAsyncFileHandle kNativeAsyncFileRequestsWii::addAsyncFile(const kTokenPath& path) {
  s32 index;
  if (m_freeFiles.getCount() > 0) {
    index = m_freeFiles[m_freeFiles.getCount() - 1];
    m_freeFiles.removeAt(m_freeFiles.getCount() - 1);
  } else {
    tAsyncFile record;
    std::memset(&record, 0, sizeof(record));
    record.entry = -1;
    if (m_files.add(record) == nullptr) return kAsyncFileHandle(-1);
    index = m_files.getCount() - 1;
  }
  tAsyncFile& file = m_files[index];
  const kString text = path.asString('/');
  file.entry = path.isEmpty() ? -1 : DVDConvertPathToEntrynum(text.str());
  if (file.entry >= 0 && DVDFastOpen(file.entry, &file.info)) {
    file.closePending = false;
    file.readsInFlight = 0;
    return kAsyncFileHandle(index);
  }
  file.entry = -1;
  m_freeFiles.add(index);
  return kAsyncFileHandle(-1);
}

void kNativeAsyncFileRequestsWii::closeFileRecord(s32 index) {
  tAsyncFile& file = m_files[index];
  DVDClose(&file.info);
  file.entry = -1;
  file.closePending = false;
  m_freeFiles.add(index);
}

void kNativeAsyncFileRequestsWii::removeAsyncFile(kAsyncFileHandle handle) {
  const s32 index = handle;
  if (index < 0 || index >= m_files.getCount() || m_files[index].entry < 0) return;
  tAsyncFile& file = m_files[index];
  if (file.readsInFlight > 0) {
    file.closePending = true;
  } else {
    closeFileRecord(index);
  }
}

u32 kNativeAsyncFileRequestsWii::getFileLength(kAsyncFileHandle handle) const {
  const s32 index = handle;
  if (index < 0 || index >= m_files.getCount() || m_files[index].entry < 0) return 0;
  return DVDGetLength(&m_files[index].info);
}

kAsyncReadHandle kNativeAsyncFileRequestsWii::requestAsyncRead(void* buffer, u32 firstSector, u32 sectorCount,
                                                               kAsyncFileHandle handle) {
  const s32 fileIndex = handle;
  if (fileIndex < 0 || fileIndex >= m_files.getCount()) return kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  tAsyncFile& file = m_files[fileIndex];
  if (file.entry < 0 || file.closePending) return kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  const u64 fileLength = DVDGetLength(&file.info);
  const u64 offset = static_cast<u64>(firstSector) * SECTOR_SIZE;
  if (offset >= fileLength) return kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  u64 length = static_cast<u64>(sectorCount) * SECTOR_SIZE;
  if (length > fileLength - offset) length = fileLength - offset;
  if (length == 0) return kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  if (m_freeRequests.getCount() == 0) return kAsyncReadHandle(kAsyncReadHandle::NO_FREE_REQUEST);

  void* memory = kMemorySystem::malloc(sizeof(DVDFileInfo), 32, kMemorySystem::whatHeap(this));
  if (memory == nullptr) return kAsyncReadHandle(kAsyncReadHandle::NO_FREE_REQUEST);
  const s32 index = m_freeRequests[m_freeRequests.getCount() - 1];
  m_freeRequests.removeAt(m_freeRequests.getCount() - 1);
  kFileRequest& request = m_requests[index];
  request.buffer = buffer;
  request.offset = static_cast<u32>(offset);
  request.length = (static_cast<u32>(length) + 31u) & ~31u;
  request.state = eReadInFlight;
  request.fileHandle = fileIndex;
  // Each read gets its own command block, so reads of one file can run side by side.
  request.info = ::new (memory) DVDFileInfo();
  DVDFastOpen(file.entry, request.info);
  DVDReadAsyncPrio(request.info, buffer, static_cast<s32>(request.length), static_cast<s32>(request.offset), nullptr,
                   2);
  ++file.readsInFlight;
  m_activeReads.addTail(kAsyncReadHandle(index));
  return kAsyncReadHandle(index);
}

bool kNativeAsyncFileRequestsWii::isTakenRequest(s32 index) const {
  return index >= 0 && index < m_requests.getCount() && m_requests[index].fileHandle >= 0;
}

void kNativeAsyncFileRequestsWii::freeRequest(s32 index) {
  kFileRequest& request = m_requests[index];
  if (request.info != nullptr) {
    DVDClose(request.info);
    kMemorySystem::free(request.info);
    request.info = nullptr;
  }
  request.length = 0;
  request.state = eReadFinished;
  request.fileHandle = -1;
  request.buffer = nullptr;
  m_freeRequests.add(index);
}

bool kNativeAsyncFileRequestsWii::asyncReadCompleted(kAsyncReadHandle read, keReadResult& result, u32& length) {
  const s32 index = read;
  if (!isTakenRequest(index)) return false;
  kFileRequest& request = m_requests[index];
  length = request.length;
  if (request.state == eReadInFlight) {
    result = eReadInFlight;
    return true;
  }
  // A cancelled read is reported like a finished one.
  result = eReadFinished;
  freeRequest(index);
  return true;
}

void kNativeAsyncFileRequestsWii::returnReadHandle(kAsyncReadHandle read) {
  const s32 index = read;
  if (!isTakenRequest(index)) return;
  while (m_requests[index].state == eReadInFlight) pollAsyncReadRequests();
  freeRequest(index);
}

void kNativeAsyncFileRequestsWii::pollAsyncReadRequests() {
  for (auto it = m_activeReads.begin(); it != m_activeReads.end();) {
    kFileRequest& request = m_requests[*it];
    if (request.state == eReadInFlight) {
      const s32 status = DVDGetCommandBlockStatus(&request.info->cb);
      if (status == DVD_STATE_END) {
        request.state = eReadFinished;
      } else if (status == DVD_STATE_CANCELED) {
        request.state = eReadCancelled;
      } else if (status != DVD_STATE_BUSY && status != DVD_STATE_WAITING) {
        kiDvdReadFailureHandler::report();
      }
    }
    if (request.state != eReadInFlight) {
      // The command block stays open until its record is freed, which closes it.
      tAsyncFile& file = m_files[request.fileHandle];
      if (file.readsInFlight > 0) --file.readsInFlight;
      it = m_activeReads.remove(it);
    } else {
      ++it;
    }
  }
  for (s32 i = 0; i < m_files.getCount(); ++i) {
    tAsyncFile& file = m_files[i];
    if (file.entry >= 0 && file.closePending && file.readsInFlight == 0) closeFileRecord(i);
  }
}
