#pragma once
// A doubly linked list around a sentinel node allocated at construction from the heap
// that holds the list; value nodes are allocated one by one from that heap too.
#include <new>

#include "engine/core/MemorySystem/kMemorySystem.h"

template <class T>
class ktLinkedList {
  struct tLink {
    tLink* m_pNext;
    tLink* m_pPrev;
  };
  struct tNode : tLink {
    T m_value;
  };

public:
  class iterator {
  public:
    explicit iterator(tLink* link = nullptr) : m_pLink(link) {}
    T& operator*() const { return static_cast<tNode*>(m_pLink)->m_value; }
    T* operator->() const { return &static_cast<tNode*>(m_pLink)->m_value; }
    iterator& operator++() {
      m_pLink = m_pLink->m_pNext;
      return *this;
    }
    iterator& operator--() {
      m_pLink = m_pLink->m_pPrev;
      return *this;
    }
    bool operator==(const iterator& o) const { return m_pLink == o.m_pLink; }
    bool operator!=(const iterator& o) const { return m_pLink != o.m_pLink; }
    tLink* getLink() const { return m_pLink; }

  private:
    tLink* m_pLink;
  };

  ktLinkedList() : m_pSentinel(nullptr), m_count(0) {
    void* mem = kMemorySystem::malloc(sizeof(tLink), 16, kMemorySystem::whatHeap(this));
    if (mem) {
      m_pSentinel = ::new (mem) tLink;
      m_pSentinel->m_pNext = m_pSentinel;
      m_pSentinel->m_pPrev = m_pSentinel;
    }
  }
  virtual ~ktLinkedList() {
    clear();
    if (m_pSentinel) kMemorySystem::free(m_pSentinel);
  }
  ktLinkedList(const ktLinkedList&) = delete;
  ktLinkedList& operator=(const ktLinkedList&) = delete;

  // Adds a copy at the front or the back; false when memory ran out.
  bool addHead(const T& value) { return m_pSentinel && insertBefore(m_pSentinel->m_pNext, value); }
  bool addTail(const T& value) { return m_pSentinel && insertBefore(m_pSentinel, value); }

  // A copy of the first value; its node is deleted. The list must not be empty.
  T popHead() {
    tNode* node = static_cast<tNode*>(m_pSentinel->m_pNext);
    T value(node->m_value);
    unlink(node);
    return value;
  }

  // Deletes the node at it and returns the iterator after it.
  iterator remove(iterator it) {
    tLink* link = it.getLink();
    if (!m_pSentinel || !link || link == m_pSentinel) return end();
    tLink* next = link->m_pNext;
    unlink(static_cast<tNode*>(link));
    return iterator(next);
  }

  void clear() {
    while (m_count > 0) unlink(static_cast<tNode*>(m_pSentinel->m_pNext));
  }

  iterator begin() const { return iterator(m_pSentinel ? m_pSentinel->m_pNext : nullptr); }
  iterator end() const { return iterator(m_pSentinel); }
  s32 getCount() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }

private:
  bool insertBefore(tLink* at, const T& value) {
    void* mem = kMemorySystem::malloc(sizeof(tNode), alignof(tNode) > 16 ? alignof(tNode) : 16,
                                      kMemorySystem::whatHeap(this));
    if (!mem) return false;
    tNode* node = ::new (mem) tNode{tLink{at, at->m_pPrev}, value};
    at->m_pPrev->m_pNext = node;
    at->m_pPrev = node;
    ++m_count;
    return true;
  }
  void unlink(tNode* node) {
    node->m_pPrev->m_pNext = node->m_pNext;
    node->m_pNext->m_pPrev = node->m_pPrev;
    --m_count;
    node->~tNode();
    kMemorySystem::free(node);
  }

  tLink* m_pSentinel;
  s32 m_count;
};
