#pragma once
// The texture stages a geometry is drawn with. This first version has one stage that passes
// the lit (or vertex) colour through; the texture maps' stages arrive with the textures.
#include "kit/system/NiMemObject.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"

class NiDynamicEffectState;
class NiNGCAlphaState;
class NiNGCRenderer;
class NiPropertyState;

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
  explicit NiNGCTexturePipeline(NiNGCAlphaState* alphaState) : m_pkAlphaState(alphaState) {}

  void SetState(NiNGCRenderer* renderer, NiPropertyState* properties, NiDynamicEffectState* effects,
                CMtxPtr view, u32 textureSets);
  void RestoreState();
  NiNGCTextureState& GetTextureState() { return m_kTextureState; }

 private:
  void SendStages();

  NiNGCAlphaState* m_pkAlphaState;
  NiNGCTextureState m_kTextureState;
  bool m_bStagesSent = false;
};
