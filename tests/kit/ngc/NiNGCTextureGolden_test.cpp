// Textured and skinned frames through the software rasteriser, against small golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

// Draws the scene's geometry on a new console renderer and compares the frame with the golden
// image; a frame compared with another scene's golden does not write it.
void DrawScene(const Scene& scene, int tolerance = 2, bool owner = true) {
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
  EXPECT_EQ(NiNGCChannelsOffGolden(scene.golden, kWidth, kHeight, tolerance, owner), 0u);
  r->SetCurrentPropertyState(nullptr);
  r->SetCurrentEffectState(nullptr);
  ASSERT_TRUE(r->DisplayFrame());
}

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
    DrawScene(scene);
  }
}

// An 8 x 8 RGBA32 image of ramps across each row, another pair of colours in each band of four
// rows, alpha falling down the image (the texture the converted formats are made from).
NiPixelData* RampImage() {
  auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(8, 8, NiPixelFormat::RGBA32, 1);
  for (u32 y = 0; y < 8; ++y)
    for (u32 x = 0; x < 8; ++x) {
      u8* p = (*data)(x, y);
      const u32 band = y / 4;
      p[0] = static_cast<u8>(40 + 25 * x);
      p[1] = static_cast<u8>(30 + 5 * x + 120 * band);
      p[2] = static_cast<u8>(220 - 12 * x - 100 * band);
      p[3] = static_cast<u8>(255 - 8 * y);
    }
  return data;
}

// The image block-compressed as DXT5: per 4 x 4 block, the two colours furthest apart as
// end points (5-6-5, widened back by shifting) and the extreme alphas, each pixel the nearest
// entry.
NiPixelData* EncodeDxt5(const NiPixelData& image) {
  const u32 w = image.GetWidth(), h = image.GetHeight();
  auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, NiPixelFormat::DXT5, 1);
  u8* out = data->GetPixels();
  for (u32 by = 0; by < h; by += 4)
    for (u32 bx = 0; bx < w; bx += 4, out += 16) {
      auto pixel = [&](u32 i) { return image(bx + i % 4, by + i / 4); };
      u8 lo[4], hi[4];
      int furthest = -1;
      for (u32 i = 0; i < 16; ++i)
        for (u32 j = 0; j < 16; ++j) {
          int d = 0;
          for (u32 c = 0; c < 3; ++c) d += (pixel(i)[c] - pixel(j)[c]) * (pixel(i)[c] - pixel(j)[c]);
          if (d > furthest) furthest = d, std::copy(pixel(i), pixel(i) + 3, hi), std::copy(pixel(j), pixel(j) + 3, lo);
        }
      hi[3] = 0, lo[3] = 255;
      for (u32 i = 0; i < 16; ++i) hi[3] = std::max(hi[3], pixel(i)[3]), lo[3] = std::min(lo[3], pixel(i)[3]);
      auto pack = [](const u8* c) {
        auto q = [](u8 v, u32 bits) { return std::min<u32>((1u << bits) - 1, (v + (1u << (7 - bits))) >> (8 - bits)); };
        return static_cast<u16>(q(c[0], 5) << 11 | q(c[1], 6) << 5 | q(c[2], 5));
      };
      const u16 c0 = pack(hi), c1 = pack(lo);
      auto widen = [](u16 c) {
        return std::array<int, 3>{(c >> 8) & 0xF8, ((c >> 5) & 63) << 2, (c & 31) << 3};
      };
      const std::array<int, 3> e0 = widen(c0), e1 = widen(c1);
      std::array<int, 3> colours[4] = {e0, e1, {}, {}};
      for (u32 c = 0; c < 3; ++c) {
        colours[2][c] = (2 * e0[c] + e1[c]) / 3;
        colours[3][c] = (e0[c] + 2 * e1[c]) / 3;
      }
      const int a0 = hi[3], a1 = lo[3];
      int alphas[8] = {a0, a1};
      for (int i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
      u64 alphaBits = 0;
      u8 rows[4] = {};
      for (u32 i = 0; i < 16; ++i) {
        const u8* p = image(bx + i % 4, by + i / 4);
        u32 best = 0, bestAlpha = 0;
        int bestError = 1 << 30, bestAlphaError = 1 << 30;
        for (u32 k = 0; k < 4; ++k) {
          int error = 0;
          for (u32 c = 0; c < 3; ++c) error += (p[c] - colours[k][c]) * (p[c] - colours[k][c]);
          if (error < bestError) bestError = error, best = k;
        }
        for (u32 k = 0; k < (a0 > a1 ? 8u : 1u); ++k)
          if (std::abs(p[3] - alphas[k]) < bestAlphaError) bestAlphaError = std::abs(p[3] - alphas[k]), bestAlpha = k;
        rows[i / 4] = static_cast<u8>(rows[i / 4] | best << (2 * (i % 4)));
        alphaBits |= u64(bestAlpha) << (3 * i);
      }
      out[0] = static_cast<u8>(a0), out[1] = static_cast<u8>(a1);
      for (u32 k = 0; k < 6; ++k) out[2 + k] = static_cast<u8>(alphaBits >> (8 * k));
      out[8] = static_cast<u8>(c0), out[9] = static_cast<u8>(c0 >> 8);
      out[10] = static_cast<u8>(c1), out[11] = static_cast<u8>(c1 >> 8);
      std::copy(rows, rows + 4, out + 12);
    }
  return data;
}

// The image in RGBA16: each channel's nearest five bits (a shift widens them back), alpha from
// 128 up.
NiPixelData* EncodeRgba16(const NiPixelData& image) {
  const u32 w = image.GetWidth(), h = image.GetHeight();
  auto* data = new (nullptr, __FILE__, __LINE__) NiPixelData(w, h, NiPixelFormat::RGBA16, 1);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      const u8* p = image(x, y);
      auto five = [](u8 v) { return std::min<u32>(31, (v + 4u) >> 3); };
      const u32 v = five(p[0]) | five(p[1]) << 5 | five(p[2]) << 10 | (p[3] >= 128 ? 0x8000u : 0u);
      u8* o = (*data)(x, y);
      o[0] = static_cast<u8>(v), o[1] = static_cast<u8>(v >> 8);
    }
  return data;
}

// A DXT5 and an RGBA16 texture, converted by the development converter when the console
// renderer formats them, draw as their RGBA32 original within the formats' rounding.
TEST(NiNGCTextureGolden, ConvertedFormatsDrawAsTheirOriginal) {
  struct Format {
    const char* name;
    NiPixelData* (*encode)(const NiPixelData&);
    int tolerance;
  };
  // 5-bit channels (DXT5 end points, RGBA16 colours) round by at most 4, on top of the frame's 2.
  const Format formats[] = {{"RGBA32", nullptr, 2}, {"DXT5", EncodeDxt5, 6}, {"RGBA16", EncodeRgba16, 6}};
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const Scene scene = {"converted_original.png",
                         [&f](TP* t, NiDynamicEffectState*, auto& keep, auto& objects) -> NiGeometry* {
                           NiPixelDataPtr original = RampImage();
                           NiPixelDataPtr data = f.encode ? f.encode(*original) : static_cast<NiPixelData*>(original);
                           EXPECT_NE(data->GetPixelFormat(), f.encode ? NiPixelFormat::RGBA32 : NiPixelFormat::DXT5);
                           NiTexture::FormatPrefs prefs;
                           keep.push_back(NiSourceTexture::Create(nullptr, data, prefs));
                           t->SetApplyMode(TP::APPLY_REPLACE);
                           t->SetMap(TP::BASE_INDEX, MapOf(keep.back()));
                           return Keep(objects, Quad());
                         }};
    DrawScene(scene, f.tolerance, f.encode == nullptr);
  }
}

}  // namespace ni_ngctexture_golden_test
