#pragma once
// A renderer model: the renderer turns the file's bytes into model data.
#include "engine/core/AssetSystem/kAssetBase.h"
#include "engine/core/AssetSystem/kiAssetRenderer.h"

class kAssetModel : public kAssetBase {
public:
  static const kAssetTypeInfo s_typeinfo;

  kAssetModel(const kTokenPath& path, u32 size) : kAssetBase(path, size) {}
  // Gives non-zero model data back to the renderer.
  ~kAssetModel() override;
  const kAssetTypeInfo& typeinfo() const override { return s_typeinfo; }
  keAssetType getType() const override { return eAssetModel; }
  // True when the renderer made model data (never without a renderer).
  bool onLoadComplete(const ktBuffer<u8, 16>& bytes) override;

  kiAssetRenderer::tHandle getModelData() const { return m_data; }

private:
  kiAssetRenderer::tHandle m_data = 0;
};
