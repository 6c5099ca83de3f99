#pragma once
// Bounded reads of a bank file's image: every field is checked to lie inside the image
// before it is read, and multi-byte fields are swapped when the file's byte order is not
// the machine's. Offsets are 64-bit so that offset + size never wraps.
#include <cstring>

#include "engine/core/Foundation/kEndian.h"
#include "engine/core/Foundation/kToken.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "platform/types.h"

class kBankImage {
 public:
  // Bank files are little-endian: whether this machine swaps their fields.
  static bool swapsBanks() { return kEndian::needsSwapping(kEndian::eLittleEndian, kEndian::eNativeEndian); }

  kBankImage(const u8* data, u32 size, bool swap) : m_pData(data), m_size(size), m_swap(swap) {}

  u32 getSize() const { return m_size; }
  const u8* getData() const { return m_pData; }
  bool contains(u64 offset, u64 bytes) const { return offset <= m_size && bytes <= m_size - offset; }

  bool readU8(u64 offset, u8& out) const {
    if (!contains(offset, 1)) return false;
    out = m_pData[offset];
    return true;
  }
  bool readU16(u64 offset, u16& out) const { return read(offset, out); }
  bool readU32(u64 offset, u32& out) const { return read(offset, out); }
  bool readS16(u64 offset, s16& out) const {
    u16 raw = 0;
    if (!read(offset, raw)) return false;
    out = static_cast<s16>(raw);
    return true;
  }
  bool readF32(u64 offset, float& out) const {
    u32 raw = 0;
    if (!read(offset, raw)) return false;
    std::memcpy(&out, &raw, sizeof(out));
    return true;
  }
  // The name at offset, ending at its NUL or after limit bytes (a full field); false when
  // it would run past the image.
  bool readName(u64 offset, u32 limit, kToken& out) const {
    if (!contains(offset, 0)) return false;
    const u64 room = m_size - offset;
    const u32 span = room < limit ? static_cast<u32>(room) : limit;
    const void* end = std::memchr(m_pData + offset, 0, span);
    u32 length = span;
    if (end != nullptr)
      length = static_cast<u32>(static_cast<const u8*>(end) - (m_pData + offset));
    else if (span < limit)
      return false;
    char shortText[64];
    if (length < sizeof(shortText)) {
      std::memcpy(shortText, m_pData + offset, length);
      shortText[length] = 0;
      out = kToken(shortText);
      return true;
    }
    ktArray<char> text;
    if (!text.setCount(static_cast<s32>(length) + 1)) return false;
    std::memcpy(text.getRaw(), m_pData + offset, length);
    text[static_cast<s32>(length)] = 0;
    out = kToken(text.getRaw());
    return true;
  }

 private:
  template <class T>
  bool read(u64 offset, T& out) const {
    if (!contains(offset, sizeof(T))) return false;
    std::memcpy(&out, m_pData + offset, sizeof(T));
    if (m_swap) out = swapped(out);
    return true;
  }
  static u16 swapped(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
  static u32 swapped(u32 v) { return __builtin_bswap32(v); }

  const u8* m_pData;
  u32 m_size;
  bool m_swap;
};
