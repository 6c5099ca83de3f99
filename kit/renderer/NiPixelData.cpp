#include "kit/renderer/NiPixelData.h"

#include <cstring>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiRenderer.h"
#include "kit/system/NiMemManager.h"
#include "kit/system/NiTLiveList.h"

NiImplementRTTI(NiPalette, NiObject);
NiImplementRTTI(NiPixelData, NiObject);

namespace {
constexpr u32 kFacesVersion = NiStream::GetVersion(10, 3, 0, 6);

}  // namespace

// ---------------------------------------------------------------------------------------------
// NiPalette

NiPalette* NiPalette::ms_pkHead = nullptr;
NiPalette* NiPalette::ms_pkTail = nullptr;
NiCriticalSection NiPalette::ms_kPaletteListCriticalSection;

NiPalette::NiPalette() { Link(); }

NiPalette::NiPalette(bool alpha, u32 entries, const PaletteEntry* palette) : m_bAlpha(alpha) {
  Resize(entries);
  if (m_pkPalette && palette) std::memcpy(m_pkPalette, palette, m_uiEntries * sizeof(PaletteEntry));
  CreateRendererData();
  Link();
}

NiPalette::NiPalette(const NiPalette& other) : NiPalette(other.m_bAlpha, other.m_uiEntries, other.m_pkPalette) {}

NiPalette& NiPalette::operator=(const NiPalette& other) {
  if (this == &other) return *this;
  delete m_pkRendererData;
  m_pkRendererData = nullptr;
  m_bAlpha = other.m_bAlpha;
  m_uiRevID = 1;
  Resize(other.m_uiEntries);
  if (m_pkPalette && other.m_pkPalette) std::memcpy(m_pkPalette, other.m_pkPalette, m_uiEntries * sizeof(PaletteEntry));
  return *this;
}

NiPalette::~NiPalette() {
  Resize(0);
  delete m_pkRendererData;
  NiTLiveList<NiPalette>::Remove(this, &NiPalette::m_pkPrev, &NiPalette::m_pkNext, ms_pkHead, ms_pkTail);
}

void NiPalette::Link() {
  NiTLiveList<NiPalette>::Append(this, &NiPalette::m_pkPrev, &NiPalette::m_pkNext, ms_pkHead, ms_pkTail);
}

void NiPalette::Resize(u32 entries) {
  if (entries == m_uiEntries && (m_pkPalette || entries == 0)) return;
  NiAllocator* allocator = NiMemManager::Get()->GetAllocator();
  if (m_pkPalette) allocator->DeallocateArray(m_pkPalette);
  m_pkPalette = nullptr;
  m_uiEntries = 0;
  if (entries == 0 || entries > 0x7FFFFFFFu) return;
  m_pkPalette = static_cast<PaletteEntry*>(
      allocator->AllocateArray(static_cast<s32>(entries), sizeof(PaletteEntry), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (m_pkPalette) m_uiEntries = entries;
}

void NiPalette::CreateRendererData() {
  if (NiRenderer* renderer = NiRenderer::GetRenderer()) renderer->CreatePaletteRendererData(this);
}

NiObject* NiPalette::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiPalette; }

void NiPalette::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  u8 alpha = 0;
  NiStreamLoadBinary(stream, alpha);
  m_bAlpha = alpha != 0;
  const u32 entries = NiStreamLoadValue<u32>(stream);
  // The entries must fit the bytes left before the array is sized from the count.
  if (!stream.CheckBytesLeft(u64(entries) * sizeof(PaletteEntry), "Palette entries")) return;
  Resize(entries);
  if (m_uiEntries != entries) {
    stream.SetMalformed("Palette too large.");
    return;
  }
  stream.LoadRaw(m_pkPalette, entries * sizeof(PaletteEntry), 1);
  CreateRendererData();
}

void NiPalette::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  NiStreamSaveBinary(stream, static_cast<u8>(m_bAlpha ? 1 : 0));
  NiStreamSaveBinary(stream, m_uiEntries);
  stream.SaveRaw(m_pkPalette, m_uiEntries * sizeof(PaletteEntry), 1);
}

bool NiPalette::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* palette = static_cast<NiPalette*>(other);
  if (m_bAlpha != palette->m_bAlpha || m_uiEntries != palette->m_uiEntries) return false;
  return m_uiEntries == 0 || std::memcmp(m_pkPalette, palette->m_pkPalette, m_uiEntries * sizeof(PaletteEntry)) == 0;
}

// ---------------------------------------------------------------------------------------------
// NiPixelData

u32 NiPixelData::ComputeLevelCount(u32 width, u32 height) {
  if (width == 0 || height == 0) return 0;
  auto log2 = [](u32 v) {
    u32 n = 0;
    while (v >>= 1) ++n;
    return n;
  };
  const u32 a = 1 + log2(width), b = 1 + log2(height);
  return a > b ? a : b;
}

u64 NiPixelData::ComputeLevelSize(const NiPixelFormat& format, u32 width, u32 height) {
  if (format.GetCompressed()) {
    const u64 blocks = ((u64(width) + 3) / 4) * ((u64(height) + 3) / 4);
    return blocks * (format.GetFormat() == NiPixelFormat::FORMAT_DXT1 ? 8 : 16);
  }
  if (format.GetBitsPerPixel() < 8) return u64(width) * height / 2;
  return u64(width) * height * (format.GetBitsPerPixel() / 8);
}

NiPixelData::NiPixelData() = default;

NiPixelData::NiPixelData(u32 width, u32 height, const NiPixelFormat& format, u32 levels, u32 faces)
    : m_kPixelFormat(format), m_uiPixelStride(format.GetBitsPerPixel() / 8u) {
  if (levels == 0) levels = ComputeLevelCount(width, height);
  if (levels > MAX_MIPMAP_LEVELS) levels = MAX_MIPMAP_LEVELS;
  u32 w[MAX_MIPMAP_LEVELS], h[MAX_MIPMAP_LEVELS], offsets[MAX_MIPMAP_LEVELS + 1];
  u64 size = 0;
  for (u32 l = 0; l < levels; ++l) {
    w[l] = (width >> l) ? (width >> l) : 1;
    h[l] = (height >> l) ? (height >> l) : 1;
    offsets[l] = static_cast<u32>(size);
    size += ComputeLevelSize(format, w[l], h[l]);
    if (size > 0xFFFFFFFFu) return;
  }
  offsets[levels] = static_cast<u32>(size);
  if (!AllocateData(levels, faces, offsets[levels])) return;
  std::memcpy(m_puiWidth, w, levels * sizeof(u32));
  std::memcpy(m_puiHeight, h, levels * sizeof(u32));
  std::memcpy(m_puiOffsetInBytes, offsets, (levels + 1) * sizeof(u32));
}

NiPixelData::NiPixelData(const NiPixelData& other)
    : NiObject(), m_kPixelFormat(other.m_kPixelFormat), m_uiPixelStride(other.m_uiPixelStride) {
  if (other.m_spPalette) m_spPalette = new (this, nullptr, 0) NiPalette(*other.m_spPalette);
  if (!other.m_pucPixels || !AllocateData(other.m_uiMipmapLevels, other.m_uiFaces, other.GetFaceSize())) return;
  const u32 levels = m_uiMipmapLevels;
  std::memcpy(m_puiWidth, other.m_puiWidth, levels * sizeof(u32));
  std::memcpy(m_puiHeight, other.m_puiHeight, levels * sizeof(u32));
  std::memcpy(m_puiOffsetInBytes, other.m_puiOffsetInBytes, (levels + 1) * sizeof(u32));
  std::memcpy(m_pucPixels, other.m_pucPixels, u64(m_uiFaces) * GetFaceSize());
}

NiPixelData::~NiPixelData() {
  m_spPalette = nullptr;
  FreeData();
}

bool NiPixelData::AllocateData(u32 levels, u32 faces, u32 faceSize) {
  FreeData();
  const u64 rounded = (u64(faceSize) + 3) & ~u64(3);
  const u64 bytes = u64(levels) * 12 + u64(faces) * rounded + 4;
  if (bytes > 0xFFFFFFFFu) return false;
  m_pucPixels = static_cast<u8*>(_NiMalloc(static_cast<u32>(bytes), NI_MEM_ALIGNMENT, this, nullptr, 0));
  if (!m_pucPixels) return false;
  m_puiWidth = reinterpret_cast<u32*>(m_pucPixels + faces * rounded);
  m_puiHeight = m_puiWidth + levels;
  m_puiOffsetInBytes = m_puiHeight + levels;
  m_puiOffsetInBytes[levels] = faceSize;
  m_uiMipmapLevels = levels;
  m_uiFaces = faces;
  return true;
}

void NiPixelData::FreeData() {
  _NiFree(m_pucPixels);
  m_pucPixels = nullptr;
  m_puiWidth = m_puiHeight = m_puiOffsetInBytes = nullptr;
  m_uiMipmapLevels = 0;
  m_uiFaces = 0;
}

bool NiPixelData::IsLevelChain(u32 levels) const {
  if (levels == 0 || levels > m_uiMipmapLevels) return false;
  const u32 width = m_puiWidth[0], height = m_puiHeight[0];
  if (width == 0 || height == 0) return false;
  for (u32 l = 1; l < levels; ++l) {
    const u32 w = width >> l, h = height >> l;
    if (m_puiWidth[l] != (w ? w : 1) || m_puiHeight[l] != (h ? h : 1)) return false;
  }
  return true;
}

u32 NiPixelData::GetWidth(u32 level, u32) const { return level < m_uiMipmapLevels ? m_puiWidth[level] : 0; }
u32 NiPixelData::GetHeight(u32 level, u32) const { return level < m_uiMipmapLevels ? m_puiHeight[level] : 0; }
u32 NiPixelData::GetSizeInBytes(u32 level, u32) const {
  return level < m_uiMipmapLevels ? m_puiOffsetInBytes[level + 1] - m_puiOffsetInBytes[level] : 0;
}

const u8* NiPixelData::GetPixels(u32 level, u32 face) const {
  if (!m_pucPixels || level >= m_uiMipmapLevels || face >= m_uiFaces) return nullptr;
  return m_pucPixels + u64(face) * GetFaceSize() + m_puiOffsetInBytes[level];
}
u8* NiPixelData::GetPixels(u32 level, u32 face) {
  return const_cast<u8*>(static_cast<const NiPixelData&>(*this).GetPixels(level, face));
}

const u8* NiPixelData::operator()(u32 x, u32 y, u32 level, u32 face) const {
  if (m_kPixelFormat.GetCompressed()) return nullptr;
  const u8* base = GetPixels(level, face);
  if (!base) return nullptr;
  return base + u64(m_uiPixelStride) * (x + u64(y) * m_puiWidth[level]);
}

NiObject* NiPixelData::CreateObject(const NiMemObject* owner) { return new (owner, nullptr, 0) NiPixelData; }

void NiPixelData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  m_kPixelFormat.LoadBinary(stream);
  stream.ReadLinkID();
  const u32 levels = NiStreamLoadValue<u32>(stream);
  const u32 stride = NiStreamLoadValue<u32>(stream);
  if (levels > MAX_MIPMAP_LEVELS) {
    stream.SetMalformed("Pixel data with more than 15 mipmap levels.");
    return;
  }
  u32 w[MAX_MIPMAP_LEVELS], h[MAX_MIPMAP_LEVELS], offsets[MAX_MIPMAP_LEVELS + 1];
  for (u32 l = 0; l < levels; ++l) {
    w[l] = NiStreamLoadValue<u32>(stream);
    h[l] = NiStreamLoadValue<u32>(stream);
    offsets[l] = NiStreamLoadValue<u32>(stream);
  }
  offsets[levels] = NiStreamLoadValue<u32>(stream);
  const u32 faces = stream.GetFileVersion() >= kFacesVersion ? NiStreamLoadValue<u32>(stream) : 1;
  if (stream.IsMalformed()) return;
  // The tables must describe levels that fit their face, and the faces the bytes left.
  if (stride != m_kPixelFormat.GetBitsPerPixel() / 8u) {
    stream.SetMalformed("Pixel stride does not match the pixel format.");
    return;
  }
  for (u32 l = 0; l < levels; ++l) {
    // A zero side needs no bytes, yet whoever sizes a copy from it takes it as 1.
    if (w[l] == 0 || h[l] == 0) {
      stream.SetMalformed("Mipmap level with a zero side.");
      return;
    }
    if (offsets[l] > offsets[l + 1] || offsets[l + 1] - offsets[l] < ComputeLevelSize(m_kPixelFormat, w[l], h[l])) {
      stream.SetMalformed("Mipmap level does not fit its face.");
      return;
    }
  }
  if (faces == 0) {
    stream.SetMalformed("Pixel data without faces.");
    return;
  }
  // Faces of no bytes (1 x 1 levels of 4 bits) would otherwise pass any count.
  if (faces > MAX_FACES) {
    stream.SetMalformed("Pixel data with more than 6 faces.");
    return;
  }
  if (!stream.CheckBytesLeft(u64(faces) * offsets[levels], "Pixel data")) return;
  if (!AllocateData(levels, faces, offsets[levels])) {
    stream.SetMalformed("Pixel data too large.");
    return;
  }
  m_uiPixelStride = stride;
  std::memcpy(m_puiWidth, w, levels * sizeof(u32));
  std::memcpy(m_puiHeight, h, levels * sizeof(u32));
  std::memcpy(m_puiOffsetInBytes, offsets, (levels + 1) * sizeof(u32));
  // Pixel bytes are never swapped.
  stream.LoadRaw(m_pucPixels, faces * offsets[levels], 1);
}

void NiPixelData::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_spPalette = NiDynamicCast(NiPalette, stream.GetObjectFromLinkID());
}

bool NiPixelData::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spPalette) m_spPalette->RegisterStreamables(stream);
  return true;
}

void NiPixelData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  m_kPixelFormat.SaveBinary(stream);
  stream.SaveLinkID(m_spPalette);
  NiStreamSaveBinary(stream, m_uiMipmapLevels);
  NiStreamSaveBinary(stream, m_uiPixelStride);
  for (u32 l = 0; l < m_uiMipmapLevels; ++l) {
    NiStreamSaveBinary(stream, m_puiWidth[l]);
    NiStreamSaveBinary(stream, m_puiHeight[l]);
    NiStreamSaveBinary(stream, m_puiOffsetInBytes[l]);
  }
  NiStreamSaveBinary(stream, GetFaceSize());
  NiStreamSaveBinary(stream, m_uiFaces);
  stream.SaveRaw(m_pucPixels, GetTotalSizeInBytes(), 1);
}

bool NiPixelData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiPixelData*>(other);
  if (m_kPixelFormat != data->m_kPixelFormat) return false;
  if (m_spPalette && (!data->m_spPalette || !m_spPalette->IsEqual(data->m_spPalette))) return false;
  if (m_uiMipmapLevels != data->m_uiMipmapLevels || m_uiPixelStride != data->m_uiPixelStride ||
      m_uiFaces != data->m_uiFaces || GetFaceSize() != data->GetFaceSize())
    return false;
  const u32 levels = m_uiMipmapLevels;
  if (levels && (std::memcmp(m_puiWidth, data->m_puiWidth, levels * sizeof(u32)) != 0 ||
                 std::memcmp(m_puiHeight, data->m_puiHeight, levels * sizeof(u32)) != 0 ||
                 std::memcmp(m_puiOffsetInBytes, data->m_puiOffsetInBytes, levels * sizeof(u32)) != 0))
    return false;
  return GetFaceSize() == 0 || std::memcmp(m_pucPixels, data->m_pucPixels, GetFaceSize()) == 0;
}
