// Precaching static triangle geometry into direct display lists, through the GX recorder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace ni_ngc_precache_test {

u16* Indices(std::initializer_list<u16> values) {
  auto* p = static_cast<u16*>(_NiMalloc(static_cast<u32>(values.size() * 2), 4, nullptr, __FILE__, __LINE__));
  std::copy(values.begin(), values.end(), p);
  return p;
}

u16 BigEndian16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

// A static quad of two triangles scaled by the given size, with normals, colours and the
// texture sets given (set s around 10 x s).
NiTriShape* Quad(f32 size, u16 sets = 1, u8 compress = 0, u8 keep = 0) {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  p[0] = NiPoint3(0, 0, 0);
  p[1] = NiPoint3(size, 0, 0);
  p[2] = NiPoint3(size, size, 0);
  p[3] = NiPoint3(0, size * 0.5f, -0.25f);
  NiPoint3* n = NiNGCTestArray<NiPoint3>(4);
  for (u32 i = 0; i < 4; ++i) n[i] = NiPoint3(0, 0.6f, 0.8f);
  NiColorA* c = NiNGCTestArray<NiColorA>(4);
  for (u32 i = 0; i < 4; ++i) c[i] = NiColorA(1, 0.5f, 0.25f * i, 1);
  NiPoint2* t = sets ? NiNGCTestArray<NiPoint2>(4u * sets) : nullptr;
  for (u32 s = 0; s < sets; ++s)
    for (u32 i = 0; i < 4; ++i) t[s * 4 + i] = NiPoint2(10.0f * s + 0.25f * i, 10.0f * s + 1.0f - 0.25f * i);
  auto* data = new (nullptr, __FILE__, __LINE__) NiTriShapeData(4, p, n, c, t, sets, NiGeometryData::NBT_METHOD_NONE,
                                                                 2, Indices({0, 1, 2, 0, 2, 3}));
  data->SetConsistency(NiGeometryData::STATIC);
  data->ClearRevisionID();
  data->SetCompressFlags(compress);
  data->SetKeepFlags(keep);
  auto* shape = new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  shape->Update(0.0f);
  return shape;
}

NiNGCGeometryData* RendererDataOf(NiGeometry* g) {
  return static_cast<NiNGCGeometryData*>(g->GetModelData()->GetRendererData());
}

// The vertices the GPU decoded for one draw of the shape.
std::vector<GXHostVertex> Drawn(NiNGCTestRenderer& r, NiTriBasedGeom* shape) {
  GXDrawDone();
  GXHostClearRecording();
  if (shape->GetGeometryKind() == 1)
    r->Do_RenderTristrips(static_cast<NiTriStrips*>(shape));
  else
    r->Do_RenderShape(static_cast<NiTriShape*>(shape));
  GXDrawDone();
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  return std::vector<GXHostVertex>(v, v + n);
}

class NiNGCPrecacheTest : public ::testing::Test {
 protected:
  NiNGCPrecacheTest() {
    m_spProps = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    r->SetCurrentPropertyState(m_spProps);
    r->SetCurrentEffectState(nullptr);
  }
  ~NiNGCPrecacheTest() override { r->SetCurrentPropertyState(nullptr); }
  NiNGCTestRenderer r;
  NiPropertyStatePtr m_spProps;
};

TEST_F(NiNGCPrecacheTest, OnlyStaticUnskinnedPlainTriangleGeometryIsPrecached) {
  NiTriShapePtr dynamic = Quad(1);
  dynamic->GetModelData()->SetConsistency(NiGeometryData::MUTABLE);
  NiTriShapePtr skinned = Quad(1);
  NiSkinInstancePtr skin = new (nullptr, __FILE__, __LINE__) NiSkinInstance;
  skinned->SetSkinInstance(skin);
  NiTriShapePtr bumped = Quad(1);
  NiPropertyStatePtr bumpState = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BUMP_INDEX, new (nullptr, __FILE__, __LINE__) NiTexturingProperty::BumpMap);
  bumpState->SetProperty(texturing);
  bumped->SetPropertyState(bumpState);
  NiTriShapePtr mirrored = Quad(1);
  NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  NiTextureEffectPtr environment = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
  environment->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
  effects->AddEffect(environment);
  mirrored->SetEffectState(effects);
  NiTriShapePtr plain = Quad(1);
  struct Case {
    const char* what;
    NiGeometry* geometry;
    bool precached;
  } cases[] = {{"not static", dynamic, false},   {"skinned", skinned, false},   {"bump-mapped", bumped, false},
               {"environment-mapped", mirrored, false}, {"null", nullptr, false}, {"plain", plain, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(r->PrecacheGeometry(c.geometry, 0, 0, 0), c.precached) << c.what;
    if (c.geometry && c.geometry != static_cast<NiGeometry*>(plain)) {
      EXPECT_NE(c.geometry->GetModelData()->GetVertices(), nullptr) << c.what;
      const NiNGCGeometryData* rd = RendererDataOf(c.geometry);
      EXPECT_TRUE(!rd || !rd->m_bPrecached) << c.what;
    }
  }
  ASSERT_TRUE(RendererDataOf(plain)->m_bPrecached);
  skinned->SetSkinInstance(nullptr);
}

TEST_F(NiNGCPrecacheTest, AFailedAllocationLeavesTheDataAsItWas) {
  NiTriShapePtr quad = Quad(1, 1, 0, 0);
  r->Do_RenderShape(quad);  // dynamic lists first
  NiNGCGeometryData* rd = RendererDataOf(quad);
  const void* list = rd->m_apvDisplayLists[rd->m_ucDisplayListIndex];
  r.m_kAllocator.failNext = true;
  EXPECT_FALSE(r->PrecacheGeometry(quad, 0, 0, 0));
  EXPECT_FALSE(rd->m_bPrecached);
  EXPECT_EQ(rd->m_apvDisplayLists[rd->m_ucDisplayListIndex], list);
  EXPECT_NE(quad->GetModelData()->GetVertices(), nullptr);
  EXPECT_EQ(Drawn(r, quad).size(), 6u);
}

TEST_F(NiNGCPrecacheTest, PositionFractionBitsFollowTheLargestCoordinate) {
  struct Case {
    f32 size;
    u8 fracBits;
    bool quantised;
  } cases[] = {{1023.0f, 5, true}, {0.75f, 15, true}, {1.0f, 14, true}, {1023.5f, 255, false}, {4096.0f, 255, false}};
  for (const Case& c : cases) {
    NiTriShapePtr quad = Quad(c.size, 0, NiGeometryData::COMPRESS_POSITION, 0x1F);
    ASSERT_TRUE(r->PrecacheGeometry(quad, 0, 0, 0));
    const NiNGCGeometryData* rd = RendererDataOf(quad);
    EXPECT_EQ(rd->m_ucPositionFracBits, c.fracBits) << c.size;
    EXPECT_EQ((rd->m_ucCompressFlags & NiGeometryData::COMPRESS_POSITION) != 0, c.quantised) << c.size;
    const std::vector<GXHostVertex> v = Drawn(r, quad);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[1].position[0], c.size, c.quantised ? 1.0f / (1u << c.fracBits) : 0.0f) << c.size;
  }
}

TEST_F(NiNGCPrecacheTest, TextureOffsetsFollowTheMaskBitWalk) {
  struct Case {
    u32 mask;
    bool offset[3];
    bool compressed;
  } cases[] = {
      {0b000, {false, false, false}, false},  // set 2's coordinates (about 20) do not fit 12 fraction bits
      {0b100, {false, false, true}, false},    // bits 0 and 1 clear: set 1 reads bit 1, set 2 bit 2
      {0b001, {true, true, true}, true},       // a set bit holds for every set after it
      {0b010, {false, true, true}, true},
  };
  for (const Case& c : cases) {
    NiTriShapePtr quad = Quad(1, 3, NiGeometryData::COMPRESS_UV, 0x1F);
    ASSERT_TRUE(r->PrecacheGeometry(quad, c.mask, 0, 0));
    EXPECT_EQ((RendererDataOf(quad)->m_ucCompressFlags & NiGeometryData::COMPRESS_UV) != 0, c.compressed)
        << c.mask;
    const std::vector<GXHostVertex> v = Drawn(r, quad);
    ASSERT_EQ(v.size(), 6u);
    for (u32 s = 0; s < 3; ++s) {
      // Vertex 1 of set s is (10 s + 0.25, 10 s + 0.75); the offset is the whole part of the centre.
      const f32 offset = c.compressed && c.offset[s] ? 10.0f * s : 0.0f;
      EXPECT_NEAR(v[1].texCoord[s][0], 10.0f * s + 0.25f - offset, 1.0f / 4096) << c.mask << " set " << s;
    }
  }
}

TEST_F(NiNGCPrecacheTest, KeepFlagsDecideWhatTheDataReleases) {
  NiTriShapePtr bare = Quad(1, 1, 0, 0);
  ASSERT_TRUE(r->PrecacheGeometry(bare, 0, 0, 0));
  auto* data = static_cast<NiTriShapeData*>(bare->GetModelData());
  EXPECT_EQ(data->GetVertices(), nullptr);
  EXPECT_EQ(data->GetNormals(), nullptr);
  EXPECT_EQ(data->GetColors(), nullptr);
  EXPECT_EQ(data->GetTextures(), nullptr);
  EXPECT_EQ(data->GetTriList(), nullptr);
  EXPECT_EQ(data->GetVertexCount(), 0u);
  EXPECT_EQ(data->GetTriangleCount(), 2u);
  const NiNGCGeometryData* rd = RendererDataOf(bare);
  EXPECT_EQ(rd->m_apvDisplayLists[1], nullptr);  // one list, no second buffer
  EXPECT_EQ(rd->m_usTextureSets, 1u);
  EXPECT_EQ(Drawn(r, bare).size(), 6u);  // drawn from the list alone

  NiTriShapePtr kept = Quad(1, 1, 0, NiGeometryData::KEEP_XYZ | NiGeometryData::KEEP_UV | NiGeometryData::KEEP_INDICES);
  ASSERT_TRUE(r->PrecacheGeometry(kept, 0, 0, 0));
  data = static_cast<NiTriShapeData*>(kept->GetModelData());
  EXPECT_NE(data->GetVertices(), nullptr);
  EXPECT_EQ(data->GetNormals(), nullptr);
  EXPECT_EQ(data->GetColors(), nullptr);
  EXPECT_NE(data->GetTextures(), nullptr);
  EXPECT_NE(data->GetTriList(), nullptr);
  EXPECT_EQ(data->GetVertexCount(), 4u);
}

TEST_F(NiNGCPrecacheTest, PrecachedDrawsMatchTheDynamicPath) {
  for (u8 compress : {u8(0), u8(NiGeometryData::COMPRESS_POSITION | NiGeometryData::COMPRESS_NORM)}) {
    NiTriShapePtr dynamic = Quad(2, 1, compress, 0x1F);
    dynamic->GetModelData()->SetConsistency(NiGeometryData::MUTABLE);
    NiTriShapePtr precached = Quad(2, 1, compress, 0x1F);
    ASSERT_TRUE(r->PrecacheGeometry(precached, 0, 0, 0));
    const std::vector<GXHostVertex> a = Drawn(r, dynamic);
    const std::vector<GXHostVertex> b = Drawn(r, precached);
    ASSERT_EQ(a.size(), b.size());
    for (u32 i = 0; i < a.size(); ++i) {
      for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(a[i].position[k], b[i].position[k], compress ? 1.0f / 4096 : 0.0f);
        EXPECT_NEAR(a[i].normal[k], b[i].normal[k], compress ? 1.0f / 8192 : 0.0f);
      }
      EXPECT_EQ(a[i].color[0], b[i].color[0]);
      EXPECT_EQ(a[i].texCoord[0][0], b[i].texCoord[0][0]);
    }
  }
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
}

struct TestStripsData : NiTriStripsData {
  void SetTriangles(u16 triangles) { m_usTriangles = triangles; }
};

TEST_F(NiNGCPrecacheTest, StripSetsGetOneDirectListPerStrip) {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(5);
  for (u32 i = 0; i < 5; ++i) p[i] = NiPoint3(static_cast<f32>(i), static_cast<f32>(i % 2), 0);
  auto* data = new (nullptr, __FILE__, __LINE__) TestStripsData;
  data->NiGeometryData::Replace(5, p, nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE);
  data->SetTriangles(2);
  data->NiTriStripsData::Replace(2, Indices({3, 3}), Indices({0, 1, 2, 2, 3, 4}));
  data->SetConsistency(NiGeometryData::STATIC);
  NiTriStripsPtr strips = new (nullptr, __FILE__, __LINE__) NiTriStrips;
  strips->SetModelData(data);
  strips->Update(0.0f);
  ASSERT_TRUE(r->PrecacheGeometry(strips, 0, 0, 0));
  EXPECT_EQ(data->GetStripLists(), nullptr);
  ASSERT_NE(data->GetStripLengths(), nullptr);
  const NiNGCGeometryData* rd = RendererDataOf(strips);
  const u8* list = static_cast<const u8*>(rd->m_apvDisplayLists[0]);
  EXPECT_EQ(list[0], GX_TRIANGLESTRIP);
  EXPECT_EQ(BigEndian16(list + 1), 3u);
  const u8* second = list + rd->m_apuiListAllocSizes[0][0];
  EXPECT_EQ(second[0], GX_TRIANGLESTRIP);
  const std::vector<GXHostVertex> v = Drawn(r, strips);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[5].position[0], 4.0f);
}

TEST_F(NiNGCPrecacheTest, WireframeListsDrawEachTrianglesEdges) {
  NiWireframePropertyPtr wire = new (nullptr, __FILE__, __LINE__) NiWireframeProperty;
  wire->SetFlags(1);
  m_spProps->SetProperty(wire);
  NiTriShapePtr quad = Quad(1, 0, 0, 0x1F);
  r->Do_RenderShape(quad);  // the draw takes the wireframe flag from the properties
  ASSERT_TRUE(r->PrecacheGeometry(quad, 0, 0, 0));
  const u8* list = static_cast<const u8*>(RendererDataOf(quad)->m_apvDisplayLists[0]);
  EXPECT_EQ(list[0], GX_LINES);
  EXPECT_EQ(BigEndian16(list + 1), 12u);
}

}  // namespace ni_ngc_precache_test
