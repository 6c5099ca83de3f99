#pragma once
// A tag the parser does not understand ("<!DOCTYPE ...>", "<![CDATA[...", "<?pi ?>"), kept
// as the text between '<' and the first '>'.
#include "engine/core/Xml/kXmlNode.h"

class kXmlUnknown : public kXmlNode {
public:
  explicit kXmlUnknown(kXmlNode* parent) : kXmlNode(UNKNOWN, parent) {}

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;
};
