#pragma once
// The text between tags, white space condensed.
#include "engine/core/Xml/kXmlNode.h"

class kXmlText : public kXmlNode {
public:
  kXmlText(const char* value, kXmlNode* parent);

  // True when the text is empty or only white space.
  bool Blank() const;

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;
};
