#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/NiTestMath.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_ngcskinning_test {

u16* Indices(std::initializer_list<u16> values) {
  auto* p = static_cast<u16*>(_NiMalloc(static_cast<u32>(values.size() * 2), 4, nullptr, __FILE__, __LINE__));
  std::copy(values.begin(), values.end(), p);
  return p;
}

TEST(NiNGCTangentFrames, CornerContributionsMatchHandComputedFrames) {
  struct Case {
    const char* name;
    NiPoint2 t0, t1, t2;
    NiPoint3 binormal, tangent;  // before normalisation
  };
  // Positions (0,0,0), (2,0,0), (0,3,0); corner normal (0,0,1).
  const Case cases[] = {
      {"all coordinates equal: normal only", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}},
      // du1 = 0, D = 1 x 1 - 0 = 1: S = e1.
      {"du1 zero", {0, 0}, {0, 1}, {1, 0}, {2, 0, 0}, {0, -2, 0}},
      // du1 = 1, dv1 = 0, du2 = 0, dv2 = 1: D = -1, c = 0, e = 1: S = e1.
      {"u along the first edge", {0, 0}, {1, 0}, {0, 1}, {2, 0, 0}, {0, -2, 0}},
      // du1 = 0.5, dv1 = 0.5, du2 = 1, dv2 = 0: D = 0.5, c = 1, e = 0: S = e2.
      {"u along the second edge", {0, 0}, {0.5f, 0.5f}, {1, 0}, {0, 3, 0}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NiPoint3 nbt[3] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
    NiNGCRenderer::FindNBT(nbt, 0, {0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}, {9, 9, 9}, {9, 9, 9}, c.t0, c.t1,
                           c.t2);
    NiTestExpectNear(nbt[0], NiPoint3(1, 1, 2));
    NiTestExpectNear(nbt[1], c.binormal);
    NiTestExpectNear(nbt[2], c.tangent);
  }
}

NiTriShapeData* Triangle(u16 vertices) {
  auto* p = NiNGCTestArray<NiPoint3>(vertices);
  auto* n = NiNGCTestArray<NiPoint3>(vertices);
  auto* t = NiNGCTestArray<NiPoint2>(vertices);
  p[1] = NiPoint3(1, 0, 0);
  p[2] = NiPoint3(0, 1, 0);
  for (u16 i = 0; i < vertices; ++i) n[i] = NiPoint3(0, 0, 1);
  t[1] = NiPoint2(1, 0);
  t[2] = NiPoint2(0, 1);
  return new (nullptr, __FILE__, __LINE__)
      NiTriShapeData(vertices, p, n, nullptr, t, 1, NiGeometryData::NBT_METHOD_NONE, 1, Indices({0, 1, 2}));
}

TEST(NiNGCTangentFrames, FramesAreUnitAndUnusedVerticesStayZero) {
  NiNGCTestRenderer r;
  NiTriShapeDataPtr data = Triangle(4);
  std::vector<NiPoint3> nbt(12, NiPoint3(7, 7, 7));
  NiNGCRenderer::CalculateNBTArray(nbt.data(), data, 0);
  for (u32 v = 0; v < 3; ++v) {
    NiTestExpectNear(nbt[3 * v], NiPoint3(0, 0, 1));
    NiTestExpectNear(nbt[3 * v + 1], NiPoint3(1, 0, 0));
    NiTestExpectNear(nbt[3 * v + 2], NiPoint3(0, -1, 0));
  }
  for (u32 k = 9; k < 12; ++k) EXPECT_EQ(nbt[k], NiPoint3(0, 0, 0));
}

class NiNGCSkinningTest : public ::testing::Test {
 protected:
  NiNGCSkinningTest() {
    m_spProps = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    r->SetCurrentPropertyState(m_spProps);
    r->SetCurrentEffectState(nullptr);
  }
  ~NiNGCSkinningTest() override { r->SetCurrentPropertyState(nullptr); }

  // A triangle bound to one bone that moves it by (0, 0, 5).
  NiTriShapePtr SkinnedTriangle() {
    NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(Triangle(3));
    NiSkinDataPtr skinData = new (nullptr, __FILE__, __LINE__) NiSkinData;
    skinData->SetBoneCount(1);
    skinData->SetWeightCount(0, 3);
    for (u16 i = 0; i < 3; ++i) skinData->GetBoneData()[0].m_pkWeights[i] = {i, 1.0f};
    m_spBone = new (nullptr, __FILE__, __LINE__) NiNode;
    m_spBone->SetTranslate(NiPoint3(0, 0, 5));
    m_spBone->Update(0.0f);
    NiSkinInstancePtr skin = new (nullptr, __FILE__, __LINE__) NiSkinInstance;
    skin->SetSkinData(skinData);
    skin->SetBone(0, m_spBone);
    shape->SetSkinInstance(skin);
    return shape;
  }

  NiNGCTestRenderer r;
  NiPropertyStatePtr m_spProps;
  NiNodePtr m_spBone;
};

TEST_F(NiNGCSkinningTest, SkinnedGeometryIsDeformedOncePerFrameIntoDoubleBuffers) {
  NiTriShapePtr shape = SkinnedTriangle();
  NiSkinInstance* skin = shape->GetSkinInstance();
  NiGeometryData* data = shape->GetModelData();
  NiPoint3 *p = nullptr, *n = nullptr;
  bool pc = false, nc = false;
  r->DeformSkinInstance(data, skin, p, n, pc, nc);
  EXPECT_TRUE(pc && nc);
  ASSERT_TRUE(p && n);
  NiTestExpectNear(p[1], NiPoint3(1, 0, 5));
  NiPoint3* first = p;
  pc = nc = false;
  r->DeformSkinInstance(data, skin, p, n, pc, nc);
  EXPECT_FALSE(pc || nc) << "the second draw of the frame reuses the result";
  EXPECT_EQ(p, first);
  ++NiNGCRenderer::ms_uiFrameID;
  r->DeformSkinInstance(data, skin, p, n, pc, nc);
  EXPECT_TRUE(pc);
  EXPECT_NE(p, first) << "the next frame writes the other buffer";

  // Drawing it: the GPU receives the deformed positions.
  ++NiNGCRenderer::ms_uiFrameID;
  GXHostClearRecording();
  r->Do_RenderShape(shape);
  GXDrawDone();
  u32 count = 0;
  const GXHostVertex* v = GXHostGetVertices(&count);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(v[1].position[2], 5.0f);
}

TEST_F(NiNGCSkinningTest, DeformedArraysGrowWithTheVertexCount) {
  NiTriShapePtr shape = SkinnedTriangle();
  NiSkinInstance* skin = shape->GetSkinInstance();
  NiPoint3 *p = nullptr, *n = nullptr;
  bool pc = false, nc = false;
  r->DeformSkinInstance(shape->GetModelData(), skin, p, n, pc, nc);
  r->DeformSkinInstance(shape->GetModelData(), skin, p, n, pc, nc);
  // The same skin on a larger mesh: both buffers must hold its vertices.
  NiTriShapeDataPtr larger = Triangle(40);
  for (u32 frame = 0; frame < 2; ++frame) {
    ++NiNGCRenderer::ms_uiFrameID;
    r->DeformSkinInstance(larger, skin, p, n, pc, nc);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(NiMemManager::Get()->GetAllocator()->GetArrayCount(p, sizeof(NiPoint3)), 40u);
    EXPECT_GE(NiMemManager::Get()->GetAllocator()->GetArrayCount(n, sizeof(NiPoint3)), 40u);
  }
}

TEST_F(NiNGCSkinningTest, SphereMapsSendReflectionVectorsAsBinormals) {
  r.m_kAllocator.physicalMemory = true;
  NiTriShapeDataPtr data = Triangle(3);
  data->GetVertices()[0] = NiPoint3(0, 0, -2);
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(data);
  r->Do_RenderShape(shape);  // attaches the renderer data
  NiPixelDataPtr pixels = new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, NiPixelFormat::RGBA32, 1);
  NiTexture::FormatPrefs prefs;
  NiSourceTexturePtr texture = NiSourceTexture::Create(nullptr, pixels, prefs);
  NiTextureEffectPtr env = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
  env->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
  env->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
  env->SetEffectTexture(texture);
  NiPointer<NiDynamicEffectState> effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  effects->AddEffect(env);
  r->GetTexturePipeline()->UpdatePipeline(r.Get(), nullptr, effects, 1);
  ASSERT_TRUE(r->GetTexturePipeline()->GetSphereEnvMap());
  r->SetModelTransform(NiTransform::IDENTITY);

  ++NiNGCRenderer::ms_uiFrameID;
  NiPoint3* normals = data->GetNormals();
  bool formatChanged = false, normalsChanged = false;
  ASSERT_TRUE(r->UpdateDynamicNormals(data, data->GetVertices(), normals, false, formatChanged, normalsChanged));
  EXPECT_TRUE(formatChanged && normalsChanged);
  NiTestExpectNear(normals[0], NiPoint3(0, 0, 1));
  const NiPoint3 d = r->GetCameraModelLocation() - NiPoint3(0, 0, -2);
  NiTestExpectNear(normals[1], NiPoint3(0, 0, 1) * (2.0f * d.z) - d);
  // The same frame reuses the buffer; without the map the geometry stays NBT.
  NiPoint3* first = normals;
  normals = data->GetNormals();
  formatChanged = normalsChanged = false;
  ASSERT_TRUE(r->UpdateDynamicNormals(data, data->GetVertices(), normals, false, formatChanged, normalsChanged));
  EXPECT_EQ(normals, first);
  EXPECT_FALSE(formatChanged || normalsChanged);
  r->GetTexturePipeline()->UpdatePipeline(r.Get(), nullptr, nullptr, 1);
  normals = data->GetNormals();
  EXPECT_TRUE(r->UpdateDynamicNormals(data, data->GetVertices(), normals, false, formatChanged, normalsChanged));
}

}  // namespace ni_ngcskinning_test
