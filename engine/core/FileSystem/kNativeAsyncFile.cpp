#include "engine/core/FileSystem/kNativeAsyncFile.h"

#include "engine/core/FileSystem/kNativeAsyncFileRequestsWii.h"

kNativeAsyncFile::~kNativeAsyncFile() { waitAndForget(); }

void kNativeAsyncFile::waitAndForget() {
  kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get();
  if (m_inFlight && m_read >= 0 && reader != nullptr) reader->returnReadHandle(m_read);
  m_read = kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  m_inFlight = false;
}

bool kNativeAsyncFile::startRead(void* buffer, u32 firstSector, u32 sectorCount, u32 fileHandle) {
  m_pBuffer = buffer;
  m_firstSector = firstSector;
  m_sectorCount = sectorCount;
  m_file = kAsyncFileHandle(static_cast<s32>(fileHandle));
  kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get();
  m_read = reader != nullptr ? reader->requestAsyncRead(buffer, firstSector, sectorCount, m_file)
                             : kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  if (m_read == kAsyncReadHandle::NOTHING_TO_READ) {
    m_inFlight = false;
    return false;
  }
  m_inFlight = true;
  return true;
}

bool kNativeAsyncFile::pollCompletion() {
  if (!m_inFlight) return true;
  kNativeAsyncFileRequestsWii* reader = kNativeAsyncFileRequestsWii::get();
  if (reader == nullptr) {
    m_inFlight = false;
    return true;
  }
  if (m_read < 0) {
    m_read = reader->requestAsyncRead(m_pBuffer, m_firstSector, m_sectorCount, m_file);
    // The range can only have vanished with the file: nothing is left to wait for.
    if (m_read == kAsyncReadHandle::NOTHING_TO_READ) m_inFlight = false;
    return false;
  }
  kNativeAsyncFileRequestsWii::keReadResult result = kNativeAsyncFileRequestsWii::eReadInFlight;
  u32 length = 0;
  if (!reader->asyncReadCompleted(m_read, result, length)) {
    m_read = kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
    m_inFlight = false;
    return true;
  }
  m_inFlight = result != kNativeAsyncFileRequestsWii::eReadFinished;
  if (!m_inFlight) m_read = kAsyncReadHandle(kAsyncReadHandle::NOTHING_TO_READ);
  return !m_inFlight;
}
