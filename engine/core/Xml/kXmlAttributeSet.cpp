#include "engine/core/Xml/kXmlAttributeSet.h"

#include <cstring>

kXmlAttributeSet::kXmlAttributeSet() {
  m_sentinel.m_pNext = &m_sentinel;
  m_sentinel.m_pPrev = &m_sentinel;
}

kXmlAttributeSet::~kXmlAttributeSet() {
  // The element deletes its attributes first; the set only checks that it is empty.
  m_sentinel.m_pNext = &m_sentinel;
  m_sentinel.m_pPrev = &m_sentinel;
}

void kXmlAttributeSet::Add(kXmlAttribute* attribute) {
  attribute->m_pNext = &m_sentinel;
  attribute->m_pPrev = m_sentinel.m_pPrev;
  m_sentinel.m_pPrev->m_pNext = attribute;
  m_sentinel.m_pPrev = attribute;
}

void kXmlAttributeSet::Remove(kXmlAttribute* attribute) {
  for (kXmlAttribute* node = m_sentinel.m_pNext; node != &m_sentinel; node = node->m_pNext) {
    if (node == attribute) {
      node->m_pPrev->m_pNext = node->m_pNext;
      node->m_pNext->m_pPrev = node->m_pPrev;
      node->m_pNext = nullptr;
      node->m_pPrev = nullptr;
      return;
    }
  }
}

kXmlAttribute* kXmlAttributeSet::FindExact(const char* name) const {
  for (kXmlAttribute* node = m_sentinel.m_pNext; node != &m_sentinel; node = node->m_pNext) {
    if (node->m_name.hasBuffer() && node->m_name.c_str()[0] == name[0] && std::strcmp(node->m_name.c_str(), name) == 0)
      return node;
  }
  return nullptr;
}

kXmlAttribute* kXmlAttributeSet::Find(const char* name) const {
  const kXmlString wanted(name, m_pDocument);
  for (kXmlAttribute* node = m_sentinel.m_pNext; node != &m_sentinel; node = node->m_pNext) {
    if (node->m_name == wanted) return node;
  }
  return nullptr;
}
