#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/main/NiLines.h"
#include "kit/main/NiParticles.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

u16* Indices(std::initializer_list<u16> values) {
  auto* p = static_cast<u16*>(_NiMalloc(static_cast<u32>(values.size() * 2), 4, nullptr, __FILE__, __LINE__));
  std::copy(values.begin(), values.end(), p);
  return p;
}

std::vector<u32> DrawnVertexCounts() {
  std::vector<u32> counts;
  for (const GXHostEvent& e : NiNGCTestEvents(GXHostCall::Draw)) counts.push_back(e.vertexCount);
  return counts;
}

// Calls of the cached render states and texture stages (the light channel and the alpha test
// are sent per draw).
u32 StateCalls() {
  u32 count = 0;
  for (GXHostCall call : {GXHostCall::GXSetBlendMode, GXHostCall::GXSetDither, GXHostCall::GXSetFog,
                          GXHostCall::GXSetCullMode, GXHostCall::GXSetZMode,
                          GXHostCall::GXSetNumTevStages})
    count += static_cast<u32>(NiNGCTestEvents(call).size());
  return count;
}

// Lets the GPU finish what was sent, then forgets it.
void ClearRecording() {
  GXDrawDone();
  GXHostClearRecording();
}

u16 BigEndian16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

class NiNGCGeometryTest : public ::testing::Test {
 protected:
  NiNGCGeometryTest() {
    m_spProps = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    m_spWireframe = new (nullptr, __FILE__, __LINE__) NiWireframeProperty;
    m_spProps->SetProperty(m_spWireframe);
    r->SetCurrentPropertyState(m_spProps);
    r->SetCurrentEffectState(nullptr);
    ClearRecording();
  }
  ~NiNGCGeometryTest() override { r->SetCurrentPropertyState(nullptr); }

  // A quad of two triangles, with colours and the given texture sets.
  NiTriShapePtr Quad(u16 textureSets = 1, bool colors = true) {
    NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
    p[0] = NiPoint3(0, 0, 0);
    p[1] = NiPoint3(1, 0, 0);
    p[2] = NiPoint3(1, 1, 0);
    p[3] = NiPoint3(0, 1, 0);
    NiPoint3* n = NiNGCTestArray<NiPoint3>(4);
    for (u32 i = 0; i < 4; ++i) n[i] = NiPoint3(0, 0, 1);
    NiColorA* c = colors ? NiNGCTestArray<NiColorA>(4) : nullptr;
    if (c)
      for (u32 i = 0; i < 4; ++i) c[i] = NiColorA(1, 0.5f, 0, 1);
    NiPoint2* t = textureSets ? NiNGCTestArray<NiPoint2>(4u * textureSets) : nullptr;
    auto* data = new (nullptr, __FILE__, __LINE__) NiTriShapeData(
        4, p, n, c, t, textureSets, NiGeometryData::NBT_METHOD_NONE, 2, Indices({0, 1, 2, 0, 2, 3}));
    data->ClearRevisionID();
    return new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  }
  static NiNGCGeometryData* RendererDataOf(NiGeometry* g) {
    return static_cast<NiNGCGeometryData*>(g->GetModelData()->GetRendererData());
  }
  static const u8* CurrentList(NiGeometry* g) {
    NiNGCGeometryData* rd = RendererDataOf(g);
    return static_cast<const u8*>(rd->m_apvDisplayLists[rd->m_ucDisplayListIndex]);
  }

  NiNGCTestRenderer r;
  NiPropertyStatePtr m_spProps;
  NiWireframePropertyPtr m_spWireframe;
};

TEST_F(NiNGCGeometryTest, ListIsCompiledOnceAndRepeatedDrawsSendNoState) {
  NiTriShapePtr quad = Quad();
  r->Do_RenderShape(quad);
  NiNGCGeometryData* rd = RendererDataOf(quad);
  ASSERT_NE(rd, nullptr);
  const u8* list = CurrentList(quad);
  ASSERT_NE(list, nullptr);
  // Triangles, 6 vertices, each index written for position, normal, colour and one set.
  EXPECT_EQ(list[0], GX_TRIANGLES);
  EXPECT_EQ(BigEndian16(list + 1), 6u);
  const u16 expected[] = {0, 1, 2, 0, 2, 3};
  for (u32 v = 0; v < 6; ++v)
    for (u32 a = 0; a < 4; ++a) EXPECT_EQ(BigEndian16(list + 3 + v * 8 + a * 2), expected[v]) << v << " " << a;
  EXPECT_EQ(DrawnVertexCounts(), (std::vector<u32>{6}));
  u32 n = 0;
  const GXHostVertex* vertices = GXHostGetVertices(&n);
  ASSERT_EQ(n, 6u);
  EXPECT_EQ(vertices[2].position[1], 1.0f);
  EXPECT_EQ(vertices[0].color[0], 0xFF7F00FFu);

  ClearRecording();
  const u32 size = rd->m_apuiListSizes[rd->m_ucDisplayListIndex][0];
  r->Do_RenderShape(quad);
  EXPECT_EQ(CurrentList(quad), list);
  EXPECT_EQ(rd->m_apuiListSizes[rd->m_ucDisplayListIndex][0], size);
  EXPECT_EQ(StateCalls(), 0u);
  EXPECT_EQ(NiNGCTestEvents(GXHostCall::GXCallDisplayList).size(), 1u);
  EXPECT_EQ(rd->m_uiLastFrameID, NiNGCRenderer::ms_uiFrameID);
}

TEST_F(NiNGCGeometryTest, PositionChangesAreCopiedWithoutARebuild) {
  NiTriShapePtr quad = Quad();
  r->Do_RenderShape(quad);
  NiNGCGeometryData* rd = RendererDataOf(quad);
  const u8 listBuffer = rd->m_ucDisplayListIndex;
  const u8* list = CurrentList(quad);
  for (u32 round = 0; round < 3; ++round) {
    quad->GetModelData()->GetVertices()[2] = NiPoint3(5.0f + round, 1, 0);
    quad->GetModelData()->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    ClearRecording();
    r->Do_RenderShape(quad);
    EXPECT_EQ(rd->m_ucDisplayListIndex, listBuffer);
    EXPECT_EQ(CurrentList(quad), list);
    const void* copy = rd->m_kPositions.m_apvBuffer[rd->m_aucBufferIndex[NiNGCGeometryData::POSITIONS]];
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, quad->GetModelData()->GetVertices());
    // The copy alternates, so the one the previous frame read stays untouched.
    EXPECT_EQ(rd->m_aucBufferIndex[NiNGCGeometryData::POSITIONS], (round + 1) & 1);
    GXDrawDone();
    u32 n = 0;
    const GXHostVertex* v = GXHostGetVertices(&n);
    ASSERT_EQ(n, 6u);
    EXPECT_EQ(v[2].position[0], 5.0f + round);
  }
  EXPECT_EQ(quad->GetModelData()->GetConsistency() & NiGeometryData::DIRTY_MASK, 0);
}

TEST_F(NiNGCGeometryTest, TopologyAndWireframeChangesRebuildInTheOtherBuffer) {
  NiTriShapePtr quad = Quad(0, false);
  r->Do_RenderShape(quad);
  NiNGCGeometryData* rd = RendererDataOf(quad);
  EXPECT_EQ(rd->m_ucDisplayListIndex, 0);

  m_spWireframe->SetSetting(true);
  r->Do_RenderShape(quad);
  EXPECT_EQ(rd->m_ucDisplayListIndex, 1);
  const u8* lines = CurrentList(quad);
  EXPECT_EQ(lines[0], GX_LINES);
  EXPECT_EQ(BigEndian16(lines + 1), 12u);
  const u16 edges[] = {0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0};
  for (u32 v = 0; v < 12; ++v) EXPECT_EQ(BigEndian16(lines + 3 + v * 4), edges[v]) << v;

  m_spWireframe->SetSetting(false);
  r->Do_RenderShape(quad);
  EXPECT_EQ(rd->m_ucDisplayListIndex, 0);
  EXPECT_EQ(CurrentList(quad)[0], GX_TRIANGLES);

  // A new triangle order rebuilds too.
  auto* data = static_cast<NiTriShapeData*>(quad->GetModelData());
  data->GetTriList()[1] = 3;
  data->MarkAsChanged(NiGeometryData::TRIANGLE_INDEX_MASK);
  r->Do_RenderShape(quad);
  EXPECT_EQ(rd->m_ucDisplayListIndex, 1);
  EXPECT_EQ(BigEndian16(CurrentList(quad) + 3 + 1 * 4), 3u);
  ClearRecording();
  r->Do_RenderShape(quad);
  EXPECT_EQ(rd->m_ucDisplayListIndex, 1);
}

TEST_F(NiNGCGeometryTest, FormatChangeCopiesTheListWithItsCommandRewritten) {
  struct Case {
    bool wireframe;
    u8 expected;
  };
  for (const Case& c : {Case{false, GX_TRIANGLES | 1}, Case{true, GX_LINES | 1}}) {
    NiTriShapePtr quad = Quad(0, false);
    m_spWireframe->SetSetting(c.wireframe);
    r->Do_RenderShape(quad);
    NiNGCGeometryData* rd = RendererDataOf(quad);
    const u8 before = rd->m_ucDisplayListIndex;
    std::vector<u8> old(CurrentList(quad), CurrentList(quad) + rd->m_apuiListSizes[before][0]);
    NiNGCRenderer::ListFormat format;
    format.format = GX_VTXFMT1;
    r->UpdateTriShapeDisplayList(static_cast<NiTriShapeData*>(quad->GetModelData()), format, false, true);
    ASSERT_NE(rd->m_ucDisplayListIndex, before);
    const u8* copy = CurrentList(quad);
    EXPECT_EQ(copy[0], c.expected) << c.wireframe;
    EXPECT_EQ(rd->m_apuiListSizes[rd->m_ucDisplayListIndex][0], old.size());
    EXPECT_EQ(std::memcmp(copy + 1, old.data() + 1, old.size() - 1), 0);
  }
}

TEST_F(NiNGCGeometryTest, DrawsPastTheSixteenBitVertexCountAreSplit) {
  // 21846 triangles: 65538 vertices, one more triangle than a single command holds. The lists
  // are compiled and read here, not run: the GPU would rasterise every triangle.
  const u32 triangles = 21846;
  auto* list = static_cast<u16*>(_NiMalloc(triangles * 6, 4, nullptr, __FILE__, __LINE__));
  for (u32 i = 0; i < triangles * 3; ++i) list[i] = static_cast<u16>(i % 3);
  NiPoint3* p = NiNGCTestArray<NiPoint3>(3);
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      3, p, nullptr, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, static_cast<u16>(triangles), list));
  auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  data->SetRendererData(new (nullptr, __FILE__, __LINE__) NiNGCGeometryData);
  NiNGCRenderer::ListFormat format;
  format.normal = format.texture = NiNGCRenderer::ATTR_NONE;
  // Commands found by walking the list: (code, vertex count).
  auto commands = [&] {
    std::vector<std::pair<u8, u32>> out;
    const u8* dl = CurrentList(shape);
    const u32 size = RendererDataOf(shape)->m_apuiListSizes[RendererDataOf(shape)->m_ucDisplayListIndex][0];
    for (u32 at = 0; at + 3 <= size && dl[at] != 0;) {
      out.emplace_back(dl[at], BigEndian16(dl + at + 1));
      at += 3 + BigEndian16(dl + at + 1) * 2;
    }
    return out;
  };
  // The descriptors the list is compiled against: indexed positions only.
  auto positionsOnly = [] {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  };
  positionsOnly();
  r->UpdateTriShapeDisplayList(data, format, false, false);
  EXPECT_EQ(commands(), (std::vector<std::pair<u8, u32>>{{GX_TRIANGLES, 65535}, {GX_TRIANGLES, 3}}));
  // In wireframe a command holds 10922 triangles (the flag comes from drawing a wireframe quad).
  m_spWireframe->SetSetting(true);
  NiTriShapePtr quad = Quad(0, false);
  r->Do_RenderShape(quad);
  positionsOnly();
  r->UpdateTriShapeDisplayList(data, format, true, false);
  EXPECT_EQ(commands(),
            (std::vector<std::pair<u8, u32>>{{GX_LINES, 65532}, {GX_LINES, 65532}, {GX_LINES, 12}}));
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
}

TEST_F(NiNGCGeometryTest, AtMostEightTextureSetsAreSent) {
  NiTriShapePtr quad = Quad(10, false);
  r->Do_RenderShape(quad);
  u32 texDescs = 0;
  for (const GXHostEvent& e : NiNGCTestEvents(GXHostCall::GXSetVtxDesc))
    if (e.args[0] >= GX_VA_TEX0 && e.args[0] <= GX_VA_TEX7 && e.args[1] == GX_INDEX16) ++texDescs;
  EXPECT_EQ(texDescs, 8u);
  // Position, normal and 8 sets per vertex: the second vertex starts 20 bytes in.
  const u8* list = CurrentList(quad);
  EXPECT_EQ(BigEndian16(list + 3 + 20), 1u);
  EXPECT_EQ(GXHostGetErrorCount(), 0u);
}

TEST_F(NiNGCGeometryTest, StripSetsGetOneListPerStrip) {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(5);
  for (u32 i = 0; i < 5; ++i) p[i] = NiPoint3(static_cast<f32>(i), static_cast<f32>(i % 2), 0);
  // Vertices and triangle count through the loaded form's fields.
  struct Filled : NiTriStripsData {
    explicit Filled(NiPoint3* positions) {
      m_usVertices = 5;
      m_pkVertex = positions;
      m_usTriangles = 3;
    }
  };
  auto* data = new (nullptr, __FILE__, __LINE__) Filled(p);
  NiTriStripsPtr strips = new (nullptr, __FILE__, __LINE__) NiTriStrips;
  strips->SetModelData(data);
  data->Replace(2, Indices({4, 3}), Indices({0, 1, 2, 3, 2, 3, 4}));
  r->Do_RenderTristrips(strips);
  EXPECT_EQ(DrawnVertexCounts(), (std::vector<u32>{4, 3}));
  EXPECT_EQ(NiNGCTestEvents(GXHostCall::Draw)[0].primitive, GX_TRIANGLESTRIP);
  m_spWireframe->SetSetting(true);
  ClearRecording();
  r->Do_RenderTristrips(strips);
  EXPECT_EQ(DrawnVertexCounts(), (std::vector<u32>{12, 6}));
  EXPECT_EQ(NiNGCTestEvents(GXHostCall::Draw)[1].primitive, GX_LINES);
}

TEST_F(NiNGCGeometryTest, LineRunsFollowTheConnectionFlags) {
  struct Case {
    std::vector<u8> flags;
    u8 primitive;
    std::vector<f32> xs;
  };
  const Case cases[] = {
      {{1, 1, 1, 0}, GX_LINESTRIP, {0, 1, 2, 3}},
      {{1, 1, 1, 1}, GX_LINESTRIP, {0, 1, 2, 3, 0}},
      {{1, 0, 1, 0}, GX_LINES, {0, 1, 2, 3}},
      {{0, 1, 0, 1}, GX_LINES, {1, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
    for (u32 i = 0; i < 4; ++i) p[i] = NiPoint3(static_cast<f32>(i), 0, 0);
    auto* flags = static_cast<u8*>(_NiMalloc(4, 4, nullptr, __FILE__, __LINE__));
    std::copy(c.flags.begin(), c.flags.end(), flags);
    NiLinesPtr lines = new (nullptr, __FILE__, __LINE__) NiLines(new (nullptr, __FILE__, __LINE__) NiLinesData(
        4, p, nullptr, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, flags));
    ClearRecording();
    r->Do_RenderLines(lines);
    const std::vector<GXHostEvent> draws = NiNGCTestEvents(GXHostCall::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitive, c.primitive);
    u32 n = 0;
    const GXHostVertex* v = GXHostGetVertices(&n);
    std::vector<f32> xs;
    for (u32 i = 0; i < n; ++i) xs.push_back(v[i].position[0]);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(NiNGCTestEvents(GXHostCall::GXCallDisplayList).size(), 0u);
  }
}

// Particles along X, particle i at (10 i, 0, 0) with half-size 0.5 x (i + 1).
NiParticlesPtr Particles(u16 count, bool colors) {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(count);
  auto* radii = static_cast<f32*>(_NiMalloc(count * 4u, 4, nullptr, __FILE__, __LINE__));
  auto* sizes = static_cast<f32*>(_NiMalloc(count * 4u, 4, nullptr, __FILE__, __LINE__));
  NiColorA* c = colors ? NiNGCTestArray<NiColorA>(count) : nullptr;
  for (u32 i = 0; i < count; ++i) {
    p[i] = NiPoint3(10.0f * static_cast<f32>(i), 0, 0);
    radii[i] = 0.5f;
    sizes[i] = static_cast<f32>(i + 1);
    if (c) c[i] = NiColorA(i == 0 ? 1.0f : 0.0f, 0, 1, 1);
  }
  return new (nullptr, __FILE__, __LINE__)
      NiParticles(new (nullptr, __FILE__, __LINE__) NiParticlesData(count, p, c, radii, sizes));
}

TEST_F(NiNGCGeometryTest, ParticlesAreCameraFacingQuads) {
  r->Do_SetCameraData(NiPoint3(0, 0, 10), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                      NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f, false), NiRect<float>(0, 1, 1, 0), 0, 1);
  NiParticlesPtr particles = Particles(2, true);
  ClearRecording();
  r->Do_RenderPoints(particles);
  const std::vector<GXHostEvent> draws = NiNGCTestEvents(GXHostCall::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].primitive, GX_QUADS);
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  ASSERT_EQ(n, 8u);
  struct Corner {
    f32 x, y, s, t;
  };
  // Lower left, lower right, upper right, upper left of a unit half-size, and their texels.
  const Corner corners[4] = {{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}};
  for (u32 i = 0; i < 8; ++i) {
    const u32 particle = i / 4;
    const f32 h = 0.5f * static_cast<f32>(particle + 1);
    const Corner& k = corners[i % 4];
    EXPECT_FLOAT_EQ(v[i].position[0], 10.0f * static_cast<f32>(particle) + k.x * h) << i;
    EXPECT_FLOAT_EQ(v[i].position[1], k.y * h) << i;
    EXPECT_FLOAT_EQ(v[i].position[2], 0.0f) << i;
    EXPECT_EQ(v[i].normal[2], 1.0f) << i;  // towards the camera
    EXPECT_EQ(v[i].texCoord[0][0], k.s) << i;
    EXPECT_EQ(v[i].texCoord[0][1], k.t) << i;
    EXPECT_EQ(v[i].color[0], particle == 0 ? 0xFF00FFFFu : 0x0000FFFFu) << i;
  }

  // Wireframe draws the corners as a line strip.
  m_spWireframe->SetSetting(true);
  ClearRecording();
  r->Do_RenderPoints(particles);
  ASSERT_EQ(NiNGCTestEvents(GXHostCall::Draw).size(), 1u);
  EXPECT_EQ(NiNGCTestEvents(GXHostCall::Draw)[0].primitive, GX_LINESTRIP);
  m_spWireframe->SetSetting(false);

  // Nothing for an empty set or one without data.
  NiParticlesPtr none = Particles(0, false);
  NiParticlesPtr noData = new (nullptr, __FILE__, __LINE__) NiParticles(nullptr);
  ClearRecording();
  r->Do_RenderPoints(none);
  r->Do_RenderPoints(noData);
  r->Do_RenderPoints(nullptr);
  EXPECT_TRUE(NiNGCTestEvents(GXHostCall::Draw).empty());
}

TEST_F(NiNGCGeometryTest, ParticleSetsPastTheSixteenBitVertexCountAreSplit) {
  NiParticlesPtr particles = Particles(20000, false);
  ClearRecording();
  r->Do_RenderPoints(particles);
  const std::vector<u32> counts = DrawnVertexCounts();
  ASSERT_GT(counts.size(), 1u);
  u32 total = 0;
  for (u32 count : counts) {
    EXPECT_LE(count, 0xFFFFu);
    EXPECT_EQ(count % 4, 0u);
    total += count;
  }
  EXPECT_EQ(total, 20000u * 4);
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
}

TEST_F(NiNGCGeometryTest, PrecachedDataIsDrawnFromItsOwnLists) {
  NiTriShapePtr quad = Quad(0, false);
  auto* rd = new (nullptr, __FILE__, __LINE__) NiNGCGeometryData;
  rd->m_bPrecached = true;
  rd->m_aucBufferIndex[0] = 1;  // positions
  rd->m_ucCompressFlags = NiGeometryData::COMPRESS_POSITION;
  rd->m_ucPositionFracBits = 8;
  rd->m_apvDisplayLists[0] = _NiMalloc(64, 32, nullptr, __FILE__, __LINE__);
  rd->m_apuiListSizes[0] = static_cast<u32*>(_NiMalloc(4, 4, nullptr, __FILE__, __LINE__));
  rd->m_apuiListAllocSizes[0] = static_cast<u32*>(_NiMalloc(4, 4, nullptr, __FILE__, __LINE__));
  rd->m_apuiListAllocSizes[0][0] = 64;
  // The list a precacher would write: one triangle of 8.8 fixed-point positions.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 8);
  GXBeginDisplayList(rd->m_apvDisplayLists[0], 64);
  GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
  GXPosition3s16(0, 0, 0);
  GXPosition3s16(512, 0, 0);
  GXPosition3s16(0, 256, 0);
  GXEnd();
  rd->m_apuiListSizes[0][0] = GXEndDisplayList();
  quad->GetModelData()->SetRendererData(rd);
  ASSERT_EQ(rd->m_apuiListSizes[0][0], 32u) << GXHostGetLastError();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  r->Do_RenderShape(quad);
  GXDrawDone();
  u32 n = 0;
  const GXHostVertex* v = GXHostGetVertices(&n);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(v[1].position[0], 2.0f);
  EXPECT_EQ(v[2].position[1], 1.0f);
  // Format 0's position is back to floats after the draw.
  u32 words[GX_HOST_MAX_ARGS] = {};
  u32 count = 0;
  ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxAttrFmt, GX_VTXFMT0, GX_VA_POS, words, &count));
  EXPECT_EQ(words[3], static_cast<u32>(GX_F32));
}

TEST_F(NiNGCGeometryTest, PurgingDefersDataTheGPUMayStillRead) {
  const u32 waiting = NiNGCRenderer::ms_pkPurgedGeometry->GetEffectiveSize();
  {
    NiTriShapePtr quad = Quad();
    r->Do_RenderShape(quad);
  }  // the data dies with its arrays handed to the renderer data
  EXPECT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetEffectiveSize(), waiting + 1);
  NiNGCRenderer::ms_uiFrameID += 3;
  NiNGCRenderer::DeferredFree(false);
  EXPECT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetEffectiveSize(), waiting);

  // Data last drawn three frames back goes at once; live data keeps its arrays.
  NiTriShapePtr quad = Quad();
  r->Do_RenderShape(quad);
  NiNGCRenderer::ms_uiFrameID += 3;
  r->PurgeGeometryData(quad->GetModelData());
  EXPECT_EQ(quad->GetModelData()->GetRendererData(), nullptr);
  EXPECT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetEffectiveSize(), waiting);
  EXPECT_NE(quad->GetModelData()->GetVertices(), nullptr);
  r->Do_RenderShape(quad);  // drawn again with new renderer data
  EXPECT_NE(quad->GetModelData()->GetRendererData(), nullptr);
}

// Shape data whose positions are carved from an object group, as a loaded group holds them.
class GroupedData : public NiTriShapeData {
 public:
  using NiTriShapeData::NiTriShapeData;
  void CarvePositions(NiObjectGroup* group) {
    auto* carved = static_cast<NiPoint3*>(group->GetBlock());
    std::memcpy(static_cast<void*>(carved), m_pkVertex, 4 * sizeof(NiPoint3));
    FreeArray(m_pkVertex);
    m_pkVertex = carved;
    m_pkGroup = group;
    group->IncUseCount();
    m_ucCarved |= CARVED_VERTEX;
  }
};

// The most recent entry of the deferred-free list.
NiNGCGeometryData* LastPurged() {
  NiTPrimitiveArray<NiNGCGeometryData*>* list = NiNGCRenderer::ms_pkPurgedGeometry;
  for (u32 i = list->GetSize(); i > 0; --i)
    if (list->GetAt(i - 1)) return list->GetAt(i - 1);
  return nullptr;
}

TEST_F(NiNGCGeometryTest, DestroyedDataHandsItsArraysOrItsGroupToTheDeferredRendererData) {
  const int liveAtStart = r.m_kAllocator.live;
  // Arrays the data allocated itself go to the renderer data.
  NiTriShapePtr quad = Quad();
  r->Do_RenderShape(quad);
  NiPoint3* positions = quad->GetModelData()->GetVertices();
  NiColorA* colors = quad->GetModelData()->GetColors();
  quad = nullptr;
  NiNGCGeometryData* rd = LastPurged();
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(rd->m_pkOwnedPositions, positions);
  EXPECT_EQ(rd->m_pkOwnedColors, colors);
  EXPECT_EQ(rd->m_pkOwnedGroup, nullptr);

  // Carved arrays stay the group's, which lives until the renderer data goes.
  auto* group = new (nullptr, __FILE__, __LINE__) NiObjectGroup(4 * sizeof(NiPoint3));
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  for (u32 i = 0; i < 4; ++i) p[i] = NiPoint3(static_cast<f32>(i & 1), static_cast<f32>(i >> 1), 0);
  auto* data = new (nullptr, __FILE__, __LINE__) GroupedData(4, p, nullptr, nullptr, nullptr, 0,
                                                             NiGeometryData::NBT_METHOD_NONE, 2,
                                                             Indices({0, 1, 3, 0, 3, 2}));
  data->CarvePositions(group);
  quad = new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  r->Do_RenderShape(quad);
  quad = nullptr;
  rd = LastPurged();
  ASSERT_NE(rd, nullptr);
  EXPECT_EQ(rd->m_pkOwnedGroup, group);
  EXPECT_EQ(rd->m_pkOwnedPositions, nullptr);
  EXPECT_EQ(group->GetUseCount(), 1u);  // the renderer data's

  // Three frames on, everything is freed: arrays, group and its block.
  NiNGCRenderer::ms_uiFrameID += 3;
  NiNGCRenderer::DeferredFree(false);
  EXPECT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetEffectiveSize(), 0u);
  // The emptied purge list has released its storage too.
  ASSERT_EQ(NiNGCRenderer::ms_pkPurgedGeometry->GetAllocatedSize(), 0u);
  EXPECT_EQ(r.m_kAllocator.live, liveAtStart - 1);
}

TEST_F(NiNGCGeometryTest, TextureStateRecordsTheApplyModeOfEachDraw) {
  NiTriShapePtr quad = Quad(0, false);
  r->Do_RenderShape(quad);
  EXPECT_EQ(r->GetTexturePipeline()->GetTextureState().GetApplyMode(), 2u);  // the default property modulates
  NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  texturing->SetApplyMode(NiTexturingProperty::APPLY_DECAL);
  m_spProps->SetProperty(texturing);
  r->Do_RenderShape(quad);
  EXPECT_EQ(r->GetTexturePipeline()->GetTextureState().GetApplyMode(), 1u);
}

TEST(NiNGCDisplayListLength, IndexedAndDirectLengths) {
  EXPECT_EQ(NiNGCRenderer::CalculateDLLengthInBytes(false, 3, 1, true, true, true, 0), 64u);
  EXPECT_EQ(NiNGCRenderer::CalculateDLLengthInBytes(true, 1, 1, false, false, false, 0), 64u);  // 47
  EXPECT_EQ(NiNGCRenderer::CalculateDLLengthInBytes(true, 2, 2, true, true, true, 0x15), 96u);  // 12+35+12+8+16
}

}  // namespace
