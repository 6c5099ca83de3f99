#pragma once
// A renderer texture: the renderer turns the file's bytes into texture data.
#include "engine/core/AssetSystem/kAssetBase.h"
#include "engine/core/AssetSystem/kiAssetRenderer.h"

class kAssetTexture : public kAssetBase {
public:
  static const kAssetTypeInfo s_typeinfo;

  kAssetTexture(const kTokenPath& path, u32 size) : kAssetBase(path, size) {}
  // Gives non-zero texture data back to the renderer.
  ~kAssetTexture() override;
  const kAssetTypeInfo& typeinfo() const override { return s_typeinfo; }
  keAssetType getType() const override { return eAssetTexture; }
  // True when the renderer made texture data (never without a renderer).
  bool onLoadComplete(const ktBuffer<u8, 16>& bytes) override;

  kiAssetRenderer::tHandle getTextureData() const { return m_data; }

private:
  kiAssetRenderer::tHandle m_data = 0;
};
