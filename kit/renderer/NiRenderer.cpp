#include "kit/renderer/NiRenderer.h"

#include "kit/main/NiTriBasedGeom.h"

NiImplementRTTI(NiRenderer, NiObject);

NiRenderer* NiRenderer::ms_pkRenderer = nullptr;
char NiRenderer::ms_acErrorString[256] = {};
bool NiRenderer::ms_bNullTargetWarned = false;

NiRenderer::NiRenderer() : m_kMapArray(128, 1), m_kMapArray2(2, 1) {
  if (!ms_pkRenderer) ms_pkRenderer = this;
}

NiRenderer::~NiRenderer() { ms_pkRenderer = nullptr; }

void NiRenderer::DestroyMaps() {
  for (NiTPrimitiveArray<OwnedMap*>* maps : {&m_kMapArray, &m_kMapArray2}) {
    for (u32 i = 0; i < maps->GetSize(); ++i) delete maps->GetAt(i);
    maps->RemoveAll();
    maps->SetSize(0);
  }
}

const NiPixelFormat* NiRenderer::FindClosestDepthStencilFormat(const NiPixelFormat* front) const {
  return FindClosestDepthStencilFormat(front, 32, 8);
}

void NiRenderer::Warning(const char*, ...) {}

bool NiRenderer::BeginFrame() {
  if (m_eFrameState != FRAME_IDLE || !Do_BeginFrame()) return false;
  m_eFrameState = FRAME_DRAWING;
  return true;
}

bool NiRenderer::EndFrame() {
  if (m_eFrameState != FRAME_DRAWING || !Do_EndFrame()) return false;
  m_eFrameState = FRAME_READY_TO_DISPLAY;
  return true;
}

bool NiRenderer::DisplayFrame() {
  if (m_eFrameState != FRAME_READY_TO_DISPLAY || !Do_DisplayFrame()) return false;
  m_eFrameState = FRAME_IDLE;
  ++m_uiFrameCount;
  return true;
}

bool NiRenderer::BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, unsigned int clearMode) {
  if (!InsideFrame() || m_bRenderTargetGroupActive) return false;
  if (!group) {
    if (!ms_bNullTargetWarned) {
      ms_bNullTargetWarned = true;
      Warning(
          "NiRenderer::BeginUsingRenderTargetGroup> Failed - NULL pointer for render target. Call "
          "BeginUsingDefaultRenderTargetGroup if you intended to use the backbuffer instead.");
    }
    return false;
  }
  if (!Do_BeginUsingRenderTargetGroup(group, clearMode)) return false;
  m_bRenderTargetGroupActive = true;
  return true;
}

bool NiRenderer::BeginUsingDefaultRenderTargetGroup(unsigned int clearMode) {
  if (!InsideFrame() || m_bRenderTargetGroupActive) return false;
  return BeginUsingRenderTargetGroup(GetDefaultRenderTargetGroup(), clearMode);
}

bool NiRenderer::EndUsingRenderTargetGroup() {
  if (!InsideGroup() || !Do_EndUsingRenderTargetGroup()) return false;
  m_bRenderTargetGroupActive = false;
  return true;
}

bool NiRenderer::ClearBuffer(const NiRect<float>* rect, unsigned int clearMode) {
  if (!InsideGroup()) return false;
  Do_ClearBuffer(rect, clearMode);
  return true;
}

bool NiRenderer::SetCameraData(const NiPoint3& location, const NiPoint3& direction, const NiPoint3& up,
                               const NiPoint3& right, const NiFrustum& frustum, const NiRect<float>& viewport,
                               float a, float b) {
  if (!InsideGroup()) return false;
  Do_SetCameraData(location, direction, up, right, frustum, viewport, a, b);
  return true;
}

bool NiRenderer::SetScreenSpaceCameraData(const NiRect<float>* viewport) {
  if (!InsideGroup()) return false;
  Do_SetScreenSpaceCameraData(viewport);
  return true;
}

bool NiRenderer::RenderShape(NiTriShape* shape) {
  if (!InsideGroup()) return false;
  Do_RenderShape(shape);
  return true;
}

bool NiRenderer::RenderTristrips(NiTriStrips* strips) {
  if (!InsideGroup()) return false;
  Do_RenderTristrips(strips);
  return true;
}

bool NiRenderer::RenderLines(NiLines* lines) {
  if (!InsideGroup()) return false;
  Do_RenderLines(lines);
  return true;
}

void NiRenderer::Do_BatchRenderShape(NiTriShape* shape) {
  m_pkCurrentPropertyState = shape->GetPropertyState();
  m_pkCurrentEffectState = shape->GetEffectState();
  if (InsideGroup()) Do_RenderShape(shape);
}

void NiRenderer::Do_BatchRenderStrips(NiTriStrips* strips) {
  m_pkCurrentPropertyState = strips->GetPropertyState();
  m_pkCurrentEffectState = strips->GetEffectState();
  if (InsideGroup()) Do_RenderTristrips(strips);
}

void NiRenderer::RemoveEffect(NiDynamicEffect* effect) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeEffect(effect);
}
void NiRenderer::RemoveGeometryData(NiGeometryData* data) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeGeometryData(data);
}
void NiRenderer::RemoveMaterial(NiMaterialProperty* material) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeMaterial(material);
}
void NiRenderer::RemoveScreenTextureRendererData(NiScreenTexture* texture) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeScreenTextureRendererData(texture);
}
void NiRenderer::RemoveSkinPartitionRendererData(NiSkinPartition* partition) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeSkinPartitionRendererData(partition);
}
void NiRenderer::RemoveSkinInstance(NiSkinInstance* skin) {
  if (ms_pkRenderer) ms_pkRenderer->PurgeSkinInstance(skin);
}
