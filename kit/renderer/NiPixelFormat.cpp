#include "kit/renderer/NiPixelFormat.h"

#include "kit/main/NiStream.h"

namespace {

using PF = NiPixelFormat;
using Slot = NiPixelFormat::ComponentSlot;

constexpr u32 kCurrentLayoutVersion = NiStream::GetVersion(10, 3, 0, 3);
constexpr u32 kExtraFlagsVersion = NiStream::GetVersion(10, 0, 1, 11);
constexpr u32 kFlagInKindVersion = NiStream::GetVersion(10, 0, 1, 0);
constexpr u32 kOldExtraFlagBit = 0x10000;

constexpr Slot kEmpty = {};

// Channel slots by letter: normalised integers unless marked.
constexpr Slot C(PF::Component c, u8 bits, PF::Representation r = PF::REP_NORM_INT, bool flag = true) {
  return {c, r, bits, flag};
}
constexpr Slot R(u8 b) { return C(PF::COMP_RED, b); }
constexpr Slot G(u8 b) { return C(PF::COMP_GREEN, b); }
constexpr Slot B(u8 b) { return C(PF::COMP_BLUE, b); }
constexpr Slot A(u8 b) { return C(PF::COMP_ALPHA, b); }
constexpr Slot P(u8 b) { return C(PF::COMP_INDEX, b, PF::REP_INDEX); }
constexpr Slot X(u8 b, PF::Representation r = PF::REP_UNKNOWN, bool flag = true) {
  return C(PF::COMP_PADDING, b, r, flag);
}
constexpr Slot U(u8 b) { return C(PF::COMP_OFFSET_U, b); }
constexpr Slot V(u8 b) { return C(PF::COMP_OFFSET_V, b); }
constexpr Slot W(u8 b) { return C(PF::COMP_OFFSET_W, b); }
constexpr Slot L(u8 b, bool flag = true) { return C(PF::COMP_LUMA, b, PF::REP_NORM_INT, flag); }
constexpr Slot D(u8 b) { return C(PF::COMP_DEPTH, b); }
constexpr Slot S(u8 b) { return C(PF::COMP_STENCIL, b); }
constexpr Slot Rf(u8 b) { return C(PF::COMP_RED, b, PF::REP_FLOAT); }
constexpr Slot Gf(u8 b) { return C(PF::COMP_GREEN, b, PF::REP_FLOAT); }
constexpr Slot Bf(u8 b) { return C(PF::COMP_BLUE, b, PF::REP_FLOAT); }
constexpr Slot Af(u8 b) { return C(PF::COMP_ALPHA, b, PF::REP_FLOAT); }
constexpr Slot Rh(u8 b) { return C(PF::COMP_RED, b, PF::REP_HALF); }
constexpr Slot Gh(u8 b) { return C(PF::COMP_GREEN, b, PF::REP_HALF); }
constexpr Slot Bh(u8 b) { return C(PF::COMP_BLUE, b, PF::REP_HALF); }
constexpr Slot Ah(u8 b) { return C(PF::COMP_ALPHA, b, PF::REP_HALF); }
constexpr Slot kCompressed = C(PF::COMP_COMPRESSED, 0, PF::REP_COMPRESSED);

constexpr PF F(PF::Format format, u8 bpp, Slot s0, Slot s1 = kEmpty, Slot s2 = kEmpty, Slot s3 = kEmpty) {
  PF f;
  const Slot slots[PF::NUM_COMPS] = {s0, s1, s2, s3};
  f.InitPixelFormat(format, bpp, PF::TILE_NONE, true, PF::RENDERER_HINT_ANY, slots);
  return f;
}

}  // namespace

// clang-format off
constinit const PF PF::PAL4 = F(FORMAT_PAL, 4, P(4));
constinit const PF PF::PALA4 = F(FORMAT_PALALPHA, 4, P(4));
constinit const PF PF::PAL8 = F(FORMAT_PAL, 8, P(8));
constinit const PF PF::PALA8 = F(FORMAT_PALALPHA, 8, P(8));
constinit const PF PF::RGBA32 = F(FORMAT_RGBA, 32, R(8), G(8), B(8), A(8));
constinit const PF PF::RGB24 = F(FORMAT_RGB, 24, R(8), G(8), B(8));
constinit const PF PF::RGBA16 = F(FORMAT_RGBA, 16, R(5), G(5), B(5), A(1));
constinit const PF PF::BGRA16 = F(FORMAT_RGBA, 16, B(5), G(5), R(5), A(1));
constinit const PF PF::BUMP16 = F(FORMAT_BUMP, 16, U(8), V(8));
constinit const PF PF::BUMPLUMA32 = F(FORMAT_BUMPLUMA, 32, U(8), V(8), L(8, false), X(8, REP_UNKNOWN, false));
constinit const PF PF::DXT1 = F(FORMAT_DXT1, 0, kCompressed);
constinit const PF PF::DXT3 = F(FORMAT_DXT3, 0, kCompressed);
constinit const PF PF::DXT5 = F(FORMAT_DXT5, 0, kCompressed);
constinit const PF PF::RGBA128 = F(FORMAT_RGBA, 128, Rf(32), Gf(32), Bf(32), Af(32));
constinit const PF PF::RGBA64 = F(FORMAT_RGBA, 64, Rh(16), Gh(16), Bh(16), Ah(16));
constinit const PF PF::R32 = F(FORMAT_ONE_CHANNEL, 32, Rf(32));
constinit const PF PF::RG32 = F(FORMAT_TWO_CHANNEL, 32, Rh(16), Gh(16));
constinit const PF PF::RG64 = F(FORMAT_TWO_CHANNEL, 64, Rf(32), Gf(32));
constinit const PF PF::R16 = F(FORMAT_ONE_CHANNEL, 16, Rh(16));
constinit const PF PF::I8 = F(FORMAT_ONE_CHANNEL, 8, C(COMP_INTENSITY, 8));
constinit const PF PF::A8 = F(FORMAT_ONE_CHANNEL, 8, A(8));
constinit const PF PF::BGR233 = F(FORMAT_RGB, 10, B(2), G(3), R(3), X(2));
constinit const PF PF::BGRA2338 = F(FORMAT_RGBA, 16, B(2), G(3), R(3), A(8));
constinit const PF PF::RGB555 = F(FORMAT_RGB, 16, R(5), G(5), B(5), X(1));
constinit const PF PF::BGR555 = F(FORMAT_RGB, 16, B(5), G(5), R(5), X(1));
constinit const PF PF::BGR565 = F(FORMAT_RGB, 16, B(5), G(6), R(5));
constinit const PF PF::RGBA5551 = F(FORMAT_RGBA, 16, R(5), G(5), B(5), A(1));
constinit const PF PF::BGRA5551 = F(FORMAT_RGBA, 16, B(5), G(5), R(5), A(1));
constinit const PF PF::BGRX5551 = F(FORMAT_RGB, 16, B(5), G(5), R(5), X(1));
constinit const PF PF::BGRA4444 = F(FORMAT_RGBA, 16, B(4), G(4), R(4), A(4));
constinit const PF PF::BGRX4444 = F(FORMAT_RGB, 16, B(4), G(4), R(4), X(4, REP_NORM_INT));
constinit const PF PF::BGRA4443 = CreateFromRGBAMasks(16, 0xF00, 0xF0, 0xF, 0x7000);
constinit const PF PF::BGR888 = F(FORMAT_RGB, 24, B(8), G(8), R(8));
constinit const PF PF::BGRA8888 = F(FORMAT_RGBA, 32, B(8), G(8), R(8), A(8));
constinit const PF PF::ARGB8888 = F(FORMAT_RGBA, 32, A(8), R(8), G(8), B(8));
constinit const PF PF::BGRX8888 = F(FORMAT_RGB, 32, B(8), G(8), R(8), X(8));
constinit const PF PF::RGBX8888 = F(FORMAT_RGB, 32, R(8), G(8), B(8), X(8));
constinit const PF PF::RGBA1010102 = F(FORMAT_RGBA, 32, R(10), G(10), B(10), A(2));
constinit const PF PF::BGRA1010102 = F(FORMAT_RGBA, 32, B(10), G(10), R(10), A(2));
constinit const PF PF::RGBA1010102F = F(FORMAT_RGBA, 32, Rf(10), Gf(10), Bf(10), A(2));
constinit const PF PF::GR1616 = F(FORMAT_TWO_CHANNEL, 32, G(16), R(16));
constinit const PF PF::BUMPLUMA556 = F(FORMAT_BUMPLUMA, 16, U(5), V(5), L(6, false), Slot{COMP_EMPTY, REP_UNKNOWN, 0, false});
constinit const PF PF::PA88 = F(FORMAT_TWO_CHANNEL, 16, P(8), A(8));
constinit const PF PF::L8 = F(FORMAT_ONE_CHANNEL, 8, L(8));
constinit const PF PF::L16 = F(FORMAT_ONE_CHANNEL, 16, L(16));
constinit const PF PF::LA88 = F(FORMAT_TWO_CHANNEL, 16, L(8), A(8));
constinit const PF PF::LA44 = F(FORMAT_TWO_CHANNEL, 8, L(4), A(4));
constinit const PF PF::BUMPWQ8888 = F(FORMAT_BUMP, 32, U(8), V(8), W(8), C(COMP_OFFSET_Q, 8));
constinit const PF PF::BUMP1616 = F(FORMAT_BUMP, 32, U(16), V(16));
constinit const PF PF::BUMPW101111 = F(FORMAT_BUMP, 32, U(10), V(11), W(11));
constinit const PF PF::BUMPLUMAX8888 = F(FORMAT_BUMPLUMA, 32, U(8), V(8), L(8, false), X(8, REP_UNKNOWN, false));
constinit const PF PF::BUMPWA1010102 = F(FORMAT_BUMP, 32, U(10), V(10), W(10), A(2));
constinit const PF PF::RENDERERSPECIFICCOMPRESSED = F(FORMAT_ONE_CHANNEL, 0, X(0));
constinit const PF PF::RENDERERSPECIFIC16 = F(FORMAT_ONE_CHANNEL, 16, X(16));
constinit const PF PF::RENDERERSPECIFIC32 = F(FORMAT_ONE_CHANNEL, 32, X(32));
constinit const PF PF::RENDERERSPECIFIC64 = F(FORMAT_ONE_CHANNEL, 64, X(64));
constinit const PF PF::DEPTH16 = F(FORMAT_DEPTH_STENCIL, 16, D(16));
constinit const PF PF::DEPTH32 = F(FORMAT_DEPTH_STENCIL, 32, D(32));
constinit const PF PF::STENCILDEPTH115 = F(FORMAT_DEPTH_STENCIL, 16, S(1), D(15));
constinit const PF PF::STENCILDEPTH824 = F(FORMAT_DEPTH_STENCIL, 32, S(8), D(24));
constinit const PF PF::XDEPTH824 = F(FORMAT_DEPTH_STENCIL, 32, X(8, REP_NORM_INT), D(24));
constinit const PF PF::STENCILXDEPTH4424 = F(FORMAT_DEPTH_STENCIL, 32, S(4), X(4, REP_NORM_INT), D(24));
// clang-format on

namespace {
#define NI_NAMED(n) {#n, &NiPixelFormat::n}
const NiPixelFormat::Named kNamed[] = {
    NI_NAMED(PAL4),          NI_NAMED(PALA4),         NI_NAMED(PAL8),
    NI_NAMED(PALA8),         NI_NAMED(RGBA32),        NI_NAMED(RGB24),
    NI_NAMED(RGBA16),        NI_NAMED(BGRA16),        NI_NAMED(BUMP16),
    NI_NAMED(BUMPLUMA32),    NI_NAMED(DXT1),          NI_NAMED(DXT3),
    NI_NAMED(DXT5),          NI_NAMED(RGBA128),       NI_NAMED(RGBA64),
    NI_NAMED(R32),           NI_NAMED(RG32),          NI_NAMED(RG64),
    NI_NAMED(R16),           NI_NAMED(I8),            NI_NAMED(A8),
    NI_NAMED(BGR233),        NI_NAMED(BGRA2338),      NI_NAMED(RGB555),
    NI_NAMED(BGR555),        NI_NAMED(BGR565),        NI_NAMED(RGBA5551),
    NI_NAMED(BGRA5551),      NI_NAMED(BGRX5551),      NI_NAMED(BGRA4444),
    NI_NAMED(BGRX4444),      NI_NAMED(BGRA4443),      NI_NAMED(BGR888),
    NI_NAMED(BGRA8888),      NI_NAMED(ARGB8888),      NI_NAMED(BGRX8888),
    NI_NAMED(RGBX8888),      NI_NAMED(RGBA1010102),   NI_NAMED(BGRA1010102),
    NI_NAMED(RGBA1010102F),  NI_NAMED(GR1616),        NI_NAMED(BUMPLUMA556),
    NI_NAMED(PA88),          NI_NAMED(L8),            NI_NAMED(L16),
    NI_NAMED(LA88),          NI_NAMED(LA44),          NI_NAMED(BUMPWQ8888),
    NI_NAMED(BUMP1616),      NI_NAMED(BUMPW101111),   NI_NAMED(BUMPLUMAX8888),
    NI_NAMED(BUMPWA1010102), NI_NAMED(RENDERERSPECIFICCOMPRESSED), NI_NAMED(RENDERERSPECIFIC16),
    NI_NAMED(RENDERERSPECIFIC32), NI_NAMED(RENDERERSPECIFIC64), NI_NAMED(DEPTH16),
    NI_NAMED(DEPTH32),       NI_NAMED(STENCILDEPTH115), NI_NAMED(STENCILDEPTH824),
    NI_NAMED(XDEPTH824),     NI_NAMED(STENCILXDEPTH4424),
};
#undef NI_NAMED

}  // namespace

const NiPixelFormat::Named* NiPixelFormat::GetNamedFormats(u32& count) {
  count = sizeof(kNamed) / sizeof(kNamed[0]);
  return kNamed;
}

u8 NiPixelFormat::GetBits(Component component) const {
  for (const ComponentSlot& slot : m_akComponents)
    if (slot.m_eComponent == component) return slot.m_ucBPC;
  return 0;
}

bool NiPixelFormat::GetComponentPlacement(Component component, u32& offset, u32& bits) const {
  offset = 0;
  for (const ComponentSlot& slot : m_akComponents) {
    if (slot.m_eComponent == component) {
      bits = slot.m_ucBPC;
      return true;
    }
    offset += slot.m_ucBPC;
  }
  bits = 0;
  return false;
}

bool NiPixelFormat::operator==(const NiPixelFormat& other) const {
  if (m_eFormat != other.m_eFormat || m_ucFlags != other.m_ucFlags || m_eTiling != other.m_eTiling ||
      m_ucBitsPerPixel != other.m_ucBitsPerPixel)
    return false;
  if (m_uiRendererHint != other.m_uiRendererHint && m_uiRendererHint != RENDERER_HINT_ANY &&
      other.m_uiRendererHint != RENDERER_HINT_ANY)
    return false;
  for (u32 i = 0; i < NUM_COMPS; ++i)
    if (!(m_akComponents[i] == other.m_akComponents[i])) return false;
  return true;
}

void NiPixelFormat::LoadBinary(NiStream& stream) {
  const u32 version = stream.GetFileVersion();
  if (version >= kCurrentLayoutVersion) {
    m_eFormat = static_cast<Format>(NiStreamLoadValue<u32>(stream));
    m_ucBitsPerPixel = NiStreamLoadValue<u8>(stream);
    m_uiRendererHint = NiStreamLoadValue<u32>(stream);
    m_uiExtraData = NiStreamLoadValue<u32>(stream);
    m_ucFlags = NiStreamLoadValue<u8>(stream);
    m_eTiling = static_cast<Tiling>(NiStreamLoadValue<u32>(stream));
    if (version >= NiStream::ms_uiHalcyraBaseVersion && version <= NiStream::ms_uiHalcyraLatestVersion)
      m_uiExtraFlags = NiStreamLoadValue<u32>(stream);
    for (ComponentSlot& slot : m_akComponents) {
      slot.m_eComponent = static_cast<Component>(NiStreamLoadValue<u32>(stream));
      slot.m_eRepresentation = static_cast<Representation>(NiStreamLoadValue<u32>(stream));
      slot.m_ucBPC = NiStreamLoadValue<u8>(stream);
      slot.m_bComponentFlag = NiStreamLoadValue<u8>(stream) != 0;
    }
    return;
  }
  u32 oldFormat = NiStreamLoadValue<u32>(stream);
  u32 masks[4];
  for (u32& mask : masks) mask = NiStreamLoadValue<u32>(stream);
  const u8 bitsPerPixel = static_cast<u8>(NiStreamLoadValue<u32>(stream));
  NiStreamLoadValue<u32>(stream);
  NiStreamLoadValue<u32>(stream);
  u32 extraFlags = 0;
  if (version >= kExtraFlagsVersion) {
    extraFlags = NiStreamLoadValue<u32>(stream);
  } else if (version == kFlagInKindVersion && (oldFormat & kOldExtraFlagBit)) {
    extraFlags = 1;
    oldFormat &= ~kOldExtraFlagBit;
  }
  ConvertOldPixelFormat(oldFormat, bitsPerPixel, masks[0], masks[1], masks[2], masks[3]);
  m_uiExtraFlags = extraFlags;
}

void NiPixelFormat::SaveBinary(NiStream& stream) const {
  NiStreamSaveBinary(stream, static_cast<u32>(m_eFormat));
  NiStreamSaveBinary(stream, m_ucBitsPerPixel);
  NiStreamSaveBinary(stream, m_uiRendererHint);
  NiStreamSaveBinary(stream, m_uiExtraData);
  NiStreamSaveBinary(stream, m_ucFlags);
  NiStreamSaveBinary(stream, static_cast<u32>(m_eTiling));
  NiStreamSaveBinary(stream, m_uiExtraFlags);
  for (const ComponentSlot& slot : m_akComponents) {
    NiStreamSaveBinary(stream, static_cast<u32>(slot.m_eComponent));
    NiStreamSaveBinary(stream, static_cast<u32>(slot.m_eRepresentation));
    NiStreamSaveBinary(stream, slot.m_ucBPC);
    NiStreamSaveBinary(stream, static_cast<u8>(slot.m_bComponentFlag ? 1 : 0));
  }
}

void NiPixelFormat::ConvertOldPixelFormat(u32 oldFormat, u8 bitsPerPixel, u32 red, u32 green, u32 blue, u32 alpha) {
  m_ucFlags = FLAG_LITTLE_ENDIAN;
  m_ucBitsPerPixel = bitsPerPixel;
  m_eFormat = static_cast<Format>(oldFormat);
  m_eTiling = TILE_NONE;
  m_uiRendererHint = RENDERER_HINT_ANY;
  m_uiExtraData = 0;
  auto masks = [&](u32 r, u32 g, u32 b, u32 a) { return red == r && green == g && blue == b && alpha == a; };
  const NiPixelFormat* match = nullptr;
  switch (oldFormat) {
    case FORMAT_RGB:
      if (bitsPerPixel == 16 && masks(0xF800, 0x7E0, 0x1F, 0)) match = &BGR565;
      if (bitsPerPixel == 24 && masks(0xFF, 0xFF00, 0xFF0000, 0)) match = &RGB24;
      if (bitsPerPixel == 24 && masks(0xFF0000, 0xFF00, 0xFF, 0)) match = &BGR888;
      break;
    case FORMAT_RGBA:
      if (bitsPerPixel == 16 && masks(0x1F, 0x3E0, 0x7C00, 0x8000)) match = &RGBA16;
      if (bitsPerPixel == 16 && masks(0x7C00, 0x3E0, 0x1F, 0x8000)) match = &BGRA16;
      if (bitsPerPixel == 16 && masks(0xF00, 0xF0, 0xF, 0xF000)) match = &BGRA4444;
      if (bitsPerPixel == 32) match = masks(0xFF0000, 0xFF00, 0xFF, 0xFF000000) ? &BGRA8888 : &RGBA32;
      break;
    case FORMAT_PAL:
      match = bitsPerPixel == 4 ? &PAL4 : bitsPerPixel == 8 ? &PAL8 : nullptr;
      break;
    case FORMAT_PALALPHA:
      match = bitsPerPixel == 4 ? &PALA4 : bitsPerPixel == 8 ? &PALA8 : nullptr;
      break;
    case FORMAT_DXT1: match = &DXT1; break;
    case FORMAT_DXT3: match = &DXT3; break;
    case FORMAT_DXT5: match = &DXT5; break;
    case FORMAT_BUMP: match = &BUMP16; break;
    case FORMAT_BUMPLUMA: match = &BUMPLUMA32; break;
    default: break;
  }
  if (match)
    *this = *match;
  else
    m_eFormat = FORMAT_UNKNOWN;
}
