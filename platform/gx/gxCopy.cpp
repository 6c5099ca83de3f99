// The embedded frame buffer, the copies out of it and PNG pictures of what was drawn.
#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/gx/gxInternal.h"
#include "platform/gx/gxTexture.h"

namespace {
using namespace gxhost;

struct Efb {
  std::vector<u32> color;  // red << 24 | green << 16 | blue << 8 | alpha
  std::vector<u32> depth;
};
Efb g_efb;

// The exact colours the display copy wrote into an external frame buffer, so that pictures
// of a frame need not go through its luma and colour-difference form; a copy of the bytes
// written tells whether the frame buffer still holds them.
struct DisplayShadow {
  const u8* dest = nullptr;
  u32 width = 0, lines = 0;
  std::vector<u8> written;
  std::vector<u32> rgba;

  // Forgets its frame buffer, keeping the storage.
  void forget() {
    dest = nullptr;
    width = lines = 0;
    written.clear();
    rgba.clear();
  }
};
constexpr u32 kShadows = 4;  // more than the frame buffers a game swaps between
DisplayShadow g_shadows[kShadows];
u32 g_nextShadow = 0;

DisplayShadow& shadowFor(const u8* dest) {
  for (DisplayShadow& s : g_shadows)
    if (s.dest == dest) return s;
  DisplayShadow& s = g_shadows[g_nextShadow];
  g_nextShadow = (g_nextShadow + 1) % kShadows;
  s.dest = dest;
  return s;
}

// Stores of one word over a run of pixels: the C library's wide-character fill, which writes
// at the speed of memset (a copy from a prepared row took twice as long, its loads competing
// with the stores).
void fillWords(u32* p, u64 count, u32 value) {
  if constexpr (sizeof(wchar_t) == sizeof(u32)) wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(value), count);
  else std::fill_n(p, count, value);
}

// False after a reset: the buffers, whose storage a reset keeps, are filled anew when first used.
bool g_efbReady = false;

void allocateEfb() {
  if (g_efbReady) return;
  g_efbReady = true;
  constexpr u64 kPixels = u64(GX_HOST_EFB_WIDTH) * GX_HOST_EFB_HEIGHT;
  g_efb.color.resize(kPixels);
  g_efb.depth.resize(kPixels);
  fillWords(g_efb.color.data(), kPixels, 0x000000FF);
  fillWords(g_efb.depth.data(), kPixels, 0xFFFFFF);
}
void settleClear();
// The frame buffer as drawing and reading see it: allocated, with any pending clear written.
void ensureEfb() {
  allocateEfb();
  settleClear();
}

// The rectangle limited to the embedded frame buffer.
Rect clipped(const Rect& r) {
  Rect c;
  c.left = std::min(r.left, GX_HOST_EFB_WIDTH);
  c.top = std::min(r.top, GX_HOST_EFB_HEIGHT);
  c.width = std::min(r.width, GX_HOST_EFB_WIDTH - c.left);
  c.height = std::min(r.height, GX_HOST_EFB_HEIGHT - c.top);
  return c;
}

// A clear that keeps colour or alpha: four pixels a step in a vector the compiler lowers to
// the host's SIMD registers.
void maskedFill(u32* c, u32 count, u32 keep, u32 fill) {
  using Quad = u32 __attribute__((vector_size(16)));
  const Quad keep4 = {keep, keep, keep, keep}, fill4 = {fill, fill, fill, fill};
  u32 x = 0;
  for (; x + 4 <= count; x += 4) {
    Quad q;
    std::memcpy(&q, c + x, sizeof q);
    q = (q & keep4) | fill4;
    std::memcpy(c + x, &q, sizeof q);
  }
  for (; x < count; ++x) c[x] = (c[x] & keep) | fill;
}

// What a clear writes, taken from the registers when the copy asked for it.
struct Clear {
  Rect rect;
  bool color = false, depth = false;
  u32 keep = 0, fill = 0, clearDepth = 0;
};

// A clear of whole rows is one run of the frame buffer.
void fillClear(const Clear& c) {
  const Rect& r = c.rect;
  const bool wholeRows = r.left == 0 && r.width == GX_HOST_EFB_WIDTH;
  const u32 runs = wholeRows ? 1 : r.height;
  const u64 run = wholeRows ? u64(r.width) * r.height : r.width;
  for (u32 i = 0; i < runs; ++i) {
    const u64 at = u64(r.top + i) * GX_HOST_EFB_WIDTH + r.left;
    if (c.color) {
      if (c.keep == 0) fillWords(&g_efb.color[at], run, c.fill);
      else maskedFill(&g_efb.color[at], static_cast<u32>(run), c.keep, c.fill);
    }
    if (c.depth) fillWords(&g_efb.depth[at], run, c.clearDepth);
  }
}

// The clears not yet written, oldest first: a frame no one keeps is cleared again by the next
// copies before anything reads the frame buffer, and then its clears are never written at all.
// A frame's copies clear in several shapes (a depth-only clear after a full one, smaller
// rectangles for texture copies), so the frame's whole set waits for the next frame's full clear.
constexpr u32 kMaxPendingClears = 8;
Clear g_pendingClears[kMaxPendingClears];
u32 g_pendingClearCount = 0;

// A display copy's exact colours still only in the frame buffer: taken when anything is next
// drawn, cleared or read there. A clear of every colour bit takes them for free: the shadow and
// the frame buffer swap storage, and the frame buffer gets back only what the clear leaves.
struct LazyShadow {
  DisplayShadow* shadow = nullptr;
  u32 width = 0;  // pixels copied a line
};
LazyShadow g_lazyShadow;

void keepShadowByCopy(DisplayShadow& s, u32 width) {
  for (u32 line = 0; line < s.lines; ++line) {
    u32* exact = s.rgba.data() + u64(line) * s.width;
    std::memcpy(exact, &g_efb.color[u64(line) * GX_HOST_EFB_WIDTH], width * sizeof(u32));
    std::fill(exact + width, exact + s.width, 0x000000FFu);
  }
}

void keepShadow(const Clear* next) {
  DisplayShadow* s = g_lazyShadow.shadow;
  if (!s) return;
  g_lazyShadow.shadow = nullptr;
  if (!next || !next->color || next->keep != 0) {
    keepShadowByCopy(*s, g_lazyShadow.width);
    return;
  }
  s->rgba.resize(g_efb.color.size());
  s->rgba.swap(g_efb.color);
  const Rect& r = next->rect;
  const u32* old = s->rgba.data();
  u32* efb = g_efb.color.data();
  for (u32 y = 0; y < GX_HOST_EFB_HEIGHT; ++y) {
    const u64 row = u64(y) * GX_HOST_EFB_WIDTH;
    if (y < r.top || y >= r.top + r.height) {
      std::memcpy(efb + row, old + row, GX_HOST_EFB_WIDTH * sizeof(u32));
    } else {
      std::memcpy(efb + row, old + row, r.left * sizeof(u32));
      const u32 end = r.left + r.width;
      std::memcpy(efb + row + end, old + row + end, (GX_HOST_EFB_WIDTH - end) * sizeof(u32));
    }
  }
}

// Writes the pending clears in order: before anything reads or draws into the frame buffer.
void settleClear() {
  if (g_pendingClearCount == 0 && !g_lazyShadow.shadow) return;  // the frequent case: every pixel read
  keepShadow(g_pendingClearCount ? &g_pendingClears[0] : nullptr);
  for (u32 i = 0; i < g_pendingClearCount; ++i) fillClear(g_pendingClears[i]);
  g_pendingClearCount = 0;
}

// Whether clear b, written after a, leaves nothing of a: b covers a's rectangle, writes depth
// where a did, and keeps no colour bit that a wrote.
bool supersedes(const Clear& b, const Clear& a) {
  const Rect &ra = a.rect, &rb = b.rect;
  const bool covers = rb.left <= ra.left && rb.top <= ra.top && rb.left + rb.width >= ra.left + ra.width &&
                      rb.top + rb.height >= ra.top + ra.height;
  return covers && (!a.depth || b.depth) && (!a.color || (b.color && (b.keep & ~a.keep) == 0));
}

void clearRect(const Rect& r) {
  const GpuRegisters& regs = registers();
  Clear c;
  c.rect = r;
  c.color = regs.colorUpdate || regs.alphaUpdate;
  c.depth = regs.zUpdate;
  c.keep = (regs.colorUpdate ? 0u : 0xFFFFFF00u) | (regs.alphaUpdate ? 0u : 0xFFu);
  c.fill = regs.clearColor & ~c.keep;
  c.clearDepth = regs.clearDepth;
  if (r.width == 0 || r.height == 0 || (!c.color && !c.depth)) return;
  // A clear that c supersedes leaves no trace once c is written, whatever was written between
  // them, since every clear only writes.
  const auto end = std::remove_if(g_pendingClears, g_pendingClears + g_pendingClearCount,
                                  [&](const Clear& a) { return supersedes(c, a); });
  g_pendingClearCount = static_cast<u32>(end - g_pendingClears);
  if (g_pendingClearCount == kMaxPendingClears) settleClear();
  g_pendingClears[g_pendingClearCount++] = c;
}

[[gnu::always_inline]] inline u8 clamp8(s32 v) { return static_cast<u8>(std::clamp(v, 0, 255)); }

// Studio-range luma of a texture copy's intensity formats.
[[gnu::always_inline]] inline u8 luma(u32 c) {
  const s32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255;
  return clamp8(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
}

u32 tiledSize(u32 width, u32 height, u32 format) {
  gxtex::Tile t{};
  if (!gxtex::tileOf(format, &t)) return 0;
  return ((width + t.width - 1) / t.width) * ((height + t.height - 1) / t.height) * t.bytes;
}

// Writes one texel of a texture copy into its tile (t is the format's tile).
[[gnu::always_inline]] inline void encodeTexel(u8* dest, u32 format, const gxtex::Tile& t, u32 tilesAcross, u32 x, u32 y,
                                               u32 c) {
  u8* tile = dest + (u64(y / t.height) * tilesAcross + x / t.width) * t.bytes;
  const u32 n = (y % t.height) * t.width + x % t.width;
  const u32 r = c >> 24, g = (c >> 16) & 255, b = (c >> 8) & 255, a = c & 255;
  auto put16 = [&](u32 v) {
    tile[2 * n] = static_cast<u8>(v >> 8);
    tile[2 * n + 1] = static_cast<u8>(v);
  };
  switch (format) {
    case GX_TF_RGBA8:
      tile[2 * n] = static_cast<u8>(a);
      tile[2 * n + 1] = static_cast<u8>(r);
      tile[32 + 2 * n] = static_cast<u8>(g);
      tile[32 + 2 * n + 1] = static_cast<u8>(b);
      break;
    case GX_TF_RGB565: put16((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
    case GX_TF_RGB5A3:
      if (a >= 224) put16(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      else put16((a >> 5) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
      break;
    case GX_TF_I8: tile[n] = luma(c); break;
    case GX_TF_IA8: put16(a << 8 | luma(c)); break;
    default: {  // I4
      const u32 i = luma(c) >> 4;
      tile[n / 2] = static_cast<u8>(n & 1 ? (tile[n / 2] & 0xF0) | i : (tile[n / 2] & 0x0F) | i << 4);
      break;
    }
  }
}
// The texels of a texture copy, one instance per format so that the tile's constant sizes
// turn the texel addressing into shifts.
template <u32 kFormat, u32 kTileWidth, u32 kTileHeight, u32 kTileBytes>
void copyTexels(u8* dest, const Rect& src, u32 width, u32 height, u32 tilesAcross) {
  constexpr gxtex::Tile tile{kTileWidth, kTileHeight, kTileBytes};
  for (u32 y = 0; y < height; ++y) {
    const u32* in = &g_efb.color[(src.top + y) * GX_HOST_EFB_WIDTH + src.left];
    for (u32 x = 0; x < width; ++x) encodeTexel(dest, kFormat, tile, tilesAcross, x, y, in[x]);
  }
}

// RGBA8 copies (the bloom's) a group of four texels at a time: their alpha-red and green-blue
// halves are eight bytes each in the tile row, from one byte shuffle in SIMD lanes, else written
// as two words.
void copyRgba8Texels(u8* dest, const Rect& src, u32 width, u32 height, u32 tilesAcross) {
  if constexpr (std::endian::native != std::endian::little) {
    copyTexels<GX_TF_RGBA8, 4, 4, 64>(dest, src, width, height, tilesAcross);
  } else {
    constexpr gxtex::Tile tile{4, 4, 64};
    const u32 groups = width / 4;
    for (u32 y = 0; y < height; ++y) {
      const u32* in = &g_efb.color[(src.top + y) * GX_HOST_EFB_WIDTH + src.left];
      u8* row = dest + u64(y >> 2) * tilesAcross * 64 + (y & 3) * 8;
      for (u32 g = splitRgba8Groups(in, groups, row); g < groups; ++g) {
        u64 ar = 0, gb = 0;
        for (u32 i = 0; i < 4; ++i) {
          const u32 c = in[4 * g + i];
          ar |= u64((c & 255) | (c >> 24) << 8) << (16 * i);
          gb |= u64(((c >> 16) & 255) | ((c >> 8) & 255) << 8) << (16 * i);
        }
        std::memcpy(row + u64(g) * 64, &ar, 8);
        std::memcpy(row + u64(g) * 64 + 32, &gb, 8);
      }
      for (u32 x = groups * 4; x < width; ++x) encodeTexel(dest, GX_TF_RGBA8, tile, tilesAcross, x, y, in[x]);
    }
  }
}
}  // namespace

namespace gxhost {

// The buffers keep their storage: a reset GPU's next frame buffer costs no system calls or page
// faults.
void resetEfb() {
  g_efbReady = false;
  g_pendingClearCount = 0;
  g_lazyShadow = LazyShadow{};
  for (DisplayShadow& s : g_shadows) s.forget();
  g_nextShadow = 0;
}

u32* efbColor() {
  ensureEfb();
  return g_efb.color.data();
}
u32* efbDepth() {
  ensureEfb();
  return g_efb.depth.data();
}

bool displayClearCoversAll() {
  const GpuRegisters& regs = registers();
  const Rect src = clipped(regs.dispSrc);
  return regs.colorUpdate && (regs.alphaUpdate || !efbHasAlpha()) && regs.zUpdate && src.left == 0 && src.top == 0 &&
         src.width == GX_HOST_EFB_WIDTH && src.height >= 480;
}

void copyDisplay(u8* dest, bool clear, bool drawn) {
  allocateEfb();
  const GpuRegisters& regs = registers();
  const Rect src = clipped(regs.dispSrc);
  const u32 width = std::min(regs.dispDstWidth, src.width) & ~1u;  // pixels go in pairs
  if (drawn && dest && width && src.height && regs.dispDstLines) {
    // This copy writes every line of dest's shadow: colours kept for the last copy to dest
    // would only be written over.
    if (g_lazyShadow.shadow && g_lazyShadow.shadow->dest == dest) g_lazyShadow.shadow = nullptr;
    settleClear();
    DisplayShadow& shadow = shadowFor(dest);
    shadow.width = regs.dispDstWidth;
    shadow.lines = regs.dispDstLines;
    shadow.rgba.resize(u64(shadow.width) * shadow.lines);
    // Lines that are the frame buffer's own rows are kept later (see keepShadow).
    const bool rowForLine = src.left == 0 && src.top == 0 && width == GX_HOST_EFB_WIDTH && src.height == regs.dispDstLines &&
                            shadow.width == GX_HOST_EFB_WIDTH;
    // The bytes the copy leaves in dest are kept as it writes them (GXHostGetDisplayCopy
    // compares them): a second store of each word, not a second pass over dest.
    shadow.written.resize(u64(shadow.width) * shadow.lines * 2);
    for (u32 line = 0; line < regs.dispDstLines; ++line) {
      // Lines scale to the destination by nearest source row.
      const u32 row = src.top + static_cast<u32>(u64(line) * src.height / regs.dispDstLines);
      const u32* in = &g_efb.color[row * GX_HOST_EFB_WIDTH + src.left];
      if (!rowForLine) {
        u32* exact = shadow.rgba.data() + u64(line) * shadow.width;
        std::memcpy(exact, in, width * sizeof(u32));
        std::fill(exact + width, exact + shadow.width, 0x000000FFu);
      }
      const u64 at = u64(line) * shadow.width * 2;
      encodeDisplayRow(in, width, dest + at, shadow.written.data() + at);
      if (width < shadow.width) std::memcpy(shadow.written.data() + at + width * 2, dest + at + width * 2, (shadow.width - width) * 2);
    }
    if (rowForLine) g_lazyShadow = LazyShadow{&shadow, width};
  }
  if (clear) clearRect(src);
}

void copyTexture(u8* dest, bool clear, bool drawn) {
  allocateEfb();
  const GpuRegisters& regs = registers();
  const Rect src = clipped(regs.texSrc);
  const u32 format = regs.texDstFormat;
  const bool known = format == GX_TF_RGBA8 || format == GX_TF_RGB565 || format == GX_TF_RGB5A3 || format == GX_TF_I8 ||
                     format == GX_TF_IA8 || format == GX_TF_I4;
  if (!known) {
    refuse("texture copy to format %u is not written on the host", format);
  } else if (dest && drawn) {
    settleClear();
    const u32 width = std::min(regs.texDstWidth, src.width);
    const u32 height = std::min(regs.texDstHeight, src.height);
    gxtex::Tile t{};
    gxtex::tileOf(format, &t);
    const u32 tilesAcross = (regs.texDstWidth + t.width - 1) / t.width;
    switch (format) {
      case GX_TF_RGBA8: copyRgba8Texels(dest, src, width, height, tilesAcross); break;
      case GX_TF_RGB565: copyTexels<GX_TF_RGB565, 4, 4, 32>(dest, src, width, height, tilesAcross); break;
      case GX_TF_RGB5A3: copyTexels<GX_TF_RGB5A3, 4, 4, 32>(dest, src, width, height, tilesAcross); break;
      case GX_TF_I8: copyTexels<GX_TF_I8, 8, 4, 32>(dest, src, width, height, tilesAcross); break;
      case GX_TF_IA8: copyTexels<GX_TF_IA8, 4, 4, 32>(dest, src, width, height, tilesAcross); break;
      default: copyTexels<GX_TF_I4, 8, 8, 32>(dest, src, width, height, tilesAcross); break;
    }
  }
  if (clear) clearRect(src);
}

}  // namespace gxhost

void GXPokeARGB(u16 x, u16 y, u32 argb) {
  if (x >= GX_HOST_EFB_WIDTH || y >= GX_HOST_EFB_HEIGHT) return;
  gxhost::releaseHeld(true);
  ensureEfb();
  g_efb.color[y * GX_HOST_EFB_WIDTH + x] = argb << 8 | argb >> 24;
}

u32 GXHostGetEfbPixel(u32 x, u32 y) {
  if (x >= GX_HOST_EFB_WIDTH || y >= GX_HOST_EFB_HEIGHT) return 0;
  gxhost::releaseHeld(true);
  ensureEfb();
  return g_efb.color[y * GX_HOST_EFB_WIDTH + x];
}

u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod) {
  if (!mipmap) return tiledSize(width, height, format);
  u32 total = 0;
  u32 w = width, h = height;
  for (u32 level = 0; level < std::max<u32>(maxLod, 1); ++level) {
    total += tiledSize(w, h, format);
    if (w == 1 && h == 1) break;
    w = std::max(w / 2, 1u);
    h = std::max(h / 2, 1u);
  }
  return total;
}

const u32* GXHostGetDisplayCopy(const void* xfb, u32* width, u32* lines) {
  if (g_lazyShadow.shadow && g_lazyShadow.shadow->dest == xfb) {
    keepShadowByCopy(*g_lazyShadow.shadow, g_lazyShadow.width);
    g_lazyShadow.shadow = nullptr;
  }
  for (const DisplayShadow& s : g_shadows) {
    if (!xfb || s.dest != xfb || s.rgba.empty()) continue;
    if (std::memcmp(s.dest, s.written.data(), s.written.size()) != 0) return nullptr;  // written over since
    if (width) *width = s.width;
    if (lines) *lines = s.lines;
    return s.rgba.data();
  }
  return nullptr;
}

BOOL GXHostWritePng(const char* path, const u32* pixels, u32 width, u32 height, u32 stride) {
  if (!path || !pixels || width == 0 || height == 0 || stride < width) {
    gxhost::refuse("PNG picture refused: no pixels or no size");
    return FALSE;
  }
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    gxhost::refuse("PNG picture %s cannot be written", path);
    return FALSE;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<u8> row(u64(width) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  else if (ok) {
    png_init_io(png, file);
    // Fixed settings and no time or text chunks: the same pixels give the same file.
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (u32 y = 0; y < height; ++y) {
      const u32* in = pixels + u64(y) * stride;
      for (u32 x = 0; x < width; ++x) {
        row[3 * x] = static_cast<u8>(in[x] >> 24);
        row[3 * x + 1] = static_cast<u8>(in[x] >> 16);
        row[3 * x + 2] = static_cast<u8>(in[x] >> 8);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  const bool closed = std::fclose(file) == 0;
  if (!ok || !closed) {
    gxhost::refuse("PNG picture %s could not be written", path);
    std::remove(path);
    return FALSE;
  }
  return TRUE;
}

BOOL GXHostDumpEfb(const char* path, u32 left, u32 top, u32 width, u32 height) {
  if (left >= GX_HOST_EFB_WIDTH || top >= GX_HOST_EFB_HEIGHT || width > GX_HOST_EFB_WIDTH - left ||
      height > GX_HOST_EFB_HEIGHT - top) {
    gxhost::refuse("frame buffer picture of %ux%u at %u,%u lies outside the frame buffer", width, height, left, top);
    return FALSE;
  }
  gxhost::releaseHeld(true);
  return GXHostWritePng(path, gxhost::efbColor() + top * GX_HOST_EFB_WIDTH + left, width, height, GX_HOST_EFB_WIDTH);
}
