#include "engine/core/AssetSystem/kAssetModel.h"

const kAssetTypeInfo kAssetModel::s_typeinfo = {"kAssetModel", &kAssetBase::s_typeinfo};

kAssetModel::~kAssetModel() {
  kiAssetRenderer* renderer = kiAssetRenderer::get();
  if (m_data != 0 && renderer != nullptr) renderer->destroyModelData(m_data);
  m_data = 0;
}

bool kAssetModel::onLoadComplete(const ktBuffer<u8, 16>& bytes) {
  kiAssetRenderer* renderer = kiAssetRenderer::get();
  if (renderer == nullptr) return false;
  const kiAssetRenderer::tHandle data = renderer->createModelData(bytes, getPath());
  if (data == 0) return false;
  if (m_data != 0) renderer->destroyModelData(m_data);
  m_data = data;
  return true;
}
