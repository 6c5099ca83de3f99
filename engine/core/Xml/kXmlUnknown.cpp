#include "engine/core/Xml/kXmlUnknown.h"

#include <cstring>

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlOutStream.h"

const char* kXmlUnknown::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  p = SkipWhiteSpace(p, encoding);
  if (p != nullptr && data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  if (p == nullptr || *p != '<') {
    kXmlDocument::recordError(GetDocument(), kXML_ERROR_PARSING_UNKNOWN, p, data, encoding);
    return nullptr;
  }
  ++p;
  const char* end = std::strchr(p, '>');
  const char* stop = end != nullptr ? end : p + std::strlen(p);
  m_value.clear();
  m_value.append(p, static_cast<u32>(stop - p));
  return end != nullptr ? end + 1 : stop;
}

kXmlNode* kXmlUnknown::Clone() const {
  kXmlUnknown* clone = new (kMemorySystem::whatHeap(this)) kXmlUnknown(nullptr);
  if (clone != nullptr) CopyNodeTo(*clone);
  return clone;
}

void kXmlUnknown::Print(FILE* file, s32 depth) const {
  for (s32 i = 0; i < depth; ++i) std::fprintf(file, "    ");
  std::fprintf(file, "<%s>", Value());
}

void kXmlUnknown::StreamOut(kXmlOutStream* out) const {
  out->text.append("<");
  out->text.append(Value());
  out->text.append(">");
}
