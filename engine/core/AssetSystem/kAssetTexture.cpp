#include "engine/core/AssetSystem/kAssetTexture.h"

const kAssetTypeInfo kAssetTexture::s_typeinfo = {"kAssetTexture", &kAssetBase::s_typeinfo};

kAssetTexture::~kAssetTexture() {
  kiAssetRenderer* renderer = kiAssetRenderer::get();
  if (m_data != 0 && renderer != nullptr) renderer->destroyTextureData(m_data);
  m_data = 0;
}

bool kAssetTexture::onLoadComplete(const ktBuffer<u8, 16>& bytes) {
  kiAssetRenderer* renderer = kiAssetRenderer::get();
  if (renderer == nullptr) return false;
  const kiAssetRenderer::tHandle data = renderer->createTextureData(bytes, getPath());
  if (data == 0) return false;
  if (m_data != 0) renderer->destroyTextureData(m_data);
  m_data = data;
  return true;
}
