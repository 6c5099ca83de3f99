// The calls that write commands, and the CPU-side objects and shadows they use.
#include <cmath>

#include "platform/gx/gxInternal.h"

namespace {
using namespace gxhost;
using C = GXHostCall;

// What the CPU side keeps of the state it sent: read back by the Get calls, and the vertex
// layout that checks immediate draws.
struct CpuShadow {
  f32 viewport[6] = {0, 0, 640, 480, 0, 1};
  u32 scissor[4] = {0, 0, 640, 480};
  u32 dispSrcHeight = 480;
  u32 vtxDesc[GX_VA_MAX_ATTR] = {};
  AttrFormat attrFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
  // The open immediate draw.
  bool inBegin = false;
  bool dropping = false;
  bool overrun = false;
  u32 expected = 0;
  u32 written = 0;
};
CpuShadow g_cpu;

u32 f(f32 v) { return bitsOf(v); }

// Vertex data of an immediate draw: counted against the layout, dropped after a refused
// GXBegin.
void vertexData(const u8* bytes, u32 count) {
  if (g_cpu.dropping) return;
  if (!g_cpu.inBegin) {
    refuse("vertex data outside GXBegin/GXEnd; dropped");
    return;
  }
  // The GPU reads as many bytes as GXBegin announced and the next as a command: data past
  // them would run into the command stream.
  if (count > g_cpu.expected - g_cpu.written) {
    if (!g_cpu.overrun) refuse("vertex data past the %u bytes GXBegin announced; dropped", g_cpu.expected);
    g_cpu.overrun = true;
    return;
  }
  g_cpu.written += count;
  putBytes(bytes, count);
}
void vertex8(u8 v) { vertexData(&v, 1); }
void vertex16(u16 v) {
  const u8 b[2] = {static_cast<u8>(v >> 8), static_cast<u8>(v)};
  vertexData(b, 2);
}
void vertex32(u32 v) {
  const u8 b[4] = {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
  vertexData(b, 4);
}

void matrixWords(u32* out, const f32 (*m)[4], u32 rows, u32 cols) {
  for (u32 r = 0; r < rows; ++r)
    for (u32 c = 0; c < cols; ++c) out[r * cols + c] = f(m[r][c]);
}
}  // namespace

namespace gxhost {
void resetCpuShadow() { g_cpu = CpuShadow{}; }
}  // namespace gxhost

void GXSetDrawSync(u16 token) { emit(C::GXSetDrawSync, {token}); }
void GXSetMisc(u32 token, u32 value) { emit(C::GXSetMisc, {token, value}); }

void GXClearVtxDesc() {
  for (u32& d : g_cpu.vtxDesc) d = GX_NONE;
  emit(C::GXClearVtxDesc, {});
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
  if (attr < GX_VA_MAX_ATTR) g_cpu.vtxDesc[attr] = type;
  emit(C::GXSetVtxDesc, {attr, type});
}

void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fracBits) {
  if (format < GX_MAX_VTXFMT && attr < GX_VA_MAX_ATTR) g_cpu.attrFmt[format][attr] = AttrFormat{count, type, fracBits};
  emit(C::GXSetVtxAttrFmt, {format, attr, count, type, fracBits});
}

void GXSetArray(GXAttr attr, const void* base, u8 stride, u32 count) {
  emit(C::GXSetArray, {attr, pointerHigh(base), pointerLow(base), stride, count});
}

void GXInvalidateVtxCache() { emit(C::GXInvalidateVtxCache, {}); }

void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertexCount) {
  if (g_cpu.inBegin || g_cpu.dropping) {
    refuse("GXBegin inside GXBegin/GXEnd; the open draw is ended");
    GXEnd();
  }
  const char* problem = nullptr;
  const u32 size = format < GX_MAX_VTXFMT ? vertexSize(g_cpu.vtxDesc, g_cpu.attrFmt[format], &problem) : 0;
  const u8 code = static_cast<u8>(primitive & 0xF8);
  const bool known = isPrimitive(code) && (primitive & 7) == 0;
  if (!known || !size) {
    refuse("GXBegin refused: %s", !known ? "unknown primitive" : problem ? problem : "unknown vertex format");
    g_cpu.dropping = true;
    return;
  }
  // The GPU starts a draw once all of it is in the FIFO: a larger one could never start.
  const u32 bytes = size * vertexCount;
  const u32 capacity = fifoCapacity();
  if (!recordingList() && capacity != 0 && 3 + u64(bytes) > capacity) {
    refuse("GXBegin refused: a draw of %u bytes does not fit the FIFO", 3 + bytes);
    g_cpu.dropping = true;
    return;
  }
  put8(static_cast<u8>(code | format));
  put16(vertexCount);
  g_cpu.inBegin = true;
  g_cpu.overrun = false;
  g_cpu.expected = bytes;
  g_cpu.written = 0;
}

void GXEnd() {
  if (g_cpu.dropping) {
    g_cpu.dropping = false;
    return;
  }
  if (!g_cpu.inBegin) {
    refuse("GXEnd without GXBegin");
    return;
  }
  g_cpu.inBegin = false;
  if (g_cpu.written == g_cpu.expected) return;
  // Pad a short draw so that the commands after it are read as commands.
  refuse("GXEnd: %u bytes of vertex data where %u were expected", g_cpu.written, g_cpu.expected);
  for (; g_cpu.written < g_cpu.expected; ++g_cpu.written) put8(0);
}

void GXPosition3f32(f32 x, f32 y, f32 z) { vertex32(f(x)), vertex32(f(y)), vertex32(f(z)); }
void GXPosition2f32(f32 x, f32 y) { vertex32(f(x)), vertex32(f(y)); }
void GXPosition3s16(s16 x, s16 y, s16 z) { vertex16(static_cast<u16>(x)), vertex16(static_cast<u16>(y)), vertex16(static_cast<u16>(z)); }
void GXPosition2s16(s16 x, s16 y) { vertex16(static_cast<u16>(x)), vertex16(static_cast<u16>(y)); }
void GXPosition3u16(u16 x, u16 y, u16 z) { vertex16(x), vertex16(y), vertex16(z); }
void GXPosition1x16(u16 index) { vertex16(index); }
void GXPosition1x8(u8 index) { vertex8(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { vertex32(f(x)), vertex32(f(y)), vertex32(f(z)); }
void GXNormal3s16(s16 x, s16 y, s16 z) { vertex16(static_cast<u16>(x)), vertex16(static_cast<u16>(y)), vertex16(static_cast<u16>(z)); }
void GXNormal1x16(u16 index) { vertex16(index); }
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) { vertex32(u32(r) << 24 | u32(g) << 16 | u32(b) << 8 | a); }
void GXColor1u32(u32 rgba) { vertex32(rgba); }
void GXColor1x16(u16 index) { vertex16(index); }
void GXTexCoord2f32(f32 s, f32 t) { vertex32(f(s)), vertex32(f(t)); }
void GXTexCoord2s16(s16 s, s16 t) { vertex16(static_cast<u16>(s)), vertex16(static_cast<u16>(t)); }
void GXTexCoord2u16(u16 s, u16 t) { vertex16(s), vertex16(t); }
void GXTexCoord1x16(u16 index) { vertex16(index); }
void GXMatrixIndex1x8(u8 index) { vertex8(index); }

void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id) {
  u32 w[13];
  matrixWords(w, mtx, 3, 4);
  w[12] = id;
  emitState(C::GXLoadPosMtxImm, w, 13);
}

void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id) {
  u32 w[10];
  matrixWords(w, mtx, 3, 3);
  w[9] = id;
  emitState(C::GXLoadNrmMtxImm, w, 10);
}

void GXLoadTexMtxImm(const f32 mtx[][4], u32 id, GXTexMtxType type) {
  u32 w[14] = {};
  matrixWords(w, mtx, type == GX_MTX2x4 ? 2 : 3, 4);
  w[12] = id;
  w[13] = type;
  emitState(C::GXLoadTexMtxImm, w, 14);
}

void GXSetCurrentMtx(u32 id) { emit(C::GXSetCurrentMtx, {id}); }

void GXSetProjection(const f32 mtx[4][4], GXProjectionType type) {
  u32 w[17];
  matrixWords(w, mtx, 4, 4);
  w[16] = type;
  emitState(C::GXSetProjection, w, 17);
}

void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
  const f32 v[6] = {left, top, width, height, nearZ, farZ};
  for (int i = 0; i < 6; ++i) g_cpu.viewport[i] = v[i];
  emit(C::GXSetViewport, {f(left), f(top), f(width), f(height), f(nearZ), f(farZ)});
}

void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field) {
  const f32 jitteredTop = field == 0 ? top - 0.5f : top;
  const f32 v[6] = {left, jitteredTop, width, height, nearZ, farZ};
  for (int i = 0; i < 6; ++i) g_cpu.viewport[i] = v[i];
  emit(C::GXSetViewportJitter, {f(left), f(top), f(width), f(height), f(nearZ), f(farZ), field});
}

void GXGetViewportv(f32 viewport[6]) {
  for (int i = 0; i < 6; ++i) viewport[i] = g_cpu.viewport[i];
}

void GXSetScissor(u32 left, u32 top, u32 width, u32 height) {
  g_cpu.scissor[0] = left, g_cpu.scissor[1] = top, g_cpu.scissor[2] = width, g_cpu.scissor[3] = height;
  emit(C::GXSetScissor, {left, top, width, height});
}

void GXGetScissor(u32* left, u32* top, u32* width, u32* height) {
  if (left) *left = g_cpu.scissor[0];
  if (top) *top = g_cpu.scissor[1];
  if (width) *width = g_cpu.scissor[2];
  if (height) *height = g_cpu.scissor[3];
}

void GXSetNumChans(u8 count) { emit(C::GXSetNumChans, {count}); }
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn) {
  emit(C::GXSetChanCtrl, {chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn});
}
void GXSetChanAmbColor(GXChannelID chan, GXColor color) { emit(C::GXSetChanAmbColor, {chan, packColor(color)}); }
void GXSetChanMatColor(GXChannelID chan, GXColor color) { emit(C::GXSetChanMatColor, {chan, packColor(color)}); }

void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z) { light->pos[0] = x, light->pos[1] = y, light->pos[2] = z; }
void GXInitLightDir(GXLightObj* light, f32 x, f32 y, f32 z) { light->dir[0] = x, light->dir[1] = y, light->dir[2] = z; }
void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
  light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
  light->k[0] = k0, light->k[1] = k1, light->k[2] = k2;
}
// The angular coefficients of a spot cone: 1 along the axis falling to 0 at the cut-off
// angle (degrees) in the function's shape; a cut-off outside (0, 90] or no function turns
// the cone off (coefficients 1, 0, 0).
void GXInitLightSpot(GXLightObj* light, f32 cutoff, GXSpotFn fn) {
  light->spotCutoff = cutoff;
  light->spotFn = fn;
  f32 a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
  if (cutoff > 0.0f && cutoff <= 90.0f && fn != GX_SP_OFF) {
    const f32 cr = std::cos(cutoff * 3.14159265f / 180.0f);
    const f32 d = (1.0f - cr) * (1.0f - cr);
    switch (fn) {
      case GX_SP_FLAT: a0 = -1000.0f * cr, a1 = 1000.0f, a2 = 0.0f; break;
      case GX_SP_COS: a0 = -cr / (1.0f - cr), a1 = 1.0f / (1.0f - cr), a2 = 0.0f; break;
      case GX_SP_COS2: a0 = 0.0f, a1 = -cr / (1.0f - cr), a2 = 1.0f / (1.0f - cr); break;
      case GX_SP_SHARP: a0 = cr * (cr - 2.0f) / d, a1 = 2.0f / d, a2 = -1.0f / d; break;
      case GX_SP_RING1: a0 = -4.0f * cr / d, a1 = 4.0f * (1.0f + cr) / d, a2 = -4.0f / d; break;
      case GX_SP_RING2: a0 = 1.0f - 2.0f * cr * cr / d, a1 = 4.0f * cr / d, a2 = -2.0f / d; break;
      default: break;
    }
  }
  light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
}

void GXLoadLightObjImm(const GXLightObj* light, GXLightID id) {
  const GXLightObj& l = *light;
  emit(C::GXLoadLightObjImm, {packColor(l.color), f(l.pos[0]), f(l.pos[1]), f(l.pos[2]), f(l.dir[0]), f(l.dir[1]),
                              f(l.dir[2]), f(l.a[0]), f(l.a[1]), f(l.a[2]), f(l.k[0]), f(l.k[1]), f(l.k[2]),
                              f(l.spotCutoff), l.spotFn, id});
}

void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap) {
  *obj = GXTexObj{};
  obj->image = image;
  obj->width = width;
  obj->height = height;
  obj->format = format;
  obj->wrapS = wrapS;
  obj->wrapT = wrapT;
  obj->mipmap = mipmap;
  // Filtering as a texture that has not been given its level of detail yet.
  obj->minFilter = mipmap ? GX_LIN_MIP_LIN : GX_LINEAR;
  obj->magFilter = GX_LINEAR;
  obj->maxLod = mipmap ? 10.0f : 0.0f;
}

void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlut) {
  GXInitTexObj(obj, image, width, height, static_cast<GXTexFmt>(format), wrapS, wrapT, mipmap);
  obj->colorIndexed = 1;
  obj->tlut = tlut;
}

void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod, f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso) {
  obj->minFilter = minFilter;
  obj->magFilter = magFilter;
  obj->minLod = minLod;
  obj->maxLod = maxLod;
  obj->lodBias = lodBias;
  obj->biasClamp = biasClamp;
  obj->edgeLod = edgeLod;
  obj->maxAniso = maxAniso;
}

void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map) {
  const GXTexObj& t = *obj;
  emit(C::GXLoadTexObj, {pointerHigh(t.image), pointerLow(t.image), t.width, t.height, t.format, t.wrapS, t.wrapT, t.mipmap,
                         t.colorIndexed, t.tlut, t.minFilter, t.magFilter, f(t.minLod), f(t.maxLod), f(t.lodBias),
                         t.biasClamp, t.edgeLod, t.maxAniso, map});
}

void GXInitTlutObj(GXTlutObj* tlut, const void* data, GXTlutFmt format, u16 entries) {
  tlut->data = data;
  tlut->format = format;
  tlut->entries = entries;
}

void GXLoadTlut(const GXTlutObj* tlut, u32 name) {
  emit(C::GXLoadTlut, {pointerHigh(tlut->data), pointerLow(tlut->data), tlut->format, tlut->entries, name});
}

void GXInvalidateTexAll() { emit(C::GXInvalidateTexAll, {}); }
void GXSetNumTexGens(u8 count) { emit(C::GXSetNumTexGens, {count}); }
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx) {
  emit(C::GXSetTexCoordGen2, {dst, func, src, mtx, normalize, postMtx});
}

void GXSetNumTevStages(u8 count) { emit(C::GXSetNumTevStages, {count}); }
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID chan) { emit(C::GXSetTevOrder, {stage, coord, map, chan}); }
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
  emit(C::GXSetTevColorIn, {stage, a, b, c, d});
}
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
  emit(C::GXSetTevAlphaIn, {stage, a, b, c, d});
}
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
  emit(C::GXSetTevColorOp, {stage, op, bias, scale, clamp, out});
}
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out) {
  emit(C::GXSetTevAlphaOp, {stage, op, bias, scale, clamp, out});
}

void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
  // Colour and alpha of the first stage come from the rasterised colour, of later ones from
  // the previous stage.
  const GXTevColorArg c = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
  const GXTevAlphaArg a = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
  switch (mode) {
    case GX_MODULATE:
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, c, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO);
      break;
    case GX_DECAL:
      GXSetTevColorIn(stage, c, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a);
      break;
    case GX_BLEND:
      GXSetTevColorIn(stage, c, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, a, GX_CA_ZERO);
      break;
    case GX_REPLACE:
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
      break;
    default:  // pass the colour through
      GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, c);
      GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, a);
      break;
  }
  GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevColor(GXTevRegID reg, GXColor color) { emit(C::GXSetTevColor, {reg, packColor(color)}); }
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 c) {
  emit(C::GXSetTevColorS10, {reg, static_cast<u32>(c.r), static_cast<u32>(c.g), static_cast<u32>(c.b), static_cast<u32>(c.a)});
}
void GXSetTevKColor(GXTevKColorID id, GXColor color) { emit(C::GXSetTevKColor, {id, packColor(color)}); }
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) { emit(C::GXSetTevKColorSel, {stage, sel}); }
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) { emit(C::GXSetTevKAlphaSel, {stage, sel}); }
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) { emit(C::GXSetTevSwapMode, {stage, rasSel, texSel}); }
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue, GXTevColorChan alpha) {
  emit(C::GXSetTevSwapModeTable, {table, red, green, blue, alpha});
}
void GXSetNumIndStages(u8 count) { emit(C::GXSetNumIndStages, {count}); }
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map) { emit(C::GXSetIndTexOrder, {stage, coord, map}); }
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT) {
  emit(C::GXSetIndTexCoordScale, {stage, scaleS, scaleT});
}
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 mtx[2][3], s8 scaleExp) {
  emit(C::GXSetIndTexMtx, {id, f(mtx[0][0]), f(mtx[0][1]), f(mtx[0][2]), f(mtx[1][0]), f(mtx[1][1]), f(mtx[1][2]),
                           static_cast<u32>(static_cast<s32>(scaleExp))});
}
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias, GXIndTexMtxID mtx, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool utcLod, GXIndTexAlphaSel alphaSel) {
  emit(C::GXSetTevIndirect, {stage, indStage, format, bias, mtx, wrapS, wrapT, addPrev, utcLod, alphaSel});
}
void GXSetTevDirect(GXTevStageID stage) {
  GXSetTevIndirect(stage, GX_INDTEXSTAGE0, GX_ITF_8, GX_ITB_NONE, GX_ITM_OFF, GX_ITW_OFF, GX_ITW_OFF, GX_FALSE, GX_FALSE, GX_ITBA_OFF);
}

void GXSetBlendMode(GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op) { emit(C::GXSetBlendMode, {mode, src, dst, op}); }
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
  emit(C::GXSetAlphaCompare, {comp0, ref0, op, comp1, ref1});
}
void GXSetZMode(GXBool enable, GXCompare func, GXBool update) { emit(C::GXSetZMode, {enable, func, update}); }
void GXSetZCompLoc(GXBool beforeTexture) { emit(C::GXSetZCompLoc, {beforeTexture}); }
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
  emit(C::GXSetFog, {type, f(startZ), f(endZ), f(nearZ), f(farZ), packColor(color)});
}
void GXSetDither(GXBool dither) { emit(C::GXSetDither, {dither}); }
void GXSetCullMode(GXCullMode mode) { emit(C::GXSetCullMode, {mode}); }
void GXSetColorUpdate(GXBool update) { emit(C::GXSetColorUpdate, {update}); }
void GXSetAlphaUpdate(GXBool update) { emit(C::GXSetAlphaUpdate, {update}); }
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat) { emit(C::GXSetPixelFmt, {pixelFormat, depthFormat}); }
void GXSetLineWidth(u8 width, u32 texOffset) { emit(C::GXSetLineWidth, {width, texOffset}); }
void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio) { emit(C::GXSetFieldMode, {fieldMode, halfAspectRatio}); }

void GXSetCopyClear(GXColor color, u32 depth) { emit(C::GXSetCopyClear, {packColor(color), depth}); }

void GXSetCopyFilter(GXBool antiAlias, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7]) {
  // Sample positions four to a word, then the filter's seven taps.
  u32 w[10] = {antiAlias};
  for (u32 i = 0; i < 24; ++i) w[1 + i / 4] |= u32(samplePattern ? samplePattern[i / 2][i % 2] : 6) << (24 - 8 * (i % 4));
  w[7] = verticalFilter;
  for (u32 i = 0; i < 7; ++i) w[8 + i / 4] |= u32(vfilter ? vfilter[i] : 0) << (24 - 8 * (i % 4));
  emitState(C::GXSetCopyFilter, w, 10);
}

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height) {
  g_cpu.dispSrcHeight = height;
  emit(C::GXSetDispCopySrc, {left, top, width, height});
}
void GXSetDispCopyDst(u16 width, u16 lines) { emit(C::GXSetDispCopyDst, {width, lines}); }

u32 GXSetDispCopyYScale(f32 scale) {
  emit(C::GXSetDispCopyYScale, {f(scale)});
  if (!(scale > 0.0f)) return 0;
  return static_cast<u32>(static_cast<f32>(g_cpu.dispSrcHeight) * scale);
}

void GXSetDispCopyGamma(GXGamma gamma) { emit(C::GXSetDispCopyGamma, {gamma}); }
void GXCopyDisp(void* dest, GXBool clear) { emit(C::GXCopyDisp, {pointerHigh(dest), pointerLow(dest), clear}); }
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) { emit(C::GXSetTexCopySrc, {left, top, width, height}); }
void GXSetTexCopyDst(u16 width, u16 height, u32 format, GXBool mipmap) { emit(C::GXSetTexCopyDst, {width, height, format, mipmap}); }
void GXCopyTex(void* dest, GXBool clear) { emit(C::GXCopyTex, {pointerHigh(dest), pointerLow(dest), clear}); }
