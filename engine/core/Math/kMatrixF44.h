#pragma once
// General 4x4 float matrix, stored row by row. Points are row vectors multiplied on the
// left (p' = p * M); the translation sits in row 3, and p * (A * B) applies A first.
#include <cstdint>

#include "engine/core/Math/kAxisAngle.h"
#include "engine/core/Math/kEuler.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorF4.h"

// How the three-vector constructor places its vectors: 0 as rows, anything else as columns.
enum keMatrixOrder : int32_t { kMatrixRows = 0, kMatrixColumns = 1 };

class alignas(16) kMatrixF44 {
 public:
  float m[4][4];

  kMatrixF44() { setIdentity(); }
  explicit kMatrixF44(kMathUndefinedImpl) {}
  kMatrixF44(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, keMatrixOrder order);
  explicit kMatrixF44(const kAxisAngle<kMathLeft>& aa) { fromAxisAngle(aa); }

  void setIdentity();
  void fromAxisAngle(const kAxisAngle<kMathLeft>& aa);
  // Any order outside 0..5 leaves the matrix unchanged.
  void fromEuler(const kEuler<kMathLeft>& e);

  kMatrixF44 operator*(const kMatrixF44& o) const;

  void setRow(int32_t index, const kVectorF4& row) {
    m[index][0] = row.x;
    m[index][1] = row.y;
    m[index][2] = row.z;
    m[index][3] = row.w;
  }
  void setTranslation(const kVectorF3& t) {
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    m[3][3] = 1.0f;
  }
  // p * M for a point; the fourth column is ignored.
  kVectorF3 apply34(const kVectorF3& p) const {
    return kVectorF3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                     p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                     p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
  }

  // The rotation of the upper 3x3 block; not renormalised.
  kQuatF4 toQuaternion() const;
};
