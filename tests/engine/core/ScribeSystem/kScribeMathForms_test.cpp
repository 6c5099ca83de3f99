#include <gtest/gtest.h>

#include "ScribeTestTypes.h"

using namespace scribetest;

namespace {

TEST(ScribeMathForms, TransformBytesAndText) {
  kTransform transform(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(0.0f, 0.0f, 0.0f, 2.0f), 1.0f);
  const std::string binary = saveToString(kScribe::eScribeBinaryWrite, [&](kScribe& s) { s.transcribe("T", transform); });
  EXPECT_EQ(binary.size(), 76u);
  EXPECT_EQ(binary.substr(0, 16), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0x80, 0, 0}));
  EXPECT_EQ(binary.substr(60, 8), bytes({0, 0, 0, 0, 0x40, 0, 0, 0}));  // W = 2, as before normalising
  // Saving normalises the transform in memory (through the engine's reciprocal square root).
  EXPECT_NEAR(transform.getRotate().w, 1.0f, 1e-6f);
  EXPECT_EQ(transform.getRotate().x, 0.0f);

  kTransform again(kVectorF3(1.0f, 2.0f, 3.0f), kQuatF4(0.0f, 0.0f, 0.0f, 2.0f), 1.0f);
  const std::string text = saveToString(kScribe::eScribeTextWrite, [&](kScribe& s) { s.transcribe("T", again); });
  EXPECT_EQ(text,
            "\r\nT: \r\n\tPosition: \r\n\t\tX: 1.000000\r\n\t\tY: 2.000000\r\n\t\tZ: 3.000000"
            "\r\n\tRotation: \r\n\t\tX: 0.000000\r\n\t\tY: 0.000000\r\n\t\tZ: 0.000000\r\n\t\tW: 2.000000"
            "\r\n\tScale: 1.000000\r\n");

  for (const auto& [data, mode] : {std::pair{binary, kScribe::eScribeBinaryRead}, std::pair{text, kScribe::eScribeTextRead}}) {
    kTransform read(kVectorF3(9.0f, 9.0f, 9.0f), kQuatF4(1.0f, 0.0f, 0.0f, 0.0f), 5.0f);
    kScribe scribe(static_cast<s32>(data.size()), data.data(), mode);
    scribe.transcribe("T", read);
    scribe.close();
    EXPECT_FALSE(scribe.failed());
    EXPECT_NEAR(read.getRotate().w, 1.0f, 1e-6f);
    EXPECT_EQ(read.getRotate().z, 0.0f);
    EXPECT_EQ(read.getTranslate().y, 2.0f);
    EXPECT_EQ(read.getScale(), 1.0f);
  }

  // A quaternion of zeros reads back as the identity.
  const std::string zeros = "T: Position: X: 0 Y: 0 Z: 0 Rotation: X: 0 Y: 0 Z: 0 W: 0 Scale: 2";
  kTransform read;
  kScribe scribe(static_cast<s32>(zeros.size()), zeros.data(), kScribe::eScribeTextRead);
  scribe.transcribe("T", read);
  scribe.close();
  EXPECT_TRUE(read.getRotate() == kQuatF4(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(read.getScale(), 2.0f);
}

TEST(ScribeMathForms, EveryTypeRoundTripsInBothEncodings) {
  for (auto [writeMode, readMode] : {std::pair{kScribe::eScribeBinaryWrite, kScribe::eScribeBinaryRead},
                                     std::pair{kScribe::eScribeTextWrite, kScribe::eScribeTextRead}}) {
    kVectorF2 v2(1.5f, -2.0f);
    kVectorF3 v3(0.25f, 0.5f, -0.75f);
    kQuatF4 q(0.5f, 0.5f, 0.5f, 0.5f);
    kColour colour(0.1f, 0.2f, 0.5f, 1.0f);
    kPlane plane(kUnitVectorF3(kVectorF3(0.0f, 1.0f, 0.0f)), kVectorF3(0.0f, 3.0f, 0.0f));
    kAABB box(kVectorF3(-1.0f, -2.0f, -3.0f), kVectorF3(1.0f, 2.0f, 3.0f));
    kUVCoordF2 uv;
    uv.u = 0.5f;
    uv.v = 0.25f;
    kTriangleI3NormalF3 triangle(1, 2, 65535, kVectorPF3(0.0f, 0.0f, 1.0f));
    ktBuffer<kVectorF3> points(2);
    points[0] = kVectorF3(1.0f, 0.0f, 0.0f);
    points[1] = kVectorF3(0.0f, 1.0f, 0.0f);
    auto all = [&](kScribe& s, kVectorF2& a, kVectorF3& b, kQuatF4& c, kColour& d, kPlane& e, kAABB& f, kUVCoordF2& g,
                   kTriangleI3NormalF3& h, ktBuffer<kVectorF3>& i) {
      s.transcribe("V2", a);
      s.transcribe("V3", b);
      s.transcribe("Q", c);
      s.transcribe("Colour", d);
      s.transcribe("Plane", e);
      s.transcribe("Box", f);
      s.transcribe("UV", g);
      s.transcribe("Triangle", h);
      s.transcribe("Points", i);
    };
    const std::string data = saveToString(writeMode, [&](kScribe& s) { all(s, v2, v3, q, colour, plane, box, uv, triangle, points); });
    kVectorF2 rv2;
    kVectorF3 rv3;
    kQuatF4 rq;
    kColour rcolour;
    kPlane rplane;
    kAABB rbox;
    kUVCoordF2 ruv;
    kTriangleI3NormalF3 rtriangle;
    ktBuffer<kVectorF3> rpoints;
    kScribe scribe(static_cast<s32>(data.size()), data.data(), readMode);
    all(scribe, rv2, rv3, rq, rcolour, rplane, rbox, ruv, rtriangle, rpoints);
    scribe.close();
    ASSERT_FALSE(scribe.failed());
    EXPECT_EQ(rv2.x, 1.5f);
    EXPECT_EQ(rv2.y, -2.0f);
    EXPECT_TRUE(rv3 == v3);
    EXPECT_TRUE(rq == q);
    EXPECT_EQ(rcolour.getBlueF(), 0.5f);
    EXPECT_EQ(rcolour.getRedF(), 0.1f);
    EXPECT_EQ(rplane.getDistance(), 3.0f);
    EXPECT_EQ(rplane.getNormal().getReinterpretedAsVectorF3().y, 1.0f);
    EXPECT_EQ(rbox.getMin().z, -3.0f);
    EXPECT_EQ(rbox.getMax().y, 2.0f);
    EXPECT_EQ(ruv.v, 0.25f);
    EXPECT_EQ(rtriangle.i3, 65535);
    EXPECT_EQ(rtriangle.normal.z, 1.0f);
    ASSERT_EQ(rpoints.getCount(), 2u);
    EXPECT_EQ(rpoints[1].y, 1.0f);
  }
}

}  // namespace
