#include "engine/core/Xml/kXmlElement.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlOutStream.h"
#include "engine/core/Xml/kXmlText.h"
#include "platform/os/os.h"

kXmlElement::kXmlElement(const char* value, kXmlNode* parent) : kXmlNode(ELEMENT, parent) {
  m_attributes.SetDocument(m_pDocument);
  if (value != nullptr && *value != '\0') m_value = value;
}

kXmlElement::~kXmlElement() {
  Clear();
  ClearAttributes();
}

void kXmlElement::ClearAttributes() {
  while (kXmlAttribute* attribute = m_attributes.First()) {
    m_attributes.Remove(attribute);
    delete attribute;
  }
}

const char* kXmlElement::Attribute(const char* name) const {
  const kXmlAttribute* attribute = m_attributes.Find(name);
  return attribute != nullptr ? attribute->Value() : nullptr;
}

const char* kXmlElement::Attribute(const char* name, s32* out) const {
  const char* text = Attribute(name);
  if (out != nullptr) *out = text != nullptr ? std::atoi(text) : 0;
  return text;
}

const char* kXmlElement::Attribute(const char* name, double* out) const {
  const char* text = Attribute(name);
  if (out != nullptr) *out = text != nullptr ? std::atof(text) : 0.0;
  return text;
}

void kXmlElement::SetAttribute(const char* name, const char* value) {
  if (kXmlAttribute* existing = m_attributes.Find(name)) {
    existing->SetValue(value);
    return;
  }
  kXmlAttribute* attribute = CreateIn<kXmlAttribute>(Heap(), name, value, m_pDocument);
  if (attribute == nullptr) {
    kXmlDocument::recordError(m_pDocument, kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, kXML_ENCODING_UNKNOWN);
    return;
  }
  m_attributes.Add(attribute);
}

s32 kXmlElement::NestingDepth() const {
  s32 depth = 0;
  for (const kXmlNode* node = this; node != nullptr; node = node->Parent()) {
    if (node->Type() == ELEMENT) ++depth;
  }
  return depth;
}

const char* kXmlElement::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  p = SkipWhiteSpace(p, encoding);
  kXmlDocument* document = data != nullptr && data->document != nullptr ? data->document : GetDocument();
  if (p == nullptr || *p == '\0') {
    kXmlDocument::recordError(document, kXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, encoding);
    return nullptr;
  }
  if (data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  if (*p != '<') {
    kXmlDocument::recordError(document, kXML_ERROR_PARSING_ELEMENT, p, data, encoding);
    return nullptr;
  }
  // Deeply nested text would otherwise recurse until the stack runs out.
  const s32 depth = data != nullptr ? data->depth + 1 : NestingDepth();
  if (depth > MAX_ELEMENT_DEPTH) {
    kXmlDocument::recordError(document, kXML_ERROR_PARSING_ELEMENT, p, data, encoding);
    return nullptr;
  }

  p = SkipWhiteSpace(p + 1, encoding);
  const char* nameStart = p;
  p = ReadName(p, &m_value, encoding);
  if (p == nullptr || *p == '\0') {
    kXmlDocument::recordError(document, kXML_ERROR_FAILED_TO_READ_ELEMENT_NAME, nameStart, data, encoding);
    return nullptr;
  }
  const char* name = m_value.c_str();
  const u32 nameLength = m_value.length();

  while (p != nullptr && *p != '\0') {
    const char* before = p;
    p = SkipWhiteSpace(p, encoding);
    if (p == nullptr || *p == '\0') {
      kXmlDocument::recordError(document, kXML_ERROR_READING_ATTRIBUTES, before, data, encoding);
      return nullptr;
    }
    if (*p == '/') {
      ++p;
      if (*p != '>') {
        kXmlDocument::recordError(document, kXML_ERROR_PARSING_EMPTY, p, data, encoding);
        return nullptr;
      }
      return p + 1;
    }
    if (*p == '>') {
      ++p;
      if (data != nullptr) ++data->depth;
      p = ReadValue(p, data, encoding);
      if (data != nullptr) --data->depth;
      if (p == nullptr || *p == '\0') return nullptr;
      // The end tag must be "</" + name + ">" byte for byte.
      if (p[0] == '<' && p[1] == '/' && std::strncmp(p + 2, name, nameLength) == 0 && p[2 + nameLength] == '>') {
        return p + nameLength + 3;
      }
      kXmlDocument::recordError(document, kXML_ERROR_READING_END_TAG, p, data, encoding);
      return nullptr;
    }

    kXmlAttribute* attribute = CreateParsed<kXmlAttribute>(document, Heap());
    if (attribute == nullptr) {
      kXmlDocument::recordError(document, kXML_ERROR_OUT_OF_MEMORY, before, data, encoding);
      return nullptr;
    }
    attribute->SetDocument(document);
    const char* attributeStart = p;
    p = attribute->Parse(p, data, encoding);
    if (p == nullptr || *p == '\0') {
      kXmlDocument::recordError(document, kXML_ERROR_PARSING_ELEMENT, attributeStart, data, encoding);
      delete attribute;
      return nullptr;
    }
    if (kXmlAttribute* existing = m_attributes.FindExact(attribute->Name())) {
      // A repeated name keeps the later value and ends the element here without an error.
      OSReport("XML warning: attribute \"%s\" of element <%s> repeated at line %d, column %d\n", attribute->Name(),
               name, attribute->Row() + 1, attribute->Column() + 1);
      existing->SetValue(attribute->Value());
      delete attribute;
      return nullptr;
    }
    m_attributes.Add(attribute);
  }
  return p;
}

const char* kXmlElement::ReadValue(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  kXmlDocument* document = data != nullptr && data->document != nullptr ? data->document : GetDocument();
  p = SkipWhiteSpace(p, encoding);
  while (p != nullptr && *p != '\0') {
    if (*p != '<') {
      kXmlText* text = CreateParsed<kXmlText>(document, Heap(), "", this);
      if (text == nullptr) {
        kXmlDocument::recordError(document, kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, encoding);
        return nullptr;
      }
      p = text->Parse(p, data, encoding);
      if (text->Blank()) {
        delete text;
      } else {
        LinkEndChild(text);
      }
    } else {
      if (p[1] == '/') return p;  // p[0] is '<': the parent's end tag
      kXmlNode* node = Identify(p, encoding);
      if (node == nullptr) return nullptr;
      p = node->Parse(p, data, encoding);
      LinkEndChild(node);
    }
    p = SkipWhiteSpace(p, encoding);
  }
  // Content cut off before its end tag, whether white space ends the text or not.
  if (p == nullptr || *p == '\0') {
    kXmlDocument::recordError(document, kXML_ERROR_READING_ELEMENT_VALUE, nullptr, nullptr, encoding);
  }
  return p;
}

kXmlNode* kXmlElement::Clone() const {
  kXmlElement* clone = new (kMemorySystem::whatHeap(this)) kXmlElement(Value(), nullptr);
  if (clone == nullptr) return nullptr;
  CopyNodeTo(*clone);
  for (const kXmlAttribute* attribute = FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) {
    clone->SetAttribute(attribute->Name(), attribute->Value());
  }
  for (const kXmlNode* node = FirstChild(); node != nullptr; node = node->NextSibling()) {
    if (kXmlNode* child = node->Clone()) clone->LinkEndChild(child);
  }
  return clone;
}

void kXmlElement::Print(FILE* file, s32 depth) const {
  for (s32 i = 0; i < depth; ++i) std::fprintf(file, "    ");
  std::fprintf(file, "<%s", Value());
  for (const kXmlAttribute* attribute = FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) {
    std::fprintf(file, " ");
    attribute->Print(file, depth);
  }
  if (m_pFirstChild == nullptr) {
    std::fprintf(file, " />");
  } else if (m_pFirstChild == m_pLastChild && m_pFirstChild->Type() == TEXT) {
    std::fprintf(file, ">");
    m_pFirstChild->Print(file, depth + 1);
    std::fprintf(file, "</%s>", Value());
  } else {
    std::fprintf(file, ">");
    for (const kXmlNode* node = m_pFirstChild; node != nullptr; node = node->NextSibling()) {
      if (node->Type() != TEXT) std::fprintf(file, "\n");
      node->Print(file, depth + 1);
    }
    std::fprintf(file, "\n");
    for (s32 i = 0; i < depth; ++i) std::fprintf(file, "    ");
    std::fprintf(file, "</%s>", Value());
  }
}

void kXmlElement::StreamOut(kXmlOutStream* out) const {
  out->text.append("<");
  out->text.append(Value());
  for (const kXmlAttribute* attribute = FirstAttribute(); attribute != nullptr; attribute = attribute->Next()) {
    out->text.append(" ");
    attribute->StreamOut(out);
  }
  if (m_pFirstChild == nullptr) {
    out->text.append(" />");
    return;
  }
  out->text.append(">");
  for (const kXmlNode* node = m_pFirstChild; node != nullptr; node = node->NextSibling()) node->StreamOut(out);
  out->text.append("</");
  out->text.append(Value());
  out->text.append(">");
}
