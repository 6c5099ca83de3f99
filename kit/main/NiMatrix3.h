#pragma once
// A 3x3 matrix stored row by row, acting on column vectors (M * v).
#include "kit/main/NiPoint3.h"

class NiStream;

class NiMatrix3 {
 public:
  NiMatrix3() = default;
  constexpr NiMatrix3(f32 m00, f32 m01, f32 m02, f32 m10, f32 m11, f32 m12, f32 m20, f32 m21, f32 m22)
      : m_pEntry{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}
  // The matrix whose columns are c0, c1 and c2.
  NiMatrix3(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2);

  f32 GetEntry(int row, int col) const { return m_pEntry[row][col]; }
  void SetEntry(int row, int col, f32 value) { m_pEntry[row][col] = value; }
  NiPoint3 GetCol(int col) const { return NiPoint3(m_pEntry[0][col], m_pEntry[1][col], m_pEntry[2][col]); }
  NiPoint3 GetRow(int row) const { return NiPoint3(m_pEntry[row][0], m_pEntry[row][1], m_pEntry[row][2]); }

  void MakeIdentity();
  void MakeZero();
  // Exact comparison of all nine entries.
  bool operator==(const NiMatrix3& m) const;
  bool operator!=(const NiMatrix3& m) const { return !(*this == m); }
  NiMatrix3 operator*(const NiMatrix3& m) const;
  NiMatrix3 operator*(f32 s) const;
  NiPoint3 operator*(const NiPoint3& v) const;
  NiMatrix3 Transpose() const;
  // Transpose(this) * m: the inverse of an orthonormal matrix applied without forming it.
  NiMatrix3 TransposeTimes(const NiMatrix3& m) const;
  // The general inverse by the adjugate into out (another matrix). False for |det| <= 1e-6,
  // out then holding the unscaled adjugate.
  bool Inverse(NiMatrix3& out) const;

  // The floats in stream order, each swapped as one component.
  void LoadBinary(NiStream& stream);
  void SaveBinary(NiStream& stream) const;

  static const NiMatrix3 ZERO;
  static const NiMatrix3 IDENTITY;

  f32 m_pEntry[3][3];
};

// v * M: the row-vector product, Transpose(M) * v.
NiPoint3 operator*(const NiPoint3& v, const NiMatrix3& m);
