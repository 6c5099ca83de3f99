#pragma once
// A node of the XML tree. A node owns its children, kept in document order in a doubly
// linked list; its value is the tag of an element, the text of a text node, the body of a
// comment or unknown tag, or the file name of a document.
#include "engine/core/Xml/kXmlBase.h"

class kXmlElement;

class kXmlNode : public kXmlBase {
public:
  enum NodeType {
    DOCUMENT = 0,
    ELEMENT = 1,
    COMMENT = 2,
    UNKNOWN = 3,
    TEXT = 4,
    DECLARATION = 5,
  };

  ~kXmlNode() override;

  virtual NodeType Type() const { return m_type; }
  virtual kXmlNode* Clone() const = 0;

  const char* Value() const { return m_value.c_str(); }
  const kXmlString& ValueStr() const { return m_value; }
  void SetValue(const char* value) { m_value = value; }

  kXmlNode* Parent() { return m_pParent; }
  const kXmlNode* Parent() const { return m_pParent; }
  kXmlNode* FirstChild() { return m_pFirstChild; }
  const kXmlNode* FirstChild() const { return m_pFirstChild; }
  kXmlNode* LastChild() { return m_pLastChild; }
  const kXmlNode* LastChild() const { return m_pLastChild; }
  kXmlNode* PreviousSibling() { return m_pPrev; }
  const kXmlNode* PreviousSibling() const { return m_pPrev; }
  kXmlNode* NextSibling() { return m_pNext; }
  const kXmlNode* NextSibling() const { return m_pNext; }

  // The last child whose value equals name.
  kXmlNode* LastChild(const char* name);
  const kXmlNode* LastChild(const char* name) const;

  kXmlElement* FirstChildElement();
  const kXmlElement* FirstChildElement() const;
  kXmlElement* FirstChildElement(const char* name);
  const kXmlElement* FirstChildElement(const char* name) const;
  kXmlElement* NextSiblingElement();
  const kXmlElement* NextSiblingElement() const;
  kXmlElement* NextSiblingElement(const char* name);
  const kXmlElement* NextSiblingElement(const char* name) const;

  // The first node of type document up the parent chain, this node included.
  kXmlDocument* GetDocument() const;

  // Appends node as the last child; the node's document pointer is left as it was.
  kXmlNode* LinkEndChild(kXmlNode* node);

  // Deletes every child.
  void Clear();

  // Makes the node that the text at p starts, as a child-to-be of this node; null when
  // nothing but white space is left or the text does not start with '<'.
  kXmlNode* Identify(const char* p, kXmlEncoding encoding);

  // The value string lives inside the node, so its heap is the node's.
  kABCHeap& Heap() const override { return m_value.heap(); }
  void SetHeap(kABCHeap& heap) override { m_value.setHeap(&heap); }

  // Value equality through a temporary copy of name, as every lookup by name does.
  bool ValueEquals(const char* name) const;

protected:
  kXmlNode(NodeType type, kXmlNode* parent);
  void CopyNodeTo(kXmlNode& target) const;

  NodeType m_type;  // first: it fits beside the base's last member
  kXmlNode* m_pParent;
  kXmlNode* m_pFirstChild = nullptr;
  kXmlNode* m_pLastChild = nullptr;
  kXmlString m_value;
  kXmlNode* m_pPrev = nullptr;
  kXmlNode* m_pNext = nullptr;

  friend class kXmlElement;
  friend class kXmlDocument;
};
