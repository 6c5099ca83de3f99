#pragma once
// Hash policy of ktHashMap: hash(key) yields an unsigned value that the map takes modulo
// its bucket count. Integers and pointers hash to their own value; other key types
// (kToken, kTokenPath, ...) supply a specialisation with the same static member:
//   template <> struct ktGenHash<kToken> { static u32 hash(const kToken& k); };
#include <cstdint>
#include <type_traits>

#include "platform/types.h"

template <class K>
struct ktGenHash {
  static u32 hash(const K& key) {
    static_assert(std::is_integral_v<K> || std::is_enum_v<K>,
                  "this key type needs its own ktGenHash specialisation");
    return static_cast<u32>(key);
  }
};

template <class T>
struct ktGenHash<T*> {
  static u32 hash(T* key) { return static_cast<u32>(reinterpret_cast<uintptr_t>(key)); }
};
