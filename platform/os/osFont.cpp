#include <atomic>
#include <cstdint>

#include "platform/os/os.h"

namespace {
std::atomic<u16> g_encode{OS_FONT_ENCODE_ANSI};
std::atomic<u32> g_initCount{0};
}  // namespace

u16 OSGetFontEncode() { return g_encode.load(); }

BOOL OSInitFont(OSFontHeader* font) {
  if (font == nullptr || (reinterpret_cast<uintptr_t>(font) & 31u) != 0) return FALSE;
  const bool sjis = g_encode.load() == OS_FONT_ENCODE_SJIS;
  // Printable single-byte characters in a 16 x 14 sheet of 12 x 24 cells; the double-byte
  // table would run to 0x8000 codes.
  font->encoding = sjis ? OS_FONT_ENCODE_SJIS : OS_FONT_ENCODE_ANSI;
  font->firstChar = 0x20;
  font->lastChar = sjis ? 0x7FFF : 0xFF;
  font->cellWidth = 12;
  font->cellHeight = 24;
  font->sheetColumns = 16;
  font->sheetRows = 14;
  font->bufferSize = sjis ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
  g_initCount.fetch_add(1);
  return TRUE;
}

void OSHostSetFontEncode(u16 encode) { g_encode.store(encode); }
u32 OSHostGetFontInitCount() { return g_initCount.load(); }
void OSHostResetFont() {
  g_encode.store(OS_FONT_ENCODE_ANSI);
  g_initCount.store(0);
}
