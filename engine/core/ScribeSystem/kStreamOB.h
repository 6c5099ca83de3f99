#pragma once
// Binary output: multi-byte values most significant byte first, or reversed when swapping.
#include "engine/core/Foundation/kString.h"
#include "engine/core/ScribeSystem/kCharStream.h"
#include "engine/core/ScribeSystem/v128.h"

class kStreamOB : public kCharStream {
 public:
  explicit kStreamOB(bool swap) : m_swap(swap) {}

  void stream(bool value) { put8(value ? 1 : 0); }
  void stream(char value) { put8(static_cast<u8>(value)); }
  void stream(signed char value) { put8(static_cast<u8>(value)); }
  void stream(unsigned char value) { put8(value); }
  void stream(short value) { putBytes(static_cast<u64>(static_cast<u16>(value)), 2); }
  void stream(unsigned short value) { putBytes(value, 2); }
  void stream(s32 value) { putBytes(static_cast<u32>(value), 4); }
  void stream(u32 value) { putBytes(value, 4); }
  void stream(u64 value) { putBytes(value, 8); }
  void stream(float value);
  void stream(double value);
  void stream(const v128& value);
  void stream(const kString& value);

  bool swaps() const { return m_swap; }

 private:
  void put8(u8 value) { write(reinterpret_cast<const char*>(&value), 1); }
  // The low size bytes of value, big-endian unless swapping.
  void putBytes(u64 value, s32 size);

  bool m_swap;
};
