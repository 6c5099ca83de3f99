#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiScreenGeometry.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace ni_screen_geometry_test {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }

class NiScreenGeometryTest : public NiKitTest {
 protected:
  void SetUp() override {
    NiKitTest::SetUp();
    NiStream::RegisterLoader("NiScreenGeometryData", NiScreenGeometryData::CreateObject);
    NiStream::RegisterLoader("NiScreenPolygon", NiScreenPolygon::CreateObject);
  }
  void TearDown() override {
    NiStream::UnregisterLoader("NiScreenGeometryData");
    NiStream::UnregisterLoader("NiScreenPolygon");
    NiKitTest::TearDown();
  }
};

struct Element {
  u16 vertices;
  bool positions, colors;
  u16 sets;
  f32 first;  // the values count up from here
};

// A screen geometry data block of one triangle and the elements given.
std::vector<u8> DataBlock(u32 version, const std::vector<Element>& elements, std::optional<u32> count = {}) {
  NifBuilder nif(version);
  NifBuilder::Body::Vertices tri;
  tri.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  auto body = nif.Block();
  body.geometryData(tri, 3);
  if (version >= V(10, 0, 1, 15))
    body.triShapeData(1, {0, 1, 2}).u8(1);
  else
    body.u8(1).u16(3).u16(1).u16(3).u16(0).u16(1).u16(2);
  body.u32(count ? *count : static_cast<u32>(elements.size()));
  for (const Element& e : elements) {
    body.u16(e.vertices);
    if (e.vertices == 0) continue;
    f32 v = e.first;
    body.u8(e.positions);
    if (e.positions)
      for (u32 i = 0; i < 2u * e.vertices; ++i) body.f32(v++);
    body.u8(e.colors);
    if (e.colors)
      for (u32 i = 0; i < 4u * e.vertices; ++i) body.f32(v++);
    body.u16(e.sets);
    for (u32 i = 0; i < 2u * e.vertices * e.sets; ++i) body.f32(v++);
  }
  nif.Top(nif.Add("NiScreenGeometryData", body));
  return nif.Build();
}

TEST_F(NiScreenGeometryTest, ElementsLoadAtEachVersionGateAndRoundTrip) {
  for (u32 version : {V(10, 0, 1, 0), V(10, 0, 1, 15), V(20, 2, 2, 7)}) {
    NiStream in;
    ASSERT_TRUE(NiTestLoad(in, DataBlock(version, {{0, false, false, 0, 0}, {3, true, true, 2, 100}})))
        << in.GetLastErrorMessage() << " " << std::hex << version;
    auto* d = NiDynamicCast(NiScreenGeometryData, in.GetObjectAt(0));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->GetBlockFlag());
    EXPECT_EQ(d->GetTriangleCount(), 1u);
    EXPECT_EQ(d->GetTriList()[2], 2u);
    ASSERT_EQ(d->GetElementSlots(), 2u);
    EXPECT_EQ(d->GetElement(0), nullptr);
    const NiScreenGeometryData::ScreenElement* e = d->GetElement(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_usVertices, 3u);
    EXPECT_EQ(e->m_usTextureSets, 2u);
    EXPECT_EQ(e->m_pkVertex[2].x, 104.0f);
    EXPECT_EQ(e->m_pkColor[0].r, 106.0f);
    // Vertex-major: vertex 0 set 0, vertex 0 set 1, vertex 1 set 0, ...
    EXPECT_EQ(e->m_pkTexture[0].x, 118.0f);
    EXPECT_EQ(e->m_pkTexture[1].x, 120.0f);
    EXPECT_EQ(e->m_pkTexture[2].x, 122.0f);
    EXPECT_EQ(NiScreenGeometryData::GetPooledElementCount(), 1u);

    NiStream again;
    ASSERT_TRUE(NiTestLoad(again, NiTestSaveToBytes(d)));
    auto* copy = NiDynamicCast(NiScreenGeometryData, again.GetObjectAt(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEqual(d));
  }
  // Every element went back to the pool with its data, and the pool with its last block.
  EXPECT_EQ(NiScreenGeometryData::GetPooledElementCount(), 0u);
  EXPECT_EQ(NiScreenGeometryData::ms_pkScreenElementPool, nullptr);
}

TEST_F(NiScreenGeometryTest, EqualityComparesEveryArrayAndAbsentOnlyEqualsAbsent) {
  struct Case {
    const char* what;
    Element a, b;
    bool equal;
  } cases[] = {
      {"same", {3, true, true, 2, 0}, {3, true, true, 2, 0}, true},
      {"set 1 differs", {3, true, true, 2, 0}, {3, true, true, 2, 0.5f}, false},
      {"positions absent in one", {3, false, true, 1, 0}, {3, true, true, 1, 0}, false},
      {"colours absent in both", {3, true, false, 1, 0}, {3, true, false, 1, 0}, true},
      {"texture sets differ", {3, true, false, 1, 0}, {3, true, false, 2, 0}, false},
  };
  for (const Case& c : cases) {
    NiStream a, b;
    ASSERT_TRUE(NiTestLoad(a, DataBlock(V(20, 2, 2, 7), {c.a})));
    ASSERT_TRUE(NiTestLoad(b, DataBlock(V(20, 2, 2, 7), {c.b})));
    EXPECT_EQ(a.GetObjectAt(0)->IsEqual(b.GetObjectAt(0)), c.equal) << c.what;
  }
}

TEST_F(NiScreenGeometryTest, MalformedElementsFailCleanly) {
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {
      {"element count beyond the bytes", DataBlock(V(20, 2, 2, 7), {}, 0x40000000u)},
      {"element count beyond 16 bits", DataBlock(V(20, 2, 2, 7), {}, 0x10000u)},
      {"vertices beyond the bytes", DataBlock(V(20, 2, 2, 7), {{0xFFFF, true, true, 8, 0}})},
  };
  for (Case& c : cases) {
    std::vector<u8> bytes = c.bytes;
    if (std::string(c.what) == "vertices beyond the bytes") bytes.resize(bytes.size() - 64);
    NiStream in;
    EXPECT_FALSE(NiTestLoad(in, bytes)) << c.what;
  }
  EXPECT_EQ(NiScreenGeometryData::ms_pkScreenElementPool, nullptr);
}

std::vector<u8> PolygonBlock(u32 version, u32 colorWord, u32 property) {
  NifBuilder nif(version);
  auto body = nif.Block();
  body.object().u16(2);
  for (int i = 0; i < 6; ++i) body.f32(static_cast<f32>(i));
  auto flag = [&](u32 v) { version >= V(4, 1, 0, 0) ? body.u8(static_cast<u8>(v)) : body.u32(v); };
  flag(1);
  for (int i = 0; i < 4; ++i) body.f32(0.5f * i);
  flag(colorWord);
  if (colorWord)
    for (int i = 0; i < 8; ++i) body.f32(0.25f);
  body.links({property});
  nif.Top(nif.Add("NiScreenPolygon", body));
  nif.Add("NiAlphaProperty", nif.Block().property(nullptr, 0x00ED).flags(0x00ED).u8(128));
  return nif.Build();
}

TEST_F(NiScreenGeometryTest, PolygonsLoadSaveTwelveLinksAndClone) {
  for (u32 colorWord : {5u, 0u}) {
    NiStream in;
    ASSERT_TRUE(NiTestLoad(in, PolygonBlock(V(4, 2, 1, 0), colorWord, 1))) << in.GetLastErrorMessage();
    auto* polygon = NiDynamicCast(NiScreenPolygon, in.GetObjectAt(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetVertexCount(), 2u);
    EXPECT_EQ(polygon->GetVertices()[1].x, 3.0f);
    EXPECT_EQ(polygon->GetTextures()[1].y, 1.5f);
    EXPECT_EQ(polygon->GetColors() != nullptr, colorWord != 0);
    ASSERT_NE(polygon->GetPropertyState()->GetAlpha(), nullptr);
  }
  NiStream in;
  ASSERT_TRUE(NiTestLoad(in, PolygonBlock(V(20, 2, 2, 7), 1, 1))) << in.GetLastErrorMessage();
  auto* polygon = NiDynamicCast(NiScreenPolygon, in.GetObjectAt(0));
  ASSERT_NE(polygon, nullptr);
  const std::vector<u8> saved = NiTestSaveToBytes(polygon);
  NiStream again;
  ASSERT_TRUE(NiTestLoad(again, saved));
  auto* copy = NiDynamicCast(NiScreenPolygon, again.GetObjectAt(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetVertices()[1].x, 3.0f);
  EXPECT_EQ(copy->GetColors()[1].a, 0.25f);
  // Equal polygons hold the very same property objects; a reloaded one holds copies.
  ASSERT_NE(copy->GetPropertyState()->GetAlpha(), nullptr);
  EXPECT_FALSE(copy->IsEqual(polygon));
  EXPECT_TRUE(polygon->IsEqual(polygon));
  // Twelve links at the end of the polygon's block: eleven null, and the alpha property's.
  u32 nulls = 0;
  for (size_t i = 0; i + 4 <= saved.size(); ++i) nulls += saved[i] == 0xFF && saved[i + 1] == 0xFF && saved[i + 2] == 0xFF && saved[i + 3] == 0xFF;
  EXPECT_GE(nulls, 11u);

  NiScreenPolygonPtr clone = static_cast<NiScreenPolygon*>(polygon->Clone());
  EXPECT_EQ(clone->GetVertexCount(), 0u);
  EXPECT_EQ(clone->GetPropertyState()->GetAlpha(), polygon->GetPropertyState()->GetAlpha());
  EXPECT_NE(clone->GetPropertyState(), polygon->GetPropertyState());
}

TEST_F(NiScreenGeometryTest, ScreenSpaceCamerasAreOrthographicAndCloneTheirLists) {
  NiScreenSpaceCameraPtr camera = new (nullptr, nullptr, 0) NiScreenSpaceCamera;
  EXPECT_TRUE(camera->GetViewFrustum().m_bOrtho);
  NiScreenPolygonPtr polygon = new (nullptr, nullptr, 0) NiScreenPolygon;
  NiScreenTexturePtr texture = new (nullptr, nullptr, 0) NiScreenTexture;
  camera->GetScreenPolygons().Add(polygon);
  camera->GetScreenTextures().Add(texture);
  NiPointer<NiScreenSpaceCamera> clone = static_cast<NiScreenSpaceCamera*>(camera->Clone());
  ASSERT_EQ(clone->GetScreenPolygons().GetSize(), 1u);
  EXPECT_EQ(clone->GetScreenPolygons().GetAt(0), polygon);
  EXPECT_EQ(clone->GetScreenTextures().GetAt(0), texture);
  EXPECT_EQ(clone->GetScreenPolygons().GetAllocatedSize(), 5u);
  EXPECT_TRUE(clone->IsEqual(camera));

  NiScreenGeometryPtr geometry = new (nullptr, nullptr, 0) NiScreenGeometry;
  NiPointer<NiObject> geometryClone = geometry->Clone();
  EXPECT_STREQ(geometryClone->GetRTTI()->GetName(), "NiScreenGeometry");
}

}  // namespace ni_screen_geometry_test
