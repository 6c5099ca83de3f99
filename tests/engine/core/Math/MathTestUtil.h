#pragma once
// Shared helpers of the maths tests.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Math/kOrthoBasis3.h"
#include "engine/core/Math/kQuatF4.h"
#include "engine/core/Math/kTriangleI3NormalF3.h"
#include "engine/core/Math/kVectorF3.h"
#include "engine/core/Math/kVectorPF3.h"

inline uint32_t mathBits(float f) { return std::bit_cast<uint32_t>(f); }

inline ::testing::AssertionResult vecNear(const kVectorF3& a, const kVectorF3& b, float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult quatNear(const kQuatF4& a, const kQuatF4& b, float tol = 1e-5f) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
      std::fabs(a.w - b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// A rotation of angle radians about a unit axis (right-handed).
inline kQuatF4 mathRotation(const kVectorF3& axis, float angle) {
  return kQuatF4(kAxisAngle<kMathRight>(axis, angle));
}

// The cube [-1, 1]^3 as a hull: eight points (bit 0 x, bit 1 y, bit 2 z set means +1) and
// twelve triangles with outward stored normals, wound clockwise seen from outside as the
// console's collision data is (so the three-point normal points inward).
struct MathCubeHull {
  std::vector<kVectorPF3> points;
  std::vector<kTriangleI3NormalF3> triangles;

  MathCubeHull() {
    for (int i = 0; i < 8; ++i)
      points.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = 0; side < 2; ++side) {
        const int bit = 1 << axis;
        const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
        const int base = side ? bit : 0;
        const uint16_t quad[4] = {uint16_t(base), uint16_t(base | u), uint16_t(base | u | v), uint16_t(base | v)};
        kVectorF3 n;
        (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side ? 1.0f : -1.0f;
        addTriangle(quad[0], quad[1], quad[2], n);
        addTriangle(quad[0], quad[2], quad[3], n);
      }
    }
  }

  void addTriangle(uint16_t a, uint16_t b, uint16_t c, const kVectorF3& outward) {
    const kVectorF3 pa = points[a], pb = points[b], pc = points[c];
    if ((pb - pa).crossed(pc - pa).dot(outward) > 0.0f) std::swap(b, c);
    triangles.emplace_back(a, b, c, kVectorPF3(outward));
  }
};
