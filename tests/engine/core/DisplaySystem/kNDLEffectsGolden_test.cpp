// The display renderer's effects through the software rasteriser: the glow bloom, projected
// shadows, screen textures, debug lines and error text, compared with small golden images
// made by this renderer with QV_GX_WRITE_GOLDENS=1 and checked by eye once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "engine/core/DisplaySystem/kNDLRendererProjectedShadow.h"
#include "engine/core/DisplaySystem/kNDLScreenTexture.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/DisplaySystem/kRenderer.h"
#include "engine/core/ErrorSystem/kErrorSystem.h"
#include "engine/core/Foundation/kTokenPath.h"
#include "engine/core/LightSystem/kShadowManagers.h"
#include "engine/core/Math/kSphere.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "engine/core/MemorySystem/kOSMemory.h"
#include "kit/main/NiProperty.h"
#include "kit/main/NiStream.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"
#include "tests/kit/ngc/NiNGCGoldenCompare.h"

namespace {

class kNDLEffectsGolden : public kNDLRendererKitTest {
 protected:
  // An 8 x 8 texture of four coloured quarters with a white border.
  static NiPixelData* quarters() {
    auto* pixels = new (nullptr, __FILE__, __LINE__) NiPixelData(8, 8, NiPixelFormat::RGBA32, 1, 1);
    u8* p = pixels->GetPixels();
    for (u32 y = 0; y < 8; ++y)
      for (u32 x = 0; x < 8; ++x) {
        u8* texel = p + (y * 8 + x) * 4;
        const bool border = x == 0 || y == 0 || x == 7 || y == 7;
        const u8 colours[4][3] = {{220, 40, 40}, {40, 200, 40}, {40, 40, 220}, {230, 200, 40}};
        const u8* c = colours[(y / 4) * 2 + x / 4];
        texel[0] = border ? 255 : c[0];
        texel[1] = border ? 255 : c[1];
        texel[2] = border ? 255 : c[2];
        texel[3] = 255;
      }
    return pixels;
  }

  // A square of side 2h facing -X at (x, y, 0), lit by its own emittance, with the texture
  // as its glow map when given.
  kNDLModelData* square(float y, const NiColor& colour, NiPixelData* glow, float x = 0.0f, float h = 1.0f) {
    NiTriShape* shape =
        makeShape({x, y - h, -h, x, y + h, -h, x, y + h, h, x, y - h, h}, {0, 2, 1, 0, 3, 2});
    NiVertexColorPropertyPtr lit = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
    lit->SetFlags(0x0008);  // lit, no vertex colours
    shape->AttachProperty(lit);
    NiMaterialPropertyPtr material = new (nullptr, __FILE__, __LINE__) NiMaterialProperty;
    material->SetAmbientColor(NiColor(0, 0, 0));
    material->SetDiffuseColor(NiColor(0, 0, 0));
    material->SetEmittance(colour);
    shape->AttachProperty(material);
    if (glow) {
      NiTexture::FormatPrefs prefs;
      NiSourceTexture* texture = NiSourceTexture::Create(nullptr, glow, prefs);
      NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
      texturing->SetMap(NiTexturingProperty::GLOW_INDEX,
                        new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(
                            texture, 0, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_NEAREST));
      shape->AttachProperty(texturing);
    }
    shape->Update(0.0f);
    NiStream stream;
    stream.InsertObject(shape);
    auto* data = new (nullptr, __FILE__, __LINE__) kNDLModelData(m_renderer->getPropertyPool());
    EXPECT_TRUE(data->load(stream, kTokenPath()));
    return data;
  }

  // Looking along +X at the origin from 10 away, +Z up.
  static kCameraParams alongX() {
    return kCameraParams(kVectorF3(-10, 0, 0), kVectorF3(0, 0, 0), kUnitVectorF3(kVectorF3(0, 0, 1)), 1.0f, 100.0f,
                         0.6f, 4.0f / 3.0f, kViewport(0, 1, 0, 1, 0, 1), kCameraParams::PROJECTION_PERSPECTIVE);
  }

  // Compares the frame's top-left corner, then shows it.
  void expectGolden(const char* name, u32 width, u32 height) {
    GXDrawDone();
    EXPECT_LE(NiNGCChannelsOffGolden(name, width, height), width * height * 3 / 200) << name;
    m_renderer->endFrame();
  }
};

TEST_F(kNDLEffectsGolden, AGlowingSquareBloomsBesideOneWithoutAGlowMap) {
  kNDLRenderer& r = *m_renderer;
  // The glow bloom alone.
  r.disableEffects(~0u);
  r.enableEffects(0x40);
  kNDLModelData* glowing = square(-1.5f, NiColor(0.2f, 0.3f, 0.7f), quarters());
  kNDLModelData* plain = square(1.5f, NiColor(0.2f, 0.3f, 0.7f), nullptr);
  auto* a = static_cast<kNDLModel*>(r.createModel(*glowing));
  auto* b = static_cast<kNDLModel*>(r.createModel(*plain));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->getGeometries()[0]->isGlowing());
  kBloomParams bloom;
  r.setBloomParams(bloom);
  r.startFrame();
  r.startRender(alongX(), 0x07, kNDLRenderer::eRenderCollectGlow);
  r.renderModel(*a, false);
  r.renderModel(*b, false);
  r.endRender();
  r.renderBloomed();
  expectGolden("glow_bloom.png", 640, 480);
  r.destroyModel(*a);
  r.destroyModel(*b);
  r.destroyModelData(*glowing);
  r.destroyModelData(*plain);
}

// The game sets a glowing model's colour through a geometry group (warm while a lamp is on,
// black while off): the halo beside the square takes that colour, and black leaves none.
TEST_F(kNDLEffectsGolden, AGeometryGroupsGlowColourReachesTheHalo) {
  kNDLRenderer& r = *m_renderer;
  r.disableEffects(~0u);
  r.enableEffects(0x40);
  kNDLModelData* glowing = square(0.0f, NiColor(0.2f, 0.3f, 0.7f), quarters());
  auto* model = static_cast<kNDLModel*>(r.createModel(*glowing));
  ASSERT_TRUE(model);
  kABCGeometryGroup* group = r.createGeometryGroup(*model, kGeometryMask());
  ASSERT_TRUE(group);
  // Just outside the square's right edge (the square spans about x 240 to 400 at y 240).
  auto haloAt = [&](const kColour& colour) {
    group->setMaterialColour(eMaterialColourBloom, colour);
    r.startFrame();
    r.startRender(alongX(), 0x07, kNDLRenderer::eRenderCollectGlow);
    r.renderModel(*model, false);
    r.endRender();
    r.renderBloomed();
    GXDrawDone();
    const u32 pixel = GXHostGetEfbPixel(420, 240);
    r.endFrame();
    return pixel;
  };
  const u32 warm = haloAt(kColour(1.0f, 0.8f, 0.45f, 1.0f));
  const u32 red = warm >> 24, blue = (warm >> 8) & 0xFFu;
  EXPECT_GT(red, 40u);
  EXPECT_GT(red, blue);
  EXPECT_EQ(haloAt(kColour(0.0f, 0.0f, 0.0f, 1.0f)) & 0xFFFFFF00u, 0u);
  r.destroyGeometryGroup(*group);
  r.destroyModel(*model);
  r.destroyModelData(*glowing);
}

TEST_F(kNDLEffectsGolden, ACastersShadowFallsOnTheReceivingPlaneAtTwoDarknesses) {
  kNDLRenderer& r = *m_renderer;
  r.disableEffects(~0u);
  r.enableEffects(0x08);
  kNDLModelData* casterData = square(0.0f, NiColor(1, 1, 1), nullptr, 0.0f, 0.6f);
  kNDLModelData* planeData = square(0.0f, NiColor(1, 1, 1), nullptr, 3.0f, 3.0f);
  auto* caster = static_cast<kNDLModel*>(r.createModel(*casterData));
  auto* plane = static_cast<kNDLModel*>(r.createModel(*planeData));
  auto* shadow = static_cast<kNDLProjectedShadow*>(r.createProjectedShadow(eShadowQualityHigh));
  ASSERT_TRUE(caster && plane && shadow);
  // The light shines along the view, tilted so that the shadow falls beside the caster.
  const kVectorF3 d(0.8f, -0.42f, -0.42f);
  const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const kSphere bound(kVectorF3(0, 0, 0), 0.9f);
  const kCameraParams light =
      kProjectedShadowManager::getShadowCamera(kUnitVectorF3(kVectorF3(d.x / n, d.y / n, d.z / n)), bound);
  const std::pair<float, const char*> darkness[] = {{1.0f, "shadow_darkness_1.png"}, {0.5f, "shadow_darkness_half.png"}};
  for (const auto& k : darkness) {
    r.startFrame();
    r.startProjectedShadowRender(*shadow, light, bound, k.first);
    r.renderModel(*caster, false);
    r.endProjectedShadowRender();
    r.startProjectedShadowApply(*shadow, light);
    r.renderModel(*plane, false);
    r.endProjectedShadowApply();
    r.startRender(alongX(), 0x07, 0);
    r.renderModel(*plane, false);
    r.renderModel(*caster, false);
    r.endRender();
    expectGolden(k.second, 640, 480);
  }
  r.destroyProjectedShadow(*shadow);
  r.destroyModel(*caster);
  r.destroyModel(*plane);
  r.destroyModelData(*casterData);
  r.destroyModelData(*planeData);
}

TEST_F(kNDLEffectsGolden, AScreenTextureKeepsItsShapeOnA4To3AndA16To9Frame) {
  kNDLRenderer& r = *m_renderer;
  NiStream stream;
  stream.InsertObject(quarters());
  kNDLTextureData texture(r.getPropertyPool());
  ASSERT_TRUE(texture.load(stream, kTokenPath()));
  kNDLScreenTexture screen(r, texture);
  ktBuffer<kScreenRect, 16> rects(2);
  kScreenRect whole;
  whole.colour = kColour::WHITE;
  whole.left = 0.05f;
  whole.top = 0.05f;
  whole.right = 0.45f;
  whole.bottom = 0.45f;
  whole.uvRight = whole.uvBottom = 1.0f;
  rects.newAt(0, whole);
  kScreenRect part = whole;
  part.colour = kColour(1.0f, 0.5f, 0.5f, 1.0f);
  part.left = 0.25f;
  part.top = 0.3f;
  part.right = 0.5f;
  part.bottom = 0.5f;
  part.uvLeft = part.uvTop = 0.25f;
  part.uvRight = part.uvBottom = 0.75f;
  rects.newAt(1, part);
  const std::pair<u8, const char*> aspects[] = {{SC_ASPECT_RATIO_4x3, "screen_texture_4x3.png"},
                                                {SC_ASPECT_RATIO_16x9, "screen_texture_16x9.png"}};
  for (const auto& a : aspects) {
    SCHostSetAspectRatio(a.first);
    screen.setRectangles(rects);
    r.startFrame();
    r.startRender(alongX(), 0x07, 0);
    r.endRender();
    r.renderScreenTexture(screen);
    expectGolden(a.second, 320, 240);
  }
}

TEST_F(kNDLEffectsGolden, DebugLinesAreDrawnAsStrips) {
  kNDLRenderer& r = *m_renderer;
  // A triangle outline, an open zigzag and a lone point.
  const float xy[] = {4, 0, 20, 20, 140, 20, 80, 110, 20, 20,  //
                      5, 0, 170, 30, 200, 100, 230, 30, 260, 100, 290, 30,  //
                      1, 0, 300, 200};
  ktBuffer<kVectorF2, 16> points(sizeof(xy) / sizeof(xy[0]) / 2);
  for (u32 i = 0; i < points.getCount(); ++i) points.newAt(i, kVectorF2(xy[2 * i], xy[2 * i + 1]));
  r.startFrame();
  r.startRender(alongX(), 0x07, 0);
  r.endRender();
  r.debugLines(points, kColour(1.0f, 1.0f, 0.0f, 1.0f));
  r.renderDebug(alongX());
  expectGolden("debug_lines.png", 320, 240);
}

TEST_F(kNDLEffectsGolden, TheErrorSystemDrawsTheDiscMessageOnAScriptedDriveError) {
  // The error system draws through the facade, which opens and shows a frame of its own:
  // this renderer stands behind it for the test.
  kRenderer::s_renderer = m_renderer;
  kRenderer::s_params = m_renderer->getParams();
  DVDHostReset();
  kErrorSystem::create();
  // One observation of an unreadable disc: the message is shown once, then the drive recovers.
  DVDHostSetDriveError(DVD_STATE_RETRY, 1);
  testing::internal::CaptureStderr();
  kErrorSystem::get()->tick(1.0f / 60);
  testing::internal::GetCapturedStderr();
  kErrorSystem::destroy();
  kRenderer::s_renderer = nullptr;
  kRenderer::s_params = kRendererParams();
  EXPECT_EQ(DVDHostGetDriveError(), DVD_STATE_END);
  DVDHostReset();

  // The frame's drawing is done by the next retrace; its text stays in the frame buffer until
  // the clear queued behind the display copy runs, so it is read before anything waits for that.
  VIWaitForRetrace();
  EXPECT_LE(NiNGCChannelsOffGolden("error_text.png", 640, 160), 640u * 160u * 3u / 200u);
}

}  // namespace
