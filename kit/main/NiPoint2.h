#pragma once
// A 2-D point or vector of single-precision floats.
#include "platform/types.h"

class NiStream;

class NiPoint2 {
 public:
  f32 x, y;

  NiPoint2() = default;
  constexpr NiPoint2(f32 fx, f32 fy) : x(fx), y(fy) {}

  bool operator==(const NiPoint2& p) const { return x == p.x && y == p.y; }
  bool operator!=(const NiPoint2& p) const { return !(*this == p); }
  NiPoint2 operator+(const NiPoint2& p) const { return NiPoint2(x + p.x, y + p.y); }
  NiPoint2 operator-(const NiPoint2& p) const { return NiPoint2(x - p.x, y - p.y); }
  NiPoint2 operator*(f32 s) const { return NiPoint2(x * s, y * s); }
  f32 Dot(const NiPoint2& p) const { return x * p.x + y * p.y; }

  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiPoint2 ZERO;
  static const NiPoint2 UNIT_X;
  static const NiPoint2 UNIT_Y;
};
