#include "engine/core/Xml/kXmlNode.h"

#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/Xml/kXmlComment.h"
#include "engine/core/Xml/kXmlDeclaration.h"
#include "engine/core/Xml/kXmlDocument.h"
#include "engine/core/Xml/kXmlElement.h"
#include "engine/core/Xml/kXmlUnknown.h"

kXmlNode::kXmlNode(NodeType type, kXmlNode* parent) : m_type(type), m_pParent(parent) {
  // A document names itself once it is constructed (kXmlDocument's constructor).
  m_pDocument = parent != nullptr ? parent->GetDocument() : nullptr;
  m_value.setDocument(m_pDocument);
}

kXmlNode::~kXmlNode() { Clear(); }

void kXmlNode::Clear() {
  kXmlNode* node = m_pFirstChild;
  while (node != nullptr) {
    kXmlNode* next = node->m_pNext;
    delete node;
    node = next;
  }
  m_pFirstChild = nullptr;
  m_pLastChild = nullptr;
}

kXmlDocument* kXmlNode::GetDocument() const {
  for (const kXmlNode* node = this; node != nullptr; node = node->m_pParent) {
    if (node->m_type == DOCUMENT) return const_cast<kXmlDocument*>(static_cast<const kXmlDocument*>(node));
  }
  return nullptr;
}

kXmlNode* kXmlNode::LinkEndChild(kXmlNode* node) {
  node->m_pParent = this;
  node->m_pPrev = m_pLastChild;
  node->m_pNext = nullptr;
  if (m_pLastChild != nullptr) {
    m_pLastChild->m_pNext = node;
  } else {
    m_pFirstChild = node;
  }
  m_pLastChild = node;
  return node;
}

bool kXmlNode::ValueEquals(const char* name) const {
  const kXmlString wanted(name, m_pDocument);
  return m_value == wanted;
}

kXmlNode* kXmlNode::LastChild(const char* name) {
  for (kXmlNode* node = m_pLastChild; node != nullptr; node = node->m_pPrev) {
    if (node->ValueEquals(name)) return node;
  }
  return nullptr;
}

const kXmlNode* kXmlNode::LastChild(const char* name) const { return const_cast<kXmlNode*>(this)->LastChild(name); }

kXmlElement* kXmlNode::FirstChildElement() {
  for (kXmlNode* node = m_pFirstChild; node != nullptr; node = node->m_pNext) {
    if (node->m_type == ELEMENT) return static_cast<kXmlElement*>(node);
  }
  return nullptr;
}

const kXmlElement* kXmlNode::FirstChildElement() const { return const_cast<kXmlNode*>(this)->FirstChildElement(); }

kXmlElement* kXmlNode::FirstChildElement(const char* name) {
  for (kXmlNode* node = m_pFirstChild; node != nullptr; node = node->m_pNext) {
    if (node->m_type == ELEMENT && node->ValueEquals(name)) return static_cast<kXmlElement*>(node);
  }
  return nullptr;
}

const kXmlElement* kXmlNode::FirstChildElement(const char* name) const {
  return const_cast<kXmlNode*>(this)->FirstChildElement(name);
}

kXmlElement* kXmlNode::NextSiblingElement() {
  for (kXmlNode* node = m_pNext; node != nullptr; node = node->m_pNext) {
    if (node->m_type == ELEMENT) return static_cast<kXmlElement*>(node);
  }
  return nullptr;
}

const kXmlElement* kXmlNode::NextSiblingElement() const { return const_cast<kXmlNode*>(this)->NextSiblingElement(); }

kXmlElement* kXmlNode::NextSiblingElement(const char* name) {
  for (kXmlNode* node = m_pNext; node != nullptr; node = node->m_pNext) {
    if (node->m_type == ELEMENT && node->ValueEquals(name)) return static_cast<kXmlElement*>(node);
  }
  return nullptr;
}

const kXmlElement* kXmlNode::NextSiblingElement(const char* name) const {
  return const_cast<kXmlNode*>(this)->NextSiblingElement(name);
}

kXmlNode* kXmlNode::Identify(const char* p, kXmlEncoding encoding) {
  p = SkipWhiteSpace(p, encoding);
  if (p == nullptr || *p != '<') return nullptr;
  kABCHeap& heap = Heap();
  kXmlNode* node = nullptr;
  // p[0] is '<': the second byte rules out all but one kind before any comparison.
  if (p[1] == '?' && StringEqual(p, "<?xml", true, encoding)) {
    node = CreateParsed<kXmlDeclaration>(m_pDocument, heap, this);
  } else if (p[1] == '!' && StringEqual(p, "<!--", false, encoding)) {
    node = CreateParsed<kXmlComment>(m_pDocument, heap, this);
  } else if (p[1] == '!') {
    node = CreateParsed<kXmlUnknown>(m_pDocument, heap, this);
  } else if (IsAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_') {
    node = CreateParsed<kXmlElement>(m_pDocument, heap, "", this);
  } else {
    node = CreateParsed<kXmlUnknown>(m_pDocument, heap, this);
  }
  if (node == nullptr) {
    kXmlDocument::recordError(GetDocument(), kXML_ERROR_OUT_OF_MEMORY, nullptr, nullptr, encoding);
  }
  return node;
}

void kXmlNode::CopyNodeTo(kXmlNode& target) const {
  target.SetValue(m_value.c_str());
  CopyBaseTo(target);
}
