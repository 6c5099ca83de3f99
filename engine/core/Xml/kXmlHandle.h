#pragma once
// A node pointer that may be null, so that a chain of lookups needs no null tests.
#include "engine/core/Xml/kXmlElement.h"

class kXmlHandle {
public:
  explicit kXmlHandle(kXmlNode* node) : m_pNode(node) {}

  kXmlHandle FirstChild() const { return kXmlHandle(m_pNode != nullptr ? m_pNode->FirstChild() : nullptr); }
  kXmlHandle FirstChild(const char* name) const;
  kXmlHandle FirstChildElement(const char* name) const {
    return kXmlHandle(m_pNode != nullptr ? m_pNode->FirstChildElement(name) : nullptr);
  }

  kXmlNode* Node() const { return m_pNode; }
  kXmlElement* Element() const {
    return m_pNode != nullptr && m_pNode->Type() == kXmlNode::ELEMENT ? static_cast<kXmlElement*>(m_pNode) : nullptr;
  }

private:
  kXmlNode* m_pNode;
};
