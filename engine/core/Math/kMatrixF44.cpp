#include "engine/core/Math/kMatrixF44.h"

kMatrixF44::kMatrixF44(const kVectorF3& a, const kVectorF3& b, const kVectorF3& c, keMatrixOrder order) {
  if (order == 0) {
    const kVectorF3* rows[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      m[i][0] = rows[i]->x;
      m[i][1] = rows[i]->y;
      m[i][2] = rows[i]->z;
      m[i][3] = rows[i]->w;
    }
  } else {
    const kVectorF3* cols[3] = {&a, &b, &c};
    for (int j = 0; j < 3; ++j) {
      m[0][j] = cols[j]->x;
      m[1][j] = cols[j]->y;
      m[2][j] = cols[j]->z;
    }
  }
  m[0][3] = m[1][3] = m[2][3] = 0.0f;
  m[3][0] = m[3][1] = m[3][2] = 0.0f;
  m[3][3] = 1.0f;
}

void kMatrixF44::setIdentity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

void kMatrixF44::fromAxisAngle(const kAxisAngle<kMathLeft>& aa) {
  float s, c;
  kMath::sinCos(aa.angle, s, c);
  const float t = 1.0f - c;
  const float x = aa.x, y = aa.y, z = aa.z;
  m[0][0] = c + x * x * t;
  m[0][1] = x * y * t - z * s;
  m[0][2] = x * z * t + y * s;
  m[0][3] = 0.0f;
  m[1][0] = x * y * t + z * s;
  m[1][1] = c + y * y * t;
  m[1][2] = y * z * t - x * s;
  m[1][3] = 0.0f;
  m[2][0] = x * z * t - y * s;
  m[2][1] = y * z * t + x * s;
  m[2][2] = c + z * z * t;
  m[2][3] = 0.0f;
  m[3][0] = m[3][1] = m[3][2] = 0.0f;
  m[3][3] = 1.0f;
}

void kMatrixF44::fromEuler(const kEuler<kMathLeft>& e) {
  float sx, cx, sy, cy, sz, cz;
  kMath::sinCos(e.x, sx, cx);
  kMath::sinCos(e.y, sy, cy);
  kMath::sinCos(e.z, sz, cz);
  kMatrixF44 rx, ry, rz;
  rx.m[1][1] = cx;
  rx.m[1][2] = sx;
  rx.m[2][1] = -sx;
  rx.m[2][2] = cx;
  ry.m[0][0] = cy;
  ry.m[0][2] = -sy;
  ry.m[2][0] = sy;
  ry.m[2][2] = cy;
  rz.m[0][0] = cz;
  rz.m[0][1] = sz;
  rz.m[1][0] = -sz;
  rz.m[1][1] = cz;
  switch (e.order) {
    case 0: *this = rx * ry * rz; break;
    case 1: *this = rx * rz * ry; break;
    case 2: *this = ry * rx * rz; break;
    case 3: *this = ry * rz * rx; break;
    case 4: *this = rz * rx * ry; break;
    case 5: *this = rz * ry * rx; break;
    default: break;
  }
}

kMatrixF44 kMatrixF44::operator*(const kMatrixF44& o) const {
  kMatrixF44 r(kMathUndefined);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
  return r;
}

kQuatF4 kMatrixF44::toQuaternion() const {
  kQuatF4 q;
  const float trace = 1.0f + m[0][0] + m[1][1] + m[2][2];
  if (trace > 0.0001f) {
    const float s = 2.0f * kMath::sqrt(trace);
    q.x = (m[1][2] - m[2][1]) / s;
    q.y = (m[2][0] - m[0][2]) / s;
    q.z = (m[0][1] - m[1][0]) / s;
    q.w = 0.25f * s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = 2.0f * kMath::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
    q.x = 0.25f * s;
    q.y = (m[0][1] + m[1][0]) / s;
    q.z = (m[2][0] + m[0][2]) / s;
    q.w = (m[1][2] - m[2][1]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = 2.0f * kMath::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
    q.x = (m[0][1] + m[1][0]) / s;
    q.y = 0.25f * s;
    q.z = (m[1][2] + m[2][1]) / s;
    q.w = (m[2][0] - m[0][2]) / s;
  } else {
    const float s = 2.0f * kMath::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
    q.x = (m[2][0] + m[0][2]) / s;
    q.y = (m[1][2] + m[2][1]) / s;
    q.z = 0.25f * s;
    q.w = (m[0][1] - m[1][0]) / s;
  }
  return q;
}
