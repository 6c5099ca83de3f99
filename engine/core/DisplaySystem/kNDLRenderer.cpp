#include "engine/core/DisplaySystem/kNDLRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/DisplaySystem/kNDLAllocator.h"
#include "engine/core/DisplaySystem/kNDLGeometryGroup.h"
#include "engine/core/DisplaySystem/kNDLLight.h"
#include "engine/core/DisplaySystem/kNDLModel.h"
#include "engine/core/DisplaySystem/kNDLModelData.h"
#include "engine/core/DisplaySystem/kNDLRenderQueue.h"
#include "engine/core/DisplaySystem/kNDLRenderTargetGroup.h"
#include "engine/core/DisplaySystem/kNDLRendererProjectedShadow.h"
#include "engine/core/DisplaySystem/kNDLRendererWiiBloom.h"
#include "engine/core/DisplaySystem/kNDLScreenTexture.h"
#include "engine/core/DisplaySystem/kNDLTextureData.h"
#include "engine/core/MemorySystem/kMemorySystem.h"
#include "kit/renderer/NiDevImageConverter.h"
#include "kit/system/NiInitOptions.h"
#include "kit/system/NiStaticDataManager.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "platform/vi/vi.h"

namespace {

// The kit's allocator and start-up options, alive from createObject to destroyObject.
kNDLAllocator* g_pAllocator = nullptr;
NiInitOptions* g_pOptions = nullptr;
}  // namespace

kABCRenderer* kABCRenderer::createObject() {
  kABCHeap& heap = kMemorySystem::getDefaultHeap();
  // The heap's own storage as owner hint places the kit objects below in that heap.
  const NiMemObject* owner = static_cast<const NiMemObject*>(heap.getHeapPointer());
  g_pAllocator = new kNDLAllocator();
  g_pOptions = new NiInitOptions(g_pAllocator);
  NiStaticDataManager::Init(g_pOptions);
  NiImageConverter::SetImageConverter(new (owner, __FILE__, __LINE__) NiDevImageConverter);
  return new (owner, __FILE__, __LINE__) kNDLRenderer(heap);
}

void kABCRenderer::destroyObject(kABCRenderer& renderer) {
  delete &renderer;
  // A back end installed by hand (a test's) did not start the kit.
  if (g_pOptions == nullptr) return;
  NiStaticDataManager::Shutdown();
  delete g_pOptions;
  g_pOptions = nullptr;
  delete g_pAllocator;
  g_pAllocator = nullptr;
}

GXRenderModeObj kNDLRenderer::s_horizStretchedGXRenderMode = {};

kNDLRenderer::kNDLRenderer(kABCHeap& heap) : m_pHeap(&heap) {
  m_spPalette = new (this, __FILE__, __LINE__) kNDLTexturePalette;
  m_pRenderQueue = new (this, __FILE__, __LINE__) kNDLRenderQueue;
  construct();
  setupScreenQuad();
  const auto* owner = static_cast<const NiMemObject*>(kMemorySystem::getDefaultHeap().getHeapPointer());
  m_pBackBufferGroup = new (owner, __FILE__, __LINE__) kNDLRenderTargetGroup(GetDefaultRenderTargetGroup());
  createRenderTargets();
}

kNDLRenderer::~kNDLRenderer() {
  delete m_pRenderQueue;
  m_pRenderQueue = nullptr;
  destruct();
  for (ktAutoPtr<kNDLRenderTargetGroup>& group : m_offscreen) group.reset();
  delete m_pBackBufferGroup;
  m_pBackBufferGroup = nullptr;
}

const GXRenderModeObj* kNDLRenderer::getGXRenderMode(bool& modeSwitch) {
  const bool progressiveWanted = SCGetProgressiveMode() == 1 && VIGetDTVStatus() == 1;
  const bool scanningProgressive = VIGetScanMode() == 2;
  const u32 format = VIGetTvFormat();
  switch (format) {
    case VI_NTSC:
    case VI_MPAL:
      if (progressiveWanted && !scanningProgressive) modeSwitch = true;
      if (format == VI_NTSC) return progressiveWanted ? &GXNtsc480Prog : &GXNtsc480IntDf;
      return progressiveWanted ? &GXMpal480Prog : &GXMpal480IntDf;
    case VI_PAL:
    case VI_EURGB60:
      if (scanningProgressive || format == VI_EURGB60) modeSwitch = true;
      return &GXPal528IntDf;
    default: return nullptr;
  }
}

void kNDLRenderer::construct() {
  VIInit();
  bool modeSwitch = false;
  const GXRenderModeObj* mode = getGXRenderMode(modeSwitch);
  // A TV format without a mode of its own shows the most common one rather than nothing.
  if (!mode) mode = &GXNtsc480IntDf;
  s_horizStretchedGXRenderMode = *mode;
  const u16 widen = std::min<u16>(s_horizStretchedGXRenderMode.viXOrigin, MAX_WIDENING);
  s_horizStretchedGXRenderMode.viXOrigin = static_cast<u16>(s_horizStretchedGXRenderMode.viXOrigin - widen);
  s_horizStretchedGXRenderMode.viWidth = static_cast<u16>(s_horizStretchedGXRenderMode.viWidth + 2 * widen);
  if (modeSwitch) VISetVSyncTimingTest();
  Initialize(BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT, &s_horizStretchedGXRenderMode, false, true);
  if (modeSwitch) {
    for (u32 i = 0; i < MODE_SWITCH_RETRACES; ++i) VIWaitForRetrace();
    VIGetVSyncTimingTest();
  }
  GXSetDispCopyGamma(GX_GM_1_0);
  SetBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
  for (u32 i = 0; i < STARTUP_FRAMES; ++i) pushClearedFrame();
  ms_turnOffBlackScreen = true;
  m_supportedEffects |= eEffectProjectedShadows | eEffectShadowBlur | eEffectGlowBloom;
  const u32 fontSize = OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
  m_pFontBuffer = kMemorySystem::malloc(fontSize, 32, *m_pHeap, __FILE__, __LINE__);
  if (m_pFontBuffer) OSInitFont(static_cast<OSFontHeader*>(m_pFontBuffer));
  if (m_supportedEffects & eEffectGlowBloom) m_pWiiBloom = kNDLRendererWiiBloom::createInstance(this);
  if (m_supportedEffects & eEffectProjectedShadows)
    m_pProjectedShadow = kNDLRendererProjectedShadow::createInstance(this);
  m_spBlurKernel = new (this, __FILE__, __LINE__) NiTexturingProperty;
  if (m_spBlurKernel) {
    for (s32 i = 8; i >= 0; --i) {
      auto* transform = new (this, __FILE__, __LINE__)
          NiTextureTransform(NiPoint2(0.0f, 0.0f), 0.0f, NiPoint2(1.0f, 1.0f), NiPoint2(0.5f, 0.5f));
      auto* map = new (this, __FILE__, __LINE__) NiTexturingProperty::ShaderMap(
          nullptr, 0, NiTexturingProperty::CLAMP_S_CLAMP_T, NiTexturingProperty::FILTER_BILERP, transform);
      if (map) map->m_uiID = 0;
      m_spBlurKernel->SetShaderMap(static_cast<u32>(i), map);
    }
  }
  m_spCopyTexturing = new (this, __FILE__, __LINE__) NiTexturingProperty;
}

void kNDLRenderer::destruct() {
  kNDLRendererProjectedShadow::destroyInstance(m_pProjectedShadow);
  m_pProjectedShadow = nullptr;
  kNDLRendererWiiBloom::destroyInstance(m_pWiiBloom);
  m_pWiiBloom = nullptr;
  if (m_pFontBuffer) kMemorySystem::free(m_pFontBuffer);
  m_pFontBuffer = nullptr;
}

void kNDLRenderer::pushClearedFrame() {
  BeginFrame();
  BeginUsingRenderTargetGroup(GetDefaultRenderTargetGroup(), CLEAR_ALL);
  EndUsingRenderTargetGroup();
  EndFrame();
  DisplayFrame();
}

float kNDLRenderer::getAspectRatio() const {
  return SCGetAspectRatio() == SC_ASPECT_RATIO_16x9 ? 16.0f / 9.0f : 4.0f / 3.0f;
}

kRendererParams kNDLRenderer::getParams() {
  return kRendererParams(m_supportedEffects, BACK_BUFFER_WIDTH, BACK_BUFFER_HEIGHT, getAspectRatio());
}

void kNDLRenderer::setClearColor(const kColour& colour) {
  SetBackgroundColor(NiColorA(colour.getRedF(), colour.getGreenF(), colour.getBlueF(), 0.0f));
}

void kNDLRenderer::suspendUsage() {
  if (m_suspendCount++ == 0) suspendUsagePlatform();
}

void kNDLRenderer::resumeUsage() {
  if (m_suspendCount-- == 1) resumeUsagePlatform();
}

void kNDLRenderer::startFrame() {
  if (GetFrameState() == FRAME_IDLE) BeginFrame();
}

void kNDLRenderer::endFrame() {
  m_glowPending = false;
  renderBloomed();
  const FrameState state = GetFrameState();
  if (GetCurrentRenderTargetGroup() && IsRenderTargetGroupActive() && state != FRAME_IDLE &&
      state != FRAME_READY_TO_DISPLAY) {
    if (Do_EndUsingRenderTargetGroup()) m_bRenderTargetGroupActive = false;
  }
  if (GetFrameState() == FRAME_DRAWING) EndFrame();
  if (GetFrameState() == FRAME_READY_TO_DISPLAY) DisplayFrame();
  if (m_pProjectedShadow) m_pProjectedShadow->removeProjectedShadowsFromOldReceivers();
  ++m_frameCounter;
  m_clearedThisFrame = false;
}

void kNDLRenderer::flushPlatform() {
  SetCurrentPropertyState(nullptr);
  SetCurrentEffectState(nullptr);
  const bool wasOpen = GetFrameState() == FRAME_DRAWING;
  for (u32 i = 0; i < FLUSH_FRAMES; ++i) {
    if (GetFrameState() == FRAME_IDLE && !wasOpen) BeginFrame();
    BeginUsingRenderTargetGroup(GetDefaultRenderTargetGroup(), CLEAR_ALL);
    EndUsingRenderTargetGroup();
    EndFrame();
    DisplayFrame();
    if (wasOpen && GetFrameState() == FRAME_IDLE) BeginFrame();
  }
}

void kNDLRenderer::flushCache() {
  flushPlatform();
  if (m_pRenderQueue) m_pRenderQueue->flush();
  m_spPalette->flush();
}

template <class T>
T* kNDLRenderer::createData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  if (bytes.getCount() == 0 || !bytes.getRaw() || bytes.getCount() > static_cast<u32>(INT_MAX)) return nullptr;
  NiStream stream(this);
  stream.SetTexturePalette(m_spPalette);
  if (!stream.Load(reinterpret_cast<char*>(bytes.getRaw()), static_cast<int>(bytes.getCount()))) return nullptr;
  T* data = new (this, __FILE__, __LINE__) T(m_pool);
  if (!data) return nullptr;
  if (!data->load(stream, path)) {
    delete data;
    return nullptr;
  }
  return data;
}

kABCModelData* kNDLRenderer::createModelData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  return createData<kNDLModelData>(bytes, path);
}

kABCModelData* kNDLRenderer::createModelData(const kGeometryDesc& desc) {
  auto* data = new (this, __FILE__, __LINE__) kNDLModelData(m_pool);
  if (!data) return nullptr;
  if (!data->create(desc)) {
    delete data;
    return nullptr;
  }
  return data;
}

kABCTextureData* kNDLRenderer::createTextureData(const ktBuffer<u8, 16>& bytes, const kTokenPath& path) {
  kNDLTextureData* data = createData<kNDLTextureData>(bytes, path);
  if (data) m_spPalette->addTexture(path, data->getTexture());
  return data;
}

void kNDLRenderer::destroyTextureData(kABCTextureData& data) {
  if (auto* display = dynamic_cast<kNDLTextureData*>(&data)) m_spPalette->removeTexture(display->getTexture());
  delete &data;
}

// A light of no known type would light nothing: the caller gets the invalid handle.
kABCLight* kNDLRenderer::createLight(const kLightDesc& desc) {
  if (desc.type < eLightAmbient || desc.type > eLightSpot) return nullptr;
  return new (this, __FILE__, __LINE__) kNDLLight(desc);
}

u32 kNDLRenderer::filterStartRenderFlags(u32 flags) const {
  // Occlusion queries and shadow maps have no instance on this console: their bits go
  // whatever the effect bits say.
  flags &= ~(eRenderOcclusion | eRenderShadowMapFeatures);
  if (!(getEffectFlags() & eEffectGlowBloom) || !m_pWiiBloom) flags &= ~eRenderCollectGlow;
  if (!(getEffectFlags() & 0x100u) || (flags & eRenderNoPostEffects)) flags &= ~eRenderReserved;
  return flags;
}

u32 kNDLRenderer::toClearMask(u32 clearFlags) {
  if (clearFlags & 0x04u) {
    // A full clear happens once a frame, at its first pass asking for it.
    if (m_clearedThisFrame) return 0;
    m_clearedThisFrame = true;
    return CLEAR_ALL;
  }
  u32 mask = 0;
  if (clearFlags & 0x01u) {
    mask |= CLEAR_BACKBUFFER;
    m_clearedThisFrame = true;
  }
  if (clearFlags & 0x02u) mask |= CLEAR_STENCIL | CLEAR_ZBUFFER;
  return mask;
}

void kNDLRenderer::startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) {
  startRenderInternal(camera, clearFlags, renderFlags, nullptr, nullptr);
}

void kNDLRenderer::startRenderInternal(const kCameraParams& camera, u32 clearFlags, u32 renderFlags,
                                       NiRenderTargetGroup* target, NiMaterial* material) {
  m_renderFlags = filterStartRenderFlags(renderFlags);
  if (m_renderFlags & eRenderSkip) return;
  bool shaderBloom = false, glow = false, copy = false;
  if (!target) {
    const u32 effects = getEffectFlags();
    shaderBloom = (effects & 0x20u) != 0;
    // The scene goes offscreen only where the bloom has its targets to work in.
    const kNDLRenderTargetGroup* scene = getOffscreenGroup(0);
    glow = (effects & eEffectGlowBloom) && m_pWiiBloom && scene && scene->getTexture();
    copy = (effects & 0x200u) != 0;
    if (m_renderFlags & eRenderNoPostEffects) shaderBloom = copy = false;
  }
  const u32 clearMask = toClearMask(clearFlags);
  if (clearMask & CLEAR_BACKBUFFER) {
    // A new scene: whatever the last one left offscreen reaches the back buffer first.
    m_glowPending = false;
    renderBloomed();
    if (copy && !m_copyRedirect) {
      m_copyRedirect = true;
      m_currentTarget = 0;
    }
    if (glow) {
      m_glowPending = true;
      if (!m_glowRedirect) {
        m_glowRedirect = true;
        m_currentTarget = 0;
      }
    }
    if (shaderBloom) {
      m_glowPending = true;
      if (!m_shaderBloomRedirect) {
        m_shaderBloomRedirect = true;
        m_currentTarget = 0;
      }
    }
  }
  SetTexturePipelineFlag(!(m_renderFlags & eRenderCollectGlow));
  if (!material) material = m_pStandardMaterial;
  if (!target) {
    kNDLRenderTargetGroup* group = getCurrentTargetGroup();
    target = group ? group->getGroup() : nullptr;
  }
  m_modelHandler = &kNDLRenderer::queueModel;
  m_pCurrentMaterial = material;
  setRenderTarget(target, clearMask);
  setCamera(camera, (m_renderFlags & eRenderLeftRightSwap) != 0);
}

void kNDLRenderer::setRenderTarget(NiRenderTargetGroup* target, u32 clearMask) {
  const bool open = GetFrameState() == FRAME_DRAWING;
  if (GetCurrentRenderTargetGroup() != target || !IsRenderTargetGroupActive()) {
    if (IsRenderTargetGroupActive() && open) EndUsingRenderTargetGroup();
    if (open && !IsRenderTargetGroupActive()) BeginUsingRenderTargetGroup(target, clearMask);
  } else if (clearMask != 0 && open) {
    Do_ClearBuffer(nullptr, clearMask);
  }
}

void kNDLRenderer::setCamera(const kCameraParams& camera, bool leftRightSwap) {
  m_camera = camera;
  camera.getFrustum(m_frustum);
  const bool ortho = camera.getProjectionType() == kCameraParams::PROJECTION_ORTHOGRAPHIC;
  const float h = ortho ? camera.getFovVerticalRad() * 0.5f : std::tan(camera.getFovVerticalRad() * 0.5f);
  const float w = h * camera.getAspectRatio();
  m_niFrustum = NiFrustum(-w, w, h, -h, camera.getNear(), camera.getFar() * kCameraParams::m_farScale, ortho);
  const kViewport& view = camera.getViewport();
  const NiRect<float> viewport(view.getLeft(), view.getRight(), 1.0f - view.getTop(), 1.0f - view.getBottom());
  SetLeftRightSwap(leftRightSwap);
  if (GetFrameState() == FRAME_DRAWING && IsRenderTargetGroupActive()) {
    auto point = [](const kVectorF3& v) { return NiPoint3(v.x, v.y, v.z); };
    Do_SetCameraData(point(camera.getPosition()), point(camera.getDirection()), point(camera.getUp()),
                     point(camera.getStrafe()), m_niFrustum, viewport, view.getMinZ(), view.getMaxZ());
  }
}

void kNDLRenderer::renderFog(const kColour& colour, float depth, float nearDistance, float farDistance, bool) {
  NiFogProperty* fog = m_pool.getFog();
  if (!fog) return;
  u16 flags = static_cast<u16>((fog->GetFlags() | 0x1u) & ~0x6u);
  flags = static_cast<u16>(nearDistance != farDistance ? (flags | 0x8u) : (flags & ~0x8u));
  fog->SetFlags(flags);
  fog->SetFogColor(NiColor(colour.getRedF(), colour.getGreenF(), colour.getBlueF()));
  fog->SetDepth(depth > 0.0f ? depth : 0.0f);
  fog->SetFogRange(nearDistance, farDistance);
}

bool kNDLRenderer::isBlended(const kNDLGeometry& geometry) {
  const NiPropertyState* state = geometry.getNiPropertyState();
  const NiAlphaProperty* alpha = state ? state->GetAlpha() : nullptr;
  if (!alpha) return false;
  const float fade = alpha->GetAlphaFactor();
  const u16 flags = alpha->GetFlags();
  return (fade != 1.0f || (flags & 0x1u)) && !(fade == 1.0f && (flags & 0x2000u));
}

void kNDLRenderer::renderModel(kABCModel& model, bool) {
  if (m_renderFlags & eRenderSkip) return;
  if (auto* ndlModel = dynamic_cast<kNDLModel*>(&model)) (this->*m_modelHandler)(*ndlModel);
}

void kNDLRenderer::queueModel(kNDLModel& model) {
  ktArray<kNDLGeometry*>& opaque = m_pRenderQueue->getOpaque();
  ktArray<kNDLGeometry*>& blended = m_pRenderQueue->getBlended();
  for (kNDLGeometry* leader : model.getStateLeaders()) {
    if (!isBlended(*leader)) {
      opaque.add(leader);
      continue;
    }
    for (kNDLGeometry* g = leader; g; g = g->getNextSharing()) (isBlended(*g) ? blended : opaque).add(g);
  }
}

void kNDLRenderer::prepareGeometry(kNDLGeometry& geometry) {
  NiTriBasedGeom* kit = geometry.getNiGeometry();
  if (!kit) return;
  kit->SetWorldTransform(geometry.getWorldTransform());
  kit->SetPropertyState(geometry.getNiPropertyState());
  kit->SetEffectState(geometry.getEffectState() ? geometry.getEffectState()->getState() : nullptr);
  NiSkinInstance* skin = geometry.getSkinInstance();
  kit->SetSkinInstance(skin);
  if (skin) {
    NiTransform inverse;
    geometry.getSkinRootTransform().Invert(inverse);
    skin->SetWorldToRootParent(inverse);
  }
}

void kNDLRenderer::drawGeometry(NiTriBasedGeom* geometry) {
  if (!geometry) return;
  if (geometry->GetGeometryKind() == 1)
    Do_RenderTristrips(static_cast<NiTriStrips*>(geometry));
  else if (geometry->GetGeometryKind() == 2)
    Do_RenderShape(static_cast<NiTriShape*>(geometry));
}

void kNDLRenderer::renderGeometry(kNDLGeometry& geometry) {
  SetCurrentPropertyState(geometry.getNiPropertyState());
  SetCurrentEffectState(geometry.getEffectState() ? geometry.getEffectState()->getState() : nullptr);
  drawGeometry(geometry.getNiGeometry());
}

void kNDLRenderer::renderStateLeader(kNDLGeometry& geometry) {
  prepareGeometry(geometry);
  if (geometry.getNextSharing() && !isBlended(geometry)) {
    // One state set-up for the whole chain.
    renderGeometry(geometry);
    for (kNDLGeometry* member = geometry.getNextSharing(); member; member = member->getNextSharing()) {
      prepareGeometry(*member);
      drawGeometry(member->getNiGeometry());
    }
  } else {
    renderGeometry(geometry);
  }
}

void kNDLRenderer::drawList(ktArray<kNDLGeometry*>& list) {
  for (kNDLGeometry* geometry : list) {
    renderStateLeader(*geometry);
    if ((m_renderFlags & eRenderCollectGlow) && geometry->isGlowing()) m_glowList.add(geometry);
  }
}

void kNDLRenderer::endRender() {
  if (m_renderFlags & eRenderSkip) {
    m_renderFlags = 0;
    return;
  }
  const kVectorF3& view = m_camera.getDirection();
  m_glowList.setCount(0);
  if (m_renderFlags & eRenderCollectGlow) m_glowList.reserve(GLOW_LIST_RESERVE);
  m_pRenderQueue->sort(NiPoint3(view.x, view.y, view.z), true);
  drawList(m_pRenderQueue->getOpaque());
  drawList(m_pRenderQueue->getBlended());
  m_pRenderQueue->empty();
  if ((m_renderFlags & eRenderCollectGlow) && m_glowList.getCount() > 0 && m_pWiiBloom)
    m_pWiiBloom->renderWiiBloom(m_glowList, m_bloomParams);
  if (NiFogProperty* fog = m_pool.getFog()) fog->SetFlags(static_cast<u16>(fog->GetFlags() & ~1u));
  m_renderFlags = 0;
  m_glowList.clear();
}

void kNDLRenderer::renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) {
  // Runs without a display still show what the player would read, once per change.
  if (!(text == m_lastErrorText)) {
    m_lastErrorText = text;
    OSReport("[screen] %s\n", text.str() != nullptr ? text.str() : "");
  }
  renderText(text.str() != nullptr ? text.str() : "", static_cast<u32>(x < 0 ? 0 : x), static_cast<u32>(y < 0 ? 0 : y),
             colour);
}

void kNDLRenderer::destroyModel(kABCModel& model) {
  if (m_pProjectedShadow)
    if (auto* ndlModel = dynamic_cast<kNDLModel*>(&model)) m_pProjectedShadow->removeProjectedShadowFromModel(*ndlModel);
  delete &model;
}

kABCProjectedShadow* kNDLRenderer::createProjectedShadow(keShadowQuality quality) {
  if (!m_pProjectedShadow) return nullptr;
  return new (this, __FILE__, __LINE__) kNDLProjectedShadow(quality, *m_pProjectedShadow);
}

void kNDLRenderer::destroyProjectedShadow(kABCProjectedShadow& shadow) {
  if (m_pProjectedShadow)
    if (auto* ndl = dynamic_cast<kNDLProjectedShadow*>(&shadow)) m_pProjectedShadow->removeProjectedShadowFromAll(*ndl);
  delete &shadow;
}

kABCScreenTexture* kNDLRenderer::createScreenTexture(kABCTextureData& texture) {
  auto* data = dynamic_cast<kNDLTextureData*>(&texture);
  if (!data) return nullptr;
  return new (this, __FILE__, __LINE__) kNDLScreenTexture(*this, *data);
}

void kNDLRenderer::renderScreenTexture(kABCScreenTexture& texture) {
  auto* screen = dynamic_cast<kNDLScreenTexture*>(&texture);
  NiScreenElements* elements = screen ? screen->getElements() : nullptr;
  if (!elements) return;
  if (m_pStandardMaterial) elements->ApplyAndSetActiveMaterial(m_pStandardMaterial, 0xFFFFFFFFu);
  SetLeftRightSwap(false);
  if (GetFrameState() == FRAME_DRAWING && IsRenderTargetGroupActive()) Do_SetScreenSpaceCameraData(nullptr);
  elements->Draw(this);
}

void kNDLRenderer::renderDebug(const kCameraParams& camera) {
  setCamera(camera, false);
  m_debug.render(*this, m_camera);
}

kABCModel* kNDLRenderer::createModel(kABCModelData& data) {
  auto* modelData = dynamic_cast<kNDLModelData*>(&data);
  if (!modelData) return nullptr;
  return new (this, __FILE__, __LINE__) kNDLModel(*modelData);
}

kABCGeometryGroup* kNDLRenderer::createGeometryGroup(kABCModel& model, const kGeometryMask& mask) {
  auto* ndlModel = dynamic_cast<kNDLModel*>(&model);
  if (!ndlModel) return nullptr;
  return new (this, __FILE__, __LINE__) kNDLGeometryGroup(*ndlModel, mask);
}
