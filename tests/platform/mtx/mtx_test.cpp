#include <gtest/gtest.h>

#include "platform/mtx/mtx.h"

namespace {

void expectNear(const f32* got, const f32* want, int count, const char* what) {
  for (int i = 0; i < count; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " element " << i;
}

TEST(MTX, ConcatenationAndTransformsMatchHandComputedResults) {
  // Scale 2 then translate (1, 2, 3) ...
  const Mtx a = {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}};
  // ... after a quarter turn about z (x -> y) with translation (0, 0, 1).
  const Mtx b = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}};
  const Mtx ab = {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 2, 5}};
  const Vec p{1, 2, 3};
  struct {
    const char* what;
    void (*run)(const Mtx&, const Mtx&, Mtx&);
    Mtx want;
  } const cases[] = {
      {"identity", [](const Mtx&, const Mtx&, Mtx& out) { C_MTXIdentity(out); }, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}},
      {"copy", [](const Mtx& x, const Mtx&, Mtx& out) { PSMTXCopy(x, out); }, {{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}}},
      {"a x b", [](const Mtx& x, const Mtx& y, Mtx& out) { C_MTXConcat(x, y, out); }, {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 2, 5}}},
      {"b x a", [](const Mtx& x, const Mtx& y, Mtx& out) { PSMTXConcat(y, x, out); }, {{0, -2, 0, -2}, {2, 0, 0, 1}, {0, 0, 2, 4}}},
      {"a x b into a", [](const Mtx& x, const Mtx& y, Mtx& out) { PSMTXCopy(x, out), C_MTXConcat(out, y, out); }, {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 2, 5}}},
  };
  for (const auto& c : cases) {
    Mtx out;
    c.run(a, b, out);
    expectNear(&out[0][0], &c.want[0][0], 12, c.what);
  }
  Vec q;
  C_MTXMultVec(ab, &p, &q);  // (-4 + 1, 2 + 2, 6 + 5)
  EXPECT_FLOAT_EQ(q.x, -3);
  EXPECT_FLOAT_EQ(q.y, 4);
  EXPECT_FLOAT_EQ(q.z, 11);
  PSMTXMultVecSR(ab, &p, &q);  // without the translation
  EXPECT_FLOAT_EQ(q.x, -4);
  EXPECT_FLOAT_EQ(q.y, 2);
  EXPECT_FLOAT_EQ(q.z, 6);
  PSMTXMultVec(ab, &q, &q);  // in place
  EXPECT_FLOAT_EQ(q.x, -3);
}

TEST(MTX, ProjectionsMatchHandComputedMatrices) {
  struct {
    const char* what;
    bool ortho;
    f32 t, b, l, r, n, f;
    Mtx44 want;
  } const cases[] = {
      // 2n/(r-l) = 1, 2n/(t-b) = 2, -n/(f-n) = -1/9, -fn/(f-n) = -10/9
      {"frustum", false, 0.5f, -0.5f, -1, 1, 1, 10, {{1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, -1.0f / 9, -10.0f / 9}, {0, 0, -1, 0}}},
      // an off-centre frustum: (r+l)/(r-l) = 0.5, (t+b)/(t-b) = -1/3
      {"off-centre frustum", false, 1, -2, -1, 3, 2, 4, {{1, 0, 0.5f, 0}, {0, 4.0f / 3, -1.0f / 3, 0}, {0, 0, -1, -4}, {0, 0, -1, 0}}},
      // the system menu's: top 228, bottom -228, left -304, right 304, near 0, far 500
      {"ortho", true, 228, -228, -304, 304, 0, 500, {{1.0f / 304, 0, 0, 0}, {0, 1.0f / 228, 0, 0}, {0, 0, -1.0f / 500, -1}, {0, 0, 0, 1}}},
      // the error text's: top 0, bottom 480, left 0, right 640, near 0, far 100
      {"screen ortho", true, 0, 480, 0, 640, 0, 100, {{1.0f / 320, 0, 0, -1}, {0, -1.0f / 240, 0, 1}, {0, 0, -0.01f, -1}, {0, 0, 0, 1}}},
  };
  for (const auto& c : cases) {
    Mtx44 m;
    if (c.ortho) C_MTXOrtho(m, c.t, c.b, c.l, c.r, c.n, c.f);
    else C_MTXFrustum(m, c.t, c.b, c.l, c.r, c.n, c.f);
    expectNear(&m[0][0], &c.want[0][0], 16, c.what);
  }
}

}  // namespace
