#include "kit/ngc/NiNGCRenderer.h"

NiNGCRenderer* NiNGCRenderer::ms_pkRenderer = nullptr;

NiNGCRenderer::NiNGCRenderer(const GXRenderModeObj* mode) : m_pkRenderMode(mode), m_uiRestoreCount(0) {
  ms_pkRenderer = this;
}

NiNGCRenderer::~NiNGCRenderer() {
  if (ms_pkRenderer == this) ms_pkRenderer = nullptr;
}

void NiNGCRenderer::RestoreStates() { ++m_uiRestoreCount; }
