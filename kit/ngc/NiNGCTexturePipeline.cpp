#include "kit/ngc/NiNGCTexturePipeline.h"

#include "kit/main/NiProperty.h"
#include "kit/main/NiTexturingProperty.h"

const GXCompare NiNGCTextureState::ms_testMap[8] = {GX_ALWAYS, GX_LESS,   GX_EQUAL,  GX_LEQUAL,
                                                    GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_NEVER};

void NiNGCTextureState::SetState(NiPropertyState* properties, u32) {
  const NiAlphaProperty* alpha = properties->GetAlpha();
  const u16 flags = alpha->GetFlags();
  if (flags & 0x0200) {
    m_eTest = ms_testMap[(flags >> 10) & 7];
    m_ucRef = alpha->GetTestRef();
    m_bZBeforeTexture = false;
  } else {
    m_eTest = GX_ALWAYS;
    m_ucRef = 0;
    m_bZBeforeTexture = alpha->GetAlphaFactor() == 1.0f && (flags & 1) == 0;
  }
  const NiTexturingProperty* texturing = properties->GetTexturing();
  m_uiApplyMode = texturing ? texturing->GetApplyMode() : 0;
  RestoreState();
}

void NiNGCTextureState::RestoreState() const {
  GXSetAlphaCompare(m_eTest, m_ucRef, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(m_bZBeforeTexture);
}

void NiNGCTexturePipeline::SendStages() {
  GXSetNumTexGens(0);
  GXSetNumIndStages(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  m_bStagesSent = true;
}

void NiNGCTexturePipeline::SetState(NiNGCRenderer*, NiPropertyState* properties, NiDynamicEffectState*, CMtxPtr,
                                    u32 textureSets) {
  m_kTextureState.SetState(properties, textureSets);
  if (!m_bStagesSent) SendStages();
}

void NiNGCTexturePipeline::RestoreState() {
  m_kTextureState.RestoreState();
  SendStages();
}
