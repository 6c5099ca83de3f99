#include "kit/system/NiBinaryStream.h"

#include <bit>
#include <utility>

bool NiBinaryStream::ms_bEndianMatchHint = false;

bool NiBinaryStream::HostIsLittleEndian() { return std::endian::native == std::endian::little; }

void NiBinaryStream::DoByteSwap(void* buffer, u32 bytes, const u32* componentSizes, u32 numComponents) {
  if (!buffer || !componentSizes || numComponents == 0) return;
  u32 pass = 0;
  bool swaps = false;
  for (u32 i = 0; i < numComponents; ++i) {
    pass += componentSizes[i];
    swaps = swaps || componentSizes[i] == 2 || componentSizes[i] == 4 || componentSizes[i] == 8;
  }
  // Byte runs (pixels, strings) have nothing to swap: leave them without walking them.
  if (pass == 0 || !swaps) return;
  u8* p = static_cast<u8*>(buffer);
  u32 done = 0;
  for (;;) {
    for (u32 i = 0; i < numComponents; ++i) {
      const u32 size = componentSizes[i];
      if (size > bytes - done) return;
      if (size == 2 || size == 4 || size == 8)
        for (u32 a = 0, b = size - 1; a < b; ++a, --b) std::swap(p[done + a], p[done + b]);
      done += size;
    }
    if (done >= bytes) return;
  }
}

u32 NiBinaryStream::GetLine(char* buffer, u32 maxLength) {
  static const u32 kByte = 1;
  u32 stored = 0;
  u32 read = 0;
  while (stored + 1 < maxLength) {
    char c;
    const u32 got = Read(&c, 1, &kByte, 1);
    if (got != 1) break;
    read += got;
    if (c == '\n') break;
    if (c == '\r') continue;
    buffer[stored++] = c;
  }
  if (maxLength > 0) buffer[stored] = '\0';
  return read;
}

u32 NiBinaryStream::PutS(const char* text) {
  static const u32 kByte = 1;
  u32 written = 0;
  for (; text && text[written]; ++written)
    if (Write(&text[written], 1, &kByte, 1) != 1) break;
  return written;
}
