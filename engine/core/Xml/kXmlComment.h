#pragma once
// A comment; its body keeps its white space exactly.
#include "engine/core/Xml/kXmlNode.h"

class kXmlComment : public kXmlNode {
public:
  explicit kXmlComment(kXmlNode* parent) : kXmlNode(COMMENT, parent) {}

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;
};
