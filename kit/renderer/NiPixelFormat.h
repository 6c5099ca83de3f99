#pragma once
// How one pixel of an image is laid out: a format kind, bits per pixel, byte order, tiling, a
// renderer hint and up to four component slots from the lowest bits up. The named formats are
// constants; code compares against them by equality, which ignores extra data and extra flags
// and lets a renderer hint of "any" match every hint.
#include "platform/types.h"

class NiStream;

class NiPixelFormat {
 public:
  enum Format : u32 {
    FORMAT_RGB = 0,
    FORMAT_RGBA = 1,
    FORMAT_PAL = 2,
    FORMAT_PALALPHA = 3,
    FORMAT_DXT1 = 4,
    FORMAT_DXT3 = 5,
    FORMAT_DXT5 = 6,
    FORMAT_BUMP = 8,
    FORMAT_BUMPLUMA = 9,
    FORMAT_ONE_CHANNEL = 11,
    FORMAT_TWO_CHANNEL = 12,
    FORMAT_DEPTH_STENCIL = 15,
    FORMAT_UNKNOWN = 16,
  };
  enum Component : u32 {
    COMP_RED = 0,
    COMP_GREEN = 1,
    COMP_BLUE = 2,
    COMP_ALPHA = 3,
    COMP_COMPRESSED = 4,
    COMP_OFFSET_U = 5,
    COMP_OFFSET_V = 6,
    COMP_OFFSET_W = 7,
    COMP_OFFSET_Q = 8,
    COMP_LUMA = 9,
    COMP_PADDING = 14,
    COMP_INTENSITY = 15,
    COMP_INDEX = 16,
    COMP_DEPTH = 17,
    COMP_STENCIL = 18,
    COMP_EMPTY = 19,
  };
  enum Representation : u32 {
    REP_NORM_INT = 0,
    REP_HALF = 1,
    REP_FLOAT = 2,
    REP_INDEX = 3,
    REP_COMPRESSED = 4,
    REP_UNKNOWN = 5,
  };
  enum Tiling : u32 { TILE_NONE = 0 };
  enum : u8 { FLAG_LITTLE_ENDIAN = 1 };
  static constexpr u32 RENDERER_HINT_ANY = 0xFFFFFFFFu;
  static constexpr u32 NUM_COMPS = 4;

  struct ComponentSlot {
    Component m_eComponent = COMP_EMPTY;
    Representation m_eRepresentation = REP_UNKNOWN;
    u8 m_ucBPC = 0;
    bool m_bComponentFlag = true;
    constexpr bool operator==(const ComponentSlot&) const = default;
  };

  // PAL8.
  constexpr NiPixelFormat() { m_akComponents[0] = {COMP_INDEX, REP_INDEX, 8, true}; }
  // Three components; bits per pixel is their sum and the fourth slot is empty.
  constexpr NiPixelFormat(Format format, Component c0, Representation r0, u8 b0, Component c1, Representation r1,
                          u8 b1, Component c2, Representation r2, u8 b2)
      : m_ucBitsPerPixel(static_cast<u8>(b0 + b1 + b2)), m_eFormat(format) {
    m_akComponents[0] = {c0, r0, b0, true};
    m_akComponents[1] = {c1, r1, b1, true};
    m_akComponents[2] = {c2, r2, b2, true};
  }

  constexpr void InitPixelFormat(Format format, u8 bitsPerPixel, Tiling tiling, bool littleEndian,
                                 u32 rendererHint, const ComponentSlot (&slots)[NUM_COMPS]) {
    m_eFormat = format;
    m_ucBitsPerPixel = bitsPerPixel;
    m_eTiling = tiling;
    m_ucFlags = littleEndian ? FLAG_LITTLE_ENDIAN : 0;
    m_uiRendererHint = rendererHint;
    m_uiExtraData = 0;
    m_uiExtraFlags = 0;
    for (u32 i = 0; i < NUM_COMPS; ++i) m_akComponents[i] = slots[i];
  }

  // Bits per pixel and the red, green, blue and alpha masks: the non-zero masks become the
  // components in increasing mask order, each with its bit count.
  static constexpr NiPixelFormat CreateFromRGBAMasks(u8 bitsPerPixel, u32 red, u32 green, u32 blue, u32 alpha);

  Format GetFormat() const { return m_eFormat; }
  u8 GetBitsPerPixel() const { return m_ucBitsPerPixel; }
  bool GetLittleEndian() const { return (m_ucFlags & FLAG_LITTLE_ENDIAN) != 0; }
  bool GetCompressed() const { return m_eFormat >= FORMAT_DXT1 && m_eFormat <= FORMAT_DXT5; }
  Tiling GetTiling() const { return m_eTiling; }
  u32 GetRendererHint() const { return m_uiRendererHint; }
  void SetRendererHint(u32 hint) { m_uiRendererHint = hint; }
  u32 GetExtraData() const { return m_uiExtraData; }
  void SetExtraData(u32 value) { m_uiExtraData = value; }
  u32 GetExtraFlags() const { return m_uiExtraFlags; }
  void SetExtraFlags(u32 value) { m_uiExtraFlags = value; }
  const ComponentSlot& GetComponent(u32 slot) const { return m_akComponents[slot < NUM_COMPS ? slot : 0]; }
  // The bit count of the first slot holding the component; 0 when none does.
  u8 GetBits(Component component) const;
  // Where the component sits: its bit offset and width (false when the format lacks it), and
  // its mask, computed in 64 bits so that 32-bit components do not overflow.
  bool GetComponentPlacement(Component component, u32& offset, u32& bits) const;
  static u64 GetMask(u32 bits) { return bits >= 64 ? ~u64(0) : (u64(1) << bits) - 1; }

  bool operator==(const NiPixelFormat& other) const;
  bool operator!=(const NiPixelFormat& other) const { return !(*this == other); }

  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;
  // Rebuilds the format from an old-style description: a named format where one matches,
  // otherwise the description with kind FORMAT_UNKNOWN.
  void ConvertOldPixelFormat(u32 oldFormat, u8 bitsPerPixel, u32 red, u32 green, u32 blue, u32 alpha);

  static const NiPixelFormat PAL4, PALA4, PAL8, PALA8, RGBA32, RGB24, RGBA16, BGRA16, BUMP16, BUMPLUMA32, DXT1, DXT3,
      DXT5, RGBA128, RGBA64, R32, RG32, RG64, R16, I8, A8, BGR233, BGRA2338, RGB555, BGR555, BGR565, RGBA5551,
      BGRA5551, BGRX5551, BGRA4444, BGRX4444, BGRA4443, BGR888, BGRA8888, ARGB8888, BGRX8888, RGBX8888, RGBA1010102,
      BGRA1010102, RGBA1010102F, GR1616, BUMPLUMA556, PA88, L8, L16, LA88, LA44, BUMPWQ8888, BUMP1616, BUMPW101111,
      BUMPLUMAX8888, BUMPWA1010102, RENDERERSPECIFICCOMPRESSED, RENDERERSPECIFIC16, RENDERERSPECIFIC32,
      RENDERERSPECIFIC64, DEPTH16, DEPTH32, STENCILDEPTH115, STENCILDEPTH824, XDEPTH824, STENCILXDEPTH4424;

  // The named formats in the order they are built, with their names.
  struct Named {
    const char* m_pcName;
    const NiPixelFormat* m_pkFormat;
  };
  static const Named* GetNamedFormats(u32& count);

 private:
  u8 m_ucFlags = FLAG_LITTLE_ENDIAN;
  u8 m_ucBitsPerPixel = 8;
  Format m_eFormat = FORMAT_PAL;
  Tiling m_eTiling = TILE_NONE;
  u32 m_uiRendererHint = RENDERER_HINT_ANY;
  u32 m_uiExtraData = 0;
  u32 m_uiExtraFlags = 0;
  ComponentSlot m_akComponents[NUM_COMPS];
};

constexpr NiPixelFormat NiPixelFormat::CreateFromRGBAMasks(u8 bitsPerPixel, u32 red, u32 green, u32 blue,
                                                           u32 alpha) {
  struct Entry {
    u32 mask;
    u8 bits;
    Component component;
  };
  auto count = [](u32 mask) {
    u8 n = 0;
    for (; mask; mask &= mask - 1) ++n;
    return n;
  };
  Entry entries[4] = {{red, count(red), COMP_RED},
                      {green, count(green), COMP_GREEN},
                      {blue, count(blue), COMP_BLUE},
                      {alpha, count(alpha), COMP_ALPHA}};
  for (u32 i = 0; i < 3; ++i) {
    if (!entries[i].mask) continue;
    for (u32 j = i + 1; j < 4; ++j)
      if (entries[i].mask > entries[j].mask) {
        const Entry t = entries[i];
        entries[i] = entries[j];
        entries[j] = t;
      }
  }
  ComponentSlot slots[NUM_COMPS] = {};
  u32 used = 0;
  for (const Entry& e : entries)
    if (e.mask) slots[used++] = {e.component, REP_NORM_INT, e.bits, true};
  NiPixelFormat format;
  format.InitPixelFormat(alpha ? FORMAT_RGBA : FORMAT_RGB, bitsPerPixel, TILE_NONE, true, RENDERER_HINT_ANY, slots);
  return format;
}
