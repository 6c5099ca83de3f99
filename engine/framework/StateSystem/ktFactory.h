#pragma once
// A creator table keyed by a token or an enumeration value: entries sorted by key (the
// key's operator<) and found by bisection; each creator makes a new object on a given heap.
// Registering a key again keeps its one entry with the latest creator.
#include "engine/core/MemorySystem/kABCHeap.h"
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktKeyPair.h"

template <class K, class T>
class ktFactory {
 public:
  typedef T* (*tCreator)(kABCHeap& heap);
  typedef ktKeyPair<K, tCreator> tEntry;

  ktFactory() : m_entries() {}
  ktFactory(const ktFactory&) = delete;
  ktFactory& operator=(const ktFactory&) = delete;

  // False only when the table could not grow.
  bool reg(const K& key, tCreator creator) {
    const s32 at = search(key);
    if (at < m_entries.getCount() && m_entries[at].key() == key) {
      m_entries[at].data() = creator;
      return true;
    }
    return m_entries.insertAt(at, tEntry(key, creator)) != nullptr;
  }

  bool exists(const K& key) const { return find(key) != nullptr; }

  // A new object from the key's creator, or null for an unknown key, a null creator or an
  // exhausted heap.
  T* create(const K& key, kABCHeap& heap) const {
    const tEntry* entry = find(key);
    if (entry == nullptr || entry->data() == nullptr) return nullptr;
    return entry->data()(heap);
  }

  s32 getCount() const { return m_entries.getCount(); }
  const tEntry& getAt(s32 index) const { return m_entries[index]; }
  void clear() { m_entries.clear(); }

 private:
  // The first entry whose key is not less than key (the count when none).
  s32 search(const K& key) const {
    s32 lo = -1;
    s32 hi = m_entries.getCount();
    while (hi - lo > 1) {
      const s32 mid = (lo + hi) / 2;
      if (m_entries[mid].key() < key)
        lo = mid;
      else
        hi = mid;
    }
    return hi;
  }
  const tEntry* find(const K& key) const {
    const s32 at = search(key);
    if (at < m_entries.getCount() && m_entries[at].key() == key) return &m_entries[at];
    return nullptr;
  }

  ktArray<tEntry> m_entries;
};
