// Screen textures: pixel rectangles drawn as quads in frame-buffer coordinates with the base
// map of their texturing property, over whatever the frame holds.
#include <algorithm>

#include "kit/ngc/NiNGCColor.h"
#include "kit/ngc/NiNGCRenderer.h"
#include "kit/renderer/NiScreenTexture.h"

namespace {

// A rectangle cut to the frame buffer, with its texel offset moved by what was cut away.
struct ClippedRect {
  s32 x0, y0, x1, y1;
  f32 s0, t0;
  u32 color;
};

bool niClip(const NiScreenTexture::ScreenRect& r, s32 width, s32 height, ClippedRect& out) {
  const s32 x = r.m_sPixLeft < 0 ? r.m_sPixLeft + width : r.m_sPixLeft;
  const s32 y = r.m_sPixTop < 0 ? r.m_sPixTop + height : r.m_sPixTop;
  out.x0 = std::clamp(x, 0, width);
  out.y0 = std::clamp(y, 0, height);
  out.x1 = std::clamp(x + s32(r.m_usPixWidth), 0, width);
  out.y1 = std::clamp(y + s32(r.m_usPixHeight), 0, height);
  if (out.x1 <= out.x0 || out.y1 <= out.y0) return false;
  out.s0 = static_cast<f32>(r.m_usTexLeft + (out.x0 - x));
  out.t0 = static_cast<f32>(r.m_usTexTop + (out.y0 - y));
  out.color = NiNGCPackColor(r.m_kColor);
  return true;
}

}  // namespace

void NiNGCRenderer::Do_RenderScreenTexture(NiScreenTexture* screen) {
  if (!screen || screen->GetNumScreenRects() == 0 || !m_pkRenderMode) return;
  NiTexturingProperty* texturing = screen->GetTexturingProperty();
  const NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  NiTexture* texture = base ? base->GetTexture() : nullptr;
  // The texel scale needs the texture's size: without one there is nothing to draw.
  if (!texture || texture->GetWidth() == 0 || texture->GetHeight() == 0) return;
  const s32 width = std::min<s32>(m_pkRenderMode->fbWidth, GX_HOST_EFB_WIDTH);
  const s32 height = std::min<s32>(m_pkRenderMode->efbHeight, GX_HOST_EFB_HEIGHT);
  u32 visible = 0;
  for (u32 i = 0; i < screen->GetNumScreenRects(); ++i) {
    ClippedRect c;
    visible += niClip(screen->GetScreenRect(i), width, height, c);
  }
  if (visible == 0) return;

  const bool colors = texturing->GetApplyMode() != NiTexturingProperty::APPLY_REPLACE;
  m_pkLightState->SetLightOffMaterialSource(colors);
  m_pkAlphaState->SetSrcAlphaInvSrcAlpha();
  m_pkFogState->SetFogOff();
  m_pkDitherState->SetDitherOff();
  m_pkZBufferState->SetZBufferOff();
  m_kScreenPropertyState.SetProperty(texturing);
  m_pkTexturePipeline->SetState(this, &m_kScreenPropertyState, nullptr, m_kModelViewMatrix, 1);
  m_kScreenPropertyState.SetProperty(NiTexturingProperty::GetDefault());

  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_U16, 0);
  if (colors) GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXLoadNrmMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
  Mtx44 projection;
  C_MTXOrtho(projection, static_cast<f32>(m_pkRenderMode->efbHeight - 1), 0.0f, 0.0f,
             static_cast<f32>(m_pkRenderMode->fbWidth), 0.0f, 1.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);

  const f32 sScale = 1.0f / static_cast<f32>(texture->GetWidth());
  const f32 tScale = 1.0f / static_cast<f32>(texture->GetHeight());
  const u16 top = static_cast<u16>(m_pkRenderMode->efbHeight);
  auto vertex = [&](s32 x, s32 y, u32 color, f32 s, f32 t) {
    GXPosition3u16(static_cast<u16>(x), static_cast<u16>(top - y), 0);
    if (colors) GXColor1u32(color);
    GXTexCoord2f32(s * sScale, t * tScale);
  };
  // Quads in commands whose vertex count fits 16 bits.
  constexpr u32 kQuadsPerCommand = 0xFFFF / 4;
  u32 next = 0;
  while (visible > 0) {
    const u32 run = std::min(visible, kQuadsPerCommand);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<u16>(4 * run));
    for (u32 emitted = 0; emitted < run; ++next) {
      ClippedRect c;
      if (!niClip(screen->GetScreenRect(next), width, height, c)) continue;
      const f32 w = static_cast<f32>(c.x1 - c.x0), h = static_cast<f32>(c.y1 - c.y0);
      vertex(c.x0, c.y0, c.color, c.s0, c.t0);
      vertex(c.x0, c.y1, c.color, c.s0, c.t0 + h);
      vertex(c.x1, c.y1, c.color, c.s0 + w, c.t0 + h);
      vertex(c.x1, c.y0, c.color, c.s0 + w, c.t0);
      ++emitted;
    }
    GXEnd();
    visible -= run;
  }

  if (m_bOrtho) {
    C_MTXOrtho(projection, m_fFrustumTop, m_fFrustumBottom, m_fFrustumLeft, m_fFrustumRight, m_fNearPlane,
               m_fFarPlane);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
  } else {
    C_MTXFrustum(projection, m_fFrustumTop * m_fNearPlane, m_fFrustumBottom * m_fNearPlane,
                 m_fFrustumLeft * m_fNearPlane, m_fFrustumRight * m_fNearPlane, m_fNearPlane, m_fFarPlane);
    GXSetProjection(projection, GX_PERSPECTIVE);
  }
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
}
