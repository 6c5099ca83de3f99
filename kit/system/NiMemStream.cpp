#include "kit/system/NiMemStream.h"

#include <algorithm>
#include <cstring>

NiMemStream::NiMemStream(const void* data, u32 size, bool writeMode)
    : m_pcData(static_cast<char*>(const_cast<void*>(data))),
      m_uiEnd(data ? size : 0),
      m_uiCapacity(data ? size : 0),
      m_bCallerBuffer(true),
      m_bWriteMode(writeMode) {
  SetEndianSwap(false);
}

NiMemStream::NiMemStream()
    : m_pcData(static_cast<char*>(_NiMalloc(1024, NI_MEM_ALIGNMENT, this, nullptr, 0))),
      m_uiEnd(0),
      m_uiCapacity(m_pcData ? 1024 : 0),
      m_bCallerBuffer(false),
      m_bWriteMode(true) {
  SetEndianSwap(false);
}

NiMemStream::~NiMemStream() {
  if (!m_bCallerBuffer && !m_bHandedOut) _NiFree(m_pcData);
}

void NiMemStream::Seek(int offset) {
  const s64 target = s64(m_uiCursor) + offset;
  if (target < 0 || target >= s64(m_uiCapacity)) return;
  m_uiCursor = static_cast<u32>(target);
  m_uiPosition = m_uiCursor;
}

void NiMemStream::SetEndianSwap(bool swap) {
  m_pfnReadHook = swap ? ReadAndSwap : ReadNoSwap;
  m_pfnWriteHook = swap ? WriteAndSwap : WriteNoSwap;
}

u32 NiMemStream::MemRead(void* dst, u32 bytes) {
  if (m_bWriteMode || m_uiCursor >= m_uiEnd) return 0;
  const u32 n = std::min(bytes, m_uiEnd - m_uiCursor);
  std::memcpy(dst, m_pcData + m_uiCursor, n);
  m_uiCursor += n;
  return n;
}

u32 NiMemStream::MemWrite(const void* src, u32 bytes) {
  if (!m_bWriteMode) return 0;
  const u32 room = m_uiCapacity > m_uiCursor ? m_uiCapacity - m_uiCursor : 0;
  if (bytes > room) {
    if (m_bCallerBuffer) {
      bytes = room;
    } else {
      const u64 needed = u64(m_uiCursor) + bytes;
      if (needed > 0xFFFFFFFFu) return 0;  // the cursor would wrap
      const u64 doubled = u64(m_uiCapacity) * 2;
      const u32 capacity = static_cast<u32>(u64(bytes) > u64(room) + m_uiCapacity || doubled > 0xFFFFFFFFu
                                                ? needed
                                                : doubled);
      char* data = static_cast<char*>(_NiMalloc(capacity, NI_MEM_ALIGNMENT, this, nullptr, 0));
      if (!data) return 0;
      if (m_uiEnd) std::memcpy(data, m_pcData, m_uiEnd);
      _NiFree(m_pcData);
      m_pcData = data;
      m_uiCapacity = capacity;
    }
  }
  if (bytes) std::memcpy(m_pcData + m_uiCursor, src, bytes);
  m_uiCursor += bytes;
  if (m_uiCursor > m_uiEnd) m_uiEnd = m_uiCursor;
  return bytes;
}

u32 NiMemStream::ReadNoSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32*, u32) {
  return static_cast<NiMemStream*>(stream)->MemRead(buffer, bytes);
}

u32 NiMemStream::ReadAndSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32* sizes, u32 num) {
  if (bytes == 0) return 0;
  const u32 delivered = static_cast<NiMemStream*>(stream)->MemRead(buffer, bytes);
  DoByteSwap(buffer, delivered, sizes, num);
  return delivered;
}

u32 NiMemStream::WriteNoSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32*, u32) {
  return static_cast<NiMemStream*>(stream)->MemWrite(buffer, bytes);
}

u32 NiMemStream::WriteAndSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32* sizes, u32 num) {
  if (bytes == 0) return 0;
  NiMemStream* self = static_cast<NiMemStream*>(stream);
  void* temp = _NiMalloc(bytes, NI_MEM_ALIGNMENT, self, nullptr, 0);
  if (!temp) return 0;
  std::memcpy(temp, buffer, bytes);
  DoByteSwap(temp, bytes, sizes, num);
  const u32 accepted = self->MemWrite(temp, bytes);
  _NiFree(temp);
  return accepted;
}
