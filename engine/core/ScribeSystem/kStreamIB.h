#pragma once
// Binary input, read in place from a buffer it does not own. Multi-byte values are taken
// most significant byte first, as written. Every read checks the bytes left: a read past the
// end yields zero and marks the stream overrun.
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/kCharStream.h"
#include "engine/core/ScribeSystem/v128.h"

class kStreamIB : public kCharStream {
 public:
  explicit kStreamIB(bool swap) : m_pData(nullptr), m_size(0), m_position(0), m_swap(swap), m_overrun(false) {}

  // Reads from data in place; the bytes must stay valid while they are read.
  void attach(const char* data, s32 size) {
    m_pData = data;
    m_size = size;
    m_position = 0;
    m_overrun = false;
  }
  // Reads from the stream's own buffer.
  void attachOwnBuffer() { attach(getBuffer().getRaw(), getBuffer().getCount()); }

  void stream(bool& value) { value = get8() != 0; }
  void stream(char& value) { value = static_cast<char>(get8()); }
  void stream(signed char& value) { value = static_cast<signed char>(get8()); }
  void stream(unsigned char& value) { value = get8(); }
  void stream(short& value) { value = static_cast<short>(static_cast<u16>(getBytes(2))); }
  void stream(unsigned short& value) { value = static_cast<unsigned short>(getBytes(2)); }
  void stream(s32& value) { value = static_cast<s32>(static_cast<u32>(getBytes(4))); }
  void stream(u32& value) { value = static_cast<u32>(getBytes(4)); }
  void stream(u64& value) { value = getBytes(8); }
  void stream(float& value);
  void stream(double& value);
  void stream(v128& value);
  // False for a negative length or one longer than the bytes left (the string is emptied).
  bool stream(kString& value);

  s32 remaining() const { return m_size - m_position; }
  bool overrun() const { return m_overrun; }

 private:
  // The next n bytes, or null (and overrun) when fewer are left.
  const char* take(s32 n) {
    if (m_overrun || n > m_size - m_position) {
      m_overrun = true;
      return nullptr;
    }
    const char* p = m_pData + m_position;
    m_position += n;
    return p;
  }
  u8 get8() {
    const char* p = take(1);
    return p != nullptr ? static_cast<u8>(*p) : 0;
  }
  u64 getBytes(s32 size);

  const char* m_pData;
  s32 m_size;
  s32 m_position;
  [[maybe_unused]] bool m_swap;  // kept; archives are read as they stand
  bool m_overrun;
};
