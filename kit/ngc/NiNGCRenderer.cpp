#include "kit/ngc/NiNGCRenderer.h"

#include <algorithm>
#include <cstring>

#include "kit/main/NiDynamicEffect.h"
#include "kit/ngc/NiNGCBltSourceData.h"
#include "kit/ngc/NiNGCGeometryData.h"
#include "kit/ngc/NiNGCSourceTextureData.h"
#include "kit/ngc/NiNGCTextureData.h"
#include "kit/renderer/NiPixelData.h"
#include "platform/floatcast.h"
#include "platform/mem/mem.h"
#include "platform/vi/vi.h"

NiImplementRTTI(NiNGCRenderer, NiRenderer);

const GXAttr NiNGCRenderer::ms_aeTextureAttrs[8] = {GX_VA_TEX0, GX_VA_TEX1, GX_VA_TEX2, GX_VA_TEX3,
                                                     GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7};
NiNGCRenderer::RenderQueue NiNGCRenderer::ms_kRenderQueue;
OSThreadQueue NiNGCRenderer::ms_WaitingOSThreads;
void* NiNGCRenderer::ms_pvFIFO = nullptr;
void* NiNGCRenderer::ms_pvFB0Addr = nullptr;
void* NiNGCRenderer::ms_pvFB1Addr = nullptr;
void* NiNGCRenderer::ms_pvFBCopy = nullptr;
void* NiNGCRenderer::ms_pvFBDisplay = nullptr;
bool NiNGCRenderer::ms_bEFBDestAlpha = false;
bool NiNGCRenderer::ms_bRenderBPSet = false;
bool NiNGCRenderer::ms_bRenderBPWait = false;
bool NiNGCRenderer::ms_bRenderBPGo = false;
u16 NiNGCRenderer::ms_usNewToken = 1;
u16 NiNGCRenderer::ms_usLastToken = 0;
u32 NiNGCRenderer::ms_uiFrameID = 0;
NiTPrimitiveArray<NiNGCGeometryData*>* NiNGCRenderer::ms_pkPurgedGeometry = nullptr;
bool NiNGCRenderer::ms_turnOffBlackScreen = false;

// ---- Render queue ---------------------------------------------------------------------------

void NiNGCRenderer::RenderQueue::EnQueue(const RenderQItem* item) {
  if (IsEmpty()) {
    m_usBack = 0;
    m_usFront = 0;
  } else {
    m_usBack = static_cast<u16>((m_usBack + 1) % SIZE);
    if (m_usBack == m_usFront) OSPanic(__FILE__, __LINE__, "NiNGCRenderer RenderQueue Overflow");
  }
  m_akItems[m_usBack] = *item;
}

void NiNGCRenderer::RenderQueue::DeQueue() {
  if (IsEmpty()) OSPanic(__FILE__, __LINE__, "NiNGCRenderer RenderQueue Underflow");
  if (m_usFront == m_usBack) m_usBack = SIZE;
  else m_usFront = static_cast<u16>((m_usFront + 1) % SIZE);
}

const NiNGCRenderer::RenderQItem& NiNGCRenderer::RenderQueue::Front() const {
  if (IsEmpty()) OSPanic(__FILE__, __LINE__, "NiNGCRenderer RenderQueue Empty");
  return m_akItems[m_usFront];
}

u32 NiNGCRenderer::RenderQueue::GetCount() const {
  if (IsEmpty()) return 0;
  return m_usBack >= m_usFront ? m_usBack - m_usFront + 1u : m_usBack + 6u - m_usFront;
}

// ---- Construction and set-up ----------------------------------------------------------------

NiNGCRenderer::NiNGCRenderer() { InitToDefault(); }

NiNGCRenderer* NiNGCRenderer::GetRenderer() {
  return NiDynamicCast(NiNGCRenderer, NiRenderer::GetRenderer());
}

void NiNGCRenderer::InitToDefault() {
  m_pkAlphaState = nullptr;
  m_pkDitherState = nullptr;
  m_pkFogState = nullptr;
  m_pkLightState = nullptr;
  m_pkStencilState = nullptr;
  m_pkTexturePipeline = nullptr;
  m_pkZBufferState = nullptr;
  m_bWireframe = false;
  m_bBatchActive = false;
  C_MTXIdentity(m_kModelViewMatrix);
  C_MTXIdentity(m_kViewMatrix);
  std::memset(m_aucBackgroundColor, 0, sizeof m_aucBackgroundColor);
  m_uiDepthClear = 0xFFFFFF;
  m_fFarPlane = 1.0f;
  m_fNearPlane = 0.0f;
  m_fFrustumLeft = m_fFrustumRight = m_fFrustumTop = m_fFrustumBottom = 0.0f;
  m_bOrtho = false;
  m_uiBackBufferWidth = m_uiBackBufferHeight = 0;
  m_pkTargetTextureData = nullptr;
  m_pkRenderMode = nullptr;
  m_uiXFBLines = 0;
  m_bPreserveEFBOnCopy = false;
  m_bClearEnabled = false;
  m_bTexturePipelineFlag = true;
  m_uiRendererFlags = 0x469;
  m_ucPositionQuantShift = 5;
  m_spDefaultRenderTargetGroup = nullptr;
  m_pkCurrentRenderTargetGroup = nullptr;
  m_pvScreenShotWork = nullptr;
  ms_pkPurgedGeometry = nullptr;
  ms_pvFIFO = ms_pvFB0Addr = ms_pvFB1Addr = ms_pvFBCopy = ms_pvFBDisplay = nullptr;
  ms_kRenderQueue = RenderQueue();
  ms_bEFBDestAlpha = ms_bRenderBPSet = ms_bRenderBPWait = ms_bRenderBPGo = false;
  ms_usNewToken = 1;
  ms_usLastToken = 0;
  ms_uiFrameID = 0;
  ms_turnOffBlackScreen = false;
}

void NiNGCRenderer::Initialize(u32 width, u32 height, const GXRenderModeObj* mode, bool initVI, bool black) {
  m_pvScreenShotWork = _NiMalloc(0x2000, 32, this, __FILE__, __LINE__);
  ms_turnOffBlackScreen = false;
  m_fFarPlane = 1.0f;
  m_fNearPlane = 0.0f;
  m_fViewportLeft = m_fViewportWidth = m_fViewportTop = m_fViewportHeight = 0.0f;
  m_pkTargetTextureData = nullptr;
  C_MTXIdentity(m_kModelViewMatrix);
  C_MTXIdentity(m_kViewMatrix);
  m_uiRendererFlags = 0x469;
  m_bWireframe = m_bPreserveEFBOnCopy = m_bClearEnabled = false;
  m_bTexturePipelineFlag = true;
  m_uiDepthClear = 0xFFFFFF;
  ms_bEFBDestAlpha = ms_bRenderBPSet = ms_bRenderBPWait = ms_bRenderBPGo = false;
  ms_usLastToken = 0;
  ms_usNewToken = 1;
  ms_uiFrameID = 0;

  m_pkAlphaState = new (this, __FILE__, __LINE__) NiNGCAlphaState;
  m_pkDitherState = new (this, __FILE__, __LINE__) NiNGCDitherState;
  m_pkFogState = new (this, __FILE__, __LINE__) NiNGCFogState;
  m_pkLightState = new (this, __FILE__, __LINE__) NiNGCLightState;
  m_pkStencilState = new (this, __FILE__, __LINE__) NiNGCStencilState;
  m_pkTexturePipeline = new (this, __FILE__, __LINE__) NiNGCTexturePipeline(m_pkAlphaState);
  m_pkZBufferState = new (this, __FILE__, __LINE__) NiNGCZBufferState(true);

  m_spScreenAlpha = new (this, __FILE__, __LINE__) NiAlphaProperty;
  m_spScreenAlpha->SetAlphaBlending(true);
  m_kScreenPropertyState.SetProperty(m_spScreenAlpha);

  ms_pkPurgedGeometry = new (this, __FILE__, __LINE__) NiTPrimitiveArray<NiNGCGeometryData*>(10, 10);

  if (initVI) VIInit();
  if (!mode) {
    switch (VIGetTvFormat()) {
      case VI_NTSC: mode = &GXNtsc480IntDf; break;
      case VI_PAL: mode = &GXPal528IntDf; break;
      case VI_MPAL: mode = &GXMpal480IntDf; break;
      default:
        // Keep the message, and show the picture in the most common mode rather than none.
        std::strncpy(ms_acErrorString, "Invalid VI mode detected.", sizeof ms_acErrorString - 1);
        ms_acErrorString[sizeof ms_acErrorString - 1] = '\0';
        mode = &GXNtsc480IntDf;
        break;
    }
  }
  m_pkRenderMode = mode;
  m_uiBackBufferWidth = mode ? mode->fbWidth : width;
  m_uiBackBufferHeight = mode ? mode->xfbHeight : height;
  SCREENSHOTSetRenderModeObj(mode);
  VIConfigure(mode);

  ms_pvFIFO = MEMAllocFromExpHeapEx(s_kOSMemory_MEM1HeapHandle, ms_uiFIFOSize, 32);
  DCInvalidateRange(ms_pvFIFO, ms_uiFIFOSize);
  GXInit(ms_pvFIFO, ms_uiFIFOSize);

  GXSetMisc(GX_MT_XF_FLUSH, 0);
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  GXSetScissor(0, 0, mode->fbWidth, mode->efbHeight);
  GXSetDispCopySrc(0, 0, mode->fbWidth, mode->efbHeight);
  m_uiXFBLines = GXSetDispCopyYScale(static_cast<f32>(mode->xfbHeight) / static_cast<f32>(mode->efbHeight));
  GXSetDispCopyDst(mode->fbWidth, static_cast<u16>(m_uiXFBLines));
  GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
  GXSetPixelFmt(mode->aa ? GX_PF_RGB565_Z16 : ms_bEFBDestAlpha ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
  GXSetFieldMode(mode->field_rendering, mode->xfbHeight < mode->viHeight);
  GXSetCullMode(GX_CULL_FRONT);
  GXSetLineWidth(6, 0);

  for (GXVtxFmt format : {GX_VTXFMT0, GX_VTXFMT1}) {
    GXSetVtxAttrFmt(format, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    if (format == GX_VTXFMT0) GXSetVtxAttrFmt(format, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    else GXSetVtxAttrFmt(format, GX_VA_NBT, GX_NRM_NBT, GX_F32, 0);
    GXSetVtxAttrFmt(format, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    for (GXAttr attr : ms_aeTextureAttrs) GXSetVtxAttrFmt(format, attr, GX_TEX_ST, GX_F32, 0);
  }

  m_uiXFBSize = ((mode->fbWidth + 15u) & ~15u) * m_uiXFBLines * 2;
  ms_pvFB0Addr = _NiMalloc(m_uiXFBSize, 32, this, __FILE__, __LINE__);
  ms_pvFB1Addr = _NiMalloc(m_uiXFBSize, 32, this, __FILE__, __LINE__);
  DCFlushRange(ms_pvFB0Addr, m_uiXFBSize);
  DCFlushRange(ms_pvFB1Addr, m_uiXFBSize);
  ms_pvFBDisplay = ms_pvFB0Addr;
  ms_pvFBCopy = ms_pvFB1Addr;

  SetBackgroundColor(NiColor::BLACK);
  GXCopyDisp(ms_pvFB0Addr, GX_TRUE);
  GXCopyDisp(ms_pvFB0Addr, GX_TRUE);
  GXFlush();
  VISetNextFrameBuffer(ms_pvFB0Addr);
  VISetBlack(black);
  VIFlush();
  VIWaitForRetrace();
  VIWaitForRetrace();

  OSInitThreadQueue(&ms_WaitingOSThreads);
  VISetPreRetraceCallback(&VIPreCallback);
  VISetPostRetraceCallback(&VIPostCallback);
  GXSetBreakPtCallback(&BPCallback);

  // The quantisation registers need no set-up on the host: quantised values are packed
  // explicitly.
  m_ucPositionQuantShift = 5;

  m_spDefaultRenderTargetGroup = NiRenderTargetGroup::Create(this, 1, this);
  const NiPixelFormat backFormat =
      mode->aa ? NiPixelFormat::CreateFromRGBAMasks(16, 0x1F, 0x7E0, 0xF800, 0)
      : ms_bEFBDestAlpha ? NiPixelFormat::CreateFromRGBAMasks(24, 0x3F, 0xFC0, 0x3F000, 0xFC0000)
                         : NiPixelFormat::CreateFromRGBAMasks(24, 0xFF, 0xFF00, 0xFF0000, 0);
  auto* data = new (this, __FILE__, __LINE__) NiNGCRenderedTexture2DBufferRendererData(backFormat, nullptr);
  m_spDefaultRenderTargetGroup->AttachBuffer(
      Ni2DBuffer::Create(this, m_uiBackBufferWidth, m_uiBackBufferHeight, data), 0, 0);
  m_pkCurrentRenderTargetGroup = nullptr;
}

NiNGCRenderer::~NiNGCRenderer() {
  DestroyMaps();
  if (m_pkAlphaState) {
    VISetPreRetraceCallback(nullptr);
    VISetPostRetraceCallback(nullptr);
    GXSetBreakPtCallback(nullptr);
    GXAbortFrame();
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
  }
  ms_kRenderQueue.RemoveAll();
  DeferredFree(true);
  delete ms_pkPurgedGeometry;
  ms_pkPurgedGeometry = nullptr;
  delete m_pkAlphaState;
  delete m_pkDitherState;
  delete m_pkFogState;
  delete m_pkLightState;
  delete m_pkStencilState;
  delete m_pkTexturePipeline;
  delete m_pkZBufferState;
  if (ms_pvFIFO) MEMFreeToExpHeap(s_kOSMemory_MEM1HeapHandle, ms_pvFIFO);
  ms_pvFIFO = nullptr;
  _NiFree(ms_pvFB0Addr);
  _NiFree(ms_pvFB1Addr);
  ms_pvFB0Addr = ms_pvFB1Addr = ms_pvFBCopy = ms_pvFBDisplay = nullptr;
  _NiFree(m_pvScreenShotWork);
  m_spDefaultRenderTargetGroup = nullptr;
  m_spScreenAlpha = nullptr;
}

void NiNGCRenderer::RestoreStates() {
  if (!m_pkAlphaState) return;  // nothing cached before Initialize
  m_pkAlphaState->RestoreState();
  m_pkFogState->RestoreState();
  m_pkDitherState->RestoreState();
  m_pkStencilState->RestoreState();
  m_pkZBufferState->RestoreState();
  m_pkTexturePipeline->RestoreState();
}

void NiNGCRenderer::PurgeEffect(const NiDynamicEffect* effect) {
  if (effect && m_pkLightState && NiIsKindOf(NiLight, effect))
    m_pkLightState->PurgeLight(static_cast<const NiLight*>(effect));
}

void NiNGCRenderer::BeginBatch(NiPropertyState* properties, NiDynamicEffectState* effects) {
  m_bBatchActive = true;
  m_pkCurrentPropertyState = properties;
  m_pkCurrentEffectState = effects;
}

Ni2DBuffer* NiNGCRenderer::GetDefaultBackBuffer() const {
  return m_spDefaultRenderTargetGroup ? m_spDefaultRenderTargetGroup->GetBuffer(0, 0) : nullptr;
}

const NiPixelFormat* NiNGCRenderer::FindClosestPixelFormat(NiTexture::FormatPrefs& prefs) const {
  const bool alpha = prefs.m_eAlphaFormat != NiTexture::FormatPrefs::ALPHA_NONE;
  switch (prefs.m_ePixelLayout) {
    case NiTexture::FormatPrefs::TRUE_COLOR_32: return &NiPixelFormat::RGBA32;
    case NiTexture::FormatPrefs::HIGH_COLOR_16:
      return alpha ? &NiNGCSourceTextureData::RGBA4443 : &NiNGCSourceTextureData::RGB565;
    case NiTexture::FormatPrefs::PALETTIZED_8: return &NiPixelFormat::PAL8;
    case NiTexture::FormatPrefs::PIX_DEFAULT: return alpha ? &NiPixelFormat::RGBA32 : &NiPixelFormat::RGB24;
    default: return nullptr;
  }
}

// ---- Blit sources ---------------------------------------------------------------------------

bool NiNGCRenderer::CreateBltSourceRendererData(NiBltSource* source) {
  if (!source) return false;
  return source->GetRendererData() || NiNGCBltSourceData::Create(source, source);
}

void NiNGCRenderer::ImageBlt(NiBltSource* source, const NiRect<unsigned int>* rect, u32 x, u32 y) {
  if (!CreateBltSourceRendererData(source)) return;
  NiPixelData* pixels = static_cast<NiNGCBltSourceData*>(source->GetRendererData())->GetPixelData();
  const u32 width = pixels ? pixels->GetWidth() : 0;
  const u32 height = pixels ? pixels->GetHeight() : 0;
  if (width == 0 || height == 0 || !pixels->GetPixels()) return;
  u32 left = 0, top = 0, columns = width - 1, rows = height - 1;
  if (rect) {
    if (rect->m_left >= width || rect->m_top >= height || rect->m_right <= rect->m_left ||
        rect->m_bottom <= rect->m_top)
      return;
    left = rect->m_left;
    top = rect->m_top;
    columns = std::min(rect->m_right - left, width - left);
    rows = std::min(rect->m_bottom - top, height - top);
  }
  const u32 efbWidth = std::min<u32>(m_pkRenderMode ? m_pkRenderMode->fbWidth : GX_HOST_EFB_WIDTH, GX_HOST_EFB_WIDTH);
  const u32 efbHeight =
      std::min<u32>(m_pkRenderMode ? m_pkRenderMode->efbHeight : GX_HOST_EFB_HEIGHT, GX_HOST_EFB_HEIGHT);
  if (x >= efbWidth || y >= efbHeight) return;
  columns = std::min(columns, efbWidth - x);
  rows = std::min(rows, efbHeight - y);
  for (u32 i = 0; i < columns; ++i) {
    for (u32 j = 0; j < rows; ++j) {
      const u8* p = (*pixels)(left + i, top + j);
      const u32 argb = u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
      GXPokeARGB(static_cast<u16>(x + i), static_cast<u16>(y + j), argb);
    }
  }
}


// ---- Clear values ---------------------------------------------------------------------------

void NiNGCRenderer::SetCopyClear() const {
  GXSetCopyClear(GXColor{m_aucBackgroundColor[0], m_aucBackgroundColor[1], m_aucBackgroundColor[2],
                         m_aucBackgroundColor[3]},
                 m_uiDepthClear);
}

void NiNGCRenderer::SetBackgroundColor(const NiColorA& color) {
  m_aucBackgroundColor[0] = FloatToLowByte(color.r * 255.0f);
  m_aucBackgroundColor[1] = FloatToLowByte(color.g * 255.0f);
  m_aucBackgroundColor[2] = FloatToLowByte(color.b * 255.0f);
  m_aucBackgroundColor[3] = FloatToLowByte(color.a * 255.0f);
  SetCopyClear();
  m_bClearEnabled = true;
}

void NiNGCRenderer::SetBackgroundColor(const NiColor& color) { SetBackgroundColor(NiColorA(color.r, color.g, color.b, 1.0f)); }

void NiNGCRenderer::GetBackgroundColor(NiColorA& color) const {
  color = NiColorA(m_aucBackgroundColor[0], m_aucBackgroundColor[1], m_aucBackgroundColor[2], m_aucBackgroundColor[3]);
}

void NiNGCRenderer::SetDepthClear(float depth) {
  m_uiDepthClear = FloatToInt<u32>(depth, 0, 0xFFFFFF);
  SetCopyClear();
}

void NiNGCRenderer::ClearCopy() {
  GXSetDispCopyDst(0, 0);
  GXCopyDisp(m_acClearCopyScratch, GX_TRUE);
  GXSetDispCopyDst(m_pkRenderMode->fbWidth, static_cast<u16>(m_uiXFBLines));
}

void NiNGCRenderer::Do_ClearBuffer(const NiRect<float>* rect, unsigned int mode) {
  if (!m_bPreserveEFBOnCopy && !m_bClearEnabled) return;
  const bool colorOff = (mode & CLEAR_BACKBUFFER) == 0;
  if (colorOff) GXSetColorUpdate(GX_FALSE);
  m_pkZBufferState->SetZWrite((mode & CLEAR_ZBUFFER) != 0);
  if (m_pkTargetTextureData) {
    ClearTextureTarget();
  } else {
    if (rect) {
      const f32 w = static_cast<f32>(GetBackbufferWidth());
      const f32 h = static_cast<f32>(GetBackbufferHeight());
      u16 x = FloatToInt<u16>(rect->m_left * w), y = FloatToInt<u16>((1.0f - rect->m_top) * h);
      u16 cw = FloatToInt<u16>((rect->m_right - rect->m_left) * w), ch = FloatToInt<u16>((rect->m_top - rect->m_bottom) * h);
      if (x & 1) --x;
      if (y & 1) --y;
      if (cw & 1) ++cw;
      if (ch & 1) ++ch;
      GXSetDispCopySrc(x, y, cw, ch);
    }
    ClearCopy();
    if (rect) GXSetDispCopySrc(0, 0, m_pkRenderMode->fbWidth, m_pkRenderMode->efbHeight);
  }
  if (colorOff) GXSetColorUpdate(GX_TRUE);
  m_bClearEnabled = true;
}

// ---- Camera ---------------------------------------------------------------------------------

void NiNGCRenderer::Do_SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                                     const NiPoint3& right, const NiFrustum& frustum, const NiRect<float>& viewport,
                                     float, float) {
  m_fNearPlane = frustum.m_fNear;
  m_fFarPlane = frustum.m_fFar;
  m_fFrustumLeft = frustum.m_fLeft;
  m_fFrustumRight = frustum.m_fRight;
  m_fFrustumTop = frustum.m_fTop;
  m_fFrustumBottom = frustum.m_fBottom;
  m_bOrtho = frustum.m_bOrtho;
  u32 targetWidth = 0, targetHeight = 0;
  GetTargetSize(targetWidth, targetHeight);
  const f32 w = static_cast<u16>(targetWidth);
  const f32 h = static_cast<u16>(targetHeight);
  m_fViewportLeft = viewport.m_left * w;
  m_fViewportTop = (1.0f - viewport.m_top) * h;
  m_fViewportWidth = (viewport.m_right - viewport.m_left) * w;
  m_fViewportHeight = (viewport.m_top - viewport.m_bottom) * h;
  Mtx44 projection;
  if (m_bOrtho) {
    C_MTXOrtho(projection, m_fFrustumTop, m_fFrustumBottom, m_fFrustumLeft, m_fFrustumRight, m_fNearPlane, m_fFarPlane);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
  } else {
    C_MTXFrustum(projection, m_fFrustumTop * m_fNearPlane, m_fFrustumBottom * m_fNearPlane,
                 m_fFrustumLeft * m_fNearPlane, m_fFrustumRight * m_fNearPlane, m_fNearPlane, m_fFarPlane);
    GXSetProjection(projection, GX_PERSPECTIVE);
  }
  GXSetScissor(static_cast<u32>(m_fViewportLeft), static_cast<u32>(m_fViewportTop),
               static_cast<u32>(m_fViewportWidth), static_cast<u32>(m_fViewportHeight));
  if (m_pkRenderMode && m_pkRenderMode->field_rendering)
    GXSetViewportJitter(m_fViewportLeft, m_fViewportTop, m_fViewportWidth, m_fViewportHeight, 0.0f, 1.0f,
                        VIGetNextField());
  else
    GXSetViewport(m_fViewportLeft, m_fViewportTop, m_fViewportWidth, m_fViewportHeight, 0.0f, 1.0f);
  m_kCamWorldUp = m_kCamModelUp = up;
  m_kCamWorldRight = m_kCamModelRight = right;
  m_kCamWorldLocation = location;
  const NiPoint3 rows[3] = {right, up, -direction};
  for (int r = 0; r < 3; ++r) {
    m_kViewMatrix[r][0] = rows[r].x;
    m_kViewMatrix[r][1] = rows[r].y;
    m_kViewMatrix[r][2] = rows[r].z;
    m_kViewMatrix[r][3] = -rows[r].Dot(location);
  }
  m_pkLightState->SetViewMatrix(m_kViewMatrix);
}

void NiNGCRenderer::Do_SetScreenSpaceCameraData(const NiRect<float>* viewport) {
  const NiRect<float> full(0.0f, 1.0f, 1.0f, 0.0f);
  Do_SetCameraData(NiPoint3(0.5f, 0.5f, -1.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, -1.0f, 0.0f),
                   NiPoint3(1.0f, 0.0f, 0.0f), NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 10000.0f, false),
                   viewport ? *viewport : full, 0.0f, 1.0f);
}

// ---- Frame cycle ----------------------------------------------------------------------------

bool NiNGCRenderer::Do_BeginFrame() {
  const BOOL level = OSDisableInterrupts();
  if (ms_kRenderQueue.GetCount() >= ms_uiMaxQueuedFrames) OSSleepThread(&ms_WaitingOSThreads);
  OSRestoreInterrupts(level);
  return true;
}

bool NiNGCRenderer::Do_DisplayFrame() {
  GXFlush();
  void* readPtr = nullptr;
  void* writePtr = nullptr;
  GXGetFifoPtrs(GXGetCPUFifo(), &readPtr, &writePtr);
  const RenderQItem item{writePtr, ms_pvFBCopy};
  const BOOL level = OSDisableInterrupts();
  ms_kRenderQueue.EnQueue(&item);
  OSRestoreInterrupts(level);
  if (!ms_bRenderBPSet) {
    ms_bRenderBPSet = true;
    GXEnableBreakPt(item.m_pvFIFOBreakPoint);
  }
  if (m_pkTargetTextureData) return true;
  GXSetDrawSync(ms_usNewToken);
  SCREENSHOTService(ms_pvFBCopy, m_pvScreenShotWork, 0x2000);
  if (!m_bPreserveEFBOnCopy) {
    m_pkZBufferState->SetZWriteOn();
    GXCopyDisp(ms_pvFBCopy, GX_TRUE);
  } else {
    GXCopyDisp(ms_pvFBCopy, GX_FALSE);
  }
  GXFlush();
  DeferredFree(false);
  ms_usNewToken ^= 1;
  ms_pvFBCopy = ms_pvFBCopy == ms_pvFB0Addr ? ms_pvFB1Addr : ms_pvFB0Addr;
  ++ms_uiFrameID;
  return true;
}

namespace {
// The next queued frame's break point, or none when the queue ran empty.
void moveBreakPoint() {
  if (NiNGCRenderer::ms_kRenderQueue.IsEmpty()) {
    GXDisableBreakPt();
    NiNGCRenderer::ms_bRenderBPSet = false;
  } else {
    GXEnableBreakPt(NiNGCRenderer::ms_kRenderQueue.Front().m_pvFIFOBreakPoint);
  }
}
}  // namespace

void NiNGCRenderer::BPCallback() {
  if (ms_kRenderQueue.IsEmpty()) {
    OSReport("NiNGCRenderer::Empty RenderQueue in BPCallback\n");
    GXDisableBreakPt();
    ms_bRenderBPSet = ms_bRenderBPWait = ms_bRenderBPGo = false;
    return;
  }
  if (ms_kRenderQueue.Front().m_pvXFB == ms_pvFBDisplay) {
    ms_bRenderBPWait = true;
    return;
  }
  ms_kRenderQueue.DeQueue();
  NiNGCSourceTextureData::RebuildDynamicTextures();
  OSWakeupThread(&ms_WaitingOSThreads);
  moveBreakPoint();
}

bool NiNGCRenderer::CreateSourceTextureRendererData(NiSourceTexture* texture) {
  return NiNGCSourceTextureData::Create(texture, this) != nullptr;
}

void NiNGCRenderer::VIPreCallback(u32) {
  const u16 token = GXReadDrawSync() & 1;
  if (((token ^ ms_usLastToken) & 1) == 0) return;
  ms_usLastToken = token;
  ms_pvFBDisplay = ms_pvFBDisplay == ms_pvFB0Addr ? ms_pvFB1Addr : ms_pvFB0Addr;
  VISetNextFrameBuffer(ms_pvFBDisplay);
  if (ms_turnOffBlackScreen) {
    VISetBlack(FALSE);
    ms_turnOffBlackScreen = false;
  }
  VIFlush();
  ms_bRenderBPGo = true;
}

void NiNGCRenderer::VIPostCallback(u32) {
  if (!ms_bRenderBPWait || !ms_bRenderBPGo) return;
  ms_kRenderQueue.DeQueue();
  OSWakeupThread(&ms_WaitingOSThreads);
  moveBreakPoint();
  ms_bRenderBPWait = ms_bRenderBPGo = false;
}

NiPixelData* NiNGCRenderer::TakeScreenShot(const NiRect<unsigned int>* rect) {
  if (!rect || rect->m_right < rect->m_left || rect->m_bottom < rect->m_top) return nullptr;
  const u32 width = (rect->m_right - rect->m_left + 1 + 3) & ~3u;
  const u32 height = (rect->m_bottom - rect->m_top + 1 + 3) & ~3u;
  if (width > GX_HOST_EFB_WIDTH || height > GX_HOST_EFB_HEIGHT) return nullptr;  // larger than any EFB copy
  void* tiles = _NiMalloc(GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE, 0),
                          32, this, __FILE__, __LINE__);
  GXSetTexCopySrc(static_cast<u16>(rect->m_left), static_cast<u16>(rect->m_top), static_cast<u16>(width),
                  static_cast<u16>(height));
  GXSetTexCopyDst(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE);
  GXCopyTex(tiles, GX_FALSE);
  GXDrawDone();
  auto* pixels = new (this, __FILE__, __LINE__) NiPixelData(width, height, NiPixelFormat::RGBA32, 1, 1);
  NiNGCTextureData::WriteRGBA32FromNGCRGBA8(static_cast<const u8*>(tiles), pixels->GetPixels(), width, height);
  _NiFree(tiles);
  return pixels;
}

void NiNGCRenderer::DeferredFree(bool force) {
  NiNGCTextureData::FreeDeferredBlocks(force);
  FreeDeferredArrays(force);
  NiTPrimitiveArray<NiNGCGeometryData*>* list = ms_pkPurgedGeometry;
  if (!list || list->GetSize() == 0) return;
  bool kept = false;
  for (u32 i = 0; i < list->GetSize(); ++i) {
    NiNGCGeometryData* data = list->GetAt(i);
    if (!data) continue;
    if (!force && ms_uiFrameID - data->m_uiLastFrameID <= 2) {
      kept = true;
      continue;
    }
    delete data;
    list->RemoveAt(i);
  }
  if (!kept && list->GetAllocatedSize() > 0) {
    list->RemoveAll();
    list->SetSize(0);
  }
}

void NiNGCRenderer::DeferGeometryData(NiNGCGeometryData* data) {
  if (ms_uiFrameID - data->m_uiLastFrameID < 3 && ms_pkPurgedGeometry) {
    for (u32 i = 0; i < ms_pkPurgedGeometry->GetSize(); ++i) {
      if (!ms_pkPurgedGeometry->GetAt(i)) {
        ms_pkPurgedGeometry->SetAt(i, data);
        return;
      }
    }
    ms_pkPurgedGeometry->Add(data);
    return;
  }
  delete data;
}
