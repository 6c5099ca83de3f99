#include "platform/mtx/mtx.h"

void C_MTXIdentity(MtxPtr m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void C_MTXCopy(CMtxPtr src, MtxPtr dst) {
  if (src == dst) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) dst[r][c] = src[r][c];
}

void C_MTXConcat(CMtxPtr a, CMtxPtr b, MtxPtr ab) {
  // Into a temporary first: the result may alias either operand.
  Mtx t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
      if (c == 3) t[r][c] += a[r][3];
    }
  }
  C_MTXCopy(t, ab);
}

void C_MTXMultVec(CMtxPtr m, const Vec* src, Vec* dst) {
  const Vec v = *src;
  dst->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
  dst->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
  dst->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
}

void C_MTXMultVecSR(CMtxPtr m, const Vec* src, Vec* dst) {
  const Vec v = *src;
  dst->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
  dst->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
  dst->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
}

namespace {
void zero44(f32 (*m)[4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = 0.0f;
}
}  // namespace

void C_MTXFrustum(f32 (*m)[4], f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ) {
  zero44(m);
  const f32 w = 1.0f / (right - left);
  const f32 h = 1.0f / (top - bottom);
  const f32 d = 1.0f / (farZ - nearZ);
  m[0][0] = 2.0f * nearZ * w;
  m[0][2] = (right + left) * w;
  m[1][1] = 2.0f * nearZ * h;
  m[1][2] = (top + bottom) * h;
  m[2][2] = -nearZ * d;
  m[2][3] = -(farZ * nearZ) * d;
  m[3][2] = -1.0f;
}

void C_MTXOrtho(f32 (*m)[4], f32 top, f32 bottom, f32 left, f32 right, f32 nearZ, f32 farZ) {
  zero44(m);
  const f32 w = 1.0f / (right - left);
  const f32 h = 1.0f / (top - bottom);
  const f32 d = 1.0f / (farZ - nearZ);
  m[0][0] = 2.0f * w;
  m[0][3] = -(right + left) * w;
  m[1][1] = 2.0f * h;
  m[1][3] = -(top + bottom) * h;
  m[2][2] = -d;
  m[2][3] = -farZ * d;
  m[3][3] = 1.0f;
}
