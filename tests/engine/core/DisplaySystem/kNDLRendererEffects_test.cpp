// Render target groups, the glow-bloom blur weights and redirect, projected-shadow receivers,
// screen textures and debug lines of the display renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderTargetGroup.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kNDLRendererProjectedShadow.h"
#include "engine/core/DisplaySystem/kNDLRendererWiiBloom.h"
#include "engine/core/DisplaySystem/kNDLScreenTexture.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiStream.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class kNDLEffectsTest : public kNDLRendererKitTest {
 protected:
  void SetUp() override {
    kNDLRendererKitTest::SetUp();
    GXHostSetRecording(TRUE);
  }
  void TearDown() override {
    GXHostSetRecording(FALSE);
    GXHostClearRecording();
    kNDLRendererKitTest::TearDown();
  }
  static u32 events(GXHostCall call) {
    GXDrawDone();
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    u32 count = 0;
    for (u32 i = 0; i < n; ++i) count += e[i].call == call ? 1 : 0;
    return count;
  }
  kNDLModelData* triangles(int count) {
    NiStream stream;
    for (int i = 0; i < count; ++i) stream.InsertObject(makeTriangle());
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLModelData(m_renderer->getPropertyPool());
    EXPECT_TRUE(data->load(stream, kTokenPath()));
    return data;
  }
  static u32 effectCount(const kNDLModel& model) {
    u32 n = 0;
    for (kNDLGeometry* g : model.getGeometries()) {
      NiDynamicEffectState* state = g->getEffectState() ? g->getEffectState()->getState() : nullptr;
      for (auto* i = state ? state->GetProjShadowHead() : nullptr; i; i = i->m_pkNextItem) ++n;
    }
    return n;
  }
};

TEST(generateWeights7x7, IntegerTapsSumToTheTotal) {
  struct Case {
    int total;
    float sigma;
    int w[4];
  } const cases[] = {
      {255, 2.0f, {55, 49, 33, 18}}, {509, 2.0f, {109, 97, 67, 36}}, {510, 2.0f, {110, 97, 67, 36}},
      {0, 2.0f, {0, 0, 0, 0}},       {127, 0.0f, {127, 0, 0, 0}},    {127, -1.0f, {127, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int w[4] = {-1, -1, -1, -1};
    generateWeights7x7(w, c.total, c.sigma);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], c.w[i]) << c.total << " sigma " << c.sigma << " tap " << i;
    EXPECT_EQ(w[0] + 2 * (w[1] + w[2] + w[3]), c.total);
  }
}

TEST(kNDLRendererBlur, TheTotalOfAStrength) {
  const std::pair<float, s32> cases[] = {{14.0f, 509},
                                         {3.5f, 127},
                                         {0.0f, 0},
                                         {-3.0f, 0},
                                         {std::numeric_limits<float>::quiet_NaN(), 0},
                                         {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : cases) EXPECT_EQ(kNDLRenderer::blurTotal(c.first), c.second) << c.first;
}

TEST_F(kNDLEffectsTest, TheBlurLoadsItsWeightsClampedIntoConstantColourOneAndOffsetsItsTaps) {
  kNDLRenderer& r = *m_renderer;
  NiRenderedTexture* source = r.getWiiBloom()->getBlurTexture(0);
  ASSERT_NE(source, nullptr);
  const std::pair<float, GXColor> cases[] = {{14.0f, GXColor{109, 97, 67, 36}}, {100.0f, GXColor{255, 255, 255, 255}}};
  for (const auto& c : cases) {
    r.gaussBlurTexture(source, nullptr, r.getWiiBloom()->getBlurTexture(1), nullptr, c.first,
                       kNDLRenderer::eFilterBilinear, 0, NiColor());
    GXDrawDone();
    const GXColor k = GXHostGetTevKColor(GX_KCOLOR1);
    EXPECT_EQ(k.r, c.second.r) << c.first;
    EXPECT_EQ(k.g, c.second.g) << c.first;
    EXPECT_EQ(k.b, c.second.b) << c.first;
    EXPECT_EQ(k.a, c.second.a) << c.first;
  }
  // The last pass is the vertical one: taps between texel pairs of the 80 x 60 source.
  NiTexturingProperty* kernel = r.getBlurKernel();
  const u32 ids[7] = {19, 18, 17, 16, 17, 18, 19};
  const float dv = 1.0f / 60.0f;
  for (u32 i = 0; i < 7; ++i) {
    const NiTexturingProperty::ShaderMap* map = kernel->GetShaderMap(i);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_uiID, ids[i]);
    EXPECT_EQ(map->GetTexture(), r.getWiiBloom()->getBlurTexture(1));
    const int d = static_cast<int>(i) - 3;
    const float want = d == 0 ? 0.0f : (d < 0 ? -1.0f : 1.0f) * (std::abs(d) * dv + dv / 2.0f);
    EXPECT_FLOAT_EQ(map->GetTextureTransform()->GetTranslate().x, 0.0f);
    EXPECT_FLOAT_EQ(map->GetTextureTransform()->GetTranslate().y, want) << i;
  }
  EXPECT_EQ(kernel->GetShaderMap(7)->GetTexture(), nullptr);
}

TEST_F(kNDLEffectsTest, TargetGroupsGrowTheirRowsAndWrapWithoutOwning) {
  kNDLRenderer& r = *m_renderer;
  // Offscreen slots 0 and 1 sample full-size textures; 2 and 3 stay empty.
  for (s32 i = 0; i < 2; ++i) {
    ASSERT_NE(r.getOffscreenGroup(i), nullptr);
    ASSERT_NE(r.getOffscreenGroup(i)->getTexture(), nullptr);
    EXPECT_EQ(r.getOffscreenGroup(i)->getTexture()->GetWidth(), 640u);
    EXPECT_EQ(r.getOffscreenGroup(i)->getTexture()->GetHeight(), 480u);
  }
  EXPECT_EQ(r.getOffscreenGroup(2), nullptr);
  EXPECT_EQ(r.getOffscreenGroup(3), nullptr);
  EXPECT_EQ(r.getBackBufferGroup()->getGroup(), r.GetDefaultRenderTargetGroup());
  EXPECT_EQ(r.getBackBufferGroup()->getTexture(), nullptr);

  NiTexture::FormatPrefs prefs;
  NiRenderedTexturePtr a = NiRenderedTexture::Create(nullptr, 16, 16, &r, prefs);
  NiRenderedTexturePtr b = NiRenderedTexture::Create(nullptr, 16, 16, &r, prefs);
  ASSERT_NE(a, nullptr);
  {
    kNDLRenderTargetGroup group(1u);
    group.addTexture(a, 2, NiRenderTargetGroup::RESOLVE_NONE);
    ASSERT_EQ(group.getBuffers().getCount(), 3);
    EXPECT_EQ(group.getBuffers()[0].getCount(), 0);
    EXPECT_EQ(group.getBuffers()[1].getCount(), 0);
    EXPECT_EQ(group.getTexture(), nullptr);
  }
  {
    // The console's groups take one buffer: the kit refuses the second position, the row keeps both.
    kNDLRenderTargetGroup group(1u);
    group.addTexture(a, 0, NiRenderTargetGroup::RESOLVE_NONE);
    group.addTexture(b, 0, NiRenderTargetGroup::RESOLVE_NONE);
    ASSERT_EQ(group.getBuffers()[0].getCount(), 2);
    EXPECT_EQ(group.getTexture(), a);
    EXPECT_EQ(group.getGroup()->GetBuffer(0, 0), a->GetBuffer());
    EXPECT_EQ(group.getGroup()->GetBuffer(0, 1), b->GetBuffer());
  }
  EXPECT_EQ(a->GetRefCount(), 1u);
  // A wrapped kit group survives its wrapper.
  NiRenderTargetGroupPtr kit = NiRenderTargetGroup::Create(nullptr, 1, &r);
  ASSERT_NE(kit, nullptr);
  delete new (nullptr, __FILE__, __LINE__) kNDLRenderTargetGroup(kit.operator->());
  EXPECT_EQ(kit->GetRefCount(), 1u);
}

TEST_F(kNDLEffectsTest, GlowBloomRedirectsAColourClearingPassAndRenderBloomedDrawsOnce) {
  kNDLRenderer& r = *m_renderer;
  r.enableEffects(0x4FC);
  kCameraParams camera;
  r.startFrame();
  r.startRender(camera, 0x01, kNDLRenderer::eRenderCollectGlow);
  EXPECT_EQ(r.getCurrentTargetIndex(), 0);
  EXPECT_TRUE(r.isGlowRedirected());
  EXPECT_TRUE(r.getRenderFlags() & kNDLRenderer::eRenderCollectGlow);
  r.endRender();
  // A following pass without a colour clear keeps drawing offscreen.
  r.startRender(camera, 0x02, 0);
  EXPECT_EQ(r.getCurrentTargetIndex(), 0);
  r.endRender();
  GXDrawDone();
  GXHostClearRecording();
  r.renderBloomed();
  const u32 first = events(GXHostCall::Draw);
  EXPECT_GT(first, 0u);
  EXPECT_EQ(r.getCurrentTargetIndex(), -1);
  EXPECT_FALSE(r.isGlowRedirected());
  GXHostClearRecording();
  r.renderBloomed();
  EXPECT_EQ(events(GXHostCall::Draw), 0u) << "nothing pending: nothing drawn";
  r.endFrame();

  // Without the glow effect nothing is redirected and the glow flag goes.
  r.disableEffects(0x40);
  r.startFrame();
  r.startRender(camera, 0x01, kNDLRenderer::eRenderCollectGlow);
  EXPECT_EQ(r.getCurrentTargetIndex(), -1);
  EXPECT_FALSE(r.getRenderFlags() & kNDLRenderer::eRenderCollectGlow);
  r.endRender();
  GXHostClearRecording();
  r.renderBloomed();
  EXPECT_EQ(events(GXHostCall::Draw), 0u);
  r.endFrame();
}

TEST_F(kNDLEffectsTest, ReceiversKeepAShadowOnlyWhileTheApplyPassMeetsThem) {
  kNDLRenderer& r = *m_renderer;
  r.enableEffects(0x4FC);
  kNDLRendererProjectedShadow* instance = r.getProjectedShadowInstance();
  ASSERT_NE(instance, nullptr);
  kNDLModelData* data = triangles(2);
  auto* model = static_cast<kNDLModel*>(r.createModel(*data));
  auto* other = static_cast<kNDLModel*>(r.createModel(*data));
  auto* first = static_cast<kNDLProjectedShadow*>(r.createProjectedShadow(eShadowQualityHigh));
  auto* second = static_cast<kNDLProjectedShadow*>(r.createProjectedShadow(eShadowQualityMedium));
  auto* third = static_cast<kNDLProjectedShadow*>(r.createProjectedShadow(eShadowQualityLow));
  ASSERT_TRUE(model && other && first && second && third);
  EXPECT_EQ(first->getTexture()->GetWidth(), 128u);
  EXPECT_EQ(second->getTexture()->GetWidth(), 64u);
  EXPECT_EQ(third->getTexture()->GetWidth(), 32u);
  const kCameraParams camera;
  auto apply = [&](kNDLProjectedShadow* shadow, std::initializer_list<kNDLModel*> models) {
    r.startProjectedShadowApply(*shadow, camera);
    for (kNDLModel* m : models) r.renderModel(*m, false);
    r.endProjectedShadowApply();
  };
  auto slot = [&](kNDLModel* m, u32 i) -> kNDLProjectedShadow* {
    auto it = instance->getModelShadows().find(m);
    return it == instance->getModelShadows().end() ? nullptr : it->data().slots[i].shadow;
  };

  // Frame 0: applied, and the sweep at its end removes nothing.
  apply(first, {model});
  EXPECT_EQ(effectCount(*model), 4u) << "two projectors on each of two geometries";
  r.endFrame();
  EXPECT_EQ(slot(model, 0), first);
  // Frames 1 and 2 meet the receiver, frame 3 does not.
  for (int frame = 1; frame <= 2; ++frame) {
    apply(first, {model});
    apply(second, {model});
    apply(third, {model});  // a third shadow finds both slots taken
    EXPECT_EQ(slot(model, 0), first);
    EXPECT_EQ(slot(model, 1), second);
    EXPECT_EQ(effectCount(*model), 8u);
    r.endFrame();
  }
  EXPECT_EQ(instance->getReceivers(*third), nullptr);
  apply(second, {model, other});
  r.endFrame();
  EXPECT_EQ(slot(model, 0), nullptr) << "the first is gone, the entry stays";
  EXPECT_EQ(slot(model, 1), second);
  EXPECT_EQ(effectCount(*model), 4u);
  EXPECT_EQ(instance->getReceivers(*first)->getCount(), 0);

  // Destroying a shadow takes its projectors at once; the entries go at the frame's end.
  r.destroyProjectedShadow(*second);
  EXPECT_EQ(effectCount(*model), 0u);
  EXPECT_EQ(effectCount(*other), 0u);
  EXPECT_EQ(instance->getModelShadows().getCount(), 2);
  r.endFrame();
  EXPECT_EQ(instance->getModelShadows().getCount(), 0);

  // Destroying a model leaves no entry and no member in the shadow's set.
  apply(first, {other});
  r.destroyModel(*other);
  EXPECT_EQ(instance->getModelShadows().getCount(), 0);
  EXPECT_EQ(instance->getReceivers(*first)->getCount(), 0);

  r.destroyProjectedShadow(*first);
  r.destroyProjectedShadow(*third);
  r.destroyModel(*model);
  r.destroyModelData(*data);
}

TEST_F(kNDLEffectsTest, ShadowRenderPassesInsetTheViewportProjectAndDarken) {
  kNDLRenderer& r = *m_renderer;
  r.enableEffects(0x4FC);
  kNDLRendererProjectedShadow* instance = r.getProjectedShadowInstance();
  auto* shadow = static_cast<kNDLProjectedShadow*>(r.createProjectedShadow(eShadowQualityMedium));
  ASSERT_NE(shadow, nullptr);
  // Looking down -Z from above, right +X, up +Y.
  const kCameraParams camera(kVectorF3(1, 2, 10), kUnitVectorF3(kVectorF3(0, 0, -1)), kUnitVectorF3(kVectorF3(1, 0, 0)),
                             kUnitVectorF3(kVectorF3(0, 1, 0)), 0.0f, 4.0f, 4.0f, 1.0f, kViewport::FULLSCREEN,
                             kCameraParams::PROJECTION_ORTHOGRAPHIC);
  const kSphere bound(kVectorF3(1, 2, 3), 2.0f);
  const std::pair<float, float> darkness[] = {{1.0f, 0.8f}, {0.5f, 0.4f}, {0.0f, 0.0f}};
  for (const auto& d : darkness) {
    r.startFrame();
    r.startProjectedShadowRender(*shadow, camera, bound, d.first);
    EXPECT_TRUE(r.isInProjectedShadowPass());
    EXPECT_NEAR(instance->getShadowMaterial()->GetEmittance().r, d.second, 1e-6f);
    EXPECT_FLOAT_EQ(r.getCamera().getViewport().getLeft(), 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(r.getCamera().getViewport().getBottom(), 1.0f - 1.0f / 64.0f);
    EXPECT_TRUE(instance->isStencilReady());
    r.endProjectedShadowRender();
    EXPECT_FALSE(r.isInProjectedShadowPass());
    EXPECT_EQ(instance->getCurrentShadow(), nullptr);
    r.endFrame();
  }
  // s = 0.5 + k ((P - c) . right), t = 0.5 - k ((P - c) . up), k = 1 / 4.2.
  NiTextureEffect* projector = shadow->getShadowProjector();
  const NiMatrix3& m = projector->GetModelProjectionMatrix();
  const NiPoint3& t = projector->GetModelProjectionTranslation();
  const NiPoint3 points[] = {NiPoint3(1, 2, 0), NiPoint3(3.1f, 2, 5), NiPoint3(1, -0.1f, 3)};
  const float want[3][2] = {{0.5f, 0.5f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    const NiPoint3 p = m * points[i] + t;
    EXPECT_NEAR(p.x, want[i][0], 1e-5f) << i;
    EXPECT_NEAR(p.y, want[i][1], 1e-5f) << i;
  }
  // The apply camera reaches 10000 further.
  r.startFrame();
  r.startProjectedShadowApply(*shadow, camera);
  EXPECT_FLOAT_EQ(r.getCamera().getFar(), 4.0f * kCameraParams::m_farScale + 10000.0f);
  EXPECT_EQ(instance->getCurrentShadow(), shadow);
  r.endProjectedShadowApply();
  r.endFrame();
  // Without a current shadow nothing is blurred, also with the blur on.
  GXHostClearRecording();
  r.endProjectedShadowRender();
  EXPECT_EQ(events(GXHostCall::Draw), 0u);
  r.destroyProjectedShadow(*shadow);
}

TEST_F(kNDLEffectsTest, ScreenRectanglesFitA4To3FrameAndRewriteOrRebuild) {
  kNDLRenderer& r = *m_renderer;
  kNDLTextureData texture(r.getPropertyPool());
  kNDLScreenTexture screen(r, texture);
  NiScreenElementsData* data = screen.getElementsData();
  ASSERT_NE(data, nullptr);
  ktBuffer<kScreenRect, 16> rects(2);
  for (u32 i = 0; i < 2; ++i) {
    kScreenRect rect;
    rect.left = 0.0f;
    rect.right = 1.0f;
    rect.top = 0.25f * static_cast<float>(i);
    rect.bottom = rect.top + 0.25f;
    rect.uvRight = rect.uvBottom = 1.0f;
    rects.newAt(i, rect);
  }
  const std::pair<u8, std::pair<float, float>> aspects[] = {{SC_ASPECT_RATIO_4x3, {0.0f, 1.0f}},
                                                            {SC_ASPECT_RATIO_16x9, {0.125f, 0.875f}}};
  for (const auto& a : aspects) {
    SCHostSetAspectRatio(a.first);
    screen.setRectangles(rects);
    ASSERT_EQ(data->GetNumPolygons(), 2u);
    const NiPoint3* v = data->GetVertices() + data->GetPolygon(0)->m_usVertexStart;
    EXPECT_FLOAT_EQ(v[0].x, a.second.first);
    EXPECT_FLOAT_EQ(v[2].x, a.second.second);
  }
  // The same count rewrites in place; another count rebuilds.
  const u16 start = data->GetPolygon(1)->m_usVertexStart;
  screen.setRectangles(rects);
  EXPECT_EQ(data->GetPolygon(1)->m_usVertexStart, start);
  ktBuffer<kScreenRect, 16> one(1);
  one.newAt(0, kScreenRect());
  screen.setRectangles(one);
  EXPECT_EQ(data->GetNumPolygons(), 1u);
  ktBuffer<kScreenRect, 16> none;
  screen.setRectangles(none);
  EXPECT_EQ(data->GetNumPolygons(), 0u);
}

TEST_F(kNDLEffectsTest, DebugLinesDrawEachPolylineOnceAndStopAtABadHeader) {
  kNDLRenderer& r = *m_renderer;
  struct Case {
    const char* name;
    std::vector<float> xy;
    u32 strips, dots;
  };
  const Case cases[] = {
      {"one point", {1, 0, 5, 5}, 0, 1},
      {"two polylines", {2, 0, 0, 0, 10, 0, 3, 0, 0, 5, 5, 5, 10, 5}, 2, 2},
      {"count past the points", {5, 0, 1, 1, 2, 2}, 0, 0},
      {"fractional count", {1.5f, 0, 1, 1, 2, 2}, 0, 0},
      {"bad second header", {1, 0, 1, 1, -1, 0, 2, 2}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ktBuffer<kVectorF2, 16> points(static_cast<u32>(c.xy.size() / 2));
    for (u32 i = 0; i < points.getCount(); ++i) points.newAt(i, kVectorF2(c.xy[2 * i], c.xy[2 * i + 1]));
    r.debugLines(points, kColour::WHITE);
    GXHostClearRecording();
    r.renderDebug(kCameraParams());
    GXDrawDone();
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    u32 strips = 0, dots = 0;
    for (u32 i = 0; i < n; ++i) {
      if (e[i].call != GXHostCall::Draw) continue;
      strips += e[i].primitive == GX_LINESTRIP ? 1 : 0;
      dots += e[i].primitive == GX_POINTS ? 1 : 0;
    }
    EXPECT_EQ(strips, c.strips);
    EXPECT_EQ(dots, c.dots);
    // A second renderDebug has nothing queued.
    GXHostClearRecording();
    r.renderDebug(kCameraParams());
    EXPECT_EQ(events(GXHostCall::Draw), 0u);
  }
}

}  // namespace

namespace {

class kNDLTextTest : public kNDLEffectsTest {
 protected:
  // The top-left corner of each glyph quad drawn.
  static std::vector<std::pair<float, float>> quads() {
    GXDrawDone();
    u32 n = 0, vn = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    const GXHostVertex* v = GXHostGetVertices(&vn);
    std::vector<std::pair<float, float>> corners;
    for (u32 i = 0; i < n; ++i)
      if (e[i].call == GXHostCall::Draw && e[i].primitive == GX_QUADS && e[i].firstVertex < vn)
        corners.emplace_back(v[e[i].firstVertex].position[0], v[e[i].firstVertex].position[1]);
    return corners;
  }
};

TEST_F(kNDLTextTest, ErrorTextKeepsToTheSafeAreaAndWrapsWords) {
  kNDLRenderer& r = *m_renderer;
  GXHostClearRecording();
  r.renderText("Hi", 0, 0, kColour::WHITE);
  auto q = quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0], std::make_pair(64.0f, 48.0f)) << "a tenth of 640 x 480 in";
  EXPECT_EQ(q[1], std::make_pair(76.0f, 48.0f));

  // 44 cells fit between 64 and 576: a word that would cross the limit starts a new line at
  // the left margin; a word wider than the area still takes a line of its own.
  const std::string word(40, 'w'), wide(50, 'x');
  const std::string text = "ab " + word + " " + wide + "\nc";
  GXHostClearRecording();
  r.renderText(text.c_str(), 100, 0, kColour::WHITE);
  q = quads();
  ASSERT_EQ(q.size(), text.size() - 1);
  EXPECT_EQ(q[0], std::make_pair(100.0f, 48.0f));
  EXPECT_EQ(q[3], std::make_pair(100.0f, 72.0f)) << "the long word moved down, to the given x";
  EXPECT_EQ(q[44], std::make_pair(100.0f, 96.0f)) << "the wider word on a line of its own";
  EXPECT_EQ(q.back(), std::make_pair(100.0f, 120.0f)) << "a new line";

  // No text draws nothing and still gives the kit its states back.
  GXHostClearRecording();
  r.renderText(nullptr, 0, 0, kColour::WHITE);
  EXPECT_TRUE(quads().empty());
  u32 words[GX_HOST_MAX_ARGS] = {}, count = 0;
  GXDrawDone();
  ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetVtxAttrFmt, GX_VTXFMT0, GX_VA_POS, words, &count));
  EXPECT_EQ(words[3], u32(GX_F32));
}

}  // namespace
