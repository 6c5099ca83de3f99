#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTriBasedGeom.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

u32 lightLoads() {
  GXDrawDone();
  u32 n = 0, count = 0;
  const GXHostEvent* e = GXHostGetEvents(&n);
  for (u32 i = 0; i < n; ++i) count += e[i].call == GXHostCall::GXLoadLightObjImm;
  return count;
}

class NiNGCLightStateTest : public ::testing::Test {
 protected:
  NiPointLight* Light() {
    NiPointLight* light = new (nullptr, __FILE__, __LINE__) NiPointLight;
    m_kLights.push_back(light);
    return light;
  }
  // Lights one object with the lights given; a bump map asks for the bump light.
  void Draw(const std::vector<NiPointLight*>& lights, bool bump = false) {
    NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
    for (NiPointLight* light : lights) effects->AddEffect(light);
    if (bump) SetBumpMap();
    bool vertexColors = false;
    r->GetLightState()->SetState(effects, &m_kProps, vertexColors, true, NiPoint3::ZERO);
  }
  NiTexturingProperty* Texturing() {
    if (!m_spTexturing) {
      m_spTexturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
      m_kProps.SetProperty(m_spTexturing);
    }
    return m_spTexturing;
  }
  void SetBumpMap() {
    if (!Texturing()->GetBumpMap())
      Texturing()->SetMap(NiTexturingProperty::BUMP_INDEX,
                          new (nullptr, __FILE__, __LINE__) NiTexturingProperty::BumpMap(Texture(), 0));
  }
  NiTexture* Texture() {
    if (!m_spTexture) m_spTexture = static_cast<NiSourceTexture*>(NiSourceTexture::CreateObject(nullptr));
    return m_spTexture;
  }
  s32 SlotOf(const NiLight* light) const {
    for (s32 i = 0; i < r->GetLightState()->GetMaxLights(); ++i)
      if (r->GetLightState()->GetSlot(i).m_iLightIndex == light->GetIndex()) return i;
    return -1;
  }

  NiNGCTestRenderer r;
  NiPropertyState m_kProps;
  NiTexturingPropertyPtr m_spTexturing;
  NiTexturePtr m_spTexture;
  std::vector<NiPointer<NiPointLight>> m_kLights;
};

TEST_F(NiNGCLightStateTest, SevenSlotsThenEvictionOfSlotsTheObjectDoesNotUse) {
  std::vector<NiPointLight*> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(Light());
  Draw(nine);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SlotOf(nine[i]), i);
  EXPECT_EQ(SlotOf(nine[7]), -1);
  EXPECT_EQ(SlotOf(nine[8]), -1);
  EXPECT_EQ(r->GetLightState()->GetLightMask(), 0x7F);
  NiPointLight* a = Light();
  NiPointLight* b = Light();
  Draw({a, b});
  EXPECT_EQ(SlotOf(a), 6);
  EXPECT_EQ(SlotOf(b), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SlotOf(nine[i]), i);
  EXPECT_EQ(r->GetLightState()->GetLightMask(), 0x60);
  // A purged light frees its slot.
  r->PurgeEffect(static_cast<const NiDynamicEffect*>(a));
  EXPECT_EQ(SlotOf(a), -1);
  EXPECT_EQ(r->GetLightState()->GetNumLights(), 6);
}

TEST_F(NiNGCLightStateTest, SlotsAreRecomputedOnlyOnRevisionColourOrViewChanges) {
  NiPointLight* light = Light();
  Draw({light});
  const u32 revision = r->GetLightState()->GetSlot(0).m_uiLightRevision;
  GXDrawDone();
  GXHostClearRecording();
  Draw({light});
  EXPECT_EQ(lightLoads(), 1u);  // loaded, not recomputed
  EXPECT_EQ(r->GetLightState()->GetSlot(0).m_uiLightRevision, revision);
  light->SetDimmer(0.5f);
  Draw({light});
  EXPECT_EQ(r->GetLightState()->GetSlot(0).m_uiLightRevision, light->GetRevisionID());
  EXPECT_EQ(r->GetLightState()->GetSlot(0).m_kLightObj.color.r, 63);  // 0.5 diffuse x 255 x 0.5
  // A camera change moves the light into the new view space.
  light->SetTranslate(NiPoint3(0.0f, 0.0f, 5.0f));
  light->Update(0.0f);
  const Mtx view = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  r->GetLightState()->SetViewMatrix(view);
  Draw({light});
  EXPECT_EQ(r->GetLightState()->GetSlot(0).m_kLightObj.pos[0], 10.0f);
  EXPECT_EQ(r->GetLightState()->GetSlot(0).m_kLightObj.pos[2], 5.0f);
}

TEST_F(NiNGCLightStateTest, AmbientLightsTakeNoSlotAndTheBumpLightStaysZeroWithoutContributors) {
  NiAmbientLightPtr ambient = new (nullptr, __FILE__, __LINE__) NiAmbientLight;
  NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  effects->AddEffect(ambient);
  SetBumpMap();
  bool vertexColors = true;
  r->GetLightState()->SetState(effects, &m_kProps, vertexColors, true, NiPoint3::ZERO);
  EXPECT_EQ(r->GetLightState()->GetNumLights(), 0);
  EXPECT_EQ(NiNGCLightState::GetBumpLightLocation(), NiPoint3::ZERO);
  EXPECT_EQ(NiNGCLightState::GetBumpIntensity(), 0.0f);
  // A positional light sets the bump light to the positional marker.
  NiPointLight* light = Light();
  light->SetTranslate(NiPoint3(2.0f, 0.0f, 0.0f));
  light->SetConstantAttenuation(1.0f);
  light->SetLinearAttenuation(0.0f);
  light->Update(0.0f);
  Draw({light}, true);
  EXPECT_EQ(NiNGCLightState::GetBumpLightID(), GX_LIGHT7);
  EXPECT_FLOAT_EQ(NiNGCLightState::GetBumpLightLocation().x, 2.0f);
}

TEST_F(NiNGCLightStateTest, SourceModeIgnoreDropsVertexColours) {
  NiVertexColorPropertyPtr vc = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
  vc->SetFlags(0x0008);  // lit, ignore vertex colours
  m_kProps.SetProperty(vc);
  bool vertexColors = true;
  r->GetLightState()->SetState(nullptr, &m_kProps, vertexColors, true, NiPoint3::ZERO);
  EXPECT_FALSE(vertexColors);
  vc->SetFlags(0x0028);  // lit, ambient and diffuse from the vertices
  vertexColors = true;
  r->GetLightState()->SetState(nullptr, &m_kProps, vertexColors, true, NiPoint3::ZERO);
  EXPECT_TRUE(vertexColors);
}

TEST_F(NiNGCLightStateTest, TheBumpLightIsGatheredForABumpMapUnlessAnEnvironmentMapIsOn) {
  struct Case {
    bool bumpMap;
    bool environment;
    bool environmentOn;
    bool gathered;
  };
  const Case cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {true, true, true, false},
      {true, true, false, true},
  };
  NiPointLight* light = Light();
  light->SetTranslate(NiPoint3(0.0f, 3.0f, 0.0f));
  light->SetConstantAttenuation(1.0f);
  light->Update(0.0f);
  for (const Case& c : cases) {
    m_spTexturing = nullptr;
    m_kProps.SetProperty(NiTexturingProperty::GetDefault());
    if (c.bumpMap) SetBumpMap();
    NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
    effects->AddEffect(light);
    NiTextureEffectPtr environment = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
    environment->SetTextureType(NiTextureEffect::ENVIRONMENT_MAP);
    environment->SetSwitch(c.environmentOn);
    if (c.environment) effects->AddEffect(environment);
    bool vertexColors = false;
    r->GetLightState()->SetState(effects, &m_kProps, vertexColors, true, NiPoint3::ZERO);
    SCOPED_TRACE(testing::Message() << c.bumpMap << c.environment << c.environmentOn);
    EXPECT_EQ(NiNGCLightState::GetBumpLightID(), c.gathered ? GX_LIGHT7 : GX_LIGHT_NULL);
    EXPECT_FLOAT_EQ(NiNGCLightState::GetBumpLightLocation().y, c.gathered ? 3.0f : 0.0f);
    EXPECT_EQ(r->GetLightState()->GetLightMask(), 1u);  // lit either way
  }
}

TEST_F(NiNGCLightStateTest, OnlyATexturedBaseMapInReplaceModeDrawsUnlitWhite) {
  struct Case {
    bool baseMap;
    bool texture;
    NiTexturingProperty::ApplyMode mode;
    bool unlit;
  };
  const Case cases[] = {
      {true, true, NiTexturingProperty::APPLY_REPLACE, true},
      {true, false, NiTexturingProperty::APPLY_REPLACE, false},
      {true, true, NiTexturingProperty::APPLY_MODULATE, false},
      {false, false, NiTexturingProperty::APPLY_REPLACE, false},
  };
  NiVertexColorPropertyPtr vc = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
  vc->SetFlags(0x0028);  // lit, ambient and diffuse from the vertices
  m_kProps.SetProperty(vc);
  NiPointLight* light = Light();
  for (const Case& c : cases) {
    m_spTexturing = nullptr;
    Texturing()->SetApplyMode(c.mode);
    if (c.baseMap)
      Texturing()->SetMap(NiTexturingProperty::BASE_INDEX, new (nullptr, __FILE__, __LINE__)
                                                               NiTexturingProperty::Map(c.texture ? Texture() : nullptr, 0));
    NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
    effects->AddEffect(light);
    bool vertexColors = true;
    r->GetLightState()->SetState(effects, &m_kProps, vertexColors, true, NiPoint3::ZERO);
    SCOPED_TRACE(testing::Message() << c.baseMap << c.texture << c.mode);
    EXPECT_EQ(vertexColors, !c.unlit);
    EXPECT_EQ(r->GetLightState()->GetLightMask(), c.unlit ? 0u : 1u);
    u32 words[GX_HOST_MAX_ARGS] = {};
    u32 count = 0;
    GXDrawDone();
    ASSERT_TRUE(GXHostGetRegister(GXHostCall::GXSetChanCtrl, GX_COLOR0A0, 0, words, &count));
    EXPECT_EQ(words[1], c.unlit ? 0u : 1u);  // lighting enabled
  }
}

}  // namespace

namespace {

// A square facing the camera with its vertex colours, drawn over black with source-alpha
// blending and lit face-on by a white sun; returns the red of the pixel at its middle.
u32 FadedSquareRed(bool lit, u16 sourceMode, f32 materialAlpha, f32 vertexAlpha) {
  NiNGCTestRenderer r;
  NiPoint3* p = NiNGCTestArray<NiPoint3>(4);
  NiPoint3* n = NiNGCTestArray<NiPoint3>(4);
  NiColorA* c = NiNGCTestArray<NiColorA>(4);
  const NiPoint3 corners[4] = {NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, 1, 0)};
  for (u32 i = 0; i < 4; ++i) {
    p[i] = corners[i];
    n[i] = NiPoint3::UNIT_Z;
    c[i] = NiColorA(0.8f, 0.8f, 0.8f, vertexAlpha);
  }
  auto* tris = static_cast<u16*>(_NiMalloc(6 * 2, 4, nullptr, __FILE__, __LINE__));
  const u16 order[6] = {0, 1, 2, 0, 2, 3};
  std::copy(order, order + 6, tris);
  NiTriShapePtr square = new (nullptr, __FILE__, __LINE__) NiTriShape(new (nullptr, __FILE__, __LINE__) NiTriShapeData(
      4, p, n, c, nullptr, 0, NiGeometryData::NBT_METHOD_NONE, 2, tris));
  square->Update(0.0f);

  NiDirectionalLightPtr sun = new (nullptr, __FILE__, __LINE__) NiDirectionalLight;
  sun->SetRotate(NiMatrix3(0, 0, 1, 0, 1, 0, -1, 0, 0));  // model +X turned to shine along -Z
  sun->SetDiffuseColor(NiColor(1, 1, 1));
  sun->Update(0.0f);
  NiDynamicEffectStatePtr effects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  effects->AddEffect(sun);

  NiVertexColorPropertyPtr vertexColors = new (nullptr, __FILE__, __LINE__) NiVertexColorProperty;
  vertexColors->SetFlags(static_cast<u16>(sourceMode << 4 | (lit ? 0x0008 : 0)));
  NiAlphaPropertyPtr blend = new (nullptr, __FILE__, __LINE__) NiAlphaProperty;
  blend->SetAlphaBlending(true);
  blend->SetSrcBlendMode(NiAlphaProperty::BLEND_SRCALPHA);
  blend->SetDestBlendMode(NiAlphaProperty::BLEND_INVSRCALPHA);
  NiPropertyStatePtr properties = new (nullptr, __FILE__, __LINE__) NiPropertyState;
  properties->SetProperty(NiNGCTestMaterial(NiColor(0.8f, 0.8f, 0.8f), NiColor(0.8f, 0.8f, 0.8f), materialAlpha));
  properties->SetProperty(vertexColors);
  properties->SetProperty(blend);

  r->SetBackgroundColor(NiColor(0, 0, 0));
  EXPECT_TRUE(NiNGCTestDrawShape(r, square, properties, effects));
  EXPECT_EQ(GXHostGetErrorCount(), 0u) << GXHostGetLastError();
  const u32 red = GXHostGetEfbPixel(32, 24) >> 24;  // the middle of the golden corner
  EXPECT_TRUE(r->DisplayFrame());
  return red;
}

// The fade lowers the material's alpha. It reaches every face, the lit ones the light shines on
// included, scaled by the vertex alpha wherever the vertex colours are the material.
TEST(NiNGCLightAlpha, TheMaterialAlphaFadesEveryModeTimesTheVertexAlphaWhereVerticesAreTheMaterial) {
  struct Case {
    bool lit;
    u16 sourceMode;
    bool vertexMaterial;
  };
  const Case cases[] = {
      {true, NiVertexColorProperty::SOURCE_IGNORE, false},  {true, NiVertexColorProperty::SOURCE_EMISSIVE, true},
      {true, NiVertexColorProperty::SOURCE_AMB_DIFF, true}, {false, NiVertexColorProperty::SOURCE_IGNORE, false},
      {false, NiVertexColorProperty::SOURCE_EMISSIVE, true}, {false, NiVertexColorProperty::SOURCE_AMB_DIFF, false},
  };
  for (const Case& c : cases) {
    const f32 opaque = static_cast<f32>(FadedSquareRed(c.lit, c.sourceMode, 1.0f, 1.0f));
    ASSERT_GT(opaque, 100.0f) << c.lit << c.sourceMode;
    for (f32 materialAlpha : {1.0f, 0.3f, 0.0f}) {
      for (f32 vertexAlpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(testing::Message() << "lit " << c.lit << " source " << c.sourceMode << " material alpha "
                                        << materialAlpha << " vertex alpha " << vertexAlpha);
        const f32 alpha = materialAlpha * (c.vertexMaterial ? vertexAlpha : 1.0f);
        EXPECT_NEAR(static_cast<f32>(FadedSquareRed(c.lit, c.sourceMode, materialAlpha, vertexAlpha)),
                    opaque * alpha, 3.0f);
      }
    }
  }
}

}  // namespace
