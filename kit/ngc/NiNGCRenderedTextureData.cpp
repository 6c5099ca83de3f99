#include "kit/ngc/NiNGCRenderedTextureData.h"

#include <cstring>

#include "kit/renderer/NiRenderedTexture.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"

NiNGCRenderedTextureData::NiNGCRenderedTextureData(NiRenderedTexture* texture, NiRenderer* renderer)
    : NiNGCTextureData(texture, renderer) {
  m_uiWidth = texture->GetWidth();
  m_uiHeight = texture->GetHeight();
}

NiNGCRenderedTextureData* NiNGCRenderedTextureData::Create(NiRenderedTexture* texture, NiRenderer* renderer) {
  if (!texture) return nullptr;
  auto* data = new (texture, __FILE__, __LINE__) NiNGCRenderedTextureData(texture, renderer);
  if (!data) return nullptr;
  if (data->FinishConstruction()) return data;
  texture->SetRendererData(nullptr);
  delete data;
  return nullptr;
}

bool NiNGCRenderedTextureData::FinishConstruction() {
  if (m_uiWidth == 0 || m_uiHeight == 0 || m_uiWidth > 0xFFFF || m_uiHeight > 0xFFFF) return false;
  const u32 image = GXGetTexBufferSize(static_cast<u16>(m_uiWidth), static_cast<u16>(m_uiHeight), GX_TF_RGBA8,
                                       GX_FALSE, 0);
  if (image == 0 || !ReplaceBlock(image + IMAGE_OFFSET)) return false;
  m_uiBlockSize = image + IMAGE_OFFSET;
  m_bDecoded = false;
  u8* block = m_pkTexPalette;
  // Black until the first resolve: the image would otherwise show whatever the block held.
  std::memset(block, 0, m_uiBlockSize);
  PutBE32(block + 0, ms_uiTEXPalVersion);
  PutBE32(block + 4, 1);
  PutBE32(block + 8, BLOCK_DESCRIPTOR);
  PutBE32(block + BLOCK_DESCRIPTOR, BLOCK_PALETTE);  // the texture header; no palette
  u8* header = block + BLOCK_PALETTE;
  PutBE16(header, m_uiHeight);
  PutBE16(header + 2, m_uiWidth);
  PutBE32(header + 4, GX_RGBA8);
  PutBE32(header + 8, IMAGE_OFFSET);
  PutBE32(header + 20, 1);  // linear filters, clamped
  PutBE32(header + 24, 1);
  header[35] = 1;  // unpacked
  DCFlushRange(block, m_uiBlockSize);
  return true;
}
