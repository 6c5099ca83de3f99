#pragma once
// An intrusive singly linked list: the list object is one pointer to the first element,
// and each element carries a link member (next element, address of the pointer that points
// at this element). It allocates nothing.
//   struct kThing { ktLiteLink<kThing> m_tList; };
//   ktLiteList<kThing, &kThing::m_tList> list;
template <class T>
struct ktLiteLink {
  ktLiteLink() : m_pNext(nullptr), m_ppPrev(nullptr) {}
  bool isLinked() const { return m_ppPrev != nullptr; }

  T* m_pNext;
  T** m_ppPrev;
};

template <class T, auto Link, class Base = T>
class ktLiteList {
public:
  class iterator {
  public:
    explicit iterator(T* item = nullptr) : m_pItem(item) {}
    T& operator*() const { return *m_pItem; }
    T* operator->() const { return m_pItem; }
    iterator& operator++() {
      m_pItem = linkOf(m_pItem).m_pNext;
      return *this;
    }
    bool operator==(const iterator& o) const { return m_pItem == o.m_pItem; }
    bool operator!=(const iterator& o) const { return m_pItem != o.m_pItem; }
    T* get() const { return m_pItem; }

  private:
    T* m_pItem;
  };

  ktLiteList() : m_pHead(nullptr) {}
  ktLiteList(const ktLiteList&) = delete;
  ktLiteList& operator=(const ktLiteList&) = delete;

  // Links item at the front (an item already in a list is unlinked first).
  void addHead(T* item) {
    remove(item);
    ktLiteLink<T>& link = linkOf(item);
    link.m_pNext = m_pHead;
    link.m_ppPrev = &m_pHead;
    if (m_pHead) linkOf(m_pHead).m_ppPrev = &link.m_pNext;
    m_pHead = item;
  }

  // Unlinks item through its link member and clears the link; nothing for an unlinked item.
  static void remove(T* item) {
    ktLiteLink<T>& link = linkOf(item);
    if (!link.m_ppPrev) return;
    *link.m_ppPrev = link.m_pNext;
    if (link.m_pNext) linkOf(link.m_pNext).m_ppPrev = link.m_ppPrev;
    link.m_pNext = nullptr;
    link.m_ppPrev = nullptr;
  }

  T* getHead() const { return m_pHead; }
  bool isEmpty() const { return m_pHead == nullptr; }
  iterator begin() const { return iterator(m_pHead); }
  iterator end() const { return iterator(nullptr); }

  static ktLiteLink<T>& linkOf(T* item) { return static_cast<Base&>(*item).*Link; }

private:
  T* m_pHead;
};
