#pragma once
// Host stand-in for the console's graphics processor library (GX), headless. Calls write
// commands into the command FIFO given to GXInit, in the console's byte order (big-endian):
// draws as the GPU reads them (primitive code OR vertex format, a 16-bit vertex count, then
// each vertex's attribute data, direct or as indices), state as host-defined register
// loads. A simulated GPU executes the FIFO up to the CPU's flushed write position, stopping
// at an armed break point, and applies each command to its register state; display lists
// and vertex arrays are read when the GPU executes them, not when they are submitted.
// What the GPU executes can be recorded for tests (calls with their arguments, decoded
// vertices). Draws are rasterised into the embedded frame buffer by a deterministic software
// rasteriser (the same stream gives the same pixels on every host); display and texture
// copies write it out.
#include "platform/gx/gxRenderMode.h"
#include "platform/types.h"

typedef u8 GXBool;
#define GX_TRUE 1
#define GX_FALSE 0
#define GX_ENABLE 1
#define GX_DISABLE 0

struct GXColor {
  u8 r, g, b, a;
};
struct GXColorS10 {
  s16 r, g, b, a;
};

// ---- Enumerations (values as the GPU takes them) ----------------------------------------
enum GXPrimitive : u8 {
  GX_QUADS = 0x80,
  GX_TRIANGLES = 0x90,
  GX_TRIANGLESTRIP = 0x98,
  GX_TRIANGLEFAN = 0xA0,
  GX_LINES = 0xA8,
  GX_LINESTRIP = 0xB0,
  GX_POINTS = 0xB8,
};
enum GXVtxFmt : u32 { GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3, GX_VTXFMT4, GX_VTXFMT5, GX_VTXFMT6, GX_VTXFMT7, GX_MAX_VTXFMT };
typedef GXVtxFmt _GXVtxFmt;
enum GXAttr : u32 {
  GX_VA_PNMTXIDX = 0,
  GX_VA_TEX0MTXIDX = 1,  // to GX_VA_TEX7MTXIDX = 8
  GX_VA_POS = 9,
  GX_VA_NRM = 10,
  GX_VA_CLR0 = 11,
  GX_VA_CLR1 = 12,
  GX_VA_TEX0 = 13,  // to GX_VA_TEX7 = 20
  GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7,
  GX_VA_NBT = 25,  // normal, binormal and tangent in the normal's place
  GX_VA_MAX_ATTR = 26,
  GX_VA_NULL = 0xFF,
};
enum GXAttrType : u32 { GX_NONE = 0, GX_DIRECT = 1, GX_INDEX8 = 2, GX_INDEX16 = 3 };
enum GXCompCnt : u32 {
  GX_POS_XY = 0, GX_POS_XYZ = 1,
  GX_NRM_XYZ = 0, GX_NRM_NBT = 1, GX_NRM_NBT3 = 2,
  GX_CLR_RGB = 0, GX_CLR_RGBA = 1,
  GX_TEX_S = 0, GX_TEX_ST = 1,
};
enum GXCompType : u32 {
  GX_U8 = 0, GX_S8 = 1, GX_U16 = 2, GX_S16 = 3, GX_F32 = 4,
  GX_RGB565 = 0, GX_RGB8 = 1, GX_RGBX8 = 2, GX_RGBA4 = 3, GX_RGBA6 = 4, GX_RGBA8 = 5,
};
// Matrix memory addresses.
enum : u32 {
  GX_PNMTX0 = 0, GX_PNMTX1 = 3, GX_PNMTX2 = 6,  // ... GX_PNMTX9 = 27
  GX_TEXMTX0 = 30,                              // GX_TEXMTXn = 30 + 3n, n < 10
  GX_IDENTITY = 60,
  GX_PTTEXMTX0 = 64,  // GX_PTTEXMTXn = 64 + 3n, n < 20
  GX_PTIDENTITY = 125,
};
enum GXTexMtxType : u32 { GX_MTX3x4 = 0, GX_MTX2x4 = 1 };
enum GXProjectionType : u32 { GX_PERSPECTIVE = 0, GX_ORTHOGRAPHIC = 1 };
enum GXTexCoordID : u32 { GX_TEXCOORD0, GX_TEXCOORD1, GX_TEXCOORD2, GX_TEXCOORD3, GX_TEXCOORD4, GX_TEXCOORD5, GX_TEXCOORD6, GX_TEXCOORD7, GX_MAX_TEXCOORD, GX_TEXCOORD_NULL = 0xFF };
enum GXTexMapID : u32 { GX_TEXMAP0, GX_TEXMAP1, GX_TEXMAP2, GX_TEXMAP3, GX_TEXMAP4, GX_TEXMAP5, GX_TEXMAP6, GX_TEXMAP7, GX_MAX_TEXMAP, GX_TEXMAP_NULL = 0xFF };
enum GXChannelID : u32 { GX_COLOR0 = 0, GX_COLOR1 = 1, GX_ALPHA0 = 2, GX_ALPHA1 = 3, GX_COLOR0A0 = 4, GX_COLOR1A1 = 5, GX_COLOR_ZERO = 6, GX_ALPHA_BUMP = 7, GX_ALPHA_BUMPN = 8, GX_COLOR_NULL = 0xFF };
enum GXTexGenType : u32 { GX_TG_MTX3x4 = 0, GX_TG_MTX2x4 = 1, GX_TG_BUMP0 = 2 /* to GX_TG_BUMP7 = 9 */, GX_TG_SRTG = 10 };
enum GXTexGenSrc : u32 { GX_TG_POS = 0, GX_TG_NRM = 1, GX_TG_BINRM = 2, GX_TG_TANGENT = 3, GX_TG_TEX0 = 4 /* to GX_TG_TEX7 = 11 */, GX_TG_TEXCOORD0 = 12, GX_TG_COLOR0 = 19, GX_TG_COLOR1 = 20 };
enum GXTevStageID : u32 { GX_TEVSTAGE0 = 0, GX_MAX_TEVSTAGE = 16 };
typedef GXTevStageID _GXTevStageID;
enum GXTevColorArg : u32 { GX_CC_CPREV, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1, GX_CC_C2, GX_CC_A2, GX_CC_TEXC, GX_CC_TEXA, GX_CC_RASC, GX_CC_RASA, GX_CC_ONE, GX_CC_HALF, GX_CC_KONST, GX_CC_ZERO };
enum GXTevAlphaArg : u32 { GX_CA_APREV, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_TEXA, GX_CA_RASA, GX_CA_KONST, GX_CA_ZERO };
enum GXTevOp : u32 { GX_TEV_ADD = 0, GX_TEV_SUB = 1 };
enum GXTevBias : u32 { GX_TB_ZERO = 0, GX_TB_ADDHALF = 1, GX_TB_SUBHALF = 2 };
enum GXTevScale : u32 { GX_CS_SCALE_1 = 0, GX_CS_SCALE_2 = 1, GX_CS_SCALE_4 = 2, GX_CS_DIVIDE_2 = 3 };
enum GXTevRegID : u32 { GX_TEVPREV = 0, GX_TEVREG0 = 1, GX_TEVREG1 = 2, GX_TEVREG2 = 3 };
enum GXTevKColorID : u32 { GX_KCOLOR0, GX_KCOLOR1, GX_KCOLOR2, GX_KCOLOR3, GX_MAX_KCOLOR };
// Constant selections: 0x00-0x07 fixed fractions (1, 7/8 ... 1/8), 0x0C + k constant colour
// k, then red, green, blue and alpha of constant k at 0x10 + k, 0x14 + k, 0x18 + k, 0x1C + k.
enum GXTevKColorSel : u32 { GX_TEV_KCSEL_1 = 0x00, GX_TEV_KCSEL_K0 = 0x0C, GX_TEV_KCSEL_K1 = 0x0D, GX_TEV_KCSEL_K2 = 0x0E, GX_TEV_KCSEL_K3 = 0x0F, GX_TEV_KCSEL_K0_R = 0x10, GX_TEV_KCSEL_K0_A = 0x1C };
enum GXTevKAlphaSel : u32 { GX_TEV_KASEL_1 = 0x00, GX_TEV_KASEL_K0_R = 0x10, GX_TEV_KASEL_K0_A = 0x1C, GX_TEV_KASEL_K1_A = 0x1D, GX_TEV_KASEL_K2_A = 0x1E, GX_TEV_KASEL_K3_A = 0x1F };
enum GXTevMode : u32 { GX_MODULATE = 0, GX_DECAL = 1, GX_BLEND = 2, GX_REPLACE = 3, GX_PASSCLR = 4 };
enum GXTevSwapSel : u32 { GX_TEV_SWAP0, GX_TEV_SWAP1, GX_TEV_SWAP2, GX_TEV_SWAP3, GX_MAX_TEVSWAP };
enum GXTevColorChan : u32 { GX_CH_RED = 0, GX_CH_GREEN = 1, GX_CH_BLUE = 2, GX_CH_ALPHA = 3 };
enum GXIndTexStageID : u32 { GX_INDTEXSTAGE0, GX_INDTEXSTAGE1, GX_INDTEXSTAGE2, GX_INDTEXSTAGE3, GX_MAX_INDTEXSTAGE };
enum GXIndTexScale : u32 { GX_ITS_1 = 0, GX_ITS_2, GX_ITS_4, GX_ITS_8, GX_ITS_16, GX_ITS_32, GX_ITS_64, GX_ITS_128, GX_ITS_256 };
enum GXIndTexMtxID : u32 { GX_ITM_OFF = 0, GX_ITM_0 = 1, GX_ITM_1 = 2, GX_ITM_2 = 3 };
enum GXIndTexFormat : u32 { GX_ITF_8 = 0, GX_ITF_5 = 1, GX_ITF_4 = 2, GX_ITF_3 = 3 };
enum GXIndTexBiasSel : u32 { GX_ITB_NONE = 0, GX_ITB_S, GX_ITB_T, GX_ITB_ST, GX_ITB_U, GX_ITB_SU, GX_ITB_TU, GX_ITB_STU };
enum GXIndTexWrap : u32 { GX_ITW_OFF = 0 };
enum GXIndTexAlphaSel : u32 { GX_ITBA_OFF = 0 };
enum GXBlendMode : u32 { GX_BM_NONE = 0, GX_BM_BLEND = 1, GX_BM_LOGIC = 2, GX_BM_SUBTRACT = 3 };
enum GXBlendFactor : u32 {
  GX_BL_ZERO = 0, GX_BL_ONE = 1, GX_BL_SRCCLR = 2, GX_BL_INVSRCCLR = 3, GX_BL_SRCALPHA = 4,
  GX_BL_INVSRCALPHA = 5, GX_BL_DSTALPHA = 6, GX_BL_INVDSTALPHA = 7, GX_BL_DSTCLR = 2, GX_BL_INVDSTCLR = 3,
};
enum GXLogicOp : u32 { GX_LO_CLEAR = 0, GX_LO_COPY = 3, GX_LO_NOOP = 5, GX_LO_SET = 15 };
enum GXCompare : u32 { GX_NEVER, GX_LESS, GX_EQUAL, GX_LEQUAL, GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS };
enum GXAlphaOp : u32 { GX_AOP_AND, GX_AOP_OR, GX_AOP_XOR, GX_AOP_XNOR };
enum GXCullMode : u32 { GX_CULL_NONE = 0, GX_CULL_FRONT = 1, GX_CULL_BACK = 2, GX_CULL_ALL = 3 };
enum GXFogType : u32 { GX_FOG_NONE = 0, GX_FOG_PERSP_LIN = 2, GX_FOG_ORTHO_LIN = 10 };
enum GXPixelFmt : u32 { GX_PF_RGB8_Z24 = 0, GX_PF_RGBA6_Z24 = 1, GX_PF_RGB565_Z16 = 2 };
enum GXZFmt16 : u32 { GX_ZC_LINEAR = 0, GX_ZC_NEAR = 1, GX_ZC_MID = 2, GX_ZC_FAR = 3 };
enum GXTexFmt : u32 {
  GX_TF_I4 = 0, GX_TF_I8 = 1, GX_TF_IA4 = 2, GX_TF_IA8 = 3, GX_TF_RGB565 = 4, GX_TF_RGB5A3 = 5,
  GX_TF_RGBA8 = 6, GX_TF_CMPR = 14,
};
enum GXCITexFmt : u32 { GX_TF_C4 = 8, GX_TF_C8 = 9, GX_TF_C14X2 = 10 };
enum GXTlutFmt : u32 { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };
enum GXTlut : u32 { GX_TLUT0 = 0, GX_MAX_TLUT = 16 };
enum GXTexWrapMode : u32 { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };
enum GXTexFilter : u32 { GX_NEAR, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LIN_MIP_NEAR, GX_NEAR_MIP_LIN, GX_LIN_MIP_LIN };
enum GXAnisotropy : u32 { GX_ANISO_1 = 0, GX_ANISO_2 = 1, GX_ANISO_4 = 2 };
enum GXColorSrc : u32 { GX_SRC_REG = 0, GX_SRC_VTX = 1 };
enum GXLightID : u32 {
  GX_LIGHT_NULL = 0, GX_LIGHT0 = 0x01, GX_LIGHT1 = 0x02, GX_LIGHT2 = 0x04, GX_LIGHT3 = 0x08,
  GX_LIGHT4 = 0x10, GX_LIGHT5 = 0x20, GX_LIGHT6 = 0x40, GX_LIGHT7 = 0x80,
};
typedef GXLightID _GXLightID;
enum GXDiffuseFn : u32 { GX_DF_NONE = 0, GX_DF_SIGN = 1, GX_DF_CLAMP = 2 };
enum GXAttnFn : u32 { GX_AF_SPEC = 0, GX_AF_SPOT = 1, GX_AF_NONE = 2 };
enum GXSpotFn : u32 { GX_SP_OFF, GX_SP_FLAT, GX_SP_COS, GX_SP_COS2, GX_SP_SHARP, GX_SP_RING1, GX_SP_RING2 };
enum GXGamma : u32 { GX_GM_1_0 = 0, GX_GM_1_7 = 1, GX_GM_2_2 = 2 };
enum GXMiscToken : u32 { GX_MT_XF_FLUSH = 1, GX_MT_DL_SAVE_CONTEXT = 2, GX_MT_ABORT_WAIT_COPYOUT = 3 };

// ---- Objects filled on the CPU and loaded by a call --------------------------------------
struct GXFifoObj {
  u8* base;
  u32 size;
};
struct GXTexObj {
  const void* image;
  u16 width, height;
  u32 format;
  u32 wrapS, wrapT;
  u8 mipmap;
  u8 colorIndexed;
  u32 tlut;
  u32 minFilter, magFilter;
  f32 minLod, maxLod, lodBias;
  u8 biasClamp, edgeLod;
  u32 maxAniso;
};
struct GXTlutObj {
  const void* data;
  u32 format;
  u16 entries;
};
struct GXLightObj {
  GXColor color;
  f32 pos[3];
  f32 dir[3];
  f32 a[3];  // angular attenuation
  f32 k[3];  // distance attenuation
  f32 spotCutoff;
  u32 spotFn;
};

// ---- FIFO, GPU progress and synchronisation ------------------------------------------------
// The FIFO is the caller's memory (32-byte aligned, a multiple of 32 bytes); GXInit also sets
// every register to its reset value.
GXFifoObj* GXInit(void* base, u32 size);
GXFifoObj* GXGetCPUFifo();
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr);
// Hands what was written to the GPU, which runs until it has caught up or reaches the break
// point.
void GXFlush();
// Flushes and waits until the GPU has executed everything written before; a GPU held at a
// break point is waited for retrace by retrace (whose callbacks can release it).
void GXDrawDone();
// Drops everything the GPU has not executed yet and disarms the break point.
void GXAbortFrame();
typedef void (*GXBreakPtCallback)(void);
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback);
// The GPU stops before the command at the address (a FIFO position) and raises the
// break-point interrupt; arming it again, elsewhere or at the same place, lets it go on.
void GXEnableBreakPt(void* address);
void GXDisableBreakPt();
// The token becomes readable once the GPU has executed everything before it.
void GXSetDrawSync(u16 token);
u16 GXReadDrawSync();
void GXSetMisc(u32 token, u32 value);

// ---- Vertices --------------------------------------------------------------------------------
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt format, GXAttr attr, GXCompCnt count, GXCompType type, u8 fracBits);
// Arrays are the CPU's own memory: their 16- and 32-bit values are in host order (a colour
// as the 32-bit value red << 24 | green << 16 | blue << 8 | alpha). The host needs the
// element count to refuse indices past the array.
void GXSetArray(GXAttr attr, const void* base, u8 stride, u32 count);
void GXInvalidateVtxCache();
void GXBegin(GXPrimitive primitive, GXVtxFmt format, u16 vertexCount);
void GXEnd();
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal1x16(u16 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor1u32(u32 rgba);
void GXColor1x16(u16 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord1x16(u16 index);
void GXMatrixIndex1x8(u8 index);

// ---- Display lists ---------------------------------------------------------------------------
// Commands go into the list (32-byte aligned, size a multiple of 32) instead of the FIFO until
// the end call, which pads the list to 32 bytes and returns its size (0 when it overflowed).
void GXBeginDisplayList(void* list, u32 size);
u32 GXEndDisplayList();
void GXCallDisplayList(const void* list, u32 size);

// ---- Transforms ------------------------------------------------------------------------------
void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id);
void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id);
void GXLoadTexMtxImm(const f32 mtx[][4], u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);
void GXSetProjection(const f32 mtx[4][4], GXProjectionType type);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
// Field 0 (lower) moves the viewport down half a line.
void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field);
// Left, top, width, height, near, far as last set.
void GXGetViewportv(f32 viewport[6]);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXGetScissor(u32* left, u32* top, u32* width, u32* height);

// ---- Lighting ----------------------------------------------------------------------------------
void GXSetNumChans(u8 count);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask, GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightPos(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightDir(GXLightObj* light, f32 x, f32 y, f32 z);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightAttn(GXLightObj* light, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightSpot(GXLightObj* light, f32 cutoff, GXSpotFn fn);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// ---- Textures ----------------------------------------------------------------------------------
void GXInitTexObj(GXTexObj* obj, const void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, u32 tlut);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod, f32 lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXInitTlutObj(GXTlutObj* tlut, const void* data, GXTlutFmt format, u16 entries);
void GXLoadTlut(const GXTlutObj* tlut, u32 name);
void GXInvalidateTexAll();
// Bytes of a texture of the size and format in the GPU's tiles, with its mipmap levels.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);
void GXSetNumTexGens(u8 count);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize, u32 postMtx);
inline void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx) {
  GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}

// ---- Texture environment -------------------------------------------------------------------
void GXSetNumTevStages(u8 count);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID chan);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp, GXTevRegID out);
// The inputs and operations of one of the usual stage set-ups, as the calls above.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue, GXTevColorChan alpha);
void GXSetNumIndStages(u8 count);
void GXSetIndTexOrder(GXIndTexStageID stage, GXTexCoordID coord, GXTexMapID map);
void GXSetIndTexCoordScale(GXIndTexStageID stage, GXIndTexScale scaleS, GXIndTexScale scaleT);
void GXSetIndTexMtx(GXIndTexMtxID id, const f32 mtx[2][3], s8 scaleExp);
void GXSetTevIndirect(GXTevStageID stage, GXIndTexStageID indStage, GXIndTexFormat format, GXIndTexBiasSel bias, GXIndTexMtxID mtx, GXIndTexWrap wrapS, GXIndTexWrap wrapT, GXBool addPrev, GXBool utcLod, GXIndTexAlphaSel alphaSel);
void GXSetTevDirect(GXTevStageID stage);

// ---- Pixel engine ----------------------------------------------------------------------------
void GXSetBlendMode(GXBlendMode mode, GXBlendFactor src, GXBlendFactor dst, GXLogicOp op);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetZMode(GXBool enable, GXCompare func, GXBool update);
void GXSetZCompLoc(GXBool beforeTexture);
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetDither(GXBool dither);
void GXSetCullMode(GXCullMode mode);
void GXSetColorUpdate(GXBool update);
void GXSetAlphaUpdate(GXBool update);
void GXSetPixelFmt(GXPixelFmt pixelFormat, GXZFmt16 depthFormat);
// Width in sixths of a pixel.
void GXSetLineWidth(u8 width, u32 texOffset);
void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio);

// ---- Copies out of the embedded frame buffer -------------------------------------------------
void GXSetCopyClear(GXColor color, u32 depth);
void GXSetCopyFilter(GXBool antiAlias, const u8 samplePattern[12][2], GXBool verticalFilter, const u8 vfilter[7]);
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 lines);
// Returns the lines the display copy writes for the source height at this scale.
u32 GXSetDispCopyYScale(f32 scale);
void GXSetDispCopyGamma(GXGamma gamma);
// The source rectangle into the external frame buffer, two bytes a pixel (luma, then the
// pair's blue or red difference); with clear the source rectangle then takes the copy-clear
// colour, and its depth too while depth writes are on.
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetTexCopyDst(u16 width, u16 height, u32 format, GXBool mipmap);
// RGBA8, RGB565, RGB5A3, I8, IA8 and I4 (intensity as the luma) are written on the host;
// other formats are reported and skipped.
void GXCopyTex(void* dest, GXBool clear);
// Writes one pixel of the embedded frame buffer at once, outside the command stream.
void GXPokeARGB(u16 x, u16 y, u32 argb);

// ---- Host-only: what the GPU executed -------------------------------------------------------
// Every call that reaches the GPU, in the order the GPU executes it.
enum class GXHostCall : u16 {
  GXSetMisc, GXClearVtxDesc, GXSetVtxDesc, GXSetVtxAttrFmt, GXSetArray, GXInvalidateVtxCache,
  GXLoadPosMtxImm, GXLoadNrmMtxImm, GXLoadTexMtxImm, GXSetCurrentMtx, GXSetProjection,
  GXSetViewport, GXSetViewportJitter, GXSetScissor,
  GXSetNumChans, GXSetChanCtrl, GXSetChanAmbColor, GXSetChanMatColor, GXLoadLightObjImm,
  GXLoadTexObj, GXLoadTlut, GXInvalidateTexAll, GXSetNumTexGens, GXSetTexCoordGen2,
  GXSetNumTevStages, GXSetTevOrder, GXSetTevColorIn, GXSetTevAlphaIn, GXSetTevColorOp,
  GXSetTevAlphaOp, GXSetTevColor, GXSetTevColorS10, GXSetTevKColor, GXSetTevKColorSel,
  GXSetTevKAlphaSel, GXSetTevSwapMode, GXSetTevSwapModeTable, GXSetNumIndStages,
  GXSetIndTexOrder, GXSetIndTexCoordScale, GXSetIndTexMtx, GXSetTevIndirect,
  GXSetBlendMode, GXSetAlphaCompare, GXSetZMode, GXSetZCompLoc, GXSetFog, GXSetDither,
  GXSetCullMode, GXSetColorUpdate, GXSetAlphaUpdate, GXSetPixelFmt, GXSetLineWidth,
  GXSetFieldMode, GXSetCopyClear, GXSetCopyFilter, GXSetDispCopySrc, GXSetDispCopyDst,
  GXSetDispCopyYScale, GXSetDispCopyGamma, GXCopyDisp, GXSetTexCopySrc, GXSetTexCopyDst,
  GXCopyTex, GXSetDrawSync, GXDrawDone, GXCallDisplayList,
  Draw,  // a primitive with its vertices
  Count
};
constexpr u32 GX_HOST_MAX_ARGS = 20;

struct GXHostEvent {
  GXHostCall call;
  // A state call that set what its register already held (nothing changed).
  bool unchanged;
  u8 argCount;
  // Arguments as 32-bit words in call order (floats by their bits, pointers as two words,
  // high first; structures field by field).
  u32 args[GX_HOST_MAX_ARGS];
  // Draws: the primitive code, vertex format and the vertices' place in the vertex record.
  u8 primitive;
  u8 format;
  u32 firstVertex;
  u32 vertexCount;
};

// One vertex as the GPU decoded it (indices resolved, fixed point scaled); attributes the
// vertex lacks are zero.
struct GXHostVertex {
  u32 matrixIndex;
  f32 position[3];
  f32 normal[3];
  f32 binormal[3];
  f32 tangent[3];
  u32 color[2];  // red << 24 | green << 16 | blue << 8 | alpha
  f32 texCoord[8][2];
};

// Recording is off until switched on (a long run would grow without end).
void GXHostSetRecording(BOOL on);
void GXHostClearRecording();
const GXHostEvent* GXHostGetEvents(u32* count);
const GXHostVertex* GXHostGetVertices(u32* count);
const char* GXHostCallName(GXHostCall call);
// The words the GPU last received for a state call with the given leading key arguments
// (stage, channel, matrix ...; unused keys 0). False when it never received one.
BOOL GXHostGetRegister(GXHostCall call, u32 key0, u32 key1, u32* words, u32* count);
GXColor GXHostGetTevKColor(GXTevKColorID id);
// Malformed command streams the GPU refused, and the last refusal's message.
u32 GXHostGetErrorCount();
const char* GXHostGetLastError();
// The embedded frame buffer: 640 x 528 pixels, red << 24 | green << 16 | blue << 8 | alpha.
constexpr u32 GX_HOST_EFB_WIDTH = 640;
constexpr u32 GX_HOST_EFB_HEIGHT = 528;
u32 GXHostGetEfbPixel(u32 x, u32 y);
// The exact colours (width x lines, as above) the last display copy wrote into an external
// frame buffer, or null when none did or the buffer was written over since.
const u32* GXHostGetDisplayCopy(const void* xfb, u32* width, u32* lines);
// Writes pixels (rows stride apart) as an RGB PNG file, alpha dropped; false with a report
// when it cannot.
BOOL GXHostWritePng(const char* path, const u32* pixels, u32 width, u32 height, u32 stride);
// A rectangle of the embedded frame buffer as a PNG file.
BOOL GXHostDumpEfb(const char* path, u32 left, u32 top, u32 width, u32 height);
// Draws triangles through the reference pixel loop, which decodes the state at every pixel,
// instead of the specialised one (the same pixels, slower): for tests that compare the two.
void GXHostSetReferenceRaster(BOOL on);
// Tiles of the frame buffer are drawn on this many threads (the same pixels for any
// count); 0 returns to the default: the machine's cores, but 1 under QV_FIXED_TIME=1. The
// program asks for QV_GX_THREADS's count.
constexpr u32 GX_HOST_MAX_THREADS = 64;
void GXHostSetThreads(u32 count);
// For tests: at most this many worker threads start, the next start failing as when the system
// refuses a thread (~0u: no limit). A draw whose workers do not start is drawn on the calling
// thread, with one report, until another count is asked for.
void GXHostSetWorkerStartLimit(u32 workers);
// A headless run needs pixels only for the frames someone keeps. With a filter set, the GPU
// asks it before each draw and copy; while it answers no, draws are dropped and copies only
// clear. A display copy is complete unless its frame lost work to the filter (a dropped draw,
// or a texture read that a dropped copy should have written). No filter: every pixel is drawn.
typedef BOOL (*GXHostPixelFilter)();
void GXHostSetPixelFilter(GXHostPixelFilter filter);
// False when the display copy last written to xfb is missing work the filter dropped.
BOOL GXHostDisplayCopyComplete(const void* xfb);
// Back to the state before GXInit (no FIFO, no callback, nothing recorded).
void GXHostReset();
