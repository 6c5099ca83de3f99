#include "engine/core/AssetSystem/kAssetXml.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlDocument.h"

const kAssetTypeInfo kAssetXml::s_typeinfo = {"kAssetXml", &kAssetBase::s_typeinfo};

kAssetXml::~kAssetXml() {
  delete m_pDocument;
  m_pDocument = nullptr;
}

bool kAssetXml::onLoadComplete(const ktBuffer<u8, 16>& bytes) {
  delete m_pDocument;
  m_pDocument = new (kMemorySystem::whatHeap(this)) kXmlDocument();
  if (m_pDocument == nullptr) return false;
  static const char kNoBytes = '\0';
  const char* text = bytes.getRaw() != nullptr ? reinterpret_cast<const char*>(bytes.getRaw()) : &kNoBytes;
  if (!m_pDocument->LoadMemory(bytes.getCount(), text, kXML_ENCODING_UNKNOWN)) {
    delete m_pDocument;
    m_pDocument = nullptr;
    return false;
  }
  return true;
}
