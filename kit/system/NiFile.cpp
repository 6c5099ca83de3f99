#include "kit/system/NiFile.h"

#include <algorithm>
#include <cstring>

#include "platform/dvd/dvd.h"

NiFile::FileCreateFunc NiFile::ms_pfnFileCreateFunc = NiFile::DefaultFileCreateFunc;
NiFile::FileAccessFunc NiFile::ms_pfnFileAccessFunc = NiFile::DefaultFileAccessFunc;

namespace {
constexpr u32 kDiscUnit = 32;
inline u64 niRoundUpUnit(u64 n) { return (n + kDiscUnit - 1) & ~u64(kDiscUnit - 1); }
void niDiscReadDone(s32, DVDFileInfo*) {}
}  // namespace

NiFile::NiFile(const char* path, OpenMode mode, u32 bufferSize) : m_eMode(mode) {
  SetEndianSwap(false);
  const s32 entry = path ? DVDConvertPathToEntrynum(path) : -1;
  if (entry >= 0) {
    m_pkFileInfo = static_cast<DVDFileInfo*>(_NiMalloc(sizeof(DVDFileInfo), kDiscUnit, this, nullptr, 0));
    if (m_pkFileInfo) {
      std::memset(static_cast<void*>(m_pkFileInfo), 0, sizeof(DVDFileInfo));
      m_bOpen = DVDFastOpen(entry, m_pkFileInfo) != FALSE;
    }
  }
  if (!m_bOpen) return;
  if (bufferSize == 0) bufferSize = 1024;
  m_uiFileLength = m_pkFileInfo->length;
  const u64 size = niRoundUpUnit(std::min(bufferSize, m_uiFileLength));
  m_uiBufferSize = size > 0xFFFFFFE0u ? 0xFFFFFFE0u : static_cast<u32>(size);
  if (m_uiBufferSize > 0) {
    m_pcBuffer = static_cast<char*>(_NiMalloc(m_uiBufferSize, kDiscUnit, this, nullptr, 0));
    if (!m_pcBuffer) m_uiBufferSize = 0;
  }
}

NiFile::~NiFile() {
  if (m_bOpen) DVDClose(m_pkFileInfo);
  _NiFree(m_pkFileInfo);
  _NiFree(m_pcBuffer);
}

NiFile* NiFile::GetFile(const char* path, OpenMode mode, u32 bufferSize) {
  return ms_pfnFileCreateFunc(path, mode, bufferSize);
}

bool NiFile::Access(const char* path, OpenMode mode) { return ms_pfnFileAccessFunc(path, mode); }

NiFile* NiFile::DefaultFileCreateFunc(const char* path, OpenMode mode, u32 bufferSize) {
  return new (nullptr, nullptr, 0) NiFile(path, mode, bufferSize);
}

bool NiFile::DefaultFileAccessFunc(const char* path, OpenMode mode) {
  NiFile file(path, mode, 0);
  return file.m_bOpen;
}

void NiFile::SetEndianSwap(bool swap) {
  m_pfnReadHook = swap ? ReadAndSwap : ReadNoSwap;
  m_pfnWriteHook = swap ? WriteAndSwap : WriteNoSwap;
}

u32 NiFile::DiskRead(void* dst, u32 bytes) {
  const u32 remaining = m_uiDiscPos < m_uiFileLength ? m_uiFileLength - m_uiDiscPos : 0;
  const bool shortRead = bytes > remaining;
  if (shortRead) bytes = remaining;
  const u64 transfer = niRoundUpUnit(bytes);
  if (transfer == 0 || transfer > 0x7FFFFFE0u) return 0;
  if (!DVDReadAsyncPrio(m_pkFileInfo, dst, static_cast<s32>(transfer), static_cast<s32>(m_uiDiscPos),
                        niDiscReadDone, 2))
    return 0;
  for (;;) {
    const s32 status = DVDGetCommandBlockStatus(&m_pkFileInfo->cb);
    if (status == DVD_STATE_END) break;
    if (status != DVD_STATE_BUSY && status != DVD_STATE_WAITING) {
      DVDCancel(&m_pkFileInfo->cb);  // a drive error: the read delivers nothing
      return 0;
    }
  }
  return shortRead ? bytes : static_cast<u32>(transfer);
}

u32 NiFile::FileRead(void* dst, u32 bytes) {
  if (!m_bOpen || !m_pcBuffer) return 0;
  u8* out = static_cast<u8*>(dst);
  const u32 available = m_uiBufferFill - m_uiBufferPos;
  if (bytes <= available) {
    std::memcpy(out, m_pcBuffer + m_uiBufferPos, bytes);
    m_uiBufferPos += bytes;
    return bytes;
  }
  u32 copied = 0;
  u32 want = bytes;
  if (available > 0) {
    std::memcpy(out, m_pcBuffer + m_uiBufferPos, available);
    copied = available;
    want = bytes - available;
  } else if (m_uiDiscPos >= m_uiFileLength) {
    return 0;
  }
  if (m_eMode == OPEN_READ) m_uiBufferFill = 0;
  m_uiBufferPos = 0;

  if (want > m_uiBufferSize) {
    const u64 rounded = niRoundUpUnit(want);
    void* temp = rounded > 0xFFFFFFE0u ? nullptr : _NiMalloc(static_cast<u32>(rounded), kDiscUnit, this, nullptr, 0);
    u32 taken = 0;
    if (temp) {
      taken = std::min(DiskRead(temp, want), want);
      std::memcpy(out + copied, temp, taken);
      _NiFree(temp);
    }
    m_uiDiscPos = static_cast<u32>(std::min<u64>(u64(m_uiDiscPos) + taken, m_uiFileLength));
    m_uiBufferPos = m_uiDiscPos % kDiscUnit;
    m_uiDiscPos -= m_uiBufferPos;
    if (m_uiBufferPos != 0) {
      m_uiBufferFill = DiskRead(m_pcBuffer, m_uiBufferSize);
      m_uiDiscPos = static_cast<u32>(std::min<u64>(u64(m_uiDiscPos) + m_uiBufferFill, m_uiFileLength));
    }
    return copied + taken;
  }

  m_uiBufferFill = DiskRead(m_pcBuffer, m_uiBufferSize);
  m_uiDiscPos = static_cast<u32>(std::min<u64>(u64(m_uiDiscPos) + m_uiBufferFill, m_uiFileLength));
  const u32 taken = std::min(want, m_uiBufferFill);
  std::memcpy(out + copied, m_pcBuffer, taken);
  m_uiBufferPos = taken;
  return copied + taken;
}

u32 NiFile::GetBytesLeft() const {
  if (!m_bOpen || m_eMode != OPEN_READ) return 0;
  const u32 current = m_uiDiscPos - m_uiBufferFill + m_uiBufferPos;
  return current < m_uiFileLength ? m_uiFileLength - current : 0;
}

void NiFile::Seek(int offset, int origin) {
  if (!m_bOpen || !m_pcBuffer) return;
  const u32 bufferStart = m_uiDiscPos - m_uiBufferFill;
  s64 target;
  switch (origin) {
    case 0: target = offset; break;
    case 1: target = s64(bufferStart) + m_uiBufferPos + offset; break;
    case 2: target = s64(m_uiFileLength) - 1 + offset; break;
    default: target = 0; break;
  }
  target = std::clamp<s64>(target, 0, m_uiFileLength);
  const u32 t = static_cast<u32>(target);
  if (t >= bufferStart && t - bufferStart < m_uiBufferFill) {
    m_uiBufferPos = t - bufferStart;
    return;
  }
  if (m_eMode == OPEN_READ) m_uiBufferFill = 0;
  m_uiBufferPos = t % kDiscUnit;
  m_uiDiscPos = t - m_uiBufferPos;
  if (m_uiBufferPos != 0) {
    m_uiBufferFill = DiskRead(m_pcBuffer, m_uiBufferSize);
    m_uiDiscPos += m_uiBufferFill;
  }
}

u32 NiFile::ReadNoSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32*, u32) {
  return static_cast<NiFile*>(stream)->FileRead(buffer, bytes);
}

u32 NiFile::ReadAndSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32* sizes, u32 num) {
  if (bytes == 0) return 0;
  const u32 delivered = static_cast<NiFile*>(stream)->FileRead(buffer, bytes);
  DoByteSwap(buffer, delivered, sizes, num);  // only what arrived
  return delivered;
}

// Disc files are read-only: nothing is accepted.
u32 NiFile::WriteNoSwap(NiBinaryStream*, const void*, u32, const u32*, u32) { return 0; }

u32 NiFile::WriteAndSwap(NiBinaryStream*, const void*, u32, const u32*, u32) { return 0; }
