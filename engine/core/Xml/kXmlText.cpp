#include "engine/core/Xml/kXmlText.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlOutStream.h"

kXmlText::kXmlText(const char* value, kXmlNode* parent) : kXmlNode(TEXT, parent) {
  if (value != nullptr && *value != '\0') m_value = value;
}

bool kXmlText::Blank() const {
  for (const char* p = Value(); *p != '\0'; ++p) {
    if (!IsWhiteSpace(static_cast<unsigned char>(*p))) return false;
  }
  return true;
}

const char* kXmlText::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  m_value.clear();
  if (p == nullptr) return nullptr;
  if (data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  bool foundEnd = false;
  const char* end = ReadText(p, &m_value, true, "<", false, encoding, &foundEnd);
  if (end == nullptr) return nullptr;
  // Hand back the '<' that ended the text; at the end of the text, the terminator.
  return foundEnd ? end - 1 : end;
}

kXmlNode* kXmlText::Clone() const {
  kXmlText* clone = new (kMemorySystem::whatHeap(this)) kXmlText("", nullptr);
  if (clone != nullptr) CopyNodeTo(*clone);
  return clone;
}

void kXmlText::Print(FILE* file, s32) const {
  kXmlString text(m_pDocument);
  EncodeString(Value(), &text);
  std::fprintf(file, "%s", text.c_str());
}

void kXmlText::StreamOut(kXmlOutStream* out) const { EncodeString(Value(), &out->text); }
