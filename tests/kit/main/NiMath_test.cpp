#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "kit/main/NiColor.h"
#include "kit/main/NiPoint2.h"
#include "kit/main/NiQuaternion.h"
#include "kit/main/NiTransform.h"
#include "tests/kit/NiTestAllocator.h"

namespace {

NiMatrix3 Diag(f32 a, f32 b, f32 c) { return NiMatrix3(a, 0, 0, 0, b, 0, 0, 0, c); }

NiMatrix3 RotationZ(f32 angle) {
  const f32 c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3(c, -s, 0, s, c, 0, 0, 0, 1);
}

void ExpectNear(const NiMatrix3& a, const NiMatrix3& b, f32 tolerance) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.GetEntry(r, c), b.GetEntry(r, c), tolerance) << r << "," << c;
}

TEST(NiMath, ConstantsAreSetBeforeTheKitStarts) {
  EXPECT_EQ(NiPoint3::UNIT_ALL, NiPoint3(1, 1, 1));
  EXPECT_EQ(NiPoint2::UNIT_Y, NiPoint2(0, 1));
  EXPECT_EQ(NiMatrix3::IDENTITY, Diag(1, 1, 1));
  EXPECT_EQ(NiColorA::BLACK, NiColorA(0, 0, 0, 1));
  EXPECT_EQ(NiColor::WHITE, NiColor(1, 1, 1));
  const NiTransform identity{NiMatrix3::IDENTITY, NiPoint3::ZERO, 1.0f};
  EXPECT_FALSE(NiTransform::IDENTITY != identity);
  NiMatrix3 q;
  NiQuaternion::IDENTITY.ToRotation(q);
  EXPECT_EQ(q, NiMatrix3::IDENTITY);
}

TEST(NiMath, MatricesBuildFromColumnsAndMultiply) {
  const NiMatrix3 m(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(7, 8, 9));
  EXPECT_EQ(m.GetCol(0), NiPoint3(1, 2, 3));
  EXPECT_EQ(m.GetRow(0), NiPoint3(1, 4, 7));
  EXPECT_EQ(m * NiPoint3(1, 0, 0), NiPoint3(1, 2, 3));
  EXPECT_EQ(NiPoint3(1, 0, 0) * m, NiPoint3(1, 4, 7));

  const NiMatrix3 r = RotationZ(0.7f);
  const NiPoint3 v(0.3f, -2.0f, 5.0f);
  const NiPoint3 rowProduct = v * r;
  const NiPoint3 transposed = r.Transpose() * v;
  EXPECT_EQ(rowProduct, transposed);
  ExpectNear(r.TransposeTimes(r), NiMatrix3::IDENTITY, 1e-6f);
  EXPECT_EQ(r.TransposeTimes(m), r.Transpose() * m);
  EXPECT_EQ(m * 2.0f, NiMatrix3(NiPoint3(2, 4, 6), NiPoint3(8, 10, 12), NiPoint3(14, 16, 18)));
}

TEST(NiMath, InversesRefuseNearlySingularMatrices) {
  struct Case {
    NiMatrix3 m;
    bool ok;
    NiMatrix3 out;
  } cases[] = {
      {NiMatrix3::ZERO, false, NiMatrix3::ZERO},
      {Diag(0.005f, 0.01f, 0.01f), false, Diag(0.0001f, 0.00005f, 0.00005f)},  // the unscaled adjugate
      {Diag(0.02f, 0.01f, 0.01f), true, Diag(50, 100, 100)},
      {Diag(2, 4, 8), true, Diag(0.5f, 0.25f, 0.125f)},
  };
  for (const Case& c : cases) {
    NiMatrix3 out;
    EXPECT_EQ(c.m.Inverse(out), c.ok);
    ExpectNear(out, c.out, 1e-3f);
  }
  const NiMatrix3 m(2, 1, 0, 0, 1, 3, 1, 0, 1);
  NiMatrix3 inverse;
  ASSERT_TRUE(m.Inverse(inverse));
  ExpectNear(m * inverse, NiMatrix3::IDENTITY, 1e-6f);
}

TEST(NiMath, TransformsComposeAndInvert) {
  NiTransform identityInverse;
  NiTransform::IDENTITY.Invert(identityInverse);
  EXPECT_FALSE(identityInverse != NiTransform::IDENTITY);

  struct Case {
    f32 angle;
    NiPoint3 t;
    f32 s;
  } cases[] = {{0.0f, NiPoint3(1, 2, 3), 1.0f}, {0.5f, NiPoint3(-4, 0, 9), 2.0f}, {2.5f, NiPoint3(0, 0, 0), 0.25f}};
  for (const Case& c : cases) {
    const NiTransform t{RotationZ(c.angle), c.t, c.s};
    NiTransform inverse;
    t.Invert(inverse);
    const NiTransform both = t * inverse;
    ExpectNear(both.m_kRotation, NiMatrix3::IDENTITY, 1e-6f);
    EXPECT_NEAR(both.m_kTranslation.Length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(both.m_fScale, 1.0f);
    const NiPoint3 p(1.5f, -0.5f, 2.0f);
    const NiPoint3 back = inverse * (t * p);
    EXPECT_NEAR((back - p).Length(), 0.0f, 1e-5f);
  }
  const NiTransform parent{RotationZ(1.5707964f), NiPoint3(10, 0, 0), 2.0f};
  const NiTransform child{NiMatrix3::IDENTITY, NiPoint3(1, 0, 0), 3.0f};
  const NiTransform world = parent * child;
  EXPECT_NEAR(world.m_kTranslation.x, 10.0f, 1e-5f);
  EXPECT_NEAR(world.m_kTranslation.y, 2.0f, 1e-5f);
  EXPECT_EQ(world.m_fScale, 6.0f);
}

TEST(NiMath, TransformComparisonIsExact) {
  NiTransform a{NiMatrix3::IDENTITY, NiPoint3(0.0f, 1, 2), 1.0f};
  NiTransform b = a;
  b.m_kTranslation.x = -0.0f;
  EXPECT_FALSE(a != b);
  b.m_fScale = std::nanf("");
  EXPECT_TRUE(a != b);
  b = a;
  b.m_kRotation.SetEntry(2, 1, 1e-7f);
  EXPECT_TRUE(a != b);
}

TEST(NiMath, QuaternionsGiveRotations) {
  const f32 half = 0.3f;
  const NiQuaternion q(std::cos(half), 0, 0, std::sin(half));
  NiMatrix3 m;
  q.ToRotation(m);
  ExpectNear(m, RotationZ(2 * half), 1e-6f);
}

class NiUnitize : public NiKitTest {};

TEST_F(NiUnitize, TheSquareRootTableLivesWithTheKit) {
  const u32* table = NiPoint3::GetSqrtTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[72], std::bit_cast<u32>(1.25f) & 0x7FFFFF);
  EXPECT_EQ(table[128], std::bit_cast<u32>(std::sqrt(2.0f)) & 0x7FFFFF);
  for (u32 i = 0; i < 256; ++i) EXPECT_EQ(table[i] >> 23, 0u);
}

TEST_F(NiUnitize, VectorsBecomeUnitOrStayZero) {
  struct Case {
    NiPoint3 in;
    NiPoint3 out;
    f32 tolerance;
  } cases[] = {
      {NiPoint3(0, 0, 0), NiPoint3(0, 0, 0), 0.0f},
      {NiPoint3(0, 0, 0.25f), NiPoint3(0, 0, 1), 0.0f},
      {NiPoint3(3, 0, 4), NiPoint3(0.6f, 0, 0.8f), 1e-6f},
      {NiPoint3(0, -8, 0), NiPoint3(0, -1, 0), 0.0f},
      {NiPoint3(1, 1, 0), NiPoint3(0.7071f, 0.7071f, 0), 0.004f},
  };
  for (const Case& c : cases) {
    NiPoint3 v = c.in;
    NiPoint3::UnitizeVectors(&v, 1, sizeof(NiPoint3));
    EXPECT_NEAR(v.x, c.out.x, c.tolerance);
    EXPECT_NEAR(v.y, c.out.y, c.tolerance);
    EXPECT_NEAR(v.z, c.out.z, c.tolerance);
    if (c.in != NiPoint3::ZERO) {
      EXPECT_GE(v.Length(), 1.0f - 1e-6f);
      EXPECT_LT(v.Length(), 1.004f);
    }
  }
  NiPoint3 packed[4] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 2, 2}};
  NiPoint3::UnitizeVectors(packed, 2, 2 * sizeof(NiPoint3));  // every other vector
  EXPECT_EQ(packed[0], NiPoint3(1, 0, 0));
  EXPECT_EQ(packed[1], NiPoint3(0, 2, 0));
  EXPECT_EQ(packed[2], NiPoint3(0, 0, 1));
  EXPECT_EQ(packed[3], NiPoint3(2, 2, 2));
}

}  // namespace
