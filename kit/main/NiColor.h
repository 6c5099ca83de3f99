#pragma once
// Colours of single-precision channels, nominally 0 to 1.
#include "platform/types.h"

class NiStream;

class NiColor {
 public:
  f32 r, g, b;

  NiColor() = default;
  constexpr NiColor(f32 fr, f32 fg, f32 fb) : r(fr), g(fg), b(fb) {}
  bool operator==(const NiColor& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const NiColor& c) const { return !(*this == c); }
  NiColor operator+(const NiColor& c) const { return NiColor(r + c.r, g + c.g, b + c.b); }
  NiColor operator*(const NiColor& c) const { return NiColor(r * c.r, g * c.g, b * c.b); }
  NiColor operator*(f32 s) const { return NiColor(r * s, g * s, b * s); }

  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiColor BLACK;
  static const NiColor WHITE;
};

class NiColorA {
 public:
  f32 r, g, b, a;

  NiColorA() = default;
  constexpr NiColorA(f32 fr, f32 fg, f32 fb, f32 fa) : r(fr), g(fg), b(fb), a(fa) {}
  bool operator==(const NiColorA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const NiColorA& c) const { return !(*this == c); }
  NiColorA operator*(f32 s) const { return NiColorA(r * s, g * s, b * s, a * s); }

  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiColorA BLACK;
  static const NiColorA WHITE;
};
