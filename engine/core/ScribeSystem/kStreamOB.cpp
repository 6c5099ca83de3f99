#include "engine/core/ScribeSystem/kStreamOB.h"

#include <cstring>

void kStreamOB::putBytes(u64 value, s32 size) {
  char bytes[8];
  for (s32 i = 0; i < size; ++i) {
    const s32 shift = 8 * (size - 1 - i);
    bytes[m_swap ? size - 1 - i : i] = static_cast<char>((value >> shift) & 0xFF);
  }
  write(bytes, size);
}

void kStreamOB::stream(float value) {
  u32 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  putBytes(bits, 4);
}

void kStreamOB::stream(double value) {
  u64 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  putBytes(bits, 8);
}

void kStreamOB::stream(const v128& value) {
  // The four words in memory order; swapping reverses all sixteen bytes as one unit.
  char bytes[16];
  for (s32 w = 0; w < 4; ++w)
    for (s32 b = 0; b < 4; ++b) bytes[w * 4 + b] = static_cast<char>((value.word[w] >> (24 - 8 * b)) & 0xFF);
  if (m_swap) {
    for (s32 i = 0; i < 8; ++i) {
      const char t = bytes[i];
      bytes[i] = bytes[15 - i];
      bytes[15 - i] = t;
    }
  }
  write(bytes, 16);
}

void kStreamOB::stream(const kString& value) {
  putBytes(static_cast<u32>(value.length()), 4);
  write(value.str(), value.length());
}
