// A scene drawn into a rendered texture, then shown through a screen texture of three
// rectangles, through the software rasteriser; compared with golden images made by this
// renderer with QV_GX_WRITE_GOLDENS=1 and checked by eye once.
#include <gtest/gtest.h>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/ngc/NiNGCRenderedTextureData.h"
#include "kit/renderer/NiRenderedTexture.h"
#include "kit/renderer/NiScreenTexture.h"
#include "tests/kit/ngc/NiNGCGoldenCompare.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace ni_ngc_screen_golden_test {

// A square with one colour per corner, facing the camera.
NiTriShapePtr ColouredSquare() {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  p[0] = NiPoint3(-1, -1, 0);
  p[1] = NiPoint3(1, -1, 0);
  p[2] = NiPoint3(1, 1, 0);
  p[3] = NiPoint3(-1, 1, 0);
  NiColorA* c = NiNGCTestArray<NiColorA>(4);
  c[0] = NiColorA(1, 0, 0, 1);
  c[1] = NiColorA(0, 1, 0, 1);
  c[2] = NiColorA(0, 0, 1, 1);
  c[3] = NiColorA(1, 1, 0, 1);
  auto* tris = static_cast<u16*>(_NiMalloc(12, 4, nullptr, __FILE__, __LINE__));
  const u16 t[6] = {0, 1, 2, 0, 2, 3};
  std::copy(t, t + 6, tris);
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      4, p, nullptr, c, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 2, tris));
  shape->SetRotate(NiMatrix3(0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1));
  shape->Update(0.0f);
  return shape;
}

TEST(NiNGCScreenGolden, ASceneRenderedIntoATextureShownByThreeScreenRectangles) {
  NiNGCTestRenderer r;
  r.m_kAllocator.physicalMemory = true;
  NiTexture::FormatPrefs prefs;
  NiRenderedTexturePtr target = NiRenderedTexture::Create(nullptr, 100, 60, r.Get(), prefs);
  ASSERT_NE(target, nullptr);
  NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(nullptr, target->GetBuffer(), r.Get(), nullptr);

  NiAmbientLightPtr ambient = new (nullptr, __FILE__, __LINE__) NiAmbientLight;
  ambient->SetAmbientColor(NiColor(1, 1, 1));
  ambient->Update(0.0f);
  NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  effects->AddEffect(ambient);
  NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  NiVertexColorPropertyPtr vertexColors = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
  vertexColors->SetFlags(0x0008 | NiVertexColorProperty::SOURCE_AMB_DIFF << 4);
  properties->SetProperty(vertexColors);
  NiTriShapePtr square = ColouredSquare();

  ASSERT_TRUE(r->BeginFrame());
  r->SetBackgroundColor(NiColor(0.1f, 0.1f, 0.3f));
  ASSERT_TRUE(r->BeginUsingRenderTargetGroup(group, NiRenderer::CLEAR_ALL));
  ASSERT_TRUE(r->SetCameraData(NiPoint3(0, 0, 4), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                               NiFrustum(-0.5f, 0.5f, 0.3f, -0.3f, 1.0f, 100.0f, false),
                               NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f)));
  r->SetCurrentPropertyState(properties);
  r->SetCurrentEffectState(effects);
  ASSERT_TRUE(r->RenderShape(square));
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());

  // The frame: grey, with the texture whole at the top left, a red-tinted part of it at the
  // bottom right (negative offsets) and a green-tinted strip cut off by the right edge.
  r->SetBackgroundColor(NiColor(0.5f, 0.5f, 0.5f));
  ASSERT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                    new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(target, 0, NiTexturingProperty::CLAMP_S_CLAMP_T,
                                                                              NiTexturingProperty::FILTER_NEAREST));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
  NiScreenTexturePtr screen = new (nullptr, __FILE__, __LINE__) NiScreenTexture(texturing);
  screen->AddNewScreenRect(4, 4, 100, 60, 0, 0, NiColorA::WHITE);
  screen->AddNewScreenRect(-70, -110, 50, 30, 25, 15, NiColorA(1.0f, 0.4f, 0.4f, 1.0f));
  screen->AddNewScreenRect(80, 620, 100, 20, 0, 20, NiColorA(0.5f, 1.0f, 0.5f, 1.0f));
  ASSERT_TRUE(r->SetScreenSpaceCameraData());
  r->Do_RenderScreenTexture(screen);
  ASSERT_TRUE(r->EndUsingRenderTargetGroup());
  ASSERT_TRUE(r->EndFrame());
  GXDrawDone();
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
  EXPECT_EQ(NiNGCChannelsOffGolden("screen_texture_rectangles.png", 640, 480), 0u);
  // The top left shows the texture's background where the square does not reach.
  EXPECT_EQ(GXHostGetEfbPixel(5, 5) >> 8, 0x19194Cu);
  EXPECT_EQ(GXHostGetEfbPixel(200, 200) >> 8, 0x7F7F7Fu);
  r->SetCurrentPropertyState(nullptr);
  r->SetCurrentEffectState(nullptr);
  ASSERT_TRUE(r->DisplayFrame());
}

}  // namespace ni_ngc_screen_golden_test
