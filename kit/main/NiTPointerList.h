#pragma once
// A doubly linked list of pointers (plain or NiPointer) whose nodes come from the shared node
// pool.
#include <new>
#include <utility>

#include "kit/main/NiTPool.h"

typedef void* NiTListIterator;

template <class T>
struct NiTListItem {
  NiTListItem* m_pkNext;
  NiTListItem* m_pkPrev;
  T m_element;
};

template <class T>
class NiTPointerList : public NiMemObject {
 public:
  typedef NiTListItem<T> Item;
  static_assert(sizeof(Item) <= NiTNodePool::NODE_SIZE && alignof(Item) <= alignof(void*),
                "list items must fit a pooled node");

  NiTPointerList() = default;
  virtual ~NiTPointerList() { RemoveAll(); }
  NiTPointerList(const NiTPointerList&) = delete;
  NiTPointerList& operator=(const NiTPointerList&) = delete;

  u32 GetSize() const { return m_uiCount; }
  bool IsEmpty() const { return m_uiCount == 0; }

  // Both false when the pool has no node to give.
  bool AddHead(const T& element) {
    Item* item = NewItem();
    if (!item) return false;
    item->m_element = element;
    item->m_pkNext = m_pkHead;
    if (m_pkHead)
      m_pkHead->m_pkPrev = item;
    else
      m_pkTail = item;
    m_pkHead = item;
    ++m_uiCount;
    return true;
  }
  bool AddTail(const T& element) {
    Item* item = NewItem();
    if (!item) return false;
    item->m_element = element;
    item->m_pkPrev = m_pkTail;
    if (m_pkTail)
      m_pkTail->m_pkNext = item;
    else
      m_pkHead = item;
    m_pkTail = item;
    ++m_uiCount;
    return true;
  }

  // Both give the empty value on an empty list.
  T RemoveHead() {
    Item* item = m_pkHead;
    if (!item) return T();
    m_pkHead = item->m_pkNext;
    if (m_pkHead)
      m_pkHead->m_pkPrev = nullptr;
    else
      m_pkTail = nullptr;
    T element = std::move(item->m_element);
    DeleteItem(item);
    --m_uiCount;
    return element;
  }
  T RemoveTail() {
    Item* item = m_pkTail;
    if (!item) return T();
    m_pkTail = item->m_pkPrev;
    if (m_pkTail)
      m_pkTail->m_pkNext = nullptr;
    else
      m_pkHead = nullptr;
    T element = std::move(item->m_element);
    DeleteItem(item);
    --m_uiCount;
    return element;
  }

  // Removes the item at pos and moves pos to the item after it (null after the tail).
  T RemovePos(NiTListIterator& pos) {
    Item* item = static_cast<Item*>(pos);
    if (item == m_pkHead) {
      pos = item->m_pkNext;
      return RemoveHead();
    }
    if (item == m_pkTail) {
      pos = nullptr;
      return RemoveTail();
    }
    item->m_pkPrev->m_pkNext = item->m_pkNext;
    item->m_pkNext->m_pkPrev = item->m_pkPrev;
    pos = item->m_pkNext;
    T element = std::move(item->m_element);
    DeleteItem(item);
    --m_uiCount;
    return element;
  }

  // Removes the first item holding element; false when there is none.
  bool Remove(const T& element) {
    NiTListIterator pos = FindPos(element);
    if (!pos) return false;
    RemovePos(pos);
    return true;
  }

  void RemoveAll() {
    for (Item* item = m_pkHead; item;) {
      Item* next = item->m_pkNext;
      DeleteItem(item);
      item = next;
    }
    m_pkHead = m_pkTail = nullptr;
    m_uiCount = 0;
  }

  NiTListIterator GetHeadPos() const { return m_pkHead; }
  NiTListIterator GetTailPos() const { return m_pkTail; }
  NiTListIterator GetNextPos(NiTListIterator pos) const { return pos ? static_cast<Item*>(pos)->m_pkNext : nullptr; }
  NiTListIterator GetPrevPos(NiTListIterator pos) const { return pos ? static_cast<Item*>(pos)->m_pkPrev : nullptr; }
  const T& Get(NiTListIterator pos) const { return static_cast<Item*>(pos)->m_element; }
  // The element at pos, moving pos to the next item.
  const T& GetNext(NiTListIterator& pos) const {
    Item* item = static_cast<Item*>(pos);
    pos = item->m_pkNext;
    return item->m_element;
  }
  NiTListIterator FindPos(const T& element, NiTListIterator start = nullptr) const {
    for (Item* item = start ? static_cast<Item*>(start) : m_pkHead; item; item = item->m_pkNext)
      if (item->m_element == element) return item;
    return nullptr;
  }
  const T& GetHead() const { return m_pkHead->m_element; }
  const T& GetTail() const { return m_pkTail->m_element; }

 protected:
  virtual Item* NewItem() {
    void* node = NiTNodePool::Allocate(this);
    return node ? ::new (node) Item() : nullptr;
  }
  virtual void DeleteItem(Item* item) {
    item->~Item();  // releases a NiPointer element
    NiTNodePool::Deallocate(item);
  }

  Item* m_pkHead = nullptr;
  Item* m_pkTail = nullptr;
  u32 m_uiCount = 0;
};
