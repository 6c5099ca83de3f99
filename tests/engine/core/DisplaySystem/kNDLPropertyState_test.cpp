#include "engine/core/DisplaySystem/kNDLPropertyState.h"

#include <functional>

#include "engine/core/DisplaySystem/kNDLPropertyPool.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "kit/renderer/NiTexture.h"
#include "tests/engine/core/DisplaySystem/kNDLTestKit.h"

namespace {

class StateTexture : public NiTexture {
 public:
  u32 GetWidth() const override { return 1; }
  u32 GetHeight() const override { return 1; }
};

class kNDLPropertyStateTest : public kNDLKitTest {
 protected:
  void SetUp() override {
    kNDLKitTest::SetUp();
    m_spBase = new (nullptr, __FILE__, __LINE__) NiPropertyState;
    m_spTexture = new (nullptr, __FILE__, __LINE__) StateTexture;
    auto* texturing = new (nullptr, __FILE__, __LINE__) NiTexturingProperty;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                      new (nullptr, __FILE__, __LINE__) NiTexturingProperty::Map(m_spTexture, 0));
    m_spBase->SetProperty(texturing);
  }
  void TearDown() override {
    m_spTexture = nullptr;
    m_spBase = nullptr;
    kNDLKitTest::TearDown();
  }
  void setStencilMode(u16 mode) {
    auto* stencil = new (nullptr, __FILE__, __LINE__) NiStencilProperty;
    stencil->SetFlags(static_cast<u16>((stencil->GetFlags() & ~0xC00) | (mode << 10)));
    m_spBase->SetProperty(stencil);
  }

  NiPropertyStatePtr m_spBase;
  NiTexturePtr m_spTexture;
};

// Each set makes one kind private with the expected flag word; restoring the same bits
// shares the base's property again.
TEST_F(kNDLPropertyStateTest, GeometryFlagsCopyOnWriteAndRevert) {
  struct Case {
    const char* name;
    u32 flags;
    bool on;
    u32 kind;
    int type;
    std::function<u16(u16)> expect;  // the private flag word from the base's
  };
  const Case cases[] = {
      {"depth write off", 0x2, false, kNDLPropertyState::ePrivateZBuffer, NiZBufferProperty::TYPE,
       [](u16 f) { return static_cast<u16>(f & ~0x2); }},
      {"depth test off", 0x4, false, kNDLPropertyState::ePrivateZBuffer, NiZBufferProperty::TYPE,
       [](u16 f) { return static_cast<u16>(f & ~0x1); }},
      {"depth function equal", 0x400, false, kNDLPropertyState::ePrivateZBuffer, NiZBufferProperty::TYPE,
       [](u16 f) { return static_cast<u16>((f & ~0x3C) | (NiProperty::TEST_EQUAL << 2)); }},
      {"unlit whatever the boolean", 0x8, true, kNDLPropertyState::ePrivateVertexColour,
       NiVertexColorProperty::TYPE, [](u16 f) { return static_cast<u16>(f & ~0x8); }},
      {"vertex colours ignored", 0x10000, false, kNDLPropertyState::ePrivateVertexColour,
       NiVertexColorProperty::TYPE, [](u16 f) { return static_cast<u16>(f & ~0x30); }},
      {"wireframe on", 0x10, true, kNDLPropertyState::ePrivateWireframe, NiWireframeProperty::TYPE,
       [](u16 f) { return static_cast<u16>(f | 1); }},
      {"no sorting", 0x20, true, kNDLPropertyState::ePrivateAlpha, NiAlphaProperty::TYPE,
       [](u16 f) { return static_cast<u16>(f | 0x2000); }},
  };
  auto flagsOf = [](NiProperty* p) -> u16 {
    switch (p->Type()) {
      case NiAlphaProperty::TYPE: return static_cast<NiAlphaProperty*>(p)->GetFlags();
      case NiWireframeProperty::TYPE: return static_cast<NiWireframeProperty*>(p)->GetFlags();
      case NiVertexColorProperty::TYPE: return static_cast<NiVertexColorProperty*>(p)->GetFlags();
      default: return static_cast<NiZBufferProperty*>(p)->GetFlags();
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kNDLPropertyState state(m_spBase);
    NiProperty* shared = m_spBase->GetProperty(c.type);
    const u16 before = flagsOf(shared);
    state.setGeometryFlags(c.flags, c.on);
    EXPECT_EQ(state.getPrivateKinds(), c.kind);
    NiProperty* own = state.getState()->GetProperty(c.type);
    ASSERT_NE(own, shared);
    EXPECT_EQ(flagsOf(own), c.expect(before));
    EXPECT_EQ(flagsOf(shared), before) << "the shared property is untouched";
    state.restoreGeometryFlags(c.flags);
    EXPECT_EQ(state.getPrivateKinds(), 0u);
    EXPECT_EQ(state.getState()->GetProperty(c.type), shared);
  }
}

TEST_F(kNDLPropertyStateTest, StencilFacesAddAndRemove) {
  struct Case {
    u16 baseMode;
    u32 faces;
    bool on;
    u16 mode;
  };
  const Case cases[] = {
      {3, 0x80, false, 1},  // both faces, clockwise removed: counter-clockwise only
      {3, 0x40, false, 2},  // both faces, counter-clockwise removed
      {1, 0x80, true, 3},   // counter-clockwise plus clockwise
      {2, 0x40, true, 3},
      {0, 0x40, false, 2},  // mode 0 reads as counter-clockwise; nothing left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.baseMode << " faces " << c.faces << " on " << c.on);
    setStencilMode(c.baseMode);
    kNDLPropertyState state(m_spBase);
    state.setGeometryFlags(c.faces, c.on);
    EXPECT_EQ(state.getState()->GetStencil()->GetDrawMode(), c.mode);
    state.restoreGeometryFlags(0xC0);
    EXPECT_EQ(state.getState()->GetStencil(), m_spBase->GetStencil());
  }
}

TEST_F(kNDLPropertyStateTest, RestoreLeavesOtherChangesPrivate) {
  kNDLPropertyState state(m_spBase);
  state.setGeometryFlags(0x2 | 0x4, false);
  state.restoreGeometryFlags(0x2);
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateZBuffer);
  EXPECT_TRUE(state.getState()->GetZBuffer()->GetZBufferWrite());
  EXPECT_FALSE(state.getState()->GetZBuffer()->GetZBufferTest());
  state.restoreGeometryFlags(0x4);
  EXPECT_EQ(state.getPrivateKinds(), 0u);
  // A restore of a kind that was never changed does nothing.
  state.restoreGeometryFlags(0xffffffffu);
  EXPECT_EQ(state.getState()->GetZBuffer(), m_spBase->GetZBuffer());
}

TEST_F(kNDLPropertyStateTest, MaterialValues) {
  struct Case {
    keMaterialValue which;
    u8 value;
    u32 kind;
    std::function<bool(const NiPropertyState&)> check;
  };
  const Case cases[] = {
      {eMaterialValueAlpha, 51, kNDLPropertyState::ePrivateMaterial,
       [](const NiPropertyState& s) { return s.GetMaterial()->GetAlpha() == 51 / 255.0f; }},
      {eMaterialValueShininess, 255, kNDLPropertyState::ePrivateMaterial,
       [](const NiPropertyState& s) { return s.GetMaterial()->GetShineness() == 10.0f; }},
      {eMaterialValueSpecular, 1, kNDLPropertyState::ePrivateSpecular,
       [](const NiPropertyState& s) { return s.GetSpecular()->GetSetting(); }},
      {eMaterialValueAlphaBlending, 1, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) { return (s.GetAlpha()->GetFlags() & 1) != 0; }},
      {eMaterialValueAlphaBlendMode, 0xFC, kNDLPropertyState::ePrivateAlpha,  // both factors clamp to 9
       [](const NiPropertyState& s) {
         return ((s.GetAlpha()->GetFlags() >> 1) & 0xF) == 9 && ((s.GetAlpha()->GetFlags() >> 5) & 0xF) == 9;
       }},
      {eMaterialValueAlphaBlendMode, 0x76, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) {
         return ((s.GetAlpha()->GetFlags() >> 1) & 0xF) == 6 && ((s.GetAlpha()->GetFlags() >> 5) & 0xF) == 7;
       }},
      {eMaterialValueAlphaTesting, 1, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) { return s.GetAlpha()->GetAlphaTesting(); }},
      {eMaterialValueAlphaTestMode, 200, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) { return s.GetAlpha()->GetTestMode() == 7; }},
      {eMaterialValueAlphaTestRef, 77, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) { return s.GetAlpha()->GetTestRef() == 77; }},
      {eMaterialValueFade, 0, kNDLPropertyState::ePrivateAlpha,
       [](const NiPropertyState& s) { return s.GetAlpha()->GetAlphaFactor() == 0.0f; }},
      {static_cast<keMaterialValue>(9), 1, 0, [](const NiPropertyState&) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.which << " = " << int(c.value));
    kNDLPropertyState state(m_spBase);
    const u32 revision = m_spBase->GetMaterial()->GetRevisionID();
    state.setMaterialValue(c.which, c.value);
    EXPECT_EQ(state.getPrivateKinds(), c.kind);
    EXPECT_TRUE(c.check(*state.getState()));
    EXPECT_EQ(m_spBase->GetMaterial()->GetRevisionID(), revision);
    if (c.kind == kNDLPropertyState::ePrivateMaterial) {
      EXPECT_GT(state.getState()->GetMaterial()->GetRevisionID(), revision);
    }
    state.restoreMaterialValue(c.which);
    EXPECT_EQ(state.getPrivateKinds(), 0u) << "the restore reverts to the base's objects";
    for (int type : {int(NiAlphaProperty::TYPE), int(NiMaterialProperty::TYPE), int(NiSpecularProperty::TYPE)})
      EXPECT_EQ(state.getState()->GetProperty(type), m_spBase->GetProperty(type));
  }
}

TEST_F(kNDLPropertyStateTest, RestoredBlendingFollowsTheBaseFade) {
  auto* faded = new (nullptr, __FILE__, __LINE__) NiAlphaProperty;
  faded->SetFlags(0);
  faded->SetAlphaFactor(0.5f);
  m_spBase->SetProperty(faded);
  kNDLPropertyState state(m_spBase);
  state.setMaterialValue(eMaterialValueAlphaBlending, 0);
  state.setMaterialValue(eMaterialValueAlphaBlendMode, 0x11);
  state.restoreMaterialValue(eMaterialValueAlphaBlending);
  state.restoreMaterialValue(eMaterialValueAlphaBlendMode);
  const NiAlphaProperty* own = state.getState()->GetAlpha();
  EXPECT_EQ(own->GetFlags() & 1, 1) << "a faded base blends";
  EXPECT_EQ((own->GetFlags() >> 1) & 0xF, 6);
  EXPECT_EQ((own->GetFlags() >> 5) & 0xF, 7);
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateAlpha) << "differs from the base's flags";
}

TEST_F(kNDLPropertyStateTest, MaterialColoursAndGlow) {
  kNDLPropertyState state(m_spBase);
  const kColour red(1.0f, 0.0f, 0.0f, 0.25f);
  state.setMaterialColour(eMaterialColourBloom, red);
  EXPECT_EQ(state.getPrivateKinds(), 0u);
  EXPECT_EQ(state.getGlowColour().getRedF(), 1.0f);
  EXPECT_EQ(state.getGlowColour().getGreenF(), 0.0f);
  state.restoreMaterialColour(eMaterialColourBloom);
  EXPECT_EQ(state.getGlowColour().getGreenF(), 1.0f);

  const NiColor base = m_spBase->GetMaterial()->GetEmittance();
  for (keMaterialColour which :
       {eMaterialColourAmbient, eMaterialColourDiffuse, eMaterialColourSpecular, eMaterialColourEmissive}) {
    SCOPED_TRACE(which);
    state.setMaterialColour(which, red);
    EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateMaterial);
    state.restoreMaterialColour(which);
    EXPECT_EQ(state.getPrivateKinds(), 0u);
  }
  state.setMaterialColour(eMaterialColourEmissive, red);
  EXPECT_EQ(state.getState()->GetMaterial()->GetEmittance().r, 1.0f);
  EXPECT_EQ(m_spBase->GetMaterial()->GetEmittance().r, base.r);
  state.setMaterialColour(static_cast<keMaterialColour>(5), red);
  state.restoreMaterialColour(static_cast<keMaterialColour>(5));
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateMaterial);
}

TEST_F(kNDLPropertyStateTest, TextureMaps) {
  NiTexturePtr other = new (nullptr, __FILE__, __LINE__) StateTexture;
  kNDLPropertyState state(m_spBase);
  const auto clamp = NiTexturingProperty::CLAMP_S_CLAMP_T;
  const auto filter = NiTexturingProperty::FILTER_NEAREST;
  EXPECT_FALSE(state.setTextureMap(eTextureMapBase, m_spTexture, 3, clamp, filter)) << "same texture";
  EXPECT_EQ(state.getPrivateKinds(), 0u);
  EXPECT_EQ(state.getState()->GetTexturing()->GetBaseMap()->GetTextureIndex(), 0u);
  EXPECT_FALSE(state.setTextureMap(eTextureMapDark, nullptr, 0, clamp, filter)) << "no map, no texture";

  EXPECT_TRUE(state.setTextureMap(eTextureMapBase, other, 2, clamp, filter));
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateTexturing);
  const NiTexturingProperty::Map* base = state.getState()->GetTexturing()->GetBaseMap();
  EXPECT_EQ(base->GetTexture(), other);
  EXPECT_EQ(base->GetTextureIndex(), 2u);
  EXPECT_EQ(base->GetClampMode(), NiTexturingProperty::WRAP_S_WRAP_T) << "an existing map keeps its modes";
  EXPECT_EQ(m_spBase->GetTexturing()->GetBaseMap()->GetTexture(), m_spTexture);

  EXPECT_TRUE(state.setTextureMap(eTextureMapBump, other, 1, clamp, filter));
  const NiTexturingProperty::BumpMap* bump = state.getState()->GetTexturing()->GetBumpMap();
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump->GetClampMode(), clamp);
  EXPECT_EQ(bump->GetFilterMode(), filter);
  EXPECT_EQ(bump->m_fLumaScale, 1.0f);
  EXPECT_EQ(bump->m_afBumpMatrix[0], 0.5f);
  EXPECT_TRUE(state.setTextureMap(eTextureMapParallax, other, 1, clamp, filter));
  EXPECT_EQ(state.getState()->GetTexturing()->GetParallaxMap()->m_fOffset, 0.05f);

  EXPECT_TRUE(state.setShaderMap(2, other, clamp, filter));
  const NiTexturingProperty::ShaderMap* shader = state.getState()->GetTexturing()->GetShaderMap(2);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->GetTextureIndex(), 2u);
  EXPECT_FALSE(state.setShaderMap(2, other, clamp, filter));

  // Restoring takes the base's texture back and drops maps the base does not have.
  state.restoreTexture(ktPrimitiveMask<u32>((1u << eTextureMapBase) | (1u << eTextureMapBump)));
  EXPECT_EQ(state.getState()->GetTexturing()->GetBaseMap()->GetTexture(), m_spTexture);
  EXPECT_EQ(state.getState()->GetTexturing()->GetBumpMap(), nullptr);
  EXPECT_NE(state.getState()->GetTexturing()->GetParallaxMap(), nullptr);
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateTexturing) << "texturing is never reverted";
}

TEST_F(kNDLPropertyStateTest, SwapTextureTouchesOnlyExistingMaps) {
  kNDLPropertyPool pool;
  kNDLTextureData data(pool);
  kNDLPropertyState state(m_spBase);
  state.swapTexture(data, ktPrimitiveMask<u32>(1u << eTextureMapGlow));
  EXPECT_EQ(state.getPrivateKinds(), kNDLPropertyState::ePrivateTexturing);
  EXPECT_EQ(state.getState()->GetTexturing()->GetMap(NiTexturingProperty::GLOW_INDEX), nullptr);
  EXPECT_EQ(state.getState()->GetTexturing()->GetBaseMap()->GetTexture(), m_spTexture);
  state.swapTexture(data, ktPrimitiveMask<u32>(1u << eTextureMapBase));
  EXPECT_EQ(state.getState()->GetTexturing()->GetBaseMap()->GetTexture(), nullptr);
  EXPECT_EQ(m_spBase->GetTexturing()->GetBaseMap()->GetTexture(), m_spTexture);
}

TEST_F(kNDLPropertyStateTest, TextureTransforms) {
  kNDLPropertyState state(m_spBase);
  state.setTextureTransform(eTextureMapGlow, eTextureTransformTranslateU, 1.0f);
  state.setTextureTransformMode(eTextureMapGlow, static_cast<keTextureTransformMode>(1));
  EXPECT_EQ(state.getPrivateKinds(), 0u) << "missing maps are left alone";

  state.setTextureTransform(eTextureMapBase, eTextureTransformScaleV, 2.0f);
  state.setTextureTransform(eTextureMapBase, eTextureTransformRotate, 0.5f);
  const NiTextureTransform* made = state.getState()->GetTexturing()->GetBaseMap()->GetTextureTransform();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetScale().x, 1.0f);
  EXPECT_EQ(made->GetScale().y, 2.0f);
  EXPECT_EQ(made->GetRotate(), 0.5f);
  EXPECT_EQ(made->GetCenter().x, 0.5f);
  EXPECT_EQ(made->GetTransformMethod(), NiTextureTransform::MAYA_DEPRECATED_TRANSFORM);
  EXPECT_EQ(m_spBase->GetTexturing()->GetBaseMap()->GetTextureTransform(), nullptr);

  kTextureTransform whole;
  whole.translationX = 0.25f;
  whole.translationY = 0.75f;
  whole.rotation = 1.0f;
  state.setTextureTransform(eTextureMapBase, whole);
  made = state.getState()->GetTexturing()->GetBaseMap()->GetTextureTransform();
  EXPECT_EQ(made->GetTranslate().y, 0.75f);
  EXPECT_EQ(made->GetScale().y, 1.0f);
  EXPECT_EQ(made->GetRotate(), 1.0f);

  state.setTextureTransformMode(eTextureMapBase, eTextureTransformModeDefault);
  made = state.getState()->GetTexturing()->GetBaseMap()->GetTextureTransform();
  EXPECT_EQ(made->GetTransformMethod(), NiTextureTransform::MAX_TRANSFORM);
  EXPECT_EQ(made->GetTranslate().x, 0.25f) << "the values survive a method change";

  // Light maps take no transform changes.
  NiTexturePtr light = new (nullptr, __FILE__, __LINE__) StateTexture;
  state.setTextureMap(eTextureMapLight0, light, 1, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_BILERP);
  state.setTextureTransform(eTextureMapLight0, eTextureTransformScaleU, 3.0f);
  EXPECT_EQ(state.getState()->GetTexturing()->GetLightMap0()->GetTextureTransform(), nullptr);
}

TEST_F(kNDLPropertyStateTest, CopiesClonePrivateKinds) {
  kNDLPropertyState source(m_spBase);
  NiTexturePtr other = new (nullptr, __FILE__, __LINE__) StateTexture;
  source.setMaterialValue(eMaterialValueAlpha, 10);
  source.setTextureMap(eTextureMapBase, other, 0, NiTexturingProperty::WRAP_S_WRAP_T, NiTexturingProperty::FILTER_BILERP);
  source.setMaterialColour(eMaterialColourBloom, kColour::RED);
  kNDLPropertyState copy(source);
  EXPECT_EQ(copy.getPrivateKinds(), source.getPrivateKinds());
  EXPECT_EQ(copy.getBase(), source.getBase());
  EXPECT_EQ(copy.getGlowColour().getGreenF(), 0.0f);
  EXPECT_NE(copy.getState()->GetMaterial(), source.getState()->GetMaterial());
  EXPECT_NE(copy.getState()->GetTexturing(), source.getState()->GetTexturing());
  EXPECT_EQ(copy.getState()->GetMaterial()->GetAlpha(), 10 / 255.0f);
  EXPECT_EQ(copy.getState()->GetTexturing()->GetBaseMap()->GetTexture(), other);
  EXPECT_EQ(copy.getState()->GetAlpha(), m_spBase->GetAlpha()) << "shared kinds stay shared";
  copy.restoreMaterialValue(eMaterialValueAlpha);
  EXPECT_EQ(copy.getState()->GetMaterial(), m_spBase->GetMaterial());
  EXPECT_EQ(source.getState()->GetMaterial()->GetAlpha(), 10 / 255.0f);
}

TEST_F(kNDLPropertyStateTest, NoBaseDrawsTheDefaults) {
  kNDLPropertyState state(nullptr);
  ASSERT_NE(state.getState(), nullptr);
  state.setMaterialValue(eMaterialValueAlpha, 0);
  state.restoreMaterialValue(eMaterialValueAlpha);
  EXPECT_EQ(state.getPrivateKinds(), 0u);
}

}  // namespace
