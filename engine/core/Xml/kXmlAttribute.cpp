#include "engine/core/Xml/kXmlAttribute.h"

#include <cstdio>

#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlOutStream.h"

kXmlAttribute::kXmlAttribute(const char* name, const char* value, kXmlDocument* document) {
  SetDocument(document);
  m_name = name;
  m_value = value;
}

void kXmlAttribute::SetDocument(kXmlDocument* document) {
  m_pDocument = document;
  m_name.setDocument(document);
  m_value.setDocument(document);
}

s32 kXmlAttribute::QueryIntValue(s32* out) const {
  int value = 0;
  if (std::sscanf(Value(), "%d", &value) == 1) {
    *out = value;
    return kXML_SUCCESS;
  }
  return kXML_WRONG_TYPE;
}

s32 kXmlAttribute::QueryDoubleValue(double* out) const {
  double value = 0.0;
  if (std::sscanf(Value(), "%lf", &value) == 1) {
    *out = value;
    return kXML_SUCCESS;
  }
  return kXML_WRONG_TYPE;
}

kXmlAttribute* kXmlAttribute::Next() {
  // The set's sentinel has an empty name and value.
  if (m_pNext == nullptr || (m_pNext->m_name.empty() && m_pNext->m_value.empty())) return nullptr;
  return m_pNext;
}

const kXmlAttribute* kXmlAttribute::Next() const { return const_cast<kXmlAttribute*>(this)->Next(); }

kXmlAttribute* kXmlAttribute::Previous() {
  if (m_pPrev == nullptr || (m_pPrev->m_name.empty() && m_pPrev->m_value.empty())) return nullptr;
  return m_pPrev;
}

const kXmlAttribute* kXmlAttribute::Previous() const { return const_cast<kXmlAttribute*>(this)->Previous(); }

const char* kXmlAttribute::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  p = SkipWhiteSpace(p, encoding);
  if (p == nullptr || *p == '\0') return nullptr;
  if (data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  const char* start = p;
  p = ReadName(p, &m_name, encoding);
  if (p == nullptr || *p == '\0') {
    kXmlDocument::recordError(m_pDocument, kXML_ERROR_READING_ATTRIBUTES, start, data, encoding);
    return nullptr;
  }
  p = SkipWhiteSpace(p, encoding);
  if (p == nullptr || *p == '\0' || *p != '=') {
    kXmlDocument::recordError(m_pDocument, kXML_ERROR_READING_ATTRIBUTES, p, data, encoding);
    return nullptr;
  }
  ++p;
  p = SkipWhiteSpace(p, encoding);
  if (p == nullptr || *p == '\0') {
    kXmlDocument::recordError(m_pDocument, kXML_ERROR_READING_ATTRIBUTES, p, data, encoding);
    return nullptr;
  }
  if (*p == '\'' || *p == '\"') {
    const char quote[2] = {*p, '\0'};
    ++p;
    return ReadText(p, &m_value, false, quote, false, encoding);
  }
  // An unquoted value runs to white space, '/', '>' or the end, taken as it stands.
  const char* begin = p;
  while (*p != '\0' && !IsWhiteSpace(static_cast<unsigned char>(*p)) && *p != '/' && *p != '>') ++p;
  m_value.clear();
  m_value.appendRun(begin, static_cast<u32>(p - begin));
  return p;
}

void kXmlAttribute::Print(FILE* file, s32) const {
  kXmlString name(m_pDocument);
  kXmlString value(m_pDocument);
  EncodeString(Name(), &name);
  EncodeString(Value(), &value);
  if (m_value.find('\"', 0) == kXmlString::npos) {
    std::fprintf(file, "%s=\"%s\"", name.c_str(), value.c_str());
  } else {
    std::fprintf(file, "%s='%s'", name.c_str(), value.c_str());
  }
}

void kXmlAttribute::StreamOut(kXmlOutStream* out) const {
  EncodeString(Name(), &out->text);
  const bool apostrophes = m_value.find('\"', 0) != kXmlString::npos;
  out->text.append(apostrophes ? "='" : "=\"");
  EncodeString(Value(), &out->text);
  out->text.append(apostrophes ? "'" : "\"");
}
