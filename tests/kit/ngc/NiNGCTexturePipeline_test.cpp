#include <gtest/gtest.h>

#include <vector>

#include "kit/main/NiDynamicEffect.h"
#include "kit/main/NiDynamicEffectState.h"
#include "kit/main/NiTextureEffect.h"
#include "kit/main/NiTexturingProperty.h"
#include "kit/ngc/NiNGCLightState.h"
#include "kit/ngc/NiNGCTexturePipeline.h"
#include "kit/renderer/NiPixelData.h"
#include "kit/renderer/NiSourceTexture.h"
#include "tests/kit/ngc/NiNGCTestRenderer.h"

namespace {

using TP = NiTexturingProperty;
using Pipe = NiNGCTexturePipeline;

// The arguments of the last call of a kind whose first argument is key.
std::vector<u32> Last(const std::vector<GXHostEvent>& events, GXHostCall call, u32 key) {
  std::vector<u32> out;
  for (const GXHostEvent& e : events)
    if (e.call == call && e.args[0] == key) out.assign(e.args, e.args + e.argCount);
  return out;
}
u32 Count(const std::vector<GXHostEvent>& events, GXHostCall call) {
  u32 n = 0;
  for (const GXHostEvent& e : events) n += e.call == call;
  return n;
}

struct Stage {
  std::vector<u32> color, alpha, colorOp, order;
};

class NiNGCTexturePipelineTest : public ::testing::Test {
 protected:
  NiNGCTexturePipelineTest() {
    r.m_kAllocator.physicalMemory = true;
    m_spTexturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
    m_spEffects = new (nullptr, __FILE__, __LINE__) NiDynamicEffectState;
  }

  NiSourceTexture* Texture(bool palettized = false) {
    NiPixelDataPtr data =
        new (nullptr, __FILE__, __LINE__) NiPixelData(4, 4, palettized ? NiPixelFormat::PAL8 : NiPixelFormat::RGBA32, 1);
    if (palettized) {
      NiPalette::PaletteEntry e[4] = {};
      data->SetPalette(new (nullptr, __FILE__, __LINE__) NiPalette(false, 4, e));
    }
    NiTexture::FormatPrefs prefs;
    NiSourceTexturePtr texture = NiSourceTexture::Create(nullptr, data, prefs);
    m_kTextures.push_back(texture);
    return texture;
  }
  TP::Map* Map(u32 set = 0, TP::FilterMode filter = TP::FILTER_BILERP, bool palettized = false,
               bool transform = false) {
    return new (nullptr, __FILE__, __LINE__) TP::Map(Texture(palettized), set, TP::WRAP_S_WRAP_T, filter,
                       transform ? new (nullptr, __FILE__, __LINE__) NiTextureTransform : nullptr);
  }
  // The property does not free a map it replaces.
  void SetMap(u32 slot, TP::Map* map) {
    delete m_spTexturing->GetMap(slot);
    m_spTexturing->SetMap(slot, map);
  }
  NiTextureEffect* Effect(u32 type, u8 pair = 0) {
    NiTextureEffectPtr effect = new (nullptr, __FILE__, __LINE__) NiTextureEffect;
    effect->SetTextureType(type);
    effect->SetEffectTexture(Texture());
    effect->SetTextureCoordGen(NiTextureEffect::WORLD_PERSPECTIVE);
    effect->SetShadowPairFlag(pair);
    m_kEffects.push_back(effect);
    m_spEffects->AddEffect(effect);
    return effect;
  }

  // Runs the pipeline and reads back the stages it sent.
  std::vector<Stage> Run(u32 sets = 1, bool effects = false) {
    GXDrawDone();
    GXHostClearRecording();
    r->GetTexturePipeline()->RestoreState();
    r->GetTexturePipeline()->UpdatePipeline(r.Get(), m_spTexturing, effects ? static_cast<NiDynamicEffectState*>(m_spEffects) : nullptr, sets);
    GXDrawDone();
    u32 n = 0;
    const GXHostEvent* e = GXHostGetEvents(&n);
    m_kEvents.assign(e, e + n);
    std::vector<Stage> stages(r->GetTexturePipeline()->GetNumStages());
    for (u32 i = 0; i < stages.size(); ++i) {
      stages[i].color = Last(m_kEvents, GXHostCall::GXSetTevColorIn, i);
      stages[i].alpha = Last(m_kEvents, GXHostCall::GXSetTevAlphaIn, i);
      stages[i].colorOp = Last(m_kEvents, GXHostCall::GXSetTevColorOp, i);
      stages[i].order = Last(m_kEvents, GXHostCall::GXSetTevOrder, i);
    }
    return stages;
  }
  std::vector<u32> CoordGen(u32 coord) const { return Last(m_kEvents, GXHostCall::GXSetTexCoordGen2, coord); }

  NiNGCTestRenderer r;
  NiTexturingPropertyPtr m_spTexturing;
  NiPointer<NiDynamicEffectState> m_spEffects;
  std::vector<NiSourceTexturePtr> m_kTextures;
  std::vector<NiTextureEffectPtr> m_kEffects;
  std::vector<GXHostEvent> m_kEvents;
};

std::vector<u32> In(u32 stage, u32 a, u32 b, u32 c, u32 d) { return {stage, a, b, c, d}; }

TEST_F(NiNGCTexturePipelineTest, BaseMapModulatesOrReplacesTheLitColour) {
  SetMap(TP::BASE_INDEX, Map());
  std::vector<Stage> s = Run();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].color, In(0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO));
  EXPECT_EQ(s[0].alpha, In(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO));
  EXPECT_EQ(s[0].colorOp.back(), u32(GX_TEVPREV));
  EXPECT_EQ(s[0].order, (std::vector<u32>{0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0}));
  EXPECT_EQ(CoordGen(0), (std::vector<u32>{0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY}));
  EXPECT_EQ(r->GetTexturePipeline()->GetNumTexMaps(), 1u);

  m_spTexturing->SetApplyMode(TP::APPLY_REPLACE);
  s = Run();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].color, In(0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC));
  EXPECT_EQ(s[0].alpha, In(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA));
}

TEST_F(NiNGCTexturePipelineTest, DetailDoublesTheBaseAndSetsFollowTheGeometry) {
  SetMap(TP::BASE_INDEX, Map());
  SetMap(TP::DETAIL_INDEX, Map(3));
  const std::vector<Stage> s = Run(2);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].colorOp.back(), u32(GX_TEVREG0));
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO));
  EXPECT_EQ(s[1].colorOp, (std::vector<u32>{1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, 1, GX_TEVPREV}));
  // Set 3 on geometry with two sets reads set 1.
  EXPECT_EQ(CoordGen(1)[2], u32(GX_TG_TEX0) + 1);
}

TEST_F(NiNGCTexturePipelineTest, ProjectedShadowsAloneAndInPairs) {
  Effect(NiTextureEffect::PROJECTED_SHADOW);
  std::vector<Stage> s = Run(1, true);
  // The lit colour, then previous = shadow x previous.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO));

  Effect(NiTextureEffect::PROJECTED_SHADOW, 1);
  s = Run(1, true);
  // register 0 = t1; register 2 = 1 - t2 x register 0; lit colour; previous = register 2 x previous.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].colorOp.back(), u32(GX_TEVREG0));
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ONE));
  EXPECT_EQ(s[1].colorOp, (std::vector<u32>{1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVREG2}));
  EXPECT_EQ(s[3].color, In(3, GX_CC_ZERO, GX_CC_C2, GX_CC_CPREV, GX_CC_ZERO));
  EXPECT_EQ(r->GetTexturePipeline()->GetNumTexMaps(), 2u);
}

TEST_F(NiNGCTexturePipelineTest, EmbossBumpEndsTheStagesAndTheNinthEffectIsIgnored) {
  SetMap(TP::BASE_INDEX, Map());
  SetMap(TP::BUMP_INDEX, new (nullptr, __FILE__, __LINE__) TP::BumpMap(Texture(), 0));
  SetMap(TP::GLOW_INDEX, Map());
  // No bump light: base and glow.
  std::vector<Stage> s = Run();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_FALSE(r->GetTexturePipeline()->GetDiffuseBump());

  NiPointer<NiDirectionalLight> light = new (nullptr, __FILE__, __LINE__) NiDirectionalLight;
  light->SetDiffuseColor(NiColor(1, 1, 1));
  r->GetLightState()->UpdateBumpLightSettings(light, GX_LIGHT1);
  s = Run();
  // Base, then the two emboss stages on the plain and the shifted coordinate; no glow.
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(r->GetTexturePipeline()->GetDiffuseBump());
  EXPECT_EQ(s[1].colorOp, (std::vector<u32>{1, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, 0, GX_TEVPREV}));
  EXPECT_EQ(s[2].colorOp, (std::vector<u32>{2, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_1, 1, GX_TEVPREV}));
  EXPECT_EQ(s[1].order[1], u32(GX_TEXCOORD1));
  EXPECT_EQ(s[2].order[1], u32(GX_TEXCOORD2));
  EXPECT_EQ(CoordGen(2)[1], u32(GX_TG_BUMP0 + 1));
  EXPECT_EQ(r->GetTexturePipeline()->GetBumpScale(), 0.5f);
  EXPECT_EQ(r->GetTexturePipeline()->GetNumTexMaps(), 3u);

  // Nine projected lights over a base map: eight are taken, and the units run out at eight.
  SetMap(TP::BUMP_INDEX, nullptr);
  SetMap(TP::GLOW_INDEX, nullptr);
  for (u32 i = 0; i < 9; ++i) Effect(NiTextureEffect::PROJECTED_LIGHT);
  s = Run(1, true);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(r->GetTexturePipeline()->GetNumTexMaps(), 8u);
  EXPECT_EQ(s[8].order[2], u32(GX_TEXMAP_NULL)) << "the eighth light finds no unit";
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO));
  EXPECT_EQ(s[2].color, In(2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_CPREV));
}

TEST_F(NiNGCTexturePipelineTest, LimitsAndOutOfRangeFileValues) {
  struct Case {
    const char* name;
    TP::FilterMode filter;
    bool palettized;
    u32 minFilter, magFilter;
  };
  const Case cases[] = {
      {"bilinear", TP::FILTER_BILERP, false, GX_LINEAR, GX_LINEAR},
      {"nearest", TP::FILTER_NEAREST, false, GX_NEAR, GX_NEAR},
      {"filter value past the table", static_cast<TP::FilterMode>(9), false, GX_LINEAR, GX_LINEAR},
      {"palettised trilinear without mipmaps", TP::FILTER_TRILERP, true, GX_LINEAR, GX_LINEAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMap(TP::BASE_INDEX, Map(0, c.filter, c.palettized));
    Run();
    u32 n = 0;
    for (const GXHostEvent& e : m_kEvents)
      if (e.call == GXHostCall::GXLoadTexObj) {
        ++n;
        EXPECT_EQ(e.args[10], c.minFilter);
        EXPECT_EQ(e.args[11], c.magFilter);
      }
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(Count(m_kEvents, GXHostCall::GXLoadTlut), c.palettized ? 1u : 0u);
  }
}

TEST_F(NiNGCTexturePipelineTest, ShaderMapsDecalsAndTheFogMap) {
  // Shader maps: texture times the constant the id selects, summed; no base stage. An id past
  // the table selects constant colour 0.
  SetMap(TP::BASE_INDEX, Map());
  auto* first = new (nullptr, __FILE__, __LINE__) TP::ShaderMap(Texture(), 0);
  first->m_uiID = 9;
  auto* second = new (nullptr, __FILE__, __LINE__) TP::ShaderMap(Texture(), 0);
  second->m_uiID = 40;
  m_spTexturing->SetShaderMap(0, first);
  m_spTexturing->SetShaderMap(1, second);
  std::vector<Stage> s = Run();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].color, In(0, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_ZERO));
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_CPREV));
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetTevKColorSel, 0)[1], u32(GX_TEV_KCSEL_K1));
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetTevKColorSel, 1)[1], u32(GX_TEV_KCSEL_K0));
  m_spTexturing->SetShaderMap(0, nullptr);
  m_spTexturing->SetShaderMap(1, nullptr);

  // A decal over the base, then the fog map laid over by its alpha.
  SetMap(TP::DECAL_BASE, Map());
  Effect(NiTextureEffect::FOG_MAP);
  s = Run(1, true);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].color, In(1, GX_CC_CPREV, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO));
  EXPECT_EQ(s[2].color, In(2, GX_CC_CPREV, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO));
  EXPECT_EQ(s[2].alpha, In(2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV));
}

TEST_F(NiNGCTexturePipelineTest, EnvironmentMapsOverTheDarkMapAndWithAnIndirectBump) {
  SetMap(TP::BASE_INDEX, Map());
  SetMap(TP::DARK_INDEX, Map());
  Effect(NiTextureEffect::ENVIRONMENT_MAP);
  // Base; the dark map into register 1; the environment blended over by it.
  std::vector<Stage> s = Run(1, true);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].color, In(1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC));
  EXPECT_EQ(s[1].colorOp.back(), u32(GX_TEVREG1));
  EXPECT_EQ(s[2].color, In(2, GX_CC_CPREV, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO));
  EXPECT_EQ(CoordGen(2)[2], u32(GX_TG_POS)) << "the environment is projected";

  // With a bump map and no dark map: the bump is an indirect texture on unit 1 that perturbs
  // the environment stage, which makes the colour the environment texture.
  SetMap(TP::DARK_INDEX, nullptr);
  SetMap(TP::BUMP_INDEX, new (nullptr, __FILE__, __LINE__) TP::BumpMap(Texture(), 0));
  s = Run(1, true);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].color, In(1, GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO));
  EXPECT_EQ(r->GetTexturePipeline()->GetNumIndTextures(), 1u);
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetIndTexOrder, GX_INDTEXSTAGE0),
            (std::vector<u32>{GX_INDTEXSTAGE0, GX_TEXCOORD1, GX_TEXMAP1}));
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetTevIndirect, 1)[4], u32(GX_ITM_0));
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetNumIndStages, 1).size(), 1u);
  // The next draw without it switches indirect stages off again.
  s = Run(1, false);
  EXPECT_EQ(Last(m_kEvents, GXHostCall::GXSetNumIndStages, 0).size(), 1u);
  EXPECT_EQ(r->GetTexturePipeline()->GetNumIndTextures(), 0u);
}

}  // namespace
