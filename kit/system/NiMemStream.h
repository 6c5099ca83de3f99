#pragma once
// A byte stream over memory: a caller's buffer (never grown or freed) or a buffer of its own
// that grows as it is written. A stream either reads or writes, for life.
#include "kit/system/NiBinaryStream.h"

class NiMemStream : public NiBinaryStream {
 public:
  // Over the caller's bytes; a write-mode stream writes into them, cut to their size.
  NiMemStream(const void* data, u32 size, bool writeMode);
  // A growing write stream of 1024 bytes to start with.
  NiMemStream();
  ~NiMemStream() override;

  explicit operator bool() const override { return true; }
  // Moves the cursor when the target lies in [0, capacity); otherwise nothing changes.
  void Seek(int offset) override;
  void SetEndianSwap(bool swap) override;
  u32 GetBytesLeft() const override { return m_bWriteMode ? 0 : m_uiEnd - m_uiCursor; }

  u32 GetSize() const { return m_uiEnd; }
  u32 GetCapacity() const { return m_uiCapacity; }
  // Hands the buffer to the caller, who frees it with _NiFree.
  char* Str() {
    m_bHandedOut = true;
    return m_pcData;
  }

 private:
  u32 MemRead(void* dst, u32 bytes);
  u32 MemWrite(const void* src, u32 bytes);
  static u32 ReadNoSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32*, u32);
  static u32 ReadAndSwap(NiBinaryStream* stream, void* buffer, u32 bytes, const u32* sizes, u32 num);
  static u32 WriteNoSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32*, u32);
  static u32 WriteAndSwap(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32* sizes, u32 num);

  char* m_pcData;
  u32 m_uiCursor = 0;
  u32 m_uiEnd;
  u32 m_uiCapacity;
  bool m_bCallerBuffer;
  bool m_bHandedOut = false;
  bool m_bWriteMode;
};
