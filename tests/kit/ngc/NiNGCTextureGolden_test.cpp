// Textured and skinned frames through the software rasteriser, against small golden images.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiNode.h"
#include "kit/main/NiSkinInstance.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/ngc/NiNGCGoldenCompare.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

// Named, so that its helpers keep apart from its neighbours' in a unity build.
namespace ni_ngctexture_golden_test {

using TP = NiTexturingProperty;
constexpr u32 kWidth = 64;
constexpr u32 kHeight = 48;

// Texels of a 4 x 4 image: a checkerboard of two colours, or four quadrant colours.
NiSourceTexture* Texture(std::vector<NiSourceTexturePtr>& keep, bool palettized, NiColorA a, NiColorA b) {
  const NiPixelFormat& format = palettized ? NiPixelFormat::PAL8 : NiPixelFormat::RGBA32;
  NiPixelDataPtr data = new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, format, 1);
  auto byte = [](f32 v) { return static_cast<u8>(v * 255.0f); };
  for (u32 y = 0; y < 4; ++y)
    for (u32 x = 0; x < 4; ++x) {
      const bool first = ((x >> 1) + (y >> 1)) % 2 == 0;
      if (palettized) {
        data->GetPixels()[y * 4 + x] = static_cast<u8>((y >> 1) * 2 + (x >> 1));
        continue;
      }
      const NiColorA& c = first ? a : b;
      u8* p = data->GetPixels() + (y * 4 + x) * 4;
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }
  if (palettized) {
    const NiPalette::PaletteEntry e[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    data->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(false, 4, e));
  }
  NiTexture::FormatPrefs prefs;
  keep.push_back(NiSourceTexture::Create(nullptr, data, prefs));
  return keep.back();
}

// A quad over (-1, -1) to (1, 1) with two texture sets and a warm vertex colour.
NiTriShapePtr Quad() {
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  NiColorA* c = NiNGCTestArray<NiColorA>(4);
  NiPoint2* t = NiNGCTestArray<NiPoint2>(8);
  const f32 xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (u32 i = 0; i < 4; ++i) {
    p[i] = NiPoint3(xy[i][0], xy[i][1], 0);
    c[i] = NiColorA(1, 0.75f, 0.5f, 1);
    t[i] = NiPoint2((xy[i][0] + 1) / 2, (1 - xy[i][1]) / 2);
    t[4 + i] = NiPoint2(xy[i][0] + 1, 1 - xy[i][1]);  // twice the repeat
  }
  auto* tris = static_cast<u16*>(_NiMalloc(12, 4, nullptr, __FILE__, __LINE__));
  const u16 order[6] = {0, 1, 2, 0, 2, 3};
  std::copy(order, order + 6, tris);
  NiTriShapePtr shape = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      4, p, nullptr, c, t, 2, NiGeometryData::NBT_METHOD_NONE, 2, tris));
  shape->Update(0.0f);
  return shape;
}

// A bar of three rows of two vertices; the bottom row follows bone 0, the top row bone 1 and
// the middle row both by half.
struct SkinnedBar {
  NiTriShapePtr shape;
  NiNodePtr bones[2];
};
SkinnedBar Bar() {
  SkinnedBar bar;
  NiPoint3* p = NiNGCTestArray<NiPoint3>(6);
  NiColorA* c = NiNGCTestArray<NiColorA>(6);
  for (u32 row = 0; row < 3; ++row)
    for (u32 col = 0; col < 2; ++col) {
      p[row * 2 + col] = NiPoint3(col ? 0.25f : -0.25f, -1.0f + row, 0);
      c[row * 2 + col] = row == 0 ? NiColorA(1, 0.3f, 0.3f, 1) : row == 1 ? NiColorA(1, 1, 1, 1) : NiColorA(0.3f, 0.5f, 1, 1);
    }
  auto* tris = static_cast<u16*>(_NiMalloc(24, 4, nullptr, __FILE__, __LINE__));
  const u16 order[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
  std::copy(order, order + 12, tris);
  bar.shape = new (nullptr, __FILE__, __LINE__) NiTriShape(
      new (nullptr, __FILE__, __LINE__) NiTriShapeData(6, p, nullptr, c, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 4, tris));
  NiSkinDataPtr data = new (nullptr, __FILE__, __LINE__) NiSkinData;
  data->SetBoneCount(2);
  const std::vector<NiSkinData::BoneData::Weight> weights[2] = {{{0, 1}, {1, 1}, {2, 0.5f}, {3, 0.5f}},
                                                                 {{2, 0.5f}, {3, 0.5f}, {4, 1}, {5, 1}}};
  NiSkinInstancePtr skin = new (nullptr, __FILE__, __LINE__) NiSkinInstance;
  for (u32 b = 0; b < 2; ++b) {
    data->SetWeightCount(b, static_cast<u16>(weights[b].size()));
    for (u32 w = 0; w < weights[b].size(); ++w) data->GetBoneData()[b].m_pkWeights[w] = weights[b][w];
  }
  // Bone 1 pivots at the middle row: skin to bone moves the middle row to its origin.
  data->GetBoneData()[1].m_kSkinToBoneTransform.m_kTranslation = NiPoint3(0, 0, 0);
  skin->SetSkinData(data);
  for (u32 b = 0; b < 2; ++b) {
    bar.bones[b] = new (nullptr, __FILE__, __LINE__) NiNode;
    skin->SetBone(b, bar.bones[b]);
  }
  // Bone 1 turned a quarter turn about z and moved right: the top bends over.
  bar.bones[1]->SetRotate(NiMatrix3(0.7071f, -0.7071f, 0, 0.7071f, 0.7071f, 0, 0, 0, 1));
  bar.bones[1]->SetTranslate(NiPoint3(0.3f, 0, 0));
  for (NiNodePtr& bone : bar.bones) bone->Update(0.0f);
  bar.shape->SetSkinInstance(skin);
  bar.shape->Update(0.0f);
  return bar;
}

struct Scene {
  const char* golden;
  // Fills the texturing property and effects; returns the geometry to draw.
  std::function<NiGeometry*(TP*, NiDynamicEffectState*, std::vector<NiSourceTexturePtr>&,
                            std::vector<NiObjectPtr>&)>
      build;
};

template <class T>
T* Keep(std::vector<NiObjectPtr>& objects, const NiPointer<T>& object) {
  objects.push_back(NiObjectPtr(static_cast<NiObject*>(static_cast<T*>(object))));
  return object;
}

TP::Map* MapOf(NiTexture* texture, u32 set = 0) {
  return new (nullptr, __FILE__, __LINE__) TP::Map(texture, set, TP::WRAP_S_WRAP_T, TP::FILTER_NEAREST);
}

const NiColorA kRed(1, 0.1f, 0.1f, 1), kWhite(1, 1, 1, 1), kDark(0.2f, 0.2f, 0.3f, 1), kGrey(0.5f, 0.5f, 0.5f, 1);

TEST(NiNGCTextureGolden, TexturedAndSkinnedScenesMatchTheirGoldenImages) {
  const Scene scenes[] = {
      {"textured_modulate.png",
       [](TP* t, NiDynamicEffectState*, auto& keep, auto& objects) -> NiGeometry* {
         t->SetMap(TP::BASE_INDEX, MapOf(Texture(keep, false, kWhite, kDark)));
         return Keep(objects, Quad());
       }},
      {"textured_replace.png",
       [](TP* t, NiDynamicEffectState*, auto& keep, auto& objects) -> NiGeometry* {
         t->SetApplyMode(TP::APPLY_REPLACE);
         t->SetMap(TP::BASE_INDEX, MapOf(Texture(keep, false, kWhite, kDark)));
         return Keep(objects, Quad());
       }},
      {"palettised.png",
       [](TP* t, NiDynamicEffectState*, auto& keep, auto& objects) -> NiGeometry* {
         t->SetApplyMode(TP::APPLY_REPLACE);
         t->SetMap(TP::BASE_INDEX, MapOf(Texture(keep, true, kWhite, kWhite)));
         return Keep(objects, Quad());
       }},
      {"detail_and_light_maps.png",
       [](TP* t, NiDynamicEffectState*, auto& keep, auto& objects) -> NiGeometry* {
         t->SetMap(TP::BASE_INDEX, MapOf(Texture(keep, false, kWhite, kRed)));
         t->SetMap(TP::DETAIL_INDEX, MapOf(Texture(keep, false, kGrey, kDark), 1));
         t->SetMap(TP::LIGHT0_INDEX, MapOf(Texture(keep, false, kWhite, kDark)));
         return Keep(objects, Quad());
       }},
      {"projected_light.png",
       [](TP* t, NiDynamicEffectState* effects, auto& keep, auto& objects) -> NiGeometry* {
         t->SetMap(TP::BASE_INDEX, MapOf(Texture(keep, false, kWhite, kWhite)));
         NiTextureEffectPtr light = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
         light->SetTextureType(NiTextureEffect::PROJECTED_LIGHT);
         light->SetTextureCoordGen(NiTextureEffect::WORLD_PARALLEL);
         light->SetEffectTexture(Texture(keep, false, kRed, kWhite));
         light->SetTextureFilter(TP::FILTER_NEAREST);
         // World x and y from -1 to 1 onto the texture once, tilted by the model matrix.
         light->SetModelProjectionMatrix(NiMatrix3(0.5f, 0.1f, 0, -0.1f, -0.5f, 0, 0, 0, 0));
         light->SetModelProjectionTranslation(NiPoint3(0.5f, 0.5f, 0));
         light->Update(0.0f);
         effects->AddEffect(light);
         Keep(objects, light);
         return Keep(objects, Quad());
       }},
      {"skinned_two_bones.png",
       [](TP*, NiDynamicEffectState*, auto&, auto& objects) -> NiGeometry* {
         SkinnedBar bar = Bar();
         Keep(objects, bar.bones[0]);
         Keep(objects, bar.bones[1]);
         return Keep(objects, bar.shape);
       }},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.golden);
    NiNGCTestRenderer r;
    r.m_kAllocator.physicalMemory = true;
    std::vector<NiSourceTexturePtr> textures;
    std::vector<NiObjectPtr> objects;
    NiTexturingPropertyPtr texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
    NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
    NiGeometry* geometry = scene.build(texturing, effects, textures, objects);
    NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    NiVertexColorPropertyPtr colors = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
    colors->SetFlags(NiVertexColorProperty::SOURCE_EMISSIVE << 4);  // unlit vertex colours
    properties->SetProperty(colors);
    properties->SetProperty(texturing);

    r->SetBackgroundColor(NiColor(0.1f, 0.1f, 0.15f));
    bool drawn = r->BeginFrame() && r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL) &&
                 r->SetCameraData(NiPoint3(0, 0, 4), NiPoint3(0, 0, -1), NiPoint3::UNIT_Y, NiPoint3::UNIT_X,
                                  NiFrustum(-0.4f, 0.4f, 0.3f, -0.3f, 1.0f, 100.0f, false),
                                  NiRect<float>(0.0f, 0.1f, 1.0f, 0.9f));
    r->SetCurrentPropertyState(properties);
    r->SetCurrentEffectState(effects);
    drawn = drawn && r->RenderShape(static_cast<NiTriShape*>(geometry)) && r->EndUsingRenderTargetGroup() &&
            r->EndFrame();
    GXDrawDone();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
    EXPECT_EQ(NiNGCChannelsOffGolden(scene.golden, kWidth, kHeight), 0u);
    r->SetCurrentPropertyState(nullptr);
    r->SetCurrentEffectState(nullptr);
    ASSERT_TRUE(r->DisplayFrame());
  }
}

}  // namespace ni_ngctexture_golden_test
