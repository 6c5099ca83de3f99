#include "kit/renderer/NiTexture.h"

#include <cstring>

#include "kit/main/NiColor.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/system/NiTLiveList.h"
#include "platform/floatcast.h"

NiImplementRTTI(NiTexture, NiObjectNET);

NiTexture* NiTexture::ms_pkHead = nullptr;
NiTexture* NiTexture::ms_pkTail = nullptr;
NiCriticalSection NiTexture::ms_kTextureListCriticalSection;

NiTexture::NiTexture() {
  NiTLiveList<NiTexture>::Append(this, &NiTexture::m_pkPrev, &NiTexture::m_pkNext, ms_pkHead, ms_pkTail);
}

NiTexture::~NiTexture() {
  delete m_pkRendererData;
  NiTLiveList<NiTexture>::Remove(this, &NiTexture::m_pkPrev, &NiTexture::m_pkNext, ms_pkHead, ms_pkTail);
}

// ---------------------------------------------------------------------------------------------
// Replacement images

NiPixelFormat NiTexture::RendererData::ms_kReplacementFormat;
NiPointer<NiPixelData> NiTexture::RendererData::ms_aspReplacementData[REPLACEMENT_KINDS];
NiTexture::RendererData::TextureFailureCallback NiTexture::RendererData::ms_pfnTextureFailureCallback =
    NiTexture::RendererData::DefaultTextureFailureCallback;

namespace {
struct Replacement {
  NiColorA m_kA;
  NiColorA m_kB;
  u32 m_uiFaces;
};
constexpr Replacement kReplacements[NiTexture::RendererData::REPLACEMENT_KINDS] = {
    {{1, 0, 1, 1}, {1, 0, 1, 1}, 1}, {{0, 0, 1, 1}, {1, 1, 0, 1}, 1}, {{0, 1, 0, 1}, {1, 0, 0, 1}, 6},
    {{0, 1, 1, 1}, {1, 1, 0, 1}, 1}, {{1, 0, 0, 1}, {1, 1, 0, 1}, 1}, {{1, 0, 1, 1}, {1, 0, 1, 1}, 1},
    {{0, 1, 1, 1}, {0, 1, 1, 1}, 1}, {{0, 1, 0, 1}, {1, 1, 0, 1}, 6}, {{0, 1, 0, 1}, {1, 0, 1, 1}, 6},
    {{0, 1, 0, 1}, {0, 1, 1, 1}, 6},
};

// One pixel of the colour in the format, as little-endian bytes: each channel times 255 at its
// bit offset, cut to its width (masks in 64 bits, so 32-bit channels do not overflow).
void niPackColor(const NiColorA& color, const NiPixelFormat& format, u8* out, u32 bytes) {
  const NiPixelFormat::Component comps[4] = {NiPixelFormat::COMP_RED, NiPixelFormat::COMP_GREEN,
                                             NiPixelFormat::COMP_BLUE, NiPixelFormat::COMP_ALPHA};
  const f32 values[4] = {color.r, color.g, color.b, color.a};
  std::memset(out, 0, bytes);
  for (u32 c = 0; c < 4; ++c) {
    u32 offset = 0, bits = 0;
    if (!format.GetComponentPlacement(comps[c], offset, bits) || bits == 0) continue;
    const u64 value = u64(FloatToInt<u32>(values[c] * 255.0f)) & NiPixelFormat::GetMask(bits);
    for (u32 bit = 0; bit < bits && bit < 64; ++bit) {
      const u32 at = offset + bit;
      if (at / 8 < bytes && ((value >> bit) & 1)) out[at / 8] = static_cast<u8>(out[at / 8] | (1u << (at % 8)));
    }
  }
}
}  // namespace

NiPixelData* NiTexture::RendererData::GetReplacementData(NiTexture* texture, CreationFailure failure, bool) {
  if (!(failure & FAILURE_BIT)) return nullptr;
  if (!ms_pfnTextureFailureCallback) ms_pfnTextureFailureCallback = DefaultTextureFailureCallback;
  return ms_pfnTextureFailureCallback(texture, failure);
}

NiPixelData* NiTexture::RendererData::DefaultTextureFailureCallback(const NiMemObject* owner,
                                                                     CreationFailure failure) {
  const u32 kind = failure & ~FAILURE_BIT;
  if (kind >= REPLACEMENT_KINDS) return nullptr;
  if (!ms_aspReplacementData[kind]) {
    const Replacement& r = kReplacements[kind];
    ms_aspReplacementData[kind] = MakeDataFromColors(owner, r.m_kA, r.m_kB, ms_kReplacementFormat, r.m_uiFaces);
  }
  return ms_aspReplacementData[kind];
}

NiPixelData* NiTexture::RendererData::MakeDataFromColors(const NiMemObject* owner, const NiColorA& a,
                                                         const NiColorA& b, const NiPixelFormat& format, u32 faces) {
  constexpr u32 kSize = 32, kSquare = 16;
  auto* data = new (owner, nullptr, 0) NiPixelData(kSize, kSize, format, 1, faces);
  if (!data) return nullptr;
  const u32 bytes = format.GetBitsPerPixel() / 8u;
  u8 pixelA[16], pixelB[16];
  if (bytes == 0 || bytes > sizeof(pixelA)) return data;
  niPackColor(a, format, pixelA, bytes);
  niPackColor(b, format, pixelB, bytes);
  for (u32 f = 0; f < data->GetNumFaces(); ++f)
    for (u32 y = 0; y < kSize; ++y)
      for (u32 x = 0; x < kSize; ++x)
        if (u8* p = (*data)(x, y, 0, f)) std::memcpy(p, x / kSquare == y / kSquare ? pixelA : pixelB, bytes);
  return data;
}

void NiTexture::RendererData::_SDMInit(const NiMemObject* owner) {
  ms_kReplacementFormat = NiPixelFormat::RGBA32;
  DefaultTextureFailureCallback(owner, FAILURE_BIT);
}

void NiTexture::RendererData::_SDMShutdown() {
  for (NiPointer<NiPixelData>& slot : ms_aspReplacementData) slot = nullptr;
}
