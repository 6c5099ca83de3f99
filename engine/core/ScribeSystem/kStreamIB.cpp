#include "engine/core/ScribeSystem/kStreamIB.h"

#include <cstring>

u64 kStreamIB::getBytes(s32 size) {
  const char* p = take(size);
  if (p == nullptr) return 0;
  u64 value = 0;
  for (s32 i = 0; i < size; ++i) value = (value << 8) | static_cast<u8>(p[i]);
  return value;
}

void kStreamIB::stream(float& value) {
  const u32 bits = static_cast<u32>(getBytes(4));
  std::memcpy(&value, &bits, sizeof(value));
}

void kStreamIB::stream(double& value) {
  const u64 bits = getBytes(8);
  std::memcpy(&value, &bits, sizeof(value));
}

void kStreamIB::stream(v128& value) {
  for (s32 w = 0; w < 4; ++w) value.word[w] = static_cast<u32>(getBytes(4));
}

bool kStreamIB::stream(kString& value) {
  const s32 length = static_cast<s32>(static_cast<u32>(getBytes(4)));
  if (m_overrun) {
    value.empty();
    return true;
  }
  if (length < 0 || length > remaining()) {
    value.empty();
    return false;
  }
  if (length == 0) {
    value.empty();
    return true;
  }
  value.set(take(length), length);
  return true;
}
