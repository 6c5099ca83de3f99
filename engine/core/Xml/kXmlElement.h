#pragma once
// An element: a tag name (the node value), its attributes and its children.
#include "engine/core/Xml/kXmlAttributeSet.h"
#include "engine/core/Xml/kXmlNode.h"

class kXmlElement : public kXmlNode {
public:
  kXmlElement(const char* value, kXmlNode* parent);
  ~kXmlElement() override;

  // The value text of the named attribute, or null when the element has none.
  const char* Attribute(const char* name) const;
  // The same; out (when given) receives atoi / atof of the text, 0 when absent.
  const char* Attribute(const char* name, s32* out) const;
  const char* Attribute(const char* name, double* out) const;

  // Adds or replaces an attribute.
  void SetAttribute(const char* name, const char* value);

  const kXmlAttribute* FirstAttribute() const { return m_attributes.First(); }
  kXmlAttribute* FirstAttribute() { return m_attributes.First(); }

  kXmlNode* Clone() const override;
  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;

  // Reads the content after the start tag up to the "</" of the end tag.
  const char* ReadValue(const char* p, kXmlParsingData* data, kXmlEncoding encoding);

private:
  void ClearAttributes();
  s32 NestingDepth() const;

  kXmlAttributeSet m_attributes;
};
