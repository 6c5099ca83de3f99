#pragma once
// An element that counts its constructions and records its destructions, to show which
// operations construct, copy, relocate or destroy.
#include <vector>

struct Tracked {
  static inline int s_live = 0;
  static inline int s_copies = 0;
  static inline std::vector<int> s_destroyed;
  static void reset() {
    s_live = 0;
    s_copies = 0;
    s_destroyed.clear();
  }

  Tracked() : value(-1) { ++s_live; }
  explicit Tracked(int v) : value(v) { ++s_live; }
  Tracked(const Tracked& other) : value(other.value) {
    ++s_live;
    ++s_copies;
  }
  Tracked& operator=(const Tracked& other) = default;
  ~Tracked() {
    --s_live;
    s_destroyed.push_back(value);
  }
  bool operator==(const Tracked& other) const { return value == other.value; }

  int value;
};
