#include "engine/core/DisplaySystem/kRenderer.h"

#include "engine/core/DisplaySystem/kRendererAssetFace.h"

bool kRenderer::create() {
  if (!s_renderer) s_renderer = kABCRenderer::createObject();
  s_params = s_renderer ? s_renderer->getParams() : kRendererParams();
  kiAssetRenderer::setRenderer(s_renderer ? &kRendererAssetFace::instance() : nullptr);
  return s_renderer != nullptr;
}

void kRenderer::destroy() {
  if (!s_renderer) return;
  kABCRenderer* renderer = s_renderer;
  s_renderer = nullptr;
  if (kiAssetRenderer::get() == &kRendererAssetFace::instance()) kiAssetRenderer::setRenderer(nullptr);
  kABCRenderer::destroyObject(*renderer);
  s_params = kRendererParams();
  s_inFrame = false;
  s_inRender = false;
  s_suspendCount = 0;
}

void kRenderer::startFrame() const {
  if (!m_pRenderer || s_locked) return;
  s_inFrame = true;
  m_pRenderer->startFrame();
}

void kRenderer::endFrame() const {
  if (!m_pRenderer || s_locked) return;
  m_pRenderer->endFrame();
  s_inFrame = false;
}

void kRenderer::startRender(const kCameraParams& camera, u32 clearFlags, u32 renderFlags) const {
  if (!m_pRenderer) return;
  s_inRender = true;
  m_pRenderer->startRender(camera, clearFlags, renderFlags);
}

void kRenderer::endRender() const {
  if (!m_pRenderer) return;
  m_pRenderer->endRender();
  s_inRender = false;
}

void kRenderer::renderBloomed() const {
  if (m_pRenderer) m_pRenderer->renderBloomed();
}

void kRenderer::renderErrorText(const kString& text, s32 x, s32 y, const kColour& colour) const {
  if (m_pRenderer) m_pRenderer->renderErrorText(text, x, y, colour);
}

void kRenderer::suspendUsage() const {
  if (s_suspendCount++ == 0 && m_pRenderer) m_pRenderer->suspendUsage();
}

void kRenderer::resumeUsage() const {
  if (s_suspendCount <= 0) return;
  if (--s_suspendCount == 0 && m_pRenderer) m_pRenderer->resumeUsage();
}

void kRenderer::renderDebug(const kCameraParams& camera) const {
  if (!m_pRenderer) return;
  for (s32 i = 0; i < kDebugText::getCount(); ++i) {
    const kDebugText* text = kDebugText::getAt(i);
    if (text != nullptr && text->m_visible) m_pRenderer->drawDebugText(camera, *text);
  }
}
