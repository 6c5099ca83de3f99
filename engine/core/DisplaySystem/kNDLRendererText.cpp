// Debug line strips and the console's error text, drawn with the graphics processor directly;
// both hand the kit its cached states back afterwards.
#include <algorithm>
#include <cmath>

#include "engine/core/DisplaySystem/kNDLRenderer.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

void identityMatrices() {
  Mtx identity;
  PSMTXIdentity(identity);
  GXLoadPosMtxImm(identity, GX_PNMTX0);
  GXLoadNrmMtxImm(identity, GX_PNMTX0);
  GXSetCurrentMtx(GX_PNMTX0);
}

void orthographic(f32 width, f32 height) {
  Mtx44 projection;
  C_MTXOrtho(projection, 0.0f, height, 0.0f, width, 0.0f, 100.0f);
  GXSetProjection(projection, GX_ORTHOGRAPHIC);
}

// No blending, fog, dither, culling or depth; every alpha passes.
void flatStates() {
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
  GXSetDither(GX_FALSE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetZCompLoc(GX_TRUE);
}

// A polyline header holds its point count as a float: only a whole number within the points
// left is a count; anything else ends the list.
bool polylineCount(float header, u32 left, u32& count) {
  if (!(header >= 0.0f) || header > static_cast<float>(left) || std::floor(header) != header) return false;
  count = static_cast<u32>(header);
  return true;
}

}  // namespace

void kNDLRenderer::renderLines(const ktBuffer<kVectorF2, 16>& points, const kColour& colour) {
  const f32 w = static_cast<f32>(getBackBufferWidth()), h = static_cast<f32>(getBackBufferHeight());
  const GXRenderModeObj* mode = GetRenderMode();
  if (mode && mode->field_rendering)
    GXSetViewportJitter(0.0f, 0.0f, w, h, 0.0f, 1.0f, VIGetNextField());
  else
    GXSetViewport(0.0f, 0.0f, w, h, 0.0f, 1.0f);
  orthographic(w, h);
  identityMatrices();
  flatStates();
  const GXColor c{colour.getRedB(), colour.getGreenB(), colour.getBlueB(), colour.getAlphaB()};
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetChanMatColor(GX_COLOR0A0, c);
  GXSetChanAmbColor(GX_COLOR0A0, c);
  GXSetNumTexGens(0);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
  DCFlushRange(points.getRaw(), points.getCount() * static_cast<u32>(sizeof(kVectorF2)));

  u32 i = 0;
  const u32 total = points.getCount();
  while (i < total) {
    u32 n = 0;
    if (!polylineCount(points[i].x, total - i - 1, n)) break;
    const kVectorF2* p = &points[i + 1];
    if (n >= 2) {
      GXBegin(GX_LINESTRIP, GX_VTXFMT0, static_cast<u16>(std::min<u32>(n, 0xFFFF)));
      for (u32 k = 0; k < n && k < 0xFFFF; ++k) GXPosition2f32(p[k].x + 0.5f, p[k].y + 0.5f);
      GXEnd();
    }
    if (n >= 1) {
      // The last point again as a dot, so a one-point polyline shows.
      GXBegin(GX_POINTS, GX_VTXFMT0, 1);
      GXPosition2f32(p[n - 1].x + 0.5f, p[n - 1].y + 0.5f);
      GXEnd();
    }
    i += n + 1;
  }
  RestoreStates();
}

void kNDLRenderer::renderText(const char* text, u32 x, u32 y, const kColour&) {
  orthographic(640.0f, 480.0f);
  identityMatrices();
  flatStates();
  GXSetNumChans(0);
  GXSetNumTexGens(1);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_RED, GX_CH_GREEN, GX_CH_BLUE, GX_CH_ALPHA);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_S16, 0);
  // Without its font (the buffer could not be had) nothing is drawn; the kit's states return.
  if (text && m_pFontBuffer)
    DrawString(x, y, text, static_cast<OSFontHeader*>(m_pFontBuffer), static_cast<s32>(getBackBufferWidth()),
               static_cast<s32>(getBackBufferHeight()));
  RestoreStates();
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}

namespace {

bool endsWord(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The pixel width of the word starting at text.
s32 wordWidth(const char* text) {
  s32 width = 0;
  for (const char* p = text; !endsWord(*p);) {
    void* image = nullptr;
    s32 cellX = 0, cellY = 0, glyphWidth = 0;
    p = OSGetFontTexture(p, &image, &cellX, &cellY, &glyphWidth);
    width += glyphWidth;
  }
  return width;
}

}  // namespace

void DrawString(u32 x, u32 y, const char* text, OSFontHeader* font, s32 screenWidth, s32 screenHeight) {
  if (!text || !font) return;
  const s32 left = screenWidth / 10, top = screenHeight / 10, right = screenWidth - screenWidth / 10;
  const s32 startX = std::max(static_cast<s32>(std::min<u32>(x, 0x7FFFFFFF)), left);
  s32 penX = startX;
  s32 penY = std::max(static_cast<s32>(std::min<u32>(y, 0x7FFFFFFF)), top);
  bool wordStart = true;
  for (const char* p = text; *p;) {
    if (*p == '\n') {
      penX = startX;
      penY += font->leading;
      wordStart = true;
      ++p;
      continue;
    }
    if (*p == ' ' || *p == '\t') wordStart = true;
    if (wordStart && !endsWord(*p)) {
      if (penX + wordWidth(p) > right) {
        penX = startX;
        penY += font->leading;
      }
      wordStart = false;
    }
    void* image = nullptr;
    s32 cellX = 0, cellY = 0, glyphWidth = 0;
    const char* next = OSGetFontTexture(p, &image, &cellX, &cellY, &glyphWidth);
    if (image) {
      GXTexObj texture;
      GXInitTexObj(&texture, image, font->sheetWidth, font->sheetHeight, static_cast<GXTexFmt>(font->sheetFormat),
                   GX_CLAMP, GX_CLAMP, GX_FALSE);
      GXInitTexObjLOD(&texture, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
      GXLoadTexObj(&texture, GX_TEXMAP0);
      Mtx scale;
      PSMTXIdentity(scale);
      scale[0][0] = 1.0f / static_cast<f32>(font->sheetWidth);
      scale[1][1] = 1.0f / static_cast<f32>(font->sheetHeight);
      GXLoadTexMtxImm(scale, GX_TEXMTX0, GX_MTX2x4);
      GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
      DrawCell(penX, penY, cellX, cellY, font);
    }
    penX += glyphWidth;
    p = next;
  }
}

void DrawCell(int x, int y, int cellX, int cellY, OSFontHeader* font) {
  const int w = font->cellWidth, h = font->cellHeight;
  auto s16v = [](int v) { return static_cast<s16>(std::clamp(v, -32768, 32767)); };
  GXBegin(GX_QUADS, GX_VTXFMT0, 4);
  GXPosition3s16(s16v(x), s16v(y), 0);
  GXTexCoord2s16(s16v(cellX), s16v(cellY));
  GXPosition3s16(s16v(x + w), s16v(y), 0);
  GXTexCoord2s16(s16v(cellX + w), s16v(cellY));
  GXPosition3s16(s16v(x + w), s16v(y + h), 0);
  GXTexCoord2s16(s16v(cellX + w), s16v(cellY + h));
  GXPosition3s16(s16v(x), s16v(y + h), 0);
  GXTexCoord2s16(s16v(cellX), s16v(cellY + h));
  GXEnd();
}
