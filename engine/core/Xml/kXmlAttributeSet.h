#pragma once
// The attributes of one element: a circular doubly linked list closed by a sentinel with
// an empty name and value, in the order the attributes were added.
#include "engine/core/Xml/kXmlAttribute.h"

class kXmlAttributeSet {
public:
  kXmlAttributeSet();
  ~kXmlAttributeSet();
  kXmlAttributeSet(const kXmlAttributeSet&) = delete;
  kXmlAttributeSet& operator=(const kXmlAttributeSet&) = delete;

  void Add(kXmlAttribute* attribute);
  void Remove(kXmlAttribute* attribute);

  kXmlAttribute* First() { return m_sentinel.m_pNext == &m_sentinel ? nullptr : m_sentinel.m_pNext; }
  const kXmlAttribute* First() const { return const_cast<kXmlAttributeSet*>(this)->First(); }
  kXmlAttribute* Last() { return m_sentinel.m_pPrev == &m_sentinel ? nullptr : m_sentinel.m_pPrev; }

  kXmlAttribute* Find(const char* name) const;
  // The same without the temporary copy of the name (the parser's check for repeats).
  kXmlAttribute* FindExact(const char* name) const;

  void SetDocument(kXmlDocument* document) { m_pDocument = document; }

private:
  kXmlAttribute m_sentinel;
  kXmlDocument* m_pDocument = nullptr;
};
