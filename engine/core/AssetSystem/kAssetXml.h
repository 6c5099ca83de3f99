#pragma once
// A parsed XML document. A document that does not parse still loads: it keeps the parse
// error, and users test its error and its first element before use.
#include "engine/core/AssetSystem/kAssetBase.h"

class kXmlDocument;

class kAssetXml : public kAssetBase {
public:
  static const kAssetTypeInfo s_typeinfo;

  kAssetXml(const kTokenPath& path, u32 size) : kAssetBase(path, size) {}
  ~kAssetXml() override;
  const kAssetTypeInfo& typeinfo() const override { return s_typeinfo; }
  keAssetType getType() const override { return eAssetXml; }
  // False only when the document or its working copy cannot be allocated.
  bool onLoadComplete(const ktBuffer<u8, 16>& bytes) override;

  kXmlDocument* getDocument() const { return m_pDocument; }

private:
  kXmlDocument* m_pDocument = nullptr;
};
