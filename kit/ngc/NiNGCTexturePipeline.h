#pragma once
// The texture stages a geometry is drawn with: for each draw, the texturing property's maps
// and the texture effects that reach the geometry become loaded textures, generated texture
// coordinates and combiner stages. Units, coordinates, matrices, palette slots and stages are
// handed out densely, one draw at a time; a map that finds none of what it needs is left out.
#include "kit/main/NiTexturingProperty.h"
#include "kit/system/NiMemObject.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"

class NiDynamicEffectState;
class NiNGCAlphaState;
class NiNGCRenderer;
class NiNGCTextureData;
class NiPropertyState;
class NiTextureEffect;

// The alpha test and where depth is compared, from the alpha property.
class NiNGCTextureState : public NiMemObject {
 public:
  // The count is not used.
  void SetState(NiPropertyState* properties, u32 textureSets);
  void RestoreState() const;
  u32 GetApplyMode() const { return m_uiApplyMode; }

  // Indexed by the alpha property's test function (3 bits).
  static const GXCompare ms_testMap[8];

 private:
  u32 m_uiApplyMode = 0;
  GXCompare m_eTest = GX_ALWAYS;
  u8 m_ucRef = 0;
  bool m_bZBeforeTexture = true;
};

class NiNGCTexturePipeline : public NiMemObject {
 public:
  // Symbolic combiner inputs: registers 0-2, previous, texture, lit colour, zero, one, and 8-27
  // the constants the selection tables name.
  enum NGCColorSource : u32 {
    NGC_REG0 = 0,
    NGC_REG1 = 1,
    NGC_REG2 = 2,
    NGC_PREV = 3,
    NGC_TEX = 4,
    NGC_LIT = 5,
    NGC_ZERO = 6,
    NGC_ONE = 7,
    NGC_CONST = 8,
    NGC_SOURCE_COUNT = 28,
  };
  enum NGCColorOp : u32 { NGC_ADD = 0, NGC_SUB = 1 };
  // How a texture's stage mixes its three sources (see the stage equations in the .cpp).
  enum MTextBlend : u32 {
    BLEND_ADD = 0,
    BLEND_DECAL = 1,
    BLEND_MODULATE = 2,
    BLEND_DETAIL = 3,
    BLEND_ADD_KEEP_ALPHA = 4,
    BLEND_LERP = 5,
    BLEND_MODULATE_KEEP_ALPHA = 6,
  };
  static constexpr u32 PROJECTED_SET = 0x7FFFFFFFu;
  static constexpr u32 NONE = 255;
  static constexpr u32 MAX_STAGES = 16;
  static constexpr u32 MAX_UNITS = 8;
  static constexpr u32 MAX_STATIC = 8;
  static constexpr u32 MAX_EFFECTS = 8;
  static constexpr u32 MAX_TEX_MATRICES = 10;
  static constexpr u32 MAX_TLUTS = 16;

  struct TextureSettings {
    TextureSettings();
    NiNGCTextureData* m_pkTextureData = nullptr;
    GXTexFilter m_eMagFilter = GX_LINEAR;
    GXTexFilter m_eMinFilter = GX_LINEAR;
    GXTexWrapMode m_eWrapS = GX_REPEAT;
    GXTexWrapMode m_eWrapT = GX_REPEAT;
    u32 m_uiTextureSet = 0;
    MTextBlend m_eBlend = BLEND_ADD;
    bool m_bPerspective = false;
    bool m_bSphereMap = false;
    bool m_bPairedShadow = false;
    const NiTexturingProperty::BumpMap* m_pkBumpMap = nullptr;
    Mtx m_kProjMatrix;
    const NiMatrix3* m_pkTransform = nullptr;
    GXTexObj m_kTexObj = {};
    GXTlutObj m_kTlutObj = {};
    u32 m_uiTlut = NONE;
    bool m_bPalettized = false;
    u32 m_uiTexMap = NONE, m_uiTexCoord = NONE;
    u32 m_uiIndTexMap = NONE, m_uiIndTexCoord = NONE;
  };

  explicit NiNGCTexturePipeline(NiNGCAlphaState* alphaState);

  void SetState(NiNGCRenderer* renderer, NiPropertyState* properties, NiDynamicEffectState* effects, CMtxPtr view,
                u32 textureSets);
  void RestoreState();
  void UpdatePipeline(NiNGCRenderer* renderer, const NiTexturingProperty* texturing, NiDynamicEffectState* effects,
                      u32 textureSets);
  // The geometry's model matrix, for projected textures.
  void SetModelMatrix(CMtxPtr model) { PSMTXCopy(model, m_kGeometryModelMatrix); }
  NiNGCTextureState& GetTextureState() { return m_kTextureState; }

  // What the tangent-frame code reads.
  bool GetSphereEnvMap() const { return m_bSphereEnvMap; }
  bool GetDiffuseBump() const { return m_bDiffuseBump; }
  u32 GetBumpTextureSet() const { return m_uiBumpTextureSet; }
  f32 GetBumpScale() const { return m_fBumpScale; }
  u32 GetNumTexMaps() const { return m_uiNumTexMaps; }
  u32 GetNumStages() const { return m_uiNextTevStage; }
  u32 GetNumIndTextures() const { return m_uiNumIndTextures; }

  // Mapping tables.
  static const GXTevColorArg ms_aeCColorArgs[NGC_SOURCE_COUNT];
  static const GXTevColorArg ms_aeAColorArgs[NGC_SOURCE_COUNT];
  static const GXTevAlphaArg ms_aeAlphaArgs[NGC_SOURCE_COUNT];
  static const GXTevKColorSel ms_aeColorSel[NGC_SOURCE_COUNT];
  static const GXTevKAlphaSel ms_aeAlphaSel[NGC_SOURCE_COUNT];
  static const GXTevOp ms_aeCColorOps[2];
  static const GXTevRegID ms_aeTevOutputRegs[4];
  static const GXTexWrapMode ms_aeClampSMapping[4];
  static const GXTexWrapMode ms_aeClampTMapping[4];
  static const GXTexFilter ms_aeFilterMagMapping[6];
  static const GXTexFilter ms_aeFilterMinMapping[12];

 private:
  void UpdateProjectedTextures(NiDynamicEffectState* effects);
  bool PushProjectedTexture(const NiTextureEffect* effect, TextureSettings* settings);
  TextureSettings* InitStaticPipelineTexture(NiNGCRenderer* renderer, const NiTexturingProperty::Map* map,
                                             MTextBlend blend, u32 textureSet);
  // Fills the filter and wrap modes; out-of-range file values give bilinear and wrap.
  void SetModes(TextureSettings* settings, u32 filter, u32 clamp) const;
  bool CreateTexObj(TextureSettings* settings);
  bool AddTextureStage(TextureSettings* settings, u32 a, u32 b, u32 c, u32 out);
  bool AddProjectedShadowStage(TextureSettings* settings, u32 a, u32 b, u32 c, u32 out, u32 alpha, NGCColorOp op);
  bool AddDiffuseBumpStages(TextureSettings* settings);
  // Takes the next stage and loads the settings' texture into the next unit (none when the
  // units are used up); false when no stage is free.
  bool BeginStage(TextureSettings* settings, u32& stage, GXTexCoordID& coord, GXTexMapID& map);
  // Whether the settings' coordinates need a texture matrix and none is left.
  bool OutOfMatrices(const TextureSettings* settings) const;
  GXTexCoordID ConfigureTextureCoordinateGeneration(TextureSettings* settings, u32 stage);
  GXTexCoordID ConfigureBumpCoordinateGeneration(TextureSettings* settings);
  void SetKonst(u32 stage, u32 a, u32 b, u32 c) const;

  NiNGCTextureState m_kTextureState;
  u32 m_uiNumTexMaps = 0;
  u32 m_uiNumIndTextures = 0;
  u32 m_uiNumIndStages = 0;
  u32 m_uiNextTevStage = 0;
  u32 m_uiNumColorStages = 0;
  u32 m_uiLastIndTevStage = 0;
  u32 m_uiNextTlut = 0;
  TextureSettings m_akStaticTextures[MAX_STATIC];
  u32 m_uiNumStaticTextures = 0;
  u32 m_uiNumProjectedTextures = 0;
  u32 m_uiNextTexMatrix = 0;
  TextureSettings m_akProjectedLights[MAX_EFFECTS];
  u32 m_uiNumProjectedLights = 0;
  TextureSettings m_akProjectedShadows[MAX_EFFECTS];
  u32 m_uiNumProjectedShadows = 0;
  TextureSettings m_kEnvMap;
  bool m_bEnvMap = false;
  bool m_bSphereEnvMap = false;
  bool m_bDiffuseBump = false;
  u32 m_uiBumpTextureSet = 0;
  f32 m_fBumpScale = 0.0f;
  TextureSettings m_kFogMap;
  bool m_bFogMap = false;
  NiNGCAlphaState* m_pkAlphaState;
  Mtx m_kViewMatrix;
  Mtx m_kGeometryModelMatrix;
  u32 m_uiSentStages = NONE;
  u32 m_uiSentTexGens = NONE;
};
