#pragma once
// A triangle as three vertex indices, kept in the order given.
#include <cstdint>

class kTriangleI3 {
 public:
  uint16_t i1, i2, i3;

  kTriangleI3() : i1(0), i2(0), i3(0) {}
  kTriangleI3(uint16_t a, uint16_t b, uint16_t c) : i1(a), i2(b), i3(c) {}

  bool operator==(const kTriangleI3& o) const { return i1 == o.i1 && i2 == o.i2 && i3 == o.i3; }
};
