#pragma once
// The kit's byte streams. Reads and writes go through a pair of hooks that a stream switches
// between plain and byte-swapping forms; each hook is told the sizes of the components it
// moves so that a swap reverses each component in place. The running position counts the
// bytes that passed through the hooks.
#include "kit/system/NiMemObject.h"

class NiBinaryStream : public NiMemObject {
 public:
  typedef u32 (*ReadFunction)(NiBinaryStream* stream, void* buffer, u32 bytes, const u32* componentSizes,
                              u32 numComponents);
  typedef u32 (*WriteFunction)(NiBinaryStream* stream, const void* buffer, u32 bytes, const u32* componentSizes,
                               u32 numComponents);

  NiBinaryStream() = default;
  virtual ~NiBinaryStream() = default;
  NiBinaryStream(const NiBinaryStream&) = delete;
  NiBinaryStream& operator=(const NiBinaryStream&) = delete;

  virtual explicit operator bool() const = 0;
  // Moves by a signed offset from the current position.
  virtual void Seek(int offset) = 0;
  virtual u32 GetPosition() const { return m_uiPosition; }
  // Bytes a reader can still have; 0xFFFFFFFF when the stream cannot tell.
  virtual u32 GetBytesLeft() const { return 0xFFFFFFFFu; }
  virtual void SetEndianSwap(bool swap) = 0;

  u32 Read(void* buffer, u32 bytes, const u32* componentSizes, u32 numComponents) {
    const u32 delivered = m_pfnReadHook(this, buffer, bytes, componentSizes, numComponents);
    m_uiPosition += delivered;
    return delivered;
  }
  u32 Write(const void* buffer, u32 bytes, const u32* componentSizes, u32 numComponents) {
    const u32 accepted = m_pfnWriteHook(this, buffer, bytes, componentSizes, numComponents);
    m_uiPosition += accepted;
    return accepted;
  }

  // One text line into buffer (at most maxLength - 1 characters and a terminator): the line
  // feed ends it and is not stored, carriage returns are dropped. Returns the bytes read.
  u32 GetLine(char* buffer, u32 maxLength);
  // Writes the characters without the terminator; returns how many were accepted.
  u32 PutS(const char* text);

  // When set, a NIF body in the other byte order than this machine's is refused.
  static bool GetEndianMatchHint() { return ms_bEndianMatchHint; }
  static void SetEndianMatchHint(bool match) { ms_bEndianMatchHint = match; }
  // Whether this machine stores the low byte first: a stream swaps when its data's byte order
  // differs from this, never on an assumption about the machine.
  static bool HostIsLittleEndian();

  // Reverses each component of the buffer in place, walking the size list over and over.
  // Stops before a component that would pass the byte count, and does nothing for an empty
  // list or one whose sizes are all 0.
  static void DoByteSwap(void* buffer, u32 bytes, const u32* componentSizes, u32 numComponents);

 protected:
  u32 m_uiPosition = 0;
  ReadFunction m_pfnReadHook = nullptr;
  WriteFunction m_pfnWriteHook = nullptr;

 private:
  static bool ms_bEndianMatchHint;
};
