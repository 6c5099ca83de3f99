#pragma once
// An array of key-data pairs kept sorted by the key's operator< and searched by bisection;
// at most one pair per key, and the first insertion of a key wins.
#include "engine/core/StandardLibrary/ktArray.h"
#include "engine/core/StandardLibrary/ktKeyPair.h"

template <class K, class V>
class ktArrayMap : public ktArray<ktKeyPair<K, V>> {
public:
  typedef ktKeyPair<K, V> tPair;
  typedef ktArray<tPair> tBase;

  // Lower bound: the first position whose key is not below key (count when none).
  s32 lowerBound(const K& key) const {
    s32 lo = -1;
    s32 hi = this->getCount();
    while (hi - lo > 1) {
      const s32 mid = (lo + hi) / 2;
      if ((*this)[mid].key() < key)
        lo = mid;
      else
        hi = mid;
    }
    return hi;
  }

  tPair* find(const K& key) {
    const s32 pos = lowerBound(key);
    if (pos < this->getCount() && (*this)[pos].key() == key) return this->begin() + pos;
    return this->end();
  }
  const tPair* find(const K& key) const { return const_cast<ktArrayMap*>(this)->find(key); }

  bool exists(const K& key) const { return find(key) != this->end(); }

  // The pair for key: an existing pair is returned unchanged, otherwise a new pair goes to
  // its sorted place. Null when memory ran out.
  tPair* insert(const K& key, const V& value) {
    const s32 pos = lowerBound(key);
    if (pos < this->getCount() && (*this)[pos].key() == key) return this->begin() + pos;
    return this->insertAt(pos, tPair(key, value));
  }

  // The pair for key with its data set to value (inserted when absent). Null when memory
  // ran out.
  tPair* replace(const K& key, const V& value) {
    const s32 pos = lowerBound(key);
    if (pos < this->getCount() && (*this)[pos].key() == key) {
      (*this)[pos].data() = value;
      return this->begin() + pos;
    }
    return this->insertAt(pos, tPair(key, value));
  }

  // The data for key, inserting a default value first when the key is absent.
  V& get(const K& key) {
    tPair* pair = insert(key, V());
    if (!pair) kContainerOutOfMemory("ktArrayMap::get");
    return pair->data();
  }

  using tBase::remove;
};
