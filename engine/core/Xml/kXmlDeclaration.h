#pragma once
// The "<?xml ... ?>" declaration: version, encoding and standalone texts.
#include "engine/core/Xml/kXmlNode.h"

class kXmlDeclaration : public kXmlNode {
public:
  explicit kXmlDeclaration(kXmlNode* parent);

  const char* Version() const { return m_version.c_str(); }
  const char* Encoding() const { return m_encoding.c_str(); }
  const char* Standalone() const { return m_standalone.c_str(); }

  void SetHeap(kABCHeap& heap) override {
    kXmlNode::SetHeap(heap);
    m_version.setHeap(&heap);
    m_encoding.setHeap(&heap);
    m_standalone.setHeap(&heap);
  }

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;

private:
  kXmlString m_version;
  kXmlString m_encoding;
  kXmlString m_standalone;
};
