#pragma once
// Key comparison of ktHashMap: key equality (for kToken and kTokenPath, identity of the
// interned entry, which is what their operator== tests).
template <class K>
struct ktCompareKey {
  static bool compare(const K& a, const K& b) { return a == b; }
};
