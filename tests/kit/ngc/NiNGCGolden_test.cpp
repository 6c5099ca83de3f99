// Whole frames through the software rasteriser, compared with small golden images made by this
// renderer with QV_GX_WRITE_GOLDENS=1 and checked by eye once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiPixelData.h"
#include "tests/kit/ngc/NiNGCGoldenCompare.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"
#include "tests/support/PakMembers.h"

namespace {

constexpr u32 kWidth = 64;
constexpr u32 kHeight = 48;

u32 ChannelsOffGolden(const char* name) { return NiNGCChannelsOffGolden(name, kWidth, kHeight); }

// A square pyramid facing the camera, one colour per corner, each face with its own normal.
NiTriShapePtr Pyramid() {
  const NiPoint3 apex(0, 0, 1);
  const NiPoint3 base[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
  const NiColorA colors[3] = {NiColorA(1, 0.2f, 0.2f, 1), NiColorA(0.2f, 1, 0.2f, 1), NiColorA(0.3f, 0.3f, 1, 1)};
  NiPoint3* p = NiNGCTestArray<NiPoint3>(12);
  NiPoint3* n = NiNGCTestArray<NiPoint3>(12);
  NiColorA* c = NiNGCTestArray<NiColorA>(12);
  auto* tris = static_cast<u16*>(_NiMalloc(12 * 2, 4, nullptr, __FILE__, __LINE__));
  for (u32 f = 0; f < 4; ++f) {
    const NiPoint3 a = base[f], b = base[(f + 1) % 4];
    NiPoint3 normal = (b - a).Cross(apex - a);
    normal.Unitize();
    const NiPoint3 corners[3] = {a, b, apex};
    for (u32 k = 0; k < 3; ++k) {
      p[f * 3 + k] = corners[k];
      n[f * 3 + k] = normal;
      c[f * 3 + k] = colors[k];
      tris[f * 3 + k] = static_cast<u16>(f * 3 + k);
    }
  }
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      12, p, n, c, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 4, tris));
  shape->SetRotate(NiMatrix3(1, 0, 0, 0, 0.8f, -0.6f, 0, 0.6f, 0.8f));  // tilted back a little
  shape->Update(0.0f);
  return shape;
}

// Draws the pyramid lit from the upper left into the golden corner, with lit vertex colours
// unless given other properties; the frame is ended but not yet displayed.
class LitPyramidScene {
 public:
  explicit LitPyramidScene(NiNGCTestRenderer& r, NiPropertyStatePtr properties = nullptr) {
    NiTriShapePtr pyramid = Pyramid();
    NiDirectionalLightPtr sun = new (nullptr, __FILE__, __LINE__) NiDirectionalLight;
    // Model +X turned to shine down and away from the camera, from the upper left.
    sun->SetRotate(NiMatrix3(0.577f, -0.707f, 0.408f, -0.577f, 0.0f, 0.816f, -0.577f, -0.707f, -0.408f));
    sun->SetDiffuseColor(NiColor(1, 1, 1));
    sun->Update(0.0f);
    NiAmbientLightPtr ambient = new (nullptr, __FILE__, __LINE__) NiAmbientLight;
    ambient->SetAmbientColor(NiColor(0.25f, 0.25f, 0.25f));
    ambient->Update(0.0f);
    NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
    effects->AddEffect(sun);
    effects->AddEffect(ambient);
    if (!properties) {
      properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
      NiVertexColorPropertyPtr vertexColors = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
      vertexColors->SetFlags(0x0008 | NiVertexColorProperty::SOURCE_AMB_DIFF << 4);  // lit vertex colours
      properties->SetProperty(vertexColors);
    }

    r->SetBackgroundColor(NiColor(0.1f, 0.1f, 0.15f));
    // Into the corner the golden image holds: a tenth of the screen each way.
    m_bDrawn = NiNGCTestDrawShape(r, pyramid, properties, effects);
  }
  bool Drawn() const { return m_bDrawn; }

 private:
  bool m_bDrawn = false;
};

constexpr u32 kBackground = 0x191926u;

TEST(NiNGCGolden, ALitVertexColouredMeshMatchesItsGoldenImage) {
  NiNGCTestRenderer r;
  LitPyramidScene scene(r);
  ASSERT_TRUE(scene.Drawn());
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
  EXPECT_EQ(ChannelsOffGolden("lit_pyramid.png"), 0u);
  // The mesh covers the middle; the corner keeps the background.
  EXPECT_EQ(GXHostGetEfbPixel(0, 0) >> 8, kBackground);
  EXPECT_NE(GXHostGetEfbPixel(kWidth / 2, kHeight / 2) >> 8, kBackground);
  ASSERT_TRUE(r->DisplayFrame());
}

// Material colours come from disc files unchecked: NaN in every one of them, lit or unlit,
// draws black (and converts without undefined behaviour).
TEST(NiNGCGolden, NaNMaterialColoursDrawBlack) {
  const f32 nan = std::nanf("");
  for (u16 flags : {u16(0x0008), u16(0x0000)}) {  // lit, unlit; vertex colours ignored
    SCOPED_TRACE(flags);
    NiNGCTestRenderer r;
    NiMaterialPropertyPtr material = new (nullptr, __FILE__, __LINE__) NiMaterialProperty;
    material->SetAmbientColor(NiColor(nan, nan, nan));
    material->SetDiffuseColor(NiColor(nan, nan, nan));
    material->SetSpecularColor(NiColor(nan, nan, nan));
    material->SetEmittance(NiColor(nan, nan, nan));
    material->SetAlpha(nan);
    NiVertexColorPropertyPtr vertexColors = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
    vertexColors->SetFlags(flags);
    NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    properties->SetProperty(material);
    properties->SetProperty(vertexColors);
    {
      LitPyramidScene scene(r, properties);
      ASSERT_TRUE(scene.Drawn());
    }
    EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
    EXPECT_EQ(GXHostGetEfbPixel(0, 0) >> 8, kBackground);
    EXPECT_EQ(GXHostGetEfbPixel(kWidth / 2, kHeight / 2) >> 8, 0u);
    ASSERT_TRUE(r->DisplayFrame());
  }
  // A NaN clear colour clears to black as well.
  NiNGCTestRenderer r;
  r->SetBackgroundColor(NiColorA(nan, nan, nan, nan));
  NiColorA back;
  r->GetBackgroundColor(back);
  EXPECT_EQ(back, NiColorA(0, 0, 0, 0));
}

// RGBA32 bytes of a screenshot pixel packed as the EFB holds them (red highest).
u32 ShotPixel(const NiPixelData& shot, u32 x, u32 y) {
  const u8* p = shot.GetPixels() + (y * shot.GetWidth() + x) * 4;
  return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
}

TEST(NiNGCGolden, AScreenShotReadsBackWhatWasDrawn) {
  NiNGCTestRenderer r;
  LitPyramidScene scene(r);
  ASSERT_TRUE(scene.Drawn());
  EXPECT_EQ(ChannelsOffGolden("lit_pyramid.png"), 0u);

  // The whole golden corner, pixel for pixel.
  const NiRect<unsigned int> corner(0, kWidth - 1, 0, kHeight - 1);
  NiPointer<NiPixelData> shot = r->TakeScreenShot(&corner);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->GetPixelFormat(), NiPixelFormat::RGBA32);
  ASSERT_EQ(shot->GetWidth(), kWidth);
  ASSERT_EQ(shot->GetHeight(), kHeight);
  EXPECT_EQ(shot->GetNumMipmapLevels(), 1u);
  u32 differing = 0;
  for (u32 y = 0; y < kHeight; ++y)
    for (u32 x = 0; x < kWidth; ++x) differing += ShotPixel(*shot, x, y) != GXHostGetEfbPixel(x, y);
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(ShotPixel(*shot, 0, 0) >> 8, kBackground);
  EXPECT_EQ(ShotPixel(*shot, kWidth - 1, kHeight - 1) >> 8, kBackground);
  EXPECT_NE(ShotPixel(*shot, kWidth / 2, kHeight / 2) >> 8, kBackground);

  // An offset rectangle across the mesh whose sides round up to whole tiles.
  const NiRect<unsigned int> middle(29, 38, 20, 24);
  shot = r->TakeScreenShot(&middle);
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->GetWidth(), 12u);
  ASSERT_EQ(shot->GetHeight(), 8u);
  for (const auto& [x, y] : {std::pair<u32, u32>{0, 0}, {3, 4}, {5, 2}, {9, 4}, {11, 7}})
    EXPECT_EQ(ShotPixel(*shot, x, y), GXHostGetEfbPixel(29 + x, 20 + y)) << x << "," << y;

  // No rectangle, or an inverted one, gives nothing.
  const NiRect<unsigned int> inverted(5, 4, 0, 3);
  EXPECT_FALSE(r->TakeScreenShot(nullptr));
  EXPECT_FALSE(r->TakeScreenShot(&inverted));
  EXPECT_FALSE(r->TakeScreenShot(&corner, r->GetDefaultRenderTargetGroup()));
  ASSERT_TRUE(r->DisplayFrame());
}

// A turn of a degrees about X after b degrees about Y.
NiMatrix3 Turn(f32 a, f32 b) {
  const f32 ca = std::cos(a * 3.14159265f / 180.0f), sa = std::sin(a * 3.14159265f / 180.0f);
  const f32 cb = std::cos(b * 3.14159265f / 180.0f), sb = std::sin(b * 3.14159265f / 180.0f);
  return NiMatrix3(1, 0, 0, 0, ca, -sa, 0, sa, ca) * NiMatrix3(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
}

TEST(NiNGCGolden, TheSampleCrateMatchesItsGoldenImage) {
  NiNGCTestRenderer r;
  NiNodePtr root;
  {
    NiStream stream;
    std::vector<u8> bytes = qvtest::sampleDiscFile("GAMEDATA/MODELS/CRATE.NIF");
    ASSERT_TRUE(stream.Load(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size())))
        << stream.GetLastErrorMessage();
    root = NiDynamicCast(NiNode, stream.GetObjectAt(0));
  }
  ASSERT_TRUE(root);
  NiTriShape* crate = NiDynamicCast(NiTriShape, root->GetAt(0));
  ASSERT_TRUE(crate);
  root->SetRotate(Turn(25.0f, 35.0f));  // three faces towards the camera
  // The crate is lit (its texture is not resolved here, so its faces show the lights alone):
  // a warm light from the upper left of the camera and a dim ambient one.
  NiDirectionalLightPtr sun = new (nullptr, __FILE__, __LINE__) NiDirectionalLight;
  sun->SetRotate(NiMatrix3(0.577f, -0.707f, 0.408f, -0.577f, 0.0f, 0.816f, -0.577f, -0.707f, -0.408f));
  sun->SetAmbientColor(NiColor(0, 0, 0));  // a kit light's ambient term is white unless set
  sun->SetDiffuseColor(NiColor(0.6f, 0.45f, 0.3f));
  sun->Update(0.0f);
  sun->AttachAffectedNode(root);
  NiAmbientLightPtr ambient = new (nullptr, __FILE__, __LINE__) NiAmbientLight;
  ambient->SetAmbientColor(NiColor(0.15f, 0.15f, 0.15f));
  ambient->Update(0.0f);
  ambient->AttachAffectedNode(root);
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();

  r->SetBackgroundColor(NiColor(0.1f, 0.1f, 0.15f));
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  ASSERT_TRUE(r->SetCameraData(NiPoint3(0, 0, 2.5f), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                               NiFrustum(-0.4f, 0.4f, 0.3f, -0.3f, 1.0f, 100.0f, false),
                               NiRect<float>(0.0f, 0.1f, 1.0f, 0.9f)));
  crate->RenderImmediate(r.Get());
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
  GXDrawDone();
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
  EXPECT_EQ(ChannelsOffGolden("sample_crate.png"), 0u);
  EXPECT_EQ(GXHostGetEfbPixel(0, 0) >> 8, kBackground);
  EXPECT_NE(GXHostGetEfbPixel(kWidth / 2, kHeight / 2) >> 8, kBackground);
  ASSERT_TRUE(r->DisplayFrame());
  r->SetCurrentPropertyState(nullptr);
  r->SetCurrentEffectState(nullptr);
  sun->DetachAffectedNode(root);
  ambient->DetachAffectedNode(root);
  root = nullptr;
}

}  // namespace
