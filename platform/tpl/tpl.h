#pragma once
// Host stand-in for the console's texture palette (TPL) library. A TPL file holds a table
// of texture descriptors, each naming a texture header (size, texel format, data) and an
// optional colour table; all numbers are big-endian and all links are file offsets. The
// console binds a palette in place by turning offsets into pointers; pointers do not fit
// the file's 32-bit fields here, so binding decodes the file into the palette object, after
// checking that every offset and every texture's data lie inside the file.
#include "platform/types.h"

constexpr u32 TPL_VERSION = 0x0020AF30u;
constexpr u32 TPL_HOST_MAX_DESCRIPTORS = 16;

// Texel formats.
enum {
  TPL_FMT_I4 = 0,
  TPL_FMT_I8 = 1,
  TPL_FMT_IA4 = 2,
  TPL_FMT_IA8 = 3,
  TPL_FMT_RGB565 = 4,
  TPL_FMT_RGB5A3 = 5,
  TPL_FMT_RGBA8 = 6,
  TPL_FMT_C4 = 8,
  TPL_FMT_C8 = 9,
  TPL_FMT_C14X2 = 10,
  TPL_FMT_CMPR = 14,
};

struct TPLHeader {
  u16 height;
  u16 width;
  u32 format;
  const u8* data;  // inside the bound file image
  u32 dataSize;    // bytes of texel data of every level to maxLOD (tiles rounded up)
  u32 wrapS;
  u32 wrapT;
  u32 minFilter;
  u32 magFilter;
  f32 LODBias;
  u8 edgeLODEnable;
  u8 minLOD;
  u8 maxLOD;
  u8 unpacked;
};

struct TPLClutHeader {
  u16 numEntries;
  u8 unpacked;
  u32 format;
  const u8* data;
};

struct TPLDescriptor {
  TPLHeader* textureHeader;
  TPLClutHeader* CLUTHeader;  // null when the texture has no colour table
};

struct TPLPalette {
  u32 versionNumber;
  u32 numDescriptors;
  TPLDescriptor descriptorArray[TPL_HOST_MAX_DESCRIPTORS];
  TPLHeader headers[TPL_HOST_MAX_DESCRIPTORS];
  TPLClutHeader cluts[TPL_HOST_MAX_DESCRIPTORS];
};

// Binds the file image (which must stay alive while the palette is used). Returns FALSE,
// leaving the palette empty, for a wrong version, more descriptors than the host holds, an
// unknown texel format or any offset or texture outside the image.
BOOL TPLBind(TPLPalette* palette, const void* image, u32 size);
// The descriptor of texture id, or null when the palette has no such texture.
TPLDescriptor* TPLGet(TPLPalette* palette, u32 id);

// Bytes of texel data of one texture (0 for an unknown format). Textures are stored in
// tiles (8 x 8 texels at 4 bits, 8 x 4 at 8 bits, 4 x 4 at 16 and 32 bits), so partial
// tiles count whole.
u32 TPLHostTextureSize(u32 format, u32 width, u32 height);
// Bytes of texel data of the first levels of a mipmapped texture (each level half the size
// of the one before, at least 1 by 1); 0 for an unknown format.
u32 TPLHostTextureSizeLevels(u32 format, u32 width, u32 height, u32 levels);
