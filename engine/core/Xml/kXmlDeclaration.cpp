#include "engine/core/Xml/kXmlDeclaration.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlAttribute.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlOutStream.h"

kXmlDeclaration::kXmlDeclaration(kXmlNode* parent)
    : kXmlNode(DECLARATION, parent), m_version(m_pDocument), m_encoding(m_pDocument), m_standalone(m_pDocument) {}

const char* kXmlDeclaration::Parse(const char* p, kXmlParsingData* data, kXmlEncoding encoding) {
  p = SkipWhiteSpace(p, encoding);
  if (p == nullptr || !StringEqual(p, "<?xml", true, encoding)) {
    kXmlDocument::recordError(GetDocument(), kXML_ERROR_PARSING_DECLARATION, nullptr, nullptr, encoding);
    return nullptr;
  }
  if (data != nullptr) {
    data->Stamp(p, encoding);
    SetLocation(data->Cursor());
  }
  m_version.release();
  m_encoding.release();
  m_standalone.release();
  p += 5;
  while (p != nullptr && *p != '\0') {
    if (*p == '>') return p + 1;
    p = SkipWhiteSpace(p, encoding);
    if (p == nullptr) break;
    kXmlString* field = nullptr;
    if (StringEqual(p, "version", true, encoding)) {
      field = &m_version;
    } else if (StringEqual(p, "encoding", true, encoding)) {
      field = &m_encoding;
    } else if (StringEqual(p, "standalone", true, encoding)) {
      field = &m_standalone;
    }
    if (field != nullptr) {
      kXmlAttribute attribute;  // no document: its errors are not recorded
      p = attribute.Parse(p, data, encoding);
      *field = attribute.Value();
    } else {
      while (*p != '\0' && *p != '>' && !IsWhiteSpace(static_cast<unsigned char>(*p))) ++p;
    }
  }
  return nullptr;
}

kXmlNode* kXmlDeclaration::Clone() const {
  kXmlDeclaration* clone = new (kMemorySystem::whatHeap(this)) kXmlDeclaration(nullptr);
  if (clone == nullptr) return nullptr;
  CopyNodeTo(*clone);
  clone->m_version = m_version;
  clone->m_encoding = m_encoding;
  clone->m_standalone = m_standalone;
  return clone;
}

void kXmlDeclaration::Print(FILE* file, s32) const {
  std::fprintf(file, "<?xml ");
  if (!m_version.empty()) std::fprintf(file, "version=\"%s\" ", Version());
  if (!m_encoding.empty()) std::fprintf(file, "encoding=\"%s\" ", Encoding());
  if (!m_standalone.empty()) std::fprintf(file, "standalone=\"%s\" ", Standalone());
  std::fprintf(file, "?>");
}

void kXmlDeclaration::StreamOut(kXmlOutStream* out) const {
  out->text.append("<?xml ");
  const struct {
    const char* name;
    const kXmlString* value;
  } fields[3] = {{"version", &m_version}, {"encoding", &m_encoding}, {"standalone", &m_standalone}};
  for (const auto& field : fields) {
    if (field.value->empty()) continue;
    out->text.append(field.name);
    out->text.append("=\"");
    EncodeString(field.value->c_str(), &out->text);
    out->text.append("\" ");
  }
  out->text.append("?>");
}
