#include "engine/core/Xml/kXmlComment.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlOutStream.h"

const char* kXmlComment::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  m_value.clear();
  p = SkipWhiteSpace(p, encoding);
  if (p != nullptr && data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  if (!StringEqual(p, "<!--", false, encoding)) {
    kXmlDocument::recordError(GetDocument(), kXML_ERROR_PARSING_COMMENT, p, data, encoding);
    return nullptr;
  }
  return ReadText(p + 4, &m_value, false, "-->", false, encoding);
}

kXmlNode* kXmlComment::Clone() const {
  kXmlComment* clone = new (kMemorySystem::whatHeap(this)) kXmlComment(nullptr);
  if (clone != nullptr) CopyNodeTo(*clone);
  return clone;
}

void kXmlComment::Print(FILE* file, s32 depth) const {
  for (s32 i = 0; i < depth; ++i) std::fprintf(file, "    ");
  std::fprintf(file, "<!--%s-->", Value());
}

void kXmlComment::StreamOut(kXmlOutStream* out) const {
  out->text.append("<!--");
  out->text.append(Value());
  out->text.append("-->");
}
