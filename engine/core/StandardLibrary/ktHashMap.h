#pragma once
// Hash map with a fixed bucket count, nodes taken from a block pool. With Ordered = 1 every
// node is also on a doubly linked list in insertion order (begin() the oldest, rbegin()
// the newest); unordered maps are for lookups only. The first insertion of a key wins.
#include <new>

#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktCompareKey.h"
#include "engine/core/StandardLibrary/ktGenHash.h"
#include "engine/core/StandardLibrary/ktKeyPair.h"
#include "engine/core/StandardLibrary/ktLitePool.h"

namespace kHashMapDetail {
// Node links: the bucket chain, and for ordered maps the list links.
template <int Ordered>
struct tLinks {
  tLinks* m_pChain;
};
template <>
struct tLinks<1> {
  tLinks* m_pChain;
  tLinks* m_pNext;
  tLinks* m_pPrev;
};
}  // namespace kHashMapDetail

template <class K, class V, int Ordered = 0, int Buckets = 31, int NodesPerBlock = 32, int Align = 4,
          class Hash = ktGenHash<K>, class Compare = ktCompareKey<K>>
class ktHashMap {
  static_assert(Ordered == 0 || Ordered == 1, "Ordered is 0 or 1");
  static_assert(Buckets > 0, "a map needs buckets");

  typedef kHashMapDetail::tLinks<Ordered> tLinks;

public:
  typedef ktKeyPair<K, V> tPair;

  struct tNode : tLinks {
    tPair m_pair;
  };

  // Walks the insertion-order list forwards (Reverse = false) or backwards (true). For an
  // unordered map an iterator only names a node (find) or end().
  template <bool Reverse>
  class tIterator {
  public:
    tIterator() : m_pNode(nullptr) {}
    explicit tIterator(tLinks* node) : m_pNode(node) {}

    tPair& operator*() const { return static_cast<tNode*>(m_pNode)->m_pair; }
    tPair* operator->() const { return &static_cast<tNode*>(m_pNode)->m_pair; }
    tIterator& operator++() {
      static_assert(Ordered == 1, "only ordered maps iterate");
      if constexpr (Ordered == 1) m_pNode = Reverse ? m_pNode->m_pPrev : m_pNode->m_pNext;
      return *this;
    }
    tIterator operator++(int) {
      tIterator before = *this;
      ++*this;
      return before;
    }
    tIterator& operator--() {
      static_assert(Ordered == 1, "only ordered maps iterate");
      if constexpr (Ordered == 1) m_pNode = Reverse ? m_pNode->m_pNext : m_pNode->m_pPrev;
      return *this;
    }
    bool operator==(const tIterator& other) const { return m_pNode == other.m_pNode; }
    bool operator!=(const tIterator& other) const { return m_pNode != other.m_pNode; }

    tLinks* getNode() const { return m_pNode; }

  private:
    tLinks* m_pNode;
  };
  typedef tIterator<false> iterator;
  typedef tIterator<true> reverse_iterator;

  ktHashMap() : m_count(0) {
    for (int i = 0; i < Buckets; ++i) m_apBuckets[i] = nullptr;
    m_end.m_pChain = nullptr;
    if constexpr (Ordered == 1) {
      m_end.m_pNext = &m_end;
      m_end.m_pPrev = &m_end;
    }
  }
  ~ktHashMap() { clear(); }
  ktHashMap(const ktHashMap&) = delete;
  ktHashMap& operator=(const ktHashMap&) = delete;

  // The node for key: an existing node is returned unchanged; otherwise a new node with
  // copies of key and value (end() when memory ran out).
  iterator insert(const K& key, const V& value) {
    const u32 bucket = bucketOf(key);
    if (tNode* node = findInBucket(bucket, key)) return iterator(node);
    void* mem = m_pool.tallocRaw();
    if (!mem) return end();
    tNode* node = ::new (mem) tNode{tLinks{}, tPair(key, value)};
    ++m_count;
    if constexpr (Ordered == 1) {
      node->m_pNext = &m_end;
      node->m_pPrev = m_end.m_pPrev;
      m_end.m_pPrev->m_pNext = node;
      m_end.m_pPrev = node;
    }
    node->m_pChain = m_apBuckets[bucket];
    m_apBuckets[bucket] = node;
    return iterator(node);
  }

  // The node for key, created with a default value when absent.
  tPair& operator[](const K& key) {
    iterator it = insert(key, V());
    if (it == end()) kContainerOutOfMemory("ktHashMap::operator[]");
    return *it;
  }

  iterator find(const K& key) const {
    tNode* node = findInBucket(bucketOf(key), key);
    return node ? iterator(node) : end();
  }
  bool exists(const K& key) const { return findInBucket(bucketOf(key), key) != nullptr; }

  // The value for key, inserting a default value first when absent.
  V& get(const K& key) { return (*this)[key].data(); }

  // Unlinks the node, destroys key and value and returns the node to the pool.
  void remove(iterator it) {
    tLinks* target = it.getNode();
    if (!target || target == &m_end) return;
    tNode* node = static_cast<tNode*>(target);
    tLinks** link = reinterpret_cast<tLinks**>(&m_apBuckets[bucketOf(node->m_pair.key())]);
    while (*link && *link != target) link = &(*link)->m_pChain;
    if (!*link) return;  // not a node of this map
    *link = target->m_pChain;
    if constexpr (Ordered == 1) {
      target->m_pPrev->m_pNext = target->m_pNext;
      target->m_pNext->m_pPrev = target->m_pPrev;
    }
    --m_count;
    m_pool.trelease(node);
  }
  void remove(reverse_iterator it) { remove(iterator(it.getNode())); }

  // Returns every node to the pool.
  void clear() {
    for (int i = 0; i < Buckets; ++i) {
      tLinks* link = m_apBuckets[i];
      m_apBuckets[i] = nullptr;
      while (link) {
        tLinks* next = link->m_pChain;
        m_pool.trelease(static_cast<tNode*>(link));
        link = next;
      }
    }
    if constexpr (Ordered == 1) {
      m_end.m_pNext = &m_end;
      m_end.m_pPrev = &m_end;
    }
    m_count = 0;
  }

  iterator begin() const {
    static_assert(Ordered == 1, "only ordered maps iterate");
    if constexpr (Ordered == 1) return iterator(m_end.m_pNext);
    return end();
  }
  iterator end() const { return iterator(const_cast<tLinks*>(&m_end)); }
  reverse_iterator rbegin() const {
    static_assert(Ordered == 1, "only ordered maps iterate");
    if constexpr (Ordered == 1) return reverse_iterator(m_end.m_pPrev);
    return rend();
  }
  reverse_iterator rend() const { return reverse_iterator(const_cast<tLinks*>(&m_end)); }

  s32 getCount() const { return m_count; }
  bool isEmpty() const { return m_count == 0; }

  static u32 bucketOf(const K& key) { return static_cast<u32>(Hash::hash(key)) % static_cast<u32>(Buckets); }

private:
  tNode* findInBucket(u32 bucket, const K& key) const {
    for (tLinks* link = m_apBuckets[bucket]; link; link = link->m_pChain) {
      tNode* node = static_cast<tNode*>(link);
      if (Compare::compare(node->m_pair.key(), key)) return node;
    }
    return nullptr;
  }

  tLinks* m_apBuckets[Buckets];
  tLinks m_end;
  s32 m_count;
  ktLitePool<tNode, NodesPerBlock, Align> m_pool;
};
