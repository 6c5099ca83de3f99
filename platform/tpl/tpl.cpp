#include "platform/tpl/tpl.h"

#include <cstring>

namespace {

constexpr u32 kTplFileHeaderSize = 12;
constexpr u32 kTplDescriptorSize = 8;
constexpr u32 kTplTextureHeaderSize = 36;
constexpr u32 kTplClutHeaderSize = 12;

u32 tplReadBE32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}
u16 tplReadBE16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }

// True when [offset, offset + length) lies inside a file of the given size.
bool tplInside(u32 size, u32 offset, u64 length) { return offset <= size && length <= static_cast<u64>(size) - offset; }

struct TplTile {
  u32 width, height, bitsPerTexel;
};

bool tplTileOf(u32 format, TplTile& tile) {
  switch (format) {
    case TPL_FMT_I4: case TPL_FMT_C4: case TPL_FMT_CMPR: tile = {8, 8, 4}; return true;
    case TPL_FMT_I8: case TPL_FMT_IA4: case TPL_FMT_C8: tile = {8, 4, 8}; return true;
    case TPL_FMT_IA8: case TPL_FMT_RGB565: case TPL_FMT_RGB5A3: case TPL_FMT_C14X2: tile = {4, 4, 16}; return true;
    case TPL_FMT_RGBA8: tile = {4, 4, 32}; return true;
    default: return false;
  }
}

}  // namespace

u32 TPLHostTextureSize(u32 format, u32 width, u32 height) {
  TplTile tile;
  if (!tplTileOf(format, tile)) return 0;
  const u64 w = (static_cast<u64>(width) + tile.width - 1) / tile.width * tile.width;
  const u64 h = (static_cast<u64>(height) + tile.height - 1) / tile.height * tile.height;
  const u64 bytes = w * h * tile.bitsPerTexel / 8;
  return bytes > 0xFFFFFFFFu ? 0 : static_cast<u32>(bytes);
}

u32 TPLHostTextureSizeLevels(u32 format, u32 width, u32 height, u32 levels) {
  u64 total = 0;
  for (u32 level = 0; level < levels; ++level) {
    const u32 w = width >> level ? width >> level : 1;
    const u32 h = height >> level ? height >> level : 1;
    const u32 bytes = TPLHostTextureSize(format, level < 32 ? w : 1, level < 32 ? h : 1);
    if (bytes == 0) return 0;
    total += bytes;
  }
  return total > 0xFFFFFFFFu ? 0 : static_cast<u32>(total);
}

BOOL TPLBind(TPLPalette* palette, const void* image, u32 size) {
  if (!palette) return FALSE;
  std::memset(palette, 0, sizeof *palette);
  const u8* file = static_cast<const u8*>(image);
  if (!file || size < kTplFileHeaderSize) return FALSE;
  const u32 version = tplReadBE32(file);
  const u32 count = tplReadBE32(file + 4);
  const u32 table = tplReadBE32(file + 8);
  if (version != TPL_VERSION || count > TPL_HOST_MAX_DESCRIPTORS) return FALSE;
  if (!tplInside(size, table, static_cast<u64>(count) * kTplDescriptorSize)) return FALSE;
  TPLPalette bound{};
  bound.versionNumber = version;
  bound.numDescriptors = count;
  for (u32 i = 0; i < count; ++i) {
    const u8* d = file + table + i * kTplDescriptorSize;
    const u32 headerAt = tplReadBE32(d);
    const u32 clutAt = tplReadBE32(d + 4);
    if (!tplInside(size, headerAt, kTplTextureHeaderSize)) return FALSE;
    const u8* h = file + headerAt;
    TPLHeader& header = bound.headers[i];
    header.height = tplReadBE16(h);
    header.width = tplReadBE16(h + 2);
    header.format = tplReadBE32(h + 4);
    const u32 dataAt = tplReadBE32(h + 8);
    header.wrapS = tplReadBE32(h + 12);
    header.wrapT = tplReadBE32(h + 16);
    header.minFilter = tplReadBE32(h + 20);
    header.magFilter = tplReadBE32(h + 24);
    const u32 biasBits = tplReadBE32(h + 28);
    std::memcpy(&header.LODBias, &biasBits, sizeof biasBits);
    header.edgeLODEnable = h[32];
    header.minLOD = h[33];
    header.maxLOD = h[34];
    header.unpacked = h[35];
    // Mipmap levels follow level 0, each in whole tiles.
    header.dataSize = TPLHostTextureSizeLevels(header.format, header.width, header.height, header.maxLOD + 1u);
    if (header.dataSize == 0 || !tplInside(size, dataAt, header.dataSize)) return FALSE;
    header.data = file + dataAt;
    bound.descriptorArray[i].textureHeader = &palette->headers[i];
    if (clutAt != 0) {
      if (!tplInside(size, clutAt, kTplClutHeaderSize)) return FALSE;
      const u8* c = file + clutAt;
      TPLClutHeader& clut = bound.cluts[i];
      clut.numEntries = tplReadBE16(c);
      clut.unpacked = c[2];
      clut.format = tplReadBE32(c + 4);
      const u32 clutDataAt = tplReadBE32(c + 8);
      if (!tplInside(size, clutDataAt, static_cast<u64>(clut.numEntries) * 2)) return FALSE;
      clut.data = file + clutDataAt;
      bound.descriptorArray[i].CLUTHeader = &palette->cluts[i];
    }
  }
  *palette = bound;
  return TRUE;
}

TPLDescriptor* TPLGet(TPLPalette* palette, u32 id) {
  if (!palette || id >= palette->numDescriptors) return nullptr;
  return &palette->descriptorArray[id];
}
