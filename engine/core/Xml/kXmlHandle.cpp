#include "engine/core/Xml/kXmlHandle.h"

kXmlHandle kXmlHandle::FirstChild(const char* name) const {
  if (m_pNode == nullptr) return kXmlHandle(nullptr);
  for (kXmlNode* node = m_pNode->FirstChild(); node != nullptr; node = node->NextSibling()) {
    if (node->ValueEquals(name)) return kXmlHandle(node);
  }
  return kXmlHandle(nullptr);
}
