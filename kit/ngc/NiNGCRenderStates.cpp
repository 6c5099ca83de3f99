#include "kit/ngc/NiNGCRenderStates.h"

#include "platform/floatcast.h"

const GXBlendFactor NiNGCAlphaState::ms_map[11] = {
    GX_BL_ONE,      GX_BL_ZERO,        GX_BL_SRCCLR,   GX_BL_INVSRCCLR,   GX_BL_DSTCLR, GX_BL_INVDSTCLR,
    GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_BL_SRCCLR,
};

void NiNGCAlphaState::Blend(GXBlendFactor src, GXBlendFactor dst) {
  if (m_bBlendEnabled && src == m_eSrcBlend && dst == m_eDstBlend) return;
  m_eSrcBlend = src;
  m_eDstBlend = dst;
  m_bBlendEnabled = true;
  GXSetBlendMode(GX_BM_BLEND, src, dst, GX_LO_NOOP);
}

void NiNGCAlphaState::SetState(const NiAlphaProperty* property) {
  const u16 flags = property->GetFlags();
  if (property->GetAlphaFactor() != 1.0f || (flags & 1) != 0) {
    if (property->GetAlphaFactor() == 1.0f)
      Blend(Map((flags >> 1) & 15, GX_BL_SRCALPHA), Map((flags >> 5) & 15, GX_BL_INVSRCALPHA));
    else
      Blend(ms_map[NiAlphaProperty::BLEND_SRCALPHA], ms_map[NiAlphaProperty::BLEND_INVSRCALPHA]);
  } else if (m_bBlendEnabled) {
    GXSetBlendMode(GX_BM_NONE, m_eSrcBlend, m_eDstBlend, GX_LO_NOOP);
    m_bBlendEnabled = false;
  }
}

void NiNGCAlphaState::SetSrcAlphaInvSrcAlpha() {
  Blend(GX_BL_SRCALPHA, GX_BL_INVSRCALPHA);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_FALSE);
}

void NiNGCAlphaState::RestoreState() {
  GXSetBlendMode(m_bBlendEnabled ? GX_BM_BLEND : GX_BM_NONE, m_eSrcBlend, m_eDstBlend, GX_LO_NOOP);
}

void NiNGCDitherState::SetState(const NiDitherProperty* property) {
  const bool dither = (property->GetFlags() & 1) != 0;
  if (dither == m_bDither) return;
  m_bDither = dither;
  GXSetDither(dither);
}

void NiNGCDitherState::SetDitherOff() {
  if (!m_bDither) return;
  m_bDither = false;
  GXSetDither(GX_FALSE);
}

void NiNGCDitherState::RestoreState() { GXSetDither(m_bDither); }

void NiNGCFogState::Send(GXFogType type) const {
  GXSetFog(type, m_fStart, m_fEnd, m_fNear, m_fFar, GXColor{m_aucColor[0], m_aucColor[1], m_aucColor[2], m_aucColor[3]});
}

void NiNGCFogState::SetState(const NiFogProperty* property, f32 nearValue, f32 farValue) {
  if ((property->GetFlags() & 1) == 0) {
    if (m_bFogOn) {
      m_bFogOn = false;
      Send(GX_FOG_NONE);
    }
    return;
  }
  bool changed = false;
  if (!m_bFogOn) {
    m_bFogOn = true;
    changed = true;
  }
  if (nearValue != m_fNear || farValue != m_fFar) {
    m_fNear = nearValue;
    m_fFar = farValue;
    changed = true;
  }
  m_fDepth = property->GetDepth();
  f32 start = nearValue, end = farValue;
  if (property->GetUseOwnRange()) {
    start = property->GetFogNear();
    end = property->GetFogFar();
  }
  const f32 r = m_fDepth * (end - start);
  if (end - r != m_fStart || end != m_fEnd) {
    m_fStart = end - r;
    m_fEnd = end;
    changed = true;
  }
  const NiColor& c = property->GetFogColor();
  const u8 rgb[3] = {FloatToColorByte(c.r), FloatToColorByte(c.g), FloatToColorByte(c.b)};
  for (int i = 0; i < 3; ++i) {
    if (rgb[i] != m_aucColor[i]) {
      m_aucColor[i] = rgb[i];
      changed = true;
    }
  }
  if (changed) Send(GX_FOG_PERSP_LIN);
}

void NiNGCFogState::SetFogOff() {
  if (!m_bFogOn) return;
  m_bFogOn = false;
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{m_aucColor[0], m_aucColor[1], m_aucColor[2], m_aucColor[3]});
}

void NiNGCFogState::RestoreState() { Send(m_bFogOn ? GX_FOG_PERSP_LIN : GX_FOG_NONE); }

const GXCullMode NiNGCStencilState::ms_aeDrawMap[4] = {GX_CULL_FRONT, GX_CULL_FRONT, GX_CULL_BACK, GX_CULL_NONE};

void NiNGCStencilState::SetState(const NiStencilProperty* property) {
  const u32 mode = (property->GetFlags() >> 10) & 3;
  if (mode == m_uiDrawMode) return;
  m_uiDrawMode = mode;
  GXSetCullMode(ms_aeDrawMap[mode]);
}

void NiNGCStencilState::RestoreState() { GXSetCullMode(ms_aeDrawMap[m_uiDrawMode]); }

const GXCompare NiNGCZBufferState::ms_aeZCompare[8] = {GX_ALWAYS, GX_LESS,   GX_EQUAL,  GX_LEQUAL,
                                                       GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_NEVER};

void NiNGCZBufferState::SetState(const NiZBufferProperty* property) {
  const u16 flags = property->GetFlags();
  const bool test = (flags & 1) != 0;
  const bool write = test && (flags & 2) != 0;
  const GXCompare compare = Map((flags >> 2) & 15);
  if (test == m_bZTest && write == m_bZWrite && compare == m_eZCompare) return;
  m_bZTest = test;
  m_bZWrite = write;
  m_eZCompare = compare;
  GXSetZMode(test, compare, write);
}

void NiNGCZBufferState::SetZBufferOff() {
  if (!m_bZTest && !m_bZWrite) return;
  m_bZTest = false;
  m_bZWrite = false;
  GXSetZMode(GX_FALSE, m_eZCompare, GX_FALSE);
}

void NiNGCZBufferState::SetZWrite(bool on) {
  if (on == m_bZWrite) return;
  m_bZWrite = on;
  GXSetZMode(m_bZTest, m_eZCompare, on);
}

void NiNGCZBufferState::SetZWriteOn() { SetZWrite(true); }

void NiNGCZBufferState::RestoreState() { GXSetZMode(m_bZTest, m_eZCompare, m_bZWrite); }
