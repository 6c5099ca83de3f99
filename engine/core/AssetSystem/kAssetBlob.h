#pragma once
// Raw data: a private copy of the file's bytes.
#include "engine/core/AssetSystem/kAssetBase.h"

class kAssetBlob : public kAssetBase {
public:
  static const kAssetTypeInfo s_typeinfo;

  kAssetBlob(const kTokenPath& path, u32 size) : kAssetBase(path, size) {}
  ~kAssetBlob() override;
  const kAssetTypeInfo& typeinfo() const override { return s_typeinfo; }
  keAssetType getType() const override { return eAssetBlob; }
  // Accepts any bytes (zero bytes leave the blob empty); refuses only when the copy
  // cannot be allocated.
  bool onLoadComplete(const ktBuffer<u8, 16>& bytes) override;

  u32 getLength() const { return m_length; }
  const u8* getData() const { return m_pData; }

private:
  u32 m_length = 0;
  u8* m_pData = nullptr;
};
