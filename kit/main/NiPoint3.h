#pragma once
// A 3-D point or vector of single-precision floats. Sums of three products are formed as
// (first + second) + third. Whole normal arrays are normalised through a square-root table
// that lives with the main kit library.
#include "kit/system/NiMemObject.h"

class NiStream;

class NiPoint3 {
 public:
  f32 x, y, z;

  NiPoint3() = default;
  constexpr NiPoint3(f32 fx, f32 fy, f32 fz) : x(fx), y(fy), z(fz) {}

  f32& operator[](int i) { return (&x)[i]; }
  const f32& operator[](int i) const { return (&x)[i]; }
  bool operator==(const NiPoint3& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const NiPoint3& p) const { return !(*this == p); }
  NiPoint3 operator+(const NiPoint3& p) const { return NiPoint3(x + p.x, y + p.y, z + p.z); }
  NiPoint3 operator-(const NiPoint3& p) const { return NiPoint3(x - p.x, y - p.y, z - p.z); }
  NiPoint3 operator-() const { return NiPoint3(-x, -y, -z); }
  NiPoint3 operator*(f32 s) const { return NiPoint3(x * s, y * s, z * s); }
  NiPoint3 operator/(f32 s) const { return *this * (1.0f / s); }
  NiPoint3& operator+=(const NiPoint3& p) { return *this = *this + p; }
  NiPoint3& operator-=(const NiPoint3& p) { return *this = *this - p; }
  NiPoint3& operator*=(f32 s) { return *this = *this * s; }
  f32 Dot(const NiPoint3& p) const { return (x * p.x + y * p.y) + z * p.z; }
  NiPoint3 Cross(const NiPoint3& p) const { return NiPoint3(y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x); }
  f32 SqrLength() const { return (x * x + y * y) + z * z; }
  f32 Length() const;
  // Scales to unit length and returns the old length; a zero vector stays zero.
  f32 Unitize();

  // Normalises count vectors lying stride bytes apart with the square-root table: lengths
  // round down, so results have a length in [1, 1.004); zero vectors stay zero.
  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static void UnitizeVectors(NiPoint3* first, u32 count, u32 stride);
  static u32* InitSqrtTable();
  static void _SDMInit(const NiMemObject* owner);
  static void _SDMShutdown();
  static const u32* GetSqrtTable() { return ms_pSqrtTable; }
  // Entry i of the table: the mantissa bits of the square root of 1 + i/128 (i < 128) or of
  // 2 + (i - 128)/64.
  static u32 SqrtTableEntry(u32 i);

  static const NiPoint3 ZERO;
  static const NiPoint3 UNIT_X;
  static const NiPoint3 UNIT_Y;
  static const NiPoint3 UNIT_Z;
  static const NiPoint3 UNIT_ALL;

 private:
  static u32* ms_pSqrtTable;
};

inline NiPoint3 operator*(f32 s, const NiPoint3& p) { return p * s; }
