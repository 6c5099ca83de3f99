#pragma once
// One name="value" pair of an element, linked into its element's attribute set.
#include "engine/core/Xml/kXmlBase.h"

class kXmlAttribute : public kXmlBase {
public:
  enum { kXML_SUCCESS = 0, kXML_NO_ATTRIBUTE = 1, kXML_WRONG_TYPE = 2 };

  kXmlAttribute() = default;
  kXmlAttribute(const char* name, const char* value, kXmlDocument* document);

  const char* Name() const { return m_name.c_str(); }
  const char* Value() const { return m_value.c_str(); }
  const kXmlString& NameStr() const { return m_name; }
  const kXmlString& ValueStr() const { return m_value; }
  void SetName(const char* name) { m_name = name; }
  void SetValue(const char* value) { m_value = value; }

  // "%d" / "%lf" conversions: 0 when exactly one value was read, 2 otherwise.
  s32 QueryIntValue(s32* out) const;
  s32 QueryDoubleValue(double* out) const;

  // The following attribute of the element, or null at the end of the set.
  kXmlAttribute* Next();
  const kXmlAttribute* Next() const;
  kXmlAttribute* Previous();
  const kXmlAttribute* Previous() const;

  void SetDocument(kXmlDocument* document);
  kABCHeap& Heap() const override { return m_name.heap(); }
  void SetHeap(kABCHeap& heap) override {
    m_name.setHeap(&heap);
    m_value.setHeap(&heap);
  }
  kXmlDocument* GetDocument() const { return m_pDocument; }

  void Print(FILE* file, s32 depth) const override;
  const char* Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) override;
  void StreamOut(kXmlOutStream* out) const override;

private:
  kXmlString m_name;
  kXmlString m_value;
  kXmlAttribute* m_pPrev = nullptr;
  kXmlAttribute* m_pNext = nullptr;

  friend class kXmlAttributeSet;
};
