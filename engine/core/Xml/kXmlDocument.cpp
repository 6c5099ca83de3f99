#include "engine/core/Xml/kXmlDocument.h"

#include <cstring>

#include "engine/core/AssetSystem/kAssetBlob.h"
#include "engine/core/AssetSystem/kAssetSystem.h"
#include "engine/core/Foundation/kString.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDeclaration.h"
#include "engine/core/Xml/kXmlOutStream.h"

kXmlDocument::kXmlDocument() : kXmlNode(DOCUMENT, nullptr), m_errorDesc(this) {
  m_pDocument = this;
  m_value.setDocument(this);
  ClearError();
}

kXmlDocument::kXmlDocument(const char* name) : kXmlDocument() {
  if (name != nullptr) m_value = name;
}

void* kXmlBase::ArenaPlace(kXmlDocument* document, u32 bytes) {
  return document != nullptr ? document->ArenaAllocate(bytes) : nullptr;
}

kXmlDocument::~kXmlDocument() {
  // The nodes go while the arena that may hold them is still there.
  Clear();
}

void kXmlDocument::ClearError() {
  m_error = false;
  m_errorId = 0;
  m_errorDesc.release();
  m_errorLocation.row = 0;
  m_errorLocation.col = 0;
}

void kXmlDocument::SetError(s32 id, const char* position, kXmlParsingData* data, kXmlEncoding encoding) {
  if (m_error) return;
  if (id < 0 || id >= kXML_ERROR_STRING_COUNT) id = kXML_ERROR;
  m_error = true;
  m_errorId = id;
  m_errorDesc = errorString[id];
  m_errorLocation.row = -1;
  m_errorLocation.col = -1;
  if (position != nullptr && data != nullptr) {
    data->Stamp(position, encoding);
    m_errorLocation = data->Cursor();
  }
}

void kXmlDocument::recordError(kXmlDocument* document, s32 id, const char* position, kXmlParsingData* data,
                               kXmlEncoding encoding) {
  if (document != nullptr) document->SetError(id, position, data, encoding);
}

void kXmlDocument::recordAllocationFailure(const kXmlDocument* document) {
  // Strings hold their document as const; the error record is the one thing they change.
  if (document != nullptr) {
    const_cast<kXmlDocument*>(document)->SetError(kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, kXML_ENCODING_UNKNOWN);
  }
}

bool kXmlDocument::ParseCopy(const char* bytes, u32 length, kXmlEncoding encoding) {
  char* copy = static_cast<char*>(kMemorySystem::malloc(length + 1, 16, kMemorySystem::whatHeap(this)));
  if (copy == nullptr) return false;
  if (length != 0) std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  Parse(copy, nullptr, encoding);
  kMemorySystem::free(copy);
  return true;
}

bool kXmlDocument::LoadFile(const char* name, kXmlEncoding encoding) {
  Clear();
  m_location.row = -1;
  m_location.col = -1;
  m_value = name;

  kAssetSystem* assets = kAssetSystem::get();
  kAssetBlob* blob = nullptr;
  if (assets != nullptr && name != nullptr) {
    kTokenPath path;
    path.set(name);
    blob = assets->loadBlobSynchronous(path);
  }
  if (blob == nullptr) {
    SetError(kXML_ERROR_OPENING_FILE, nullptr, nullptr, encoding);
    return false;
  }
  const u32 length = blob->getLength();
  if (length == 0) {
    assets->returnAsset(*blob, true);
    return false;
  }
  char* copy = static_cast<char*>(kMemorySystem::malloc(length + 1, 16, kMemorySystem::whatHeap(this)));
  if (copy == nullptr) {
    assets->returnAsset(*blob, true);
    SetError(kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, encoding);
    return false;
  }
  std::memcpy(copy, blob->getData(), length);
  copy[length] = '\0';
  assets->returnAsset(*blob, true);
  Parse(copy, nullptr, encoding);
  kMemorySystem::free(copy);
  return !m_error;
}

bool kXmlDocument::LoadFile(kXmlEncoding encoding) {
  const u32 length = m_value.length();
  char* copy = static_cast<char*>(kMemorySystem::malloc(length + 1, 16, kMemorySystem::whatHeap(this)));
  if (copy == nullptr) {
    SetError(kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, encoding);
    return false;
  }
  std::memcpy(copy, m_value.c_str(), length + 1);
  const bool result = LoadFile(copy, encoding);
  kMemorySystem::free(copy);
  return result;
}

bool kXmlDocument::LoadString(const kString& text, kXmlEncoding encoding) {
  Parse(text.str(), nullptr, encoding);
  return true;
}

bool kXmlDocument::LoadMemory(u32 length, const char* bytes, kXmlEncoding encoding) {
  if (length == 0xFFFFFFFFu) return false;
  return ParseCopy(bytes, length, encoding);
}

const char* kXmlDocument::Parse(const char* p, kXmlParsingData* previous, kXmlEncoding encoding) {
  ClearError();
  // With no node left, nothing points into the arena any more (the error text was just
  // released): its blocks can go before this parse fills new ones.
  if (m_pFirstChild == nullptr) m_arena.Release();
  struct tArenaOpen {
    bool& open;
    explicit tArenaOpen(bool& flag) : open(flag) { open = true; }
    ~tArenaOpen() { open = false; }
  } arenaOpen(m_arenaOpen);
  if (p == nullptr || *p == '\0') {
    SetError(kXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
    return nullptr;
  }
  if (previous != nullptr) {
    m_location = previous->Cursor();
  } else {
    m_location.row = 0;
    m_location.col = 0;
  }
  kXmlParsingData data(p, m_tabSize, m_location.row, m_location.col);
  data.document = this;

  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
  if (encoding == kXML_ENCODING_UNKNOWN && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    encoding = kXML_ENCODING_UTF8;
  }

  p = SkipWhiteSpace(p, encoding);
  while (p != nullptr && *p != '\0') {
    kXmlNode* node = Identify(p, encoding);
    if (node == nullptr) break;
    p = node->Parse(p, &data, encoding);
    LinkEndChild(node);
    if (encoding == kXML_ENCODING_UNKNOWN && node->Type() == DECLARATION) {
      const char* declared = static_cast<kXmlDeclaration*>(node)->Encoding();
      if (*declared == '\0' || StringEqual(declared, "UTF-8", true, kXML_ENCODING_UNKNOWN) ||
          StringEqual(declared, "UTF8", true, kXML_ENCODING_UNKNOWN)) {
        encoding = kXML_ENCODING_UTF8;
      } else {
        encoding = kXML_ENCODING_LEGACY;
      }
    }
    p = SkipWhiteSpace(p, encoding);
  }

  if (m_pFirstChild == nullptr) {
    SetError(kXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
    return nullptr;
  }
  return p;
}

kXmlNode* kXmlDocument::Clone() const {
  kXmlDocument* clone = new (kMemorySystem::whatHeap(this)) kXmlDocument();
  if (clone == nullptr) return nullptr;
  CopyNodeTo(*clone);
  clone->m_tabSize = m_tabSize;
  if (m_error) {
    clone->m_error = true;
    clone->m_errorId = m_errorId;
    clone->m_errorDesc = m_errorDesc;
    clone->m_errorLocation = m_errorLocation;
  }
  for (const kXmlNode* node = FirstChild(); node != nullptr; node = node->NextSibling()) {
    if (kXmlNode* child = node->Clone()) clone->LinkEndChild(child);
  }
  return clone;
}

void kXmlDocument::Print(FILE* file, s32 depth) const {
  for (const kXmlNode* node = FirstChild(); node != nullptr; node = node->NextSibling()) {
    node->Print(file, depth);
    std::fprintf(file, "\n");
  }
}

void kXmlDocument::StreamOut(kXmlOutStream* out) const {
  for (const kXmlNode* node = FirstChild(); node != nullptr; node = node->NextSibling()) node->StreamOut(out);
}
