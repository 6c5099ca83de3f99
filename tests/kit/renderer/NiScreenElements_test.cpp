#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/main/NiStream.h"
#include "kit/renderer/NiGlobalConstantEntry.h"
#include "kit/renderer/NiScreenElements.h"
#include "kit/renderer/NiScreenTexture.h"
#include "tests/kit/NiTestAllocator.h"
#include "tests/kit/NiTestStream.h"
#include "tests/kit/NifBuilder.h"

namespace ni_screen_elements_test {

constexpr u32 NUL = NifBuilder::NUL;
constexpr u32 V(u32 a, u32 b, u32 c, u32 d) { return NifBuilder::V(a, b, c, d); }

class NiScreenElementsTest : public NiKitTest {};

std::vector<u16> Indices(const NiScreenElementsData& d) {
  return std::vector<u16>(d.GetTriList(), d.GetTriList() + d.GetTriListLength());
}

TEST_F(NiScreenElementsTest, InsertGrowsAsTheCapacityCasesSay) {
  NiScreenElementsDataPtr d = new (nullptr, nullptr, 0) NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
  EXPECT_EQ(d->GetIndexCapacity(), 6u);
  EXPECT_EQ(d->GetPrimitiveType(), 1u);
  EXPECT_EQ(d->Insert(4), 0);
  EXPECT_EQ(Indices(*d), (std::vector<u16>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(d->GetPolygonCapacity(), 1u);
  EXPECT_EQ(d->GetVertexCapacity(), 4u);
  EXPECT_EQ(d->Insert(4), 1);
  EXPECT_EQ(d->GetPolygonCapacity(), 2u);
  EXPECT_EQ(d->GetVertexCapacity(), 9u);
  EXPECT_EQ(d->GetIndexCapacity(), 15u);
  EXPECT_EQ(Indices(*d), (std::vector<u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(d->GetVertexCount(), 8u);
  EXPECT_TRUE(d->GetConsistency() & NiGeometryData::VERTEX_MASK);

  d->ClearRevisionID();
  d->RemoveAll();
  EXPECT_EQ(d->GetConsistency() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);
  EXPECT_TRUE(d->BoundNeedsUpdate());
  EXPECT_EQ(d->GetVertexCount(), 0u);
  EXPECT_EQ(d->Insert(4), 0);  // the handle table outlives the clear
  EXPECT_EQ(d->GetPolygon(0)->m_usVertexStart, 0u);
  EXPECT_EQ(d->Insert(3, 1, std::vector<u16>{2, 1, 0}.data()), 1);
  EXPECT_EQ(Indices(*d), (std::vector<u16>{0, 1, 2, 0, 2, 3, 6, 5, 4}));
}

TEST_F(NiScreenElementsTest, RefusedInsertsChangeNothing) {
  NiScreenElementsDataPtr d = new (nullptr, nullptr, 0) NiScreenElementsData(false, true, 1, 1, 1, 65532, 1, 1, 1);
  const u16 outside[3] = {0, 1, 3};
  struct Case {
    u16 vertices, triangles;
    const u16* indices;
  } cases[] = {{2, 0, nullptr}, {4, 1, nullptr}, {3, 1, outside}};
  for (const Case& c : cases) EXPECT_EQ(d->Insert(c.vertices, c.triangles, c.indices), -1);
  EXPECT_EQ(d->GetNumPolygons(), 0u);
  // A fan of this many vertices would need more than 65535 indices.
  EXPECT_EQ(d->Insert(65532 / 2), -1);
  const u16 one[3] = {0, 1, 2};
  ASSERT_EQ(d->Insert(65532 / 2, 1, one), 0);
  ASSERT_EQ(d->Insert(65532 / 2, 1, one), 1);
  // A third polygon would take the 16-bit vertex count past 65535.
  EXPECT_EQ(d->Insert(4), -1);
  EXPECT_EQ(d->GetVertexCount(), 65532u);
  EXPECT_EQ(d->GetNumPolygons(), 2u);
  EXPECT_EQ(d->Insert(3), 2);
  EXPECT_EQ(d->GetVertexCount(), 65535u);
  EXPECT_EQ(d->GetVertexCapacity(), 65535u);  // grown to the limit, not wrapped
}

TEST_F(NiScreenElementsTest, SettersAndBound) {
  NiScreenElementsDataPtr d = new (nullptr, nullptr, 0) NiScreenElementsData(true, true, 1, 2, 1, 8, 4, 4, 2);
  const int quad = d->Insert(4);
  const int tri = d->Insert(3);
  ASSERT_TRUE(d->SetRectangle(quad, 10, 20, 100, 50));
  const NiPoint3* v = d->GetVertices();
  EXPECT_EQ(v[0], NiPoint3(10, 20, 0));
  EXPECT_EQ(v[1], NiPoint3(10, 70, 0));
  EXPECT_EQ(v[2], NiPoint3(110, 70, 0));
  EXPECT_EQ(v[3], NiPoint3(110, 20, 0));
  EXPECT_EQ(d->GetNormals()[5], NiPoint3(0, 0, -1));
  EXPECT_TRUE(d->BoundNeedsUpdate());
  d->UpdateBound();
  EXPECT_FALSE(d->BoundNeedsUpdate());
  EXPECT_GT(d->GetBound().m_fRadius, 0.0f);

  struct Refusal {
    bool result;
  } refusals[] = {{d->SetRectangle(tri, 0, 0, 1, 1)},     {d->SetRectangle(-1, 0, 0, 1, 1)},
                  {d->SetRectangle(5, 0, 0, 1, 1)},       {d->SetTextures(tri, 0, 0, 0, 1, 1)},
                  {d->SetTextures(quad, 1, 0, 0, 1, 1)}, {d->SetColors(7, NiColorA::WHITE)}};
  for (const Refusal& r : refusals) EXPECT_FALSE(r.result);
  ASSERT_TRUE(d->SetTextures(quad, 0, 0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(d->GetTextures()[1], NiPoint2(0.25f, 1.0f));
  EXPECT_EQ(d->GetTextures()[3], NiPoint2(0.75f, 0.5f));
  ASSERT_TRUE(d->SetColors(tri, NiColorA(1, 0, 0, 1)));
  EXPECT_EQ(d->GetColors()[4].r, 1.0f);
  EXPECT_EQ(d->GetColors()[3].r, 0.0f);

  NiScreenElementsDataPtr bare = new (nullptr, nullptr, 0) NiScreenElementsData(false, false, 0);
  const int h = bare->Insert(4);
  EXPECT_FALSE(bare->SetColors(h, NiColorA::WHITE));
  EXPECT_FALSE(bare->SetTextures(h, 0, 0, 0, 1, 1));
}

TEST_F(NiScreenElementsTest, TextureSetsKeepTheirPlaceWhenVerticesGrow) {
  NiScreenElementsDataPtr d = new (nullptr, nullptr, 0) NiScreenElementsData(false, false, 2, 1, 1, 4, 1, 2, 1);
  const int a = d->Insert(4);
  ASSERT_TRUE(d->SetTextures(a, 0, 0, 0, 1, 1));
  ASSERT_TRUE(d->SetTextures(a, 1, 5, 5, 6, 6));
  const int b = d->Insert(4);  // grows the arrays
  ASSERT_TRUE(d->SetTextures(b, 1, 7, 7, 8, 8));
  const int c = d->Insert(4);  // no growth; set 1 still moves
  ASSERT_TRUE(d->SetTextures(c, 0, 2, 2, 3, 3));
  const NiPoint2* set0 = d->GetTextureSet(0);
  const NiPoint2* set1 = d->GetTextureSet(1);
  EXPECT_EQ(set0[0], NiPoint2(0, 0));
  EXPECT_EQ(set0[8], NiPoint2(2, 2));
  EXPECT_EQ(set1[0], NiPoint2(5, 5));
  EXPECT_EQ(set1[2], NiPoint2(6, 6));
  EXPECT_EQ(set1[4], NiPoint2(7, 7));
}

NiScreenElementsData* Built() {
  auto* d = new (nullptr, nullptr, 0) NiScreenElementsData(false, true, 1, 2, 2, 8, 4, 4, 2);
  d->SetRectangle(d->Insert(4), 1, 2, 3, 4);
  d->SetColors(d->Insert(3), NiColorA(0, 1, 0, 1));
  return d;
}

class NiScreenElementsStream : public NiScreenElementsTest {
 protected:
  void SetUp() override {
    NiScreenElementsTest::SetUp();
    NiStream::RegisterLoader("NiScreenElementsData", NiScreenElementsData::CreateObject);
  }
  void TearDown() override {
    NiStream::UnregisterLoader("NiScreenElementsData");
    NiScreenElementsTest::TearDown();
  }
};

TEST_F(NiScreenElementsStream, RoundTripsAndStaysUsable) {
  NiScreenElementsDataPtr d = Built();
  NiStream in;
  ASSERT_TRUE(NiTestLoad(in, NiTestSaveToBytes(d)));
  auto* loaded = NiDynamicCast(NiScreenElementsData, in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(d));
  EXPECT_EQ(loaded->GetVertexCapacity(), 8u);
  // The loaded arrays have the capacity's room: inserting into it writes inside them.
  EXPECT_EQ(loaded->Insert(4), 2);
  EXPECT_TRUE(loaded->SetColors(2, NiColorA::WHITE));
  EXPECT_FALSE(loaded->IsEqual(d));
}

// A hand-laid block: the data of one 4-vertex polygon, then the screen-element fields.
std::vector<u8> ElementsBlock(u16 capacity, std::vector<u16> records, std::vector<u16> handles,
                              std::vector<u16> tail) {
  NifBuilder nif(V(20, 2, 2, 7));
  NifBuilder::Body::Vertices quad;
  quad.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  auto body = nif.Block();
  body.geometryData(quad, 4).triShapeData(2, {0, 1, 2, 0, 2, 3});
  body.u16(capacity);
  for (u16 v : records) body.u16(v);
  for (u16 v : handles) body.u16(v);
  for (u16 v : tail) body.u16(v);
  nif.Top(nif.Add("NiScreenElementsData", body));
  return nif.Build();
}

TEST_F(NiScreenElementsStream, MalformedBlocksFailCleanly) {
  struct Case {
    const char* what;
    u16 capacity;
    std::vector<u16> records, handles, tail;
    bool loads;
  } cases[] = {
      {"sound", 2, {4, 0, 2, 0, 0, 0, 0, 0}, {0, 0xFFFF}, {1, 1, 8, 4, 12, 6}, true},
      {"vertex capacity below the count", 1, {4, 0, 2, 0}, {0}, {1, 1, 3, 4, 12, 6}, false},
      {"index capacity below the count", 1, {4, 0, 2, 0}, {0}, {1, 1, 8, 4, 5, 6}, false},
      {"more polygons than capacity", 1, {4, 0, 2, 0}, {0}, {1, 2, 8, 4, 12, 6}, false},
      {"record past the vertices", 1, {4, 2, 2, 0}, {0}, {1, 1, 8, 4, 12, 6}, false},
      {"record past the indices", 1, {4, 0, 3, 0}, {0}, {1, 1, 8, 4, 12, 6}, false},
      {"handle past the records", 1, {4, 0, 2, 0}, {3}, {1, 1, 8, 4, 12, 6}, false},
      {"no growth", 1, {4, 0, 2, 0}, {0}, {1, 1, 8, 0, 12, 6}, false},
      {"truncated", 200, {4, 0, 2, 0}, {0}, {1, 1, 8, 4, 12, 6}, false},
  };
  for (const Case& c : cases) {
    NiStream in;
    EXPECT_EQ(NiTestLoad(in, ElementsBlock(c.capacity, c.records, c.handles, c.tail)), c.loads) << c.what;
    if (!c.loads) continue;
    auto* d = NiDynamicCast(NiScreenElementsData, in.GetObjectAt(0));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->SetRectangle(0, 0, 0, 2, 2));
    EXPECT_EQ(d->Insert(4), 1);
  }
}

TEST_F(NiScreenElementsTest, ScreenTexturesRoundTripAtEachVersionAndClone) {
  for (u32 version : {V(4, 2, 1, 0), V(10, 0, 1, 0), V(20, 2, 2, 7)}) {
    for (bool little : {true, false}) {
      NifBuilder nif(version, little);
      const u32 texturing = 1;
      auto body = nif.Block();
      body.object().u32(3);
      const s16 rects[3][6] = {{0, 0, 16, 8, 0, 0}, {-10, -20, 10, 10, 4, 2}, {5, 6, 7, 8, 9, 10}};
      for (const auto& r : rects) {
        for (s16 v : r) body.u16(static_cast<u16>(v));
        body.f32(0.5f).f32(0.25f).f32(1).f32(1);
      }
      body.link(texturing);
      nif.Top(nif.Add("NiScreenTexture", body));
      nif.Add("NiTexturingProperty", nif.Block().baseTexturing(nullptr, NUL));
      NiStream in;
      ASSERT_TRUE(NiTestLoad(in, nif.Build())) << in.GetLastErrorMessage() << std::hex << version;
      auto* screen = NiDynamicCast(NiScreenTexture, in.GetObjectAt(0));
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(screen->GetNumScreenRects(), 3u);
      EXPECT_EQ(screen->GetScreenRectCapacity(), 4u);
      EXPECT_EQ(screen->GetScreenRect(1).m_sPixLeft, -20);
      EXPECT_EQ(screen->GetScreenRect(2).m_usTexLeft, 10u);
      EXPECT_EQ(screen->GetScreenRect(1).m_kColor.g, 0.25f);
      EXPECT_NE(screen->GetTexturingProperty(), nullptr);

      NiStream again;
      ASSERT_TRUE(NiTestLoad(again, NiTestSaveToBytes(screen)));
      EXPECT_TRUE(again.GetObjectAt(0)->IsEqual(screen));
      NiScreenTexturePtr clone = static_cast<NiScreenTexture*>(screen->Clone());
      EXPECT_TRUE(clone->IsEqual(screen));
      EXPECT_EQ(clone->GetTexturingProperty(), screen->GetTexturingProperty());
      clone->AddNewScreenRect(1, 1, 1, 1, 0, 0);
      EXPECT_FALSE(clone->IsEqual(screen));
    }
  }
}

TEST_F(NiScreenElementsTest, ScreenTextureCountsBeyondTheBytesFail) {
  NifBuilder nif(V(20, 2, 2, 7));
  nif.Top(nif.Add("NiScreenTexture", nif.Block().u32(0x10000000).u16(0).u16(0).link(NUL)));
  NiStream in;
  EXPECT_FALSE(NiTestLoad(in, nif.Build()));
}

TEST_F(NiScreenElementsTest, GlobalConstantsReuseAndGrowTheirBuffer) {
  NiGlobalConstantEntryPtr entry = new (nullptr, nullptr, 0) NiGlobalConstantEntry;
  const u8 a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const u8 b[8] = {20, 21, 22, 23, 24, 25, 26, 27};
  const u8 c[32] = {30};
  ASSERT_TRUE(entry->SetData(16, a));
  const void* first = entry->GetData();
  ASSERT_TRUE(entry->SetData(8, b));
  EXPECT_EQ(entry->GetData(), first);
  EXPECT_EQ(entry->GetDataSize(), 16u);
  const u8* now = static_cast<const u8*>(entry->GetData());
  EXPECT_EQ(now[0], 20);
  EXPECT_EQ(now[8], 9);
  ASSERT_TRUE(entry->SetData(32, c));
  EXPECT_EQ(entry->GetDataSize(), 32u);
  EXPECT_EQ(static_cast<const u8*>(entry->GetData())[0], 30);
  NiGlobalConstantEntryPtr fresh = new (nullptr, nullptr, 0) NiGlobalConstantEntry;
  ASSERT_TRUE(fresh->SetData(12, nullptr));
  EXPECT_NE(fresh->GetData(), nullptr);
  EXPECT_EQ(fresh->GetDataSize(), 12u);
}

}  // namespace ni_screen_elements_test
